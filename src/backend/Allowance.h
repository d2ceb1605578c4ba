// How fast strangers may make what the backend keeps for good, such as accounts: a few at once,
// and then a steady number an hour, for each address, for the site of an IPv6 network, and for
// all of them together.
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
  ///
  /// With `perSite`, the addresses that are IPv6 /64s (`Subnet::Describe`) also share the rate of
  /// their site (`Subnet::SiteOf`), kept track of as the addresses are.
  Allowance(Rate perAddress, Rate inAll, std::optional<size_t> maxAddresses = MaxAddresses,
            std::optional<Rate> perSite = std::nullopt)
      : _perAddress(perAddress),
        _inAll(inAll),
        _perSite(perSite),
        _maxAddresses(maxAddresses),
        _sweepAt(maxAddresses.value_or(MaxAddresses)),
        _sitesSweepAt(_sweepAt) {}

  /// Takes one at `now` (unix milliseconds) for `address`, if its own rate, its site's and the
  /// rate in all allow it. An empty address is a caller in the backend's own process, which has
  /// only the rate in all.
  bool Take(std::string_view address, int64_t now);

  /// Gives back at `now` one taken for `address` by a request that came to nothing, as one that
  /// the store failed, up to the whole rate again.
  void GiveBack(std::string_view address, int64_t now);

 private:
  struct Bucket {
    double Left = 0;
    int64_t At = 0;
  };

  using Buckets = std::map<std::string, Bucket, std::less<>>;

  static void Refill(Bucket& bucket, const Rate& rate, int64_t now);
  /// Without changing it: refilled, its time would be `now`, and none would be unheard of longer.
  static bool IsWhole(const Bucket& bucket, const Rate& rate, int64_t now);
  /// The bucket of `key`, refilled to `now`, made whole for one not kept track of.
  Bucket& Find(Buckets& buckets, const Rate& rate, size_t& sweepAt, std::string_view key,
               int64_t now);
  void Forget(Buckets& buckets, const Rate& rate, size_t& sweepAt, int64_t now);

  Rate _perAddress;
  Rate _inAll;
  std::optional<Rate> _perSite;
  std::optional<size_t> _maxAddresses;
  /// How many there may be before those that have their whole rate back are looked for.
  size_t _sweepAt;
  size_t _sitesSweepAt;
  Bucket _all{_inAll.AtOnce, 0};
  Buckets _addresses;
  Buckets _sites;
};

}  // namespace Velmora::Backend
