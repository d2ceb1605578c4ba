#include "backend/Allowance.h"

#include <algorithm>

namespace Velmora::Backend {
namespace {

constexpr double HourMs = 3600'000;

}  // namespace

void Allowance::Refill(Bucket& bucket, const Rate& rate, int64_t now) {
  // The clock never runs back, but a first call may come before `At`'s zero is meaningful.
  const double hours = static_cast<double>(std::max<int64_t>(now - bucket.At, 0)) / HourMs;
  bucket.Left = std::min(rate.AtOnce, bucket.Left + hours * rate.PerHour);
  bucket.At = now;
}

bool Allowance::Take(std::string_view address, int64_t now) {
  Refill(_all, _inAll, now);
  Bucket* own = nullptr;
  if (!address.empty()) {
    auto found = _addresses.find(address);
    if (found == _addresses.end()) {
      Forget(now);
      found = _addresses.emplace(std::string(address), Bucket{_perAddress.AtOnce, now}).first;
    }
    own = &found->second;
    Refill(*own, _perAddress, now);
  }
  if (_all.Left < 1 || (own && own->Left < 1)) return false;
  _all.Left -= 1;
  if (own) own->Left -= 1;
  return true;
}

bool Allowance::IsWhole(const Bucket& bucket, const Rate& rate, int64_t now) {
  const double hours = static_cast<double>(std::max<int64_t>(now - bucket.At, 0)) / HourMs;
  return bucket.Left + hours * rate.PerHour >= rate.AtOnce;
}

void Allowance::Forget(int64_t now) {
  if (_addresses.size() < _sweepAt) return;
  std::erase_if(_addresses,
                [&](const auto& entry) { return IsWhole(entry.second, _perAddress, now); });
  if (!_maxAddresses) {
    // Looked through again only once they have doubled, so that each costs little.
    _sweepAt = std::max(MaxAddresses, 2 * _addresses.size());
    return;
  }
  while (_addresses.size() >= *_maxAddresses) {
    _addresses.erase(std::ranges::min_element(_addresses, {},
                                              [](const auto& entry) { return entry.second.At; }));
  }
}

}  // namespace Velmora::Backend
