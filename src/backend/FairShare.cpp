/*
 * Reduces socket addresses to the networks and sites that count as parties. Of makes a Subnet,
 * Describe writes it as text, and SiteOf reads such text back, so the two must agree on the form
 * of an IPv6 network. Site widens the number itself in the same way.
 */
#include "backend/FairShare.h"

#include <arpa/inet.h>
#include <fmt/core.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace Velmora::Backend {

// Host byte order comes first, so that the shift drops the last octet: 0xC000024D becomes
// 0xC00002.
Subnet Subnet::OfIpv4(uint32_t address) { return {4, ntohl(address) >> (32 - Ipv4PrefixBits)}; }

Subnet Subnet::Of(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    return OfIpv4(reinterpret_cast<const sockaddr_in&>(address).sin_addr.s_addr);
  }
  if (address.ss_family != AF_INET6) return {};
  const in6_addr& bytes = reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
  if (IN6_IS_ADDR_V4MAPPED(&bytes)) {
    uint32_t ipv4 = 0;
    // A mapped address ends in the four IPv4 bytes, already in the network order that OfIpv4
    // expects.
    std::memcpy(&ipv4, bytes.s6_addr + 12, sizeof ipv4);
    return OfIpv4(ipv4);
  }
  uint64_t prefix = 0;
  for (int index = 0; index < Ipv6PrefixBits / 8; ++index)
    prefix = prefix << 8 | bytes.s6_addr[index];
  return {6, prefix};
}

std::string Subnet::Describe() const {
  if (Family == 4) {
    return fmt::format("{}.{}.{}.0/{}", Prefix >> 16 & 0xFF, Prefix >> 8 & 0xFF, Prefix & 0xFF,
                       Ipv4PrefixBits);
  }
  if (Family == 6) {
    return fmt::format("{:x}:{:x}:{:x}:{:x}::/{}", Prefix >> 48 & 0xFFFF, Prefix >> 32 & 0xFFFF,
                       Prefix >> 16 & 0xFFFF, Prefix & 0xFFFF, Ipv6PrefixBits);
  }
  return "other";
}

Subnet Subnet::Site() const {
  if (Family != 6) return *this;
  constexpr int siteBits = Ipv6PrefixBits - Ipv6SitePrefixBits;
  // Shifting 16 bits out and back clears the fourth group: 0x20010db800000001 becomes
  // 0x20010db800000000.
  return {Family, Prefix >> siteBits << siteBits};
}

std::string Subnet::SiteOf(std::string_view network) {
  static_assert(Ipv6SitePrefixBits == 48, "a site is three groups of the address");
  const std::string_view suffix = "/64";
  if (!network.ends_with(suffix)) return {};
  // Copied because inet_pton needs a terminated string, which a view does not promise.
  const std::string address(network.substr(0, network.size() - suffix.size()));
  in6_addr bytes{};
  if (inet_pton(AF_INET6, address.c_str(), &bytes) != 1) return {};
  return fmt::format("{:x}:{:x}:{:x}::/{}", bytes.s6_addr[0] << 8 | bytes.s6_addr[1],
                     bytes.s6_addr[2] << 8 | bytes.s6_addr[3],
                     bytes.s6_addr[4] << 8 | bytes.s6_addr[5], Ipv6SitePrefixBits);
}

}  // namespace Velmora::Backend
