// How fast strangers may make what the backend keeps for good, such as accounts: a few at once,
// and then a steady number an hour, for each address and for all of them together.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Velmora::Backend {

/// At most `AtOnce`, and `PerHour` more for each hour that passes, up to `AtOnce` again.
struct Rate {
  double AtOnce = 0;
  double PerHour = 0;
};

class Allowance {
 public:
  /// Addresses that the allowance keeps track of. Past it, those that have their whole rate back
  /// are forgotten first, then those longest unheard of.
  static constexpr size_t MaxAddresses = 4096;

  /// Without `maxAddresses`, only those that have their whole rate back are ever forgotten: for
  /// keys that come only as fast as another allowance lets them, such as accounts, since one
  /// forgotten with its rate spent would come back with all of it.
  Allowance(Rate perAddress, Rate inAll, std::optional<size_t> maxAddresses = MaxAddresses)
      : _perAddress(perAddress),
        _inAll(inAll),
        _maxAddresses(maxAddresses),
        _sweepAt(maxAddresses.value_or(MaxAddresses)) {}

  /// Takes one at `now` (unix milliseconds) for `address`, if both its own rate and the rate in
  /// all allow it. An empty address is a caller in the backend's own process, which has only the
  /// rate in all.
  bool Take(std::string_view address, int64_t now);

 private:
  struct Bucket {
    double Left = 0;
    int64_t At = 0;
  };

  static void Refill(Bucket& bucket, const Rate& rate, int64_t now);
  /// Without changing it: refilled, its time would be `now`, and none would be unheard of longer.
  static bool IsWhole(const Bucket& bucket, const Rate& rate, int64_t now);
  void Forget(int64_t now);

  Rate _perAddress;
  Rate _inAll;
  std::optional<size_t> _maxAddresses;
  /// How many there may be before those that have their whole rate back are looked for.
  size_t _sweepAt;
  Bucket _all{_inAll.AtOnce, 0};
  std::map<std::string, Bucket, std::less<>> _addresses;
};

}  // namespace Velmora::Backend
