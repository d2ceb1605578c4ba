// The log: three levels, written to standard error, and open to listeners.
#pragma once

#include <fmt/core.h>

#include <functional>
#include <string_view>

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
