// Bounds that make way fairly. When a bound on what strangers may hold is reached, the party that
// holds the most gives up its own first, so that one party's flood pushes out only itself, and
// another's work goes only once no party holds more than that one does.
//
// A party is a network rather than an address, since one machine or one customer can cheaply hold
// many addresses of its network: an IPv4 address's /24, an IPv6 address's /64.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

struct sockaddr_storage;

namespace Velmora::Backend {

/// The network that an address belongs to, as one party.
struct Subnet {
  static constexpr int Ipv4PrefixBits = 24;
  static constexpr int Ipv6PrefixBits = 64;

  /// 4 or 6; 0 for an address of neither family, which all count as one.
  int Family = 0;
  uint64_t Prefix = 0;

  /// `address` in network byte order, as sockets and ENet keep it.
  static Subnet OfIpv4(uint32_t address);
  /// An IPv4 address mapped into IPv6 counts as the IPv4 address.
  static Subnet Of(const sockaddr_storage& address);

  /// "192.0.2.0/24", "2001:db8:0:1::/64".
  std::string Describe() const;
  /// The site that a network so described belongs to: of an IPv6 /64 its /48
  /// (`Ipv6SitePrefixBits`), "2001:db8:0::/48"; empty for any other. A provider hands a customer's
  /// line a /56 or a /48 to number its own networks, 256 /64s or more, so what a customer may make
  /// by the /64 it may make as many times over.
  static std::string SiteOf(std::string_view network);
  static constexpr int Ipv6SitePrefixBits = 48;
  /// So, as a party: an IPv6 network's /48, and an IPv4 network (already many customers' worth, or
  /// one carrier's shared address) or one of neither family itself.
  Subnet Site() const;

  auto operator<=>(const Subnet&) const = default;
};

/// How much each party holds of one bounded thing: places, bytes, rooms.
template <typename Party>
class Holdings {
 public:
  void Add(const Party& party, size_t amount = 1) { _held[party] += amount; }
  /// Gives up what `Add` counted; a party that holds nothing is forgotten.
  void Remove(const Party& party, size_t amount = 1) {
    const auto found = _held.find(party);
    if (found == _held.end()) return;
    if (found->second <= amount) {
      _held.erase(found);
    } else {
      found->second -= amount;
    }
  }

  size_t Of(const Party& party) const {
    const auto found = _held.find(party);
    return found == _held.end() ? 0 : found->second;
  }

 private:
  std::map<Party, size_t> _held;
};

/// How much each network, and each site of networks, holds of one bounded thing. A holder makes
/// way by `RankOf`, the highest first: the site that holds the most, and of it the network, so
/// that a line that holds every /64 of its /48 counts as one party and not as thousands.
class NetworkHoldings {
 public:
  void Add(const Subnet& network) {
    _networks.Add(network);
    _sites.Add(network.Site());
  }
  void Remove(const Subnet& network) {
    _networks.Remove(network);
    _sites.Remove(network.Site());
  }
  std::pair<size_t, size_t> RankOf(const Subnet& network) const {
    return {_sites.Of(network.Site()), _networks.Of(network)};
  }

 private:
  Holdings<Subnet> _networks;
  Holdings<Subnet> _sites;
};

}  // namespace Velmora::Backend
