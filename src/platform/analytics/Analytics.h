// The analytics, attribution and crash-report services. Nothing leaves the device: they only log.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Velmora {

using EventParameters = std::vector<std::pair<std::string, std::string>>;

namespace Analytics {

void LogEvent(std::string_view name, const EventParameters& parameters = {});
void SetUserId(std::string_view userId);
/// The same event to this service and to the attribution service.
void LogEventToBoth(std::string_view name, const EventParameters& parameters = {});

}  // namespace Analytics

namespace Attribution {

void SendEvent(std::string_view name, const EventParameters& parameters = {});

}  // namespace Attribution

namespace CrashReporter {

void SetUserId(std::string_view userId);

}  // namespace CrashReporter
}  // namespace Velmora
