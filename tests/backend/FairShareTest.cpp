// Which addresses count as one party for the bounds that make way fairly.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "backend/FairShare.h"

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

}  // namespace
}  // namespace Velmora::Backend
