/*
 * Sends one request to the given address, sorts the answer into a status and signals listeners
 * only when that status differs from the last.
 */
#include "platform/http/ConnectivityChecker.h"

#include "base/ScopeGuard.h"
#include "platform/http/Http.h"

namespace Velmora {
namespace {

constexpr int ProbeTimeoutSeconds = 10;

ConnectivityChecker::EStatus StatusOf(const HttpResponse& response) {
  using enum ConnectivityChecker::EStatus;
  if (response.IsNetworkError()) return NoDnsConnection;
  // A redirect, which the curl transport does not follow for a probe, counts as a walled garden:
  // 302 / 100 is 3.
  return response.Status / 100 == 2 ? Connected : WalledGarden;
}

}  // namespace

Task<> ConnectivityChecker::Probe(std::string url) {
  if (_isProbing) co_return;
  const ScopedFlag probing(_isProbing);
  const EStatus status = StatusOf(
      co_await Http::Send({.Url = url, .TimeoutSeconds = ProbeTimeoutSeconds, .IsProbe = true}));
  if (std::exchange(_status, status) != status) StatusChanged.Emit();
}

}  // namespace Velmora
