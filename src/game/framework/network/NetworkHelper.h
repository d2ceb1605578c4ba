// Whether the game server can be reached, and waits that hold a flow until it can.
#pragma once

#include <functional>
#include <string>

#include "engine/lifetime/Signal.h"
#include "engine/tasks/Task.h"

namespace Velmora::NetworkHelper {

/// Hears whether the network is now connected.
inline Signal<bool> OnOnlineStatusChange;

/// Starts probing, once: an app reset does not end it.
void Initialize();
/// False too before the first probe has ended.
bool IsInternetAvailable();
/// Has no time limit and cannot be cancelled. Its alert closes by itself once the network is back.
Task<> WaitForInternetAvailable(bool showErrorPopup = true, bool showErrorNotification = false);
/// A test that holds once the network, held for lost when it was made or at any time since, is
/// back: what closes an alert that the network is gone, whose word would then be false.
std::function<bool()> IsBackFromLoss();
/// A flow waits for the answer to a probe that is out, or the network is held for lost while one
/// is: the game then waits on the network, as it does for a request.
bool IsProbeAwaited();
/// Empty unless the echo service is configured and answers an IP address.
Task<std::string> GetPublicIp();

}  // namespace Velmora::NetworkHelper
