/*
 * Draws numbers, picks and shuffles from the engine's generator, or from a synced one where GetInt
 * is handed one. Everything here but GetFloat draws through GetInt, so the higher bound stays out
 * of reach.
 */
#include "game/framework/util/RandomUtil.h"

#include <algorithm>
#include <numeric>

#include "engine/Random.h"
#include "game/match/stage/StageData.h"

#include "game/match/SubtractiveRandom.h"

namespace Velmora::RandomUtil {
namespace {

void RequireRange(int min, int max) {
  if (max < min) throw std::invalid_argument("[RandomUtil] The range ends before it begins");
}

}  // namespace

int GetInt(int min, int max, Lumaris::SubtractiveRandom* customRandom) {
  if (min == max) return min;
  if (max < min) std::swap(min, max);
  return customRandom ? customRandom->Next(min, max) : Random::Range(min, max);
}

float GetFloat(float min, float max) {
  return Random::Range(std::min(min, max), std::max(min, max));
}

bool GetBool() { return GetInt(0, 2) == 0; }

std::vector<int> GetIntList(int min, int max) {
  RequireRange(min, max);
  // Widened before subtracting, because max - min can overflow an int when the bounds have
  // opposite signs.
  std::vector<int> remaining(int64_t{max} - min);
  std::iota(remaining.begin(), remaining.end(), min);
  // Each pass takes one random survivor out of remaining, so no number comes twice.
  std::vector<int> ordering;
  while (!remaining.empty()) ordering.push_back(GetOneInList(remaining, true));
  return ordering;
}

std::vector<int> GetIntListByCount(int min, int max, int count, bool allowDuplicate) {
  RequireRange(min, max);
  // Without this return, equal bounds with duplicates allowed would give count copies of min.
  if (min == max || count <= 0) return {};
  std::vector<int> numbers = allowDuplicate ? std::vector<int>(count) : GetIntList(min, max);
  if (allowDuplicate) std::ranges::generate(numbers, [&] { return GetInt(min, max); });
  // Five numbers asked from 0 to 3 without duplicates give three; two keep the first two of the
  // shuffle.
  numbers.resize(std::min<size_t>(numbers.size(), count));
  return numbers;
}

std::vector<int> GetTotalBlockIndexesList() {
  return GetIntList(0, Lumaris::StageData::BlockTotal);
}

}  // namespace Velmora::RandomUtil
