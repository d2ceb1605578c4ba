// The log: three levels, written to standard error, and open to listeners.
#pragma once

#include <fmt/core.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora {

enum class ELogLevel { Info, Warning, Error };

namespace Log {

void Write(ELogLevel level, std::string_view text);

template <typename... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
  Write(ELogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
}

template <typename... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
  Write(ELogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
}

template <typename... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
  Write(ELogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
}

/// Tells of things that outside data names and nothing here knows (a tower, a mail's row): an
/// answer can name them by the thousand, and every sort or redraw looks each up again. Each thing
/// is told of once, the first `MostTold` things in all; of the rest only how many there were, at
/// the first and at each tenfold. Lines left out still count in `ErrorCount`. One per place.
class Unknowns {
 public:
  static constexpr size_t MostTold = 20;

  template <typename... Args>
  void Warning(int64_t thing, fmt::format_string<Args...> format, Args&&... args) {
    Tell(ELogLevel::Warning, thing, format, std::forward<Args>(args)...);
  }

  template <typename... Args>
  void Error(int64_t thing, fmt::format_string<Args...> format, Args&&... args) {
    Tell(ELogLevel::Error, thing, format, std::forward<Args>(args)...);
  }

 private:
  template <typename... Args>
  void Tell(ELogLevel level, int64_t thing, fmt::format_string<Args...> format, Args&&... args) {
    const std::optional<std::string> note = Admit(level, thing);
    if (note) Write(level, fmt::format(format, std::forward<Args>(args)...) + *note);
  }

  /// What to add to the line when it is written; none when it is left out.
  std::optional<std::string> Admit(ELogLevel level, int64_t thing);
  std::optional<std::string> Note(int64_t thing);

  std::mutex _mutex;
  std::vector<int64_t> _told;
  int64_t _untold = 0;
  int64_t _leftOut = 0;
};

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
  friend void Write(ELogLevel, std::string_view);
  Callback _callback;
};

}  // namespace Log
}  // namespace Velmora
