#include "game/server/ApiConfig.h"

#include <array>
#include <charconv>

#include "base/Json.h"
#include "base/Log.h"
#include "base/Text.h"
#include "game/framework/config/VmGameConfig.h"
#include "platform/Platform.h"

namespace Lumaris {
namespace {

std::string Choose(std::string_view launchPath, const std::string& dev, const std::string& stage,
                   const std::string& service) {
  const std::string& launchUrl = Platform::Options().ServerUrl;
  // A server named at launch wins over the configured ones, so that one build can play on any.
  if (!launchUrl.empty()) return TrimEnd(launchUrl, "/").append(launchPath);
  switch (VmGameConfig::ServiceType()) {
    case EServiceType::Dev: return dev;
    case EServiceType::Stage: return stage;
    case EServiceType::Service: return service;
  }
  Log::Error("Not defined service type - {0}", static_cast<int>(VmGameConfig::ServiceType()));
  return {};
}

/// The host of an address, without its scheme, port, path or the brackets of an IPv6 address.
std::string_view HostOf(std::string_view url) {
  if (const size_t scheme = url.find("://"); scheme != std::string_view::npos) {
    url.remove_prefix(scheme + 3);
  }
  url = url.substr(0, url.find_first_of("/?#"));
  if (const size_t user = url.rfind('@'); user != std::string_view::npos) {
    url.remove_prefix(user + 1);
  }
  if (url.starts_with('[')) return url.substr(1, url.find(']') - 1);
  return url.substr(0, url.find(':'));
}

/// A loopback or private IPv4 address, written in full.
bool IsLocalAddress(std::string_view host) {
  std::array<int, 4> parts{};
  const char* at = host.data();
  const char* end = host.data() + host.size();
  for (size_t index = 0; index < parts.size(); ++index) {
    if (index > 0 && (at == end || *at++ != '.')) return false;
    const auto [next, error] = std::from_chars(at, end, parts[index]);
    if (error != std::errc() || next == at || parts[index] > 255) return false;
    at = next;
  }
  if (at != end) return false;
  return parts[0] == 127 || parts[0] == 10 ||
         (parts[0] == 172 && parts[1] >= 16 && parts[1] < 32) ||
         (parts[0] == 192 && parts[1] == 168);
}

}  // namespace

bool ApiConfig::IsLocalServer() const {
  const std::string url = GetUrl();
  const std::string_view host = HostOf(url);
  return host == "embedded" || host == "localhost" || host == "::1" || IsLocalAddress(host);
}

std::string ApiConfig::GetUrl() const {
  return Choose("", serverDevUrl, serverStageUrl, serverServiceUrl);
}

std::string ApiConfig::GetMaintenanceCheckUrl() const {
  return Choose("/maintenance", maintenanceDevUrl, maintenanceStageUrl, maintenanceServiceUrl);
}

void ApiConfig::Load(const Json& json) {
  serverDevUrl = json.GetText("serverDevUrl");
  serverStageUrl = json.GetText("serverStageUrl");
  serverServiceUrl = json.GetText("serverServiceUrl");
  maintenanceDevUrl = json.GetText("maintenanceDevUrl");
  maintenanceStageUrl = json.GetText("maintenanceStageUrl");
  maintenanceServiceUrl = json.GetText("maintenanceServiceUrl");
}

}  // namespace Lumaris
