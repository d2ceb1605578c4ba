// App-wide functions: the player's country, reports to the team's chat, development-only logging.
#pragma once

#include <string>
#include <string_view>

#include "base/Geometry.h"
#include "base/Log.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Task.h"
#include "game/framework/config/SlackConfig.h"
#include "platform/http/HttpTransport.h"

namespace Velmora::VelmoraUtils {

/// Two upper-case letters. It may change once, when the lookup by address ends.
inline std::string CountryCode = "US";

void Initialize();
std::string GetCountryCodeBySystemLanguage();
/// Looks the country up and remembers it for every later start.
Task<> SetCountryCodeByIp();
/// Falls back on the system language's country. Throws when the answer is not JSON.
Task<std::string> GetCountryCodeByIpAddress();
std::string GetCountryLocaleKey();
std::string GetCurrencyCodeByCountryCode(std::string_view countryCode);

/// A failure is logged as information, so that it is never reported in its turn.
Task<> PostToSlackWebHookAsync(SlackConfig::EWebHookType type, std::string title,
                               std::string content);
/// The same post as a routine of the caller's component, which ends once the answer has come.
Routine PostToSlackWebHookRoutine(SlackConfig::EWebHookType type, std::string title,
                                  std::string content);
/// The post, without its address.
HttpRequest CreateSlackWebHookForm(std::string_view title, std::string_view content);

/// "block_skill_lv" gives "BlockSkillLv".
std::string SnakeToPascal(std::string_view value);
/// Throws when the device has no IPv4 address.
std::string GetLocalIpAddress();

#ifdef VM_DEV
inline constexpr bool IsDevBuild = true;
#else
inline constexpr bool IsDevBuild = false;
#endif
#ifdef VM_STAGE
inline constexpr bool IsStageBuild = true;
#else
inline constexpr bool IsStageBuild = false;
#endif
/// A build without a name is none of these, as it is served like a release.
inline constexpr bool IsDevOrStageBuild = IsDevBuild || IsStageBuild;
/// The unoptimised build that the game is worked on in.
#ifdef __OPTIMIZE__
inline constexpr bool IsEditorBuild = false;
#else
inline constexpr bool IsEditorBuild = true;
#endif

constexpr bool IsDebugBuild() { return IsDevBuild || IsEditorBuild; }

/// Writes to the log in the builds where `Enabled`, and in the editor build; in the others it
/// is no code at all. The editor's own logs mark their lines, unless they name the object that
/// the line concerns.
template <bool Enabled, ELogLevel Level, bool IsEditorOnly = false>
struct BuildLog {
  static constexpr bool IsCompiledIn = Enabled || IsEditorBuild;

  void operator()(std::string_view message) const {
    if constexpr (IsCompiledIn && IsEditorOnly) {
      Log::Write(Level, fmt::format("[EDITOR_ONLY] {0}", message));
    } else if constexpr (IsCompiledIn) {
      Log::Write(Level, message);
    }
  }
  /// The message as it is, followed by the path of the node that it concerns.
  void operator()(std::string_view message, const Node& context) const {
    if constexpr (IsCompiledIn) Log::Write(Level, fmt::format("{} ({})", message, context.Path()));
  }
};

inline constexpr BuildLog<IsDevBuild, ELogLevel::Info> LogDev{};
inline constexpr BuildLog<IsDevBuild, ELogLevel::Warning> LogWarningDev{};
inline constexpr BuildLog<IsDevBuild, ELogLevel::Error> LogErrorDev{};
inline constexpr BuildLog<IsDevOrStageBuild, ELogLevel::Info> LogDevStage{};
inline constexpr BuildLog<IsDevOrStageBuild, ELogLevel::Warning> LogWarningDevStage{};
inline constexpr BuildLog<IsDevOrStageBuild, ELogLevel::Error> LogErrorDevStage{};
inline constexpr BuildLog<false, ELogLevel::Info, true> EditorLog{};
inline constexpr BuildLog<false, ELogLevel::Warning, true> EditorLogWarning{};
inline constexpr BuildLog<false, ELogLevel::Error, true> EditorLogError{};

/// An on-screen notice, in development builds only.
void ShowNotificationDev(std::string_view message);

/// A line in the world, shown for at least a frame, in the editor build only.
void DrawLine(Vec3 start, Vec3 end, Color color, float seconds = 0);
inline void DrawRay(Vec3 start, Vec3 direction, Color color, float seconds = 0) {
  DrawLine(start, start + direction, color, seconds);
}

inline void EditorAssert(bool condition) {
  if (IsEditorBuild && !condition) throw std::logic_error("Assertion failed");
}

}  // namespace Velmora::VelmoraUtils
