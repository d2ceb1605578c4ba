#include "base/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

#include "base/ScopeGuard.h"

namespace Velmora::Log {
namespace {

struct State {
  // The stand-alone backend logs from its socket threads.
  std::recursive_mutex mutex;
  std::vector<Listener*> listeners;
  ELogLevel printLevel = ELogLevel::Info;
  int errorCount = 0;
  bool notifying = false;
};

// Never destroyed, so that static destructors may log.
State& Shared() {
  static State* state = new State;
  return *state;
}

}  // namespace

void Write(ELogLevel level, std::string_view text) {
  constexpr const char* Labels[] = {"info", "warning", "error"};
  State& state = Shared();
  const std::lock_guard lock(state.mutex);
  if (level == ELogLevel::Error) ++state.errorCount;
  if (level >= state.printLevel) {
    std::fprintf(stderr, "%s: %.*s\n", Labels[static_cast<int>(level)],
                 static_cast<int>(text.size()), text.data());
  }
  if (state.notifying) return;
  const ScopedFlag notifying(state.notifying);
  for (size_t i = 0; i < state.listeners.size(); ++i) state.listeners[i]->_callback(level, text);
}

void SetPrintLevel(ELogLevel level) { Shared().printLevel = level; }

int ErrorCount() {
  const std::lock_guard lock(Shared().mutex);
  return Shared().errorCount;
}

std::optional<std::string> Unknowns::Admit(ELogLevel level, int64_t thing) {
  std::optional<std::string> note = Note(thing);
  if (!note && level == ELogLevel::Error) {
    const std::lock_guard lock(Shared().mutex);
    ++Shared().errorCount;
  }
  return note;
}

std::optional<std::string> Unknowns::Note(int64_t thing) {
  const std::lock_guard lock(_mutex);
  if (std::ranges::find(_told, thing) != _told.end()) return std::nullopt;
  if (_told.size() < MostTold) {
    _told.push_back(thing);
    return std::string();
  }
  if (++_untold == 1) return std::string(" (more of this kind are left out)");
  int64_t tenfold = 10;
  while (tenfold < _untold && tenfold <= INT64_MAX / 10) tenfold *= 10;
  if (tenfold != _untold) {
    ++_leftOut;
    return std::nullopt;
  }
  return fmt::format(" ({} more of this kind were left out before it)", _leftOut);
}

Listener::Listener(Callback callback) : _callback(std::move(callback)) {
  const std::lock_guard lock(Shared().mutex);
  Shared().listeners.push_back(this);
}

Listener::~Listener() {
  const std::lock_guard lock(Shared().mutex);
  std::erase(Shared().listeners, this);
}

}  // namespace Velmora::Log
