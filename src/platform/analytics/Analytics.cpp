/*
 * Turns events and user ids into log lines marked with the name of the service.
 */
#include "platform/analytics/Analytics.h"

#include "base/Log.h"

namespace Velmora {
namespace {

void Record(std::string_view service, std::string_view name, const EventParameters& parameters) {
  // An event `clear` with the parameter `stage` of 12 gives "[Analytics] clear stage=12".
  std::string line = fmt::format("[{}] {}", service, name);
  for (const auto& [key, value] : parameters) line += fmt::format(" {}={}", key, value);
  // Passed on as finished text, not as the format of `Log::Info`, where braces in a value would be
  // read as placeholders.
  Log::Write(ELogLevel::Info, line);
}

}  // namespace

void Analytics::LogEvent(std::string_view name, const EventParameters& parameters) {
  Record("Analytics", name, parameters);
}

void Analytics::SetUserId(std::string_view userId) { Log::Info("[Analytics] user {}", userId); }

void Analytics::LogEventToBoth(std::string_view name, const EventParameters& parameters) {
  LogEvent(name, parameters);
  Attribution::SendEvent(name, parameters);
}

void Attribution::SendEvent(std::string_view name, const EventParameters& parameters) {
  Record("Attribution", name, parameters);
}

void CrashReporter::SetUserId(std::string_view userId) {
  Log::Info("[CrashReporter] user {}", userId);
}

}  // namespace Velmora
