/*
 * Answers questions about the machine from the operating system, the `Host` and the launch
 * options. It also keeps the identifier of this device. The first call to `UniqueIdentifier` looks
 * for a stored copy or makes a new one, then installs it as a service, so later calls touch no
 * file until the services are dropped.
 */
#include "platform/device/Device.h"

#include <arpa/inet.h>
#include <execinfo.h>
#include <netdb.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>

#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Log.h"
#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "engine/host/Host.h"
#include "platform/Platform.h"

namespace Velmora::Device {
namespace {

constexpr const char* IdentifierFile = "device-id";
constexpr size_t IdentifierBytes = 16;
constexpr const char* IdentifierCopyKey = "DeviceIdentifier";

// A type of its own, to serve as a key in the service table. It goes when `Platform` resets, so
// the next profile gets its own identifier.
struct Identity {
  std::string identifier;
};

bool vibrationReady = false;
int vibrationCount = 0;

// Zeroed first, so a failed `uname` leaves empty strings.
utsname System() {
  utsname system{};
  uname(&system);
  return system;
}

/// Sixteen bytes in hex, bare or with the dashes of a GUID, which older profiles hold.
bool IsIdentifier(std::string_view text) {
  const auto digits =
      std::ranges::count_if(text, [](char letter) { return std::isxdigit(letter); });
  const auto dashes = std::ranges::count(text, '-');
  // Passes 32 digits with no dashes, or 36 characters with four. Where the dashes stand is not
  // checked.
  return digits == 2 * IdentifierBytes && digits + dashes == std::ssize(text) && dashes <= 4;
}

// Trims first, so a line break at the end of the file does no harm. Missing and malformed text
// both come out as null.
std::optional<std::string> Checked(std::optional<std::string> text) {
  if (text) text = Trim(*text);
  return text && IsIdentifier(*text) ? text : std::nullopt;
}

/// The first well-formed copy: the file's text, then the copy in the second preferences, then the
/// installed record. A file of its own, so that deleting the preferences does not lose the guest.
std::optional<std::string> FindIdentifier(const std::optional<std::string>& onFile) {
  if (auto stored = Checked(onFile)) return stored;
  if (auto copy = Checked(Platform::SecondPreferences().GetString(IdentifierCopyKey))) {
    return copy;
  }
  const IdentifierRecord* record = Platform::Find<IdentifierRecord>();
  // The record is optional, and so is its `Read` function.
  return record && record->Read ? Checked(record->Read()) : std::nullopt;
}

std::string ReadOrMakeIdentifier() {
  // Without a profile nothing is stored: the identifier lasts only as long as the installed
  // service.
  if (Platform::ProfileFolder().empty()) return ToHex(Crypto::RandomBytes(IdentifierBytes));

  const std::filesystem::path file = Platform::ProfileFolder() / IdentifierFile;
  const std::optional<std::string> onFile = Files::Read(file);
  const std::optional<std::string> found = FindIdentifier(onFile);
  const std::string identifier = found.value_or(ToHex(Crypto::RandomBytes(IdentifierBytes)));
  // Compares the raw text of the file, so a missing file, a malformed one, or one with spaces
  // around the identifier is written again, and an intact one is left alone.
  if (onFile != identifier) {
    // Only when a copy turned up elsewhere: on a new profile there was nothing to lose.
    if (found) Log::Warning("[Device] {} was lost or damaged, and is written anew", file.string());
    if (const std::error_code error = Files::Write(file, identifier, Files::EAccess::OwnerOnly)) {
      Log::Error("[Device] Can't write {} : {}", file.string(), error.message());
      // A failed write does not stop the start; the identifier is still copied below and returned.
      Platform::NoteFailedWrite(error);
    }
  }
  // Renewed on every read, so the file and the copy can each restore the other. It is saved at
  // once instead of waiting for the next `Platform::Poll`.
  Platform::SecondPreferences().SetString(IdentifierCopyKey, identifier);
  Platform::SecondPreferences().Save();
  return identifier;
}

}  // namespace

// The order of the tests matters: `__APPLE__` is defined on iPhone builds too, so the narrower
// test comes first.
ERuntimePlatform RuntimePlatform() {
#if defined(__ANDROID__)
  return ERuntimePlatform::Android;
#elif defined(__ENVIRONMENT_IPHONE_OS_VERSION_MIN_REQUIRED__)
  return ERuntimePlatform::IPhone;
#elif defined(__APPLE__)
  return ERuntimePlatform::MacOS;
#else
  return ERuntimePlatform::Linux;
#endif
}

std::string RuntimePlatformName() { return EnumName(RuntimePlatform()); }

bool IsApple() {
  return RuntimePlatform() == ERuntimePlatform::IPhone ||
         RuntimePlatform() == ERuntimePlatform::MacOS;
}

bool IsMobile() {
  return RuntimePlatform() == ERuntimePlatform::IPhone ||
         RuntimePlatform() == ERuntimePlatform::Android;
}

std::string UniqueIdentifier() {
  if (!Platform::Find<Identity>()) {
    Platform::Install(std::make_shared<Identity>(ReadOrMakeIdentifier()));
  }
  return Platform::Find<Identity>()->identifier;
}

std::string Model() { return fmt::format("PC ({})", System().machine); }

std::string OperatingSystem() {
  const utsname system = System();
  return fmt::format("{} {}", system.sysname, system.release);
}

// The launch option wins over the host's language, and English serves while there is no host.
std::string SystemLanguage() {
  if (!Platform::Options().Language.empty()) return Platform::Options().Language;
  return Host::Exists() ? Host::Current().Language() : "English";
}

// Reads the host's clock, not the system's, so a `Host` must exist.
DateTime UtcNow() { return DateTime::FromUnixMilliseconds(Host::Current().WallTimeMs()); }

DateTime LocalNow() { return UtcNow().AddMinutes(UtcOffsetMinutes()); }

int UtcOffsetMinutes() {
  // Takes the offset at the game's own time, so daylight saving follows that clock. The system's
  // clock serves only while there is no host.
  const std::time_t now = Host::Exists() ? UtcNow().UnixSeconds() : std::time(nullptr);
  std::tm local{};
  // `tm_gmtoff` is in seconds east of UTC: 19800 gives 330 minutes.
  return localtime_r(&now, &local) ? static_cast<int>(local.tm_gmtoff / 60) : 0;
}

std::optional<std::string> LocalIpAddress() {
  const addrinfo wanted{.ai_family = AF_INET};
  addrinfo* found = nullptr;
  // Looks up the machine's own name and takes the first IPv4 address, which may be a loopback one,
  // depending on how the system resolves that name.
  if (getaddrinfo(System().nodename, nullptr, &wanted, &found) != 0) return std::nullopt;
  // Set up only after success, when there is a list to free.
  const ScopeGuard release([&] { freeaddrinfo(found); });

  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
  return text;
}

std::string StackTrace() {
  constexpr int MaxFrames = 64;
  void* frames[MaxFrames];
  const int count = backtrace(frames, MaxFrames);
  char** const names = backtrace_symbols(frames, count);
  if (!names) return {};
  // The names lie in the same block as the array, so this one `free` releases them all.
  const ScopeGuard release([&] { std::free(names); });
  std::string trace;
  // The first frame is this function.
  for (int i = 1; i < count; ++i) trace.append(names[i]).append("\n");
  return trace;
}

bool OpenUrl(std::string_view url) {
  const std::string lower = ToLower(url);
  for (const char* scheme : {"http://", "https://", "mailto:"}) {
    if (lower.starts_with(scheme)) return Host::Current().OpenUrl(std::string(url));
  }
  Log::Warning("[Device] Will not open {}", url);
  return false;
}

void InitializeVibration() { vibrationReady = true; }

// Only counts, and calls before `InitializeVibration` are not counted.
void Vibrate() {
  if (vibrationReady) ++vibrationCount;
}

int VibrationCount() { return vibrationCount; }

}  // namespace Velmora::Device
