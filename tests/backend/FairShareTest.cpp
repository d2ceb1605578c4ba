// Which addresses count as one party for the bounds that make way fairly.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "backend/FairShare.h"
#include "base/Text.h"

namespace Velmora::Backend {
namespace {

sockaddr_storage Address(const char* text) {
  sockaddr_storage address{};
  auto& ipv4 = reinterpret_cast<sockaddr_in&>(address);
  auto& ipv6 = reinterpret_cast<sockaddr_in6&>(address);
  if (inet_pton(AF_INET, text, &ipv4.sin_addr) == 1) {
    ipv4.sin_family = AF_INET;
  } else if (inet_pton(AF_INET6, text, &ipv6.sin6_addr) == 1) {
    ipv6.sin6_family = AF_INET6;
  }
  return address;
}

TEST(Subnet, AnIpv4AddressCountsByItsSlash24AndAnIpv6OneByItsSlash64) {
  const struct {
    const char* Address;
    const char* Network;
  } cases[] = {
      {"192.0.2.1", "192.0.2.0/24"},
      {"192.0.2.255", "192.0.2.0/24"},
      {"192.0.3.1", "192.0.3.0/24"},
      {"::ffff:192.0.2.7", "192.0.2.0/24"},
      {"2001:db8:0:1::1", "2001:db8:0:1::/64"},
      {"2001:db8:0:1:ffff:ffff:ffff:ffff", "2001:db8:0:1::/64"},
      {"2001:db8:0:2::1", "2001:db8:0:2::/64"},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(Subnet::Of(Address(each.Address)).Describe(), each.Network) << each.Address;
  }
  EXPECT_EQ(Subnet::Of(Address("::ffff:192.0.2.7")), Subnet::Of(Address("192.0.2.200")));
  EXPECT_NE(Subnet::Of(Address("192.0.2.1")), Subnet::Of(Address("::c000:201")));
  EXPECT_EQ(Subnet::OfIpv4(inet_addr("192.0.2.9")), Subnet::Of(Address("192.0.2.1")));
}

TEST(Subnet, TheSiteOfAnIpv6NetworkIsItsSlash48AndOtherNetworksHaveNone) {
  const std::pair<const char*, const char*> cases[] = {
      {"2001:db8:0:1::/64", "2001:db8:0::/48"},
      {"2001:db8:ab:ffff::/64", "2001:db8:ab::/48"},
      {"fe80:0:0:0::/64", "fe80:0:0::/48"},
      {"203.0.113.0/24", ""},
      {"other", ""},
      {"", ""},
      {"2001:db8::1/128", ""},
      {"not:an:address::/64", ""}};
  for (const auto& [network, site] : cases) EXPECT_EQ(Subnet::SiteOf(network), site) << network;
}

// A line may hold every /64 of its /48: counted by network alone, its flood of one connection
// each ranked with the honest networks that hold one, and its fresh connections closed the ones
// that had waited longer. Its site holds the most, so it makes way first, and within a site the
// network that holds the most.
TEST(NetworkHoldings, TheNetworksOfOneIpv6SiteMakeWayTogetherBeforeAnyNetworkThatHoldsLess) {
  const auto network = [](const char* address) { return Subnet::Of(Address(address)); };
  using Rank = std::pair<size_t, size_t>;
  NetworkHoldings held;
  for (int index = 0; index < 3; ++index) held.Add(network("192.0.2.1"));
  for (int index = 0; index < 5; ++index)
    held.Add(network(Format("2001:db8:7:{0}::1", index).c_str()));
  held.Add(network("2001:db8:7:0::2"));
  held.Add(network("2001:db8:8:0::1"));
  EXPECT_EQ(held.RankOf(network("2001:db8:7:0::9")), Rank(6, 2));
  EXPECT_EQ(held.RankOf(network("2001:db8:7:4::9")), Rank(6, 1));
  EXPECT_EQ(held.RankOf(network("192.0.2.200")), Rank(3, 3));
  EXPECT_EQ(held.RankOf(network("2001:db8:8:0::1")), Rank(1, 1));
  EXPECT_GT(held.RankOf(network("2001:db8:7:4::9")), held.RankOf(network("192.0.2.200")));
  EXPECT_EQ(network("192.0.2.1").Site(), network("192.0.2.1"));
  EXPECT_NE(network("192.0.3.1").Site(), network("192.0.2.1").Site());
}

}  // namespace
}  // namespace Velmora::Backend
