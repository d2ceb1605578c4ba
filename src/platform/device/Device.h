// The device that the game runs on.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/DateTime.h"

namespace Velmora {

enum class ERuntimePlatform { Linux, MacOS, Android, IPhone };

namespace Device {

ERuntimePlatform RuntimePlatform();
std::string RuntimePlatformName();
bool IsApple();
bool IsMobile();

/// Made at random the first time a profile is used, so that each profile is its own guest. Kept in
/// a file of its own and a second copy; when both are lost or damaged, an `IdentifierRecord` that
/// the program installed is asked, and only when it knows none either is a new one made.
std::string UniqueIdentifier();
/// Another keeper of the device id, such as the embedded server's last sign-in.
struct IdentifierRecord {
  std::function<std::optional<std::string>()> Read;
};
std::string Model();
std::string OperatingSystem();
/// The language's English name, such as "Korean". "English" when it is not known.
std::string SystemLanguage();
/// The device's own clock, which the player can set. Game rules read `TimeManager` instead.
DateTime UtcNow();
DateTime LocalNow();
/// Minutes east of UTC.
int UtcOffsetMinutes();
/// The first IPv4 address of the device's host name.
std::optional<std::string> LocalIpAddress();
/// The calls that lead here, innermost first, one line each. Without exported symbols a line
/// names its program and offset, which a symbolizer turns into a function.
std::string StackTrace();

/// Hands an http, https or mailto address to the system. Any other is logged and left alone.
bool OpenUrl(std::string_view url);

void InitializeVibration();
/// A short buzz. A desktop has no motor, so it is only counted.
void Vibrate();
int VibrationCount();

}  // namespace Device
}  // namespace Velmora
