// The log: three levels, written to standard error, and open to listeners.
#pragma once

#include <fmt/core.h>

#include <functional>
#include <string_view>

namespace Velmora {

enum class ELogLevel { Info, Warning, Error };

namespace Log {

void Write(ELogLevel level, std::string_view text);

/// Lines of one kind, the words that one place in the code writes, at most `MostOfAKind` in each
/// `KindSeconds` on the clock that `SetClock` gave: an answer or a peer that names ten thousand
/// unknown things wrote ten thousand lines, and a listener heard each. The first of each kind is
/// always written; a line after a spell of leaving out tells how many were. Each still counts in
/// `ErrorCount`.
inline constexpr int MostOfAKind = 20;
inline constexpr double KindSeconds = 10;
void Write(ELogLevel level, std::string_view text, const void* kind);

/// The kind of the lines that a format writes: none for a format of placeholders alone, which
/// passes on words of other places.
inline const void* KindOf(fmt::string_view format) {
  int depth = 0;
  for (const char character : format) {
    if (character == '{') ++depth;
    if (depth == 0) return format.data();
    if (character == '}') --depth;
  }
  return nullptr;
}

/// Seconds on a clock that goes forward, read on the calling thread alone; without one, and on
/// other threads, no kind is bounded. Each kind begins afresh.
void SetClock(double (*now)());

template <typename... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
  Write(ELogLevel::Info, fmt::format(format, std::forward<Args>(args)...), KindOf(format));
}

template <typename... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
  Write(ELogLevel::Warning, fmt::format(format, std::forward<Args>(args)...), KindOf(format));
}

template <typename... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
  Write(ELogLevel::Error, fmt::format(format, std::forward<Args>(args)...), KindOf(format));
}

/// Lines below `level` are not printed. Listeners still hear them.
void SetPrintLevel(ELogLevel level);

/// How many errors this process has logged.
int ErrorCount();

/// Hears every line for as long as it lives, but for lines that a listener itself logs.
class Listener {
 public:
  using Callback = std::function<void(ELogLevel, std::string_view)>;

  explicit Listener(Callback callback);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

 private:
  friend void Write(ELogLevel, std::string_view, const void*);
  Callback _callback;
};

}  // namespace Log
}  // namespace Velmora
