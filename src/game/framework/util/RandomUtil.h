// Random numbers, picks and orderings, from the engine's seeded generator or from a synced one.
#pragma once

#include <stdexcept>
#include <utility>
#include <vector>

namespace Lumaris {
class SubtractiveRandom;
}

namespace Velmora::RandomUtil {

/// Excludes the higher bound, whichever it is. Draws once, or not at all for equal bounds.
int GetInt(int min, int max, Lumaris::SubtractiveRandom* customRandom = nullptr);
/// Includes both bounds.
float GetFloat(float min, float max);
bool GetBool();

/// Throws for an empty list.
template <typename T>
T GetOneInList(const std::vector<T>& list, Lumaris::SubtractiveRandom* customRandom = nullptr) {
  return list.at(GetInt(0, static_cast<int>(list.size()), customRandom));
}

template <typename T>
T GetOneInList(std::vector<T>& list, bool remove,
               Lumaris::SubtractiveRandom* customRandom = nullptr) {
  const int index = GetInt(0, static_cast<int>(list.size()), customRandom);
  T item = list.at(index);
  if (remove) list.erase(list.begin() + index);
  return item;
}

/// Every number from `min` up to but excluding `max`, in random order.
std::vector<int> GetIntList(int min, int max);
/// Empty for equal bounds. Without duplicates, at most the whole range.
std::vector<int> GetIntListByCount(int min, int max, int count, bool allowDuplicate);
/// Every cell of the current board, in random order.
std::vector<int> GetTotalBlockIndexesList();

/// The values in random order.
template <typename T>
std::vector<T> GetList(const std::vector<T>& values) {
  std::vector<T> list;
  for (const int i : GetIntList(0, static_cast<int>(values.size()))) list.push_back(values[i]);
  return list;
}

template <typename T, typename... Rest>
std::vector<T> GetList(T first, T second, Rest... rest) {
  return GetList(std::vector<T>{first, second, rest...});
}

}  // namespace Velmora::RandomUtil
