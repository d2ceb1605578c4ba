/*
 * Builds the counts as shared immutable objects, so copies of a reward can point to the same one.
 */
#include "protocol/rewards/RewardInfo.h"

namespace Velmora {
namespace {

CountInfoPtr Share(CountInfo count) { return std::make_shared<const CountInfo>(std::move(count)); }

}  // namespace

CountInfoPtr CountInfo::Int(int value) { return Share({.IntValue = value}); }

CountInfoPtr CountInfo::Rand(CountInfoPtr min, CountInfoPtr max) {
  return Share({.Type = CountType::Rand, .RandomMin = std::move(min), .RandomMax = std::move(max)});
}

CountInfoPtr CountInfo::Sample(std::vector<CountInfoPtr> samples) {
  return Share({.Type = CountType::Sample, .Samples = std::move(samples)});
}

CountInfoPtr CountInfo::Lucky(int min, int max) {
  return Share({.Type = CountType::Lucky, .LuckyMin = min, .LuckyMax = max});
}

// Rand(0, 5) holds an item through its maximum, and Int(0) holds none. A sample holds one as soon
// as its list is not empty, whatever the amounts in it.
bool CountInfo::HasItem() const {
  if (IntValue > 0 || !Samples.empty() || LuckyMin != 0 || LuckyMax != 0) return true;
  return (RandomMin && RandomMin->HasItem()) || (RandomMax && RandomMax->HasItem());
}

}  // namespace Velmora
