#include "base/Log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/ScopeGuard.h"

namespace Velmora::Log {
namespace {

struct Kind {
  double since = 0;
  int told = 0;
  int64_t untold = 0;
};

struct State {
  // The stand-alone backend logs from its socket threads.
  std::recursive_mutex mutex;
  std::vector<Listener*> listeners;
  ELogLevel printLevel = ELogLevel::Info;
  int errorCount = 0;
  bool notifying = false;
  double (*clock)() = nullptr;
  // The clock is read only on the thread that gave it, whose clock it is.
  std::thread::id clockThread;
  // By the place in the code that writes them, which bounds how many there are.
  std::unordered_map<const void*, Kind> kinds;
};

// Never destroyed, so that static destructors may log.
State& Shared() {
  static State* state = new State;
  return *state;
}

}  // namespace

void Write(ELogLevel level, std::string_view text) { Write(level, text, nullptr); }

void Write(ELogLevel level, std::string_view text, const void* kind) {
  constexpr const char* Labels[] = {"info", "warning", "error"};
  State& state = Shared();
  const std::lock_guard lock(state.mutex);
  if (level == ELogLevel::Error) ++state.errorCount;
  std::string told;
  if (kind && state.clock && std::this_thread::get_id() == state.clockThread) {
    const double now = state.clock();
    Kind& counted = state.kinds[kind];
    // A clock that went back begins a spell too.
    if (counted.told == 0 || now < counted.since || now - counted.since >= KindSeconds) {
      if (counted.untold > 0) {
        told = fmt::format("{} ({} more like this were left out before it)", text, counted.untold);
        text = told;
      }
      counted = {now, 0, 0};
    }
    if (counted.told == MostOfAKind) {
      ++counted.untold;
      return;
    }
    if (++counted.told == MostOfAKind) {
      told = fmt::format("{} (more like this within {} s are left out)", text, KindSeconds);
      text = told;
    }
  }
  if (level >= state.printLevel) {
    std::fprintf(stderr, "%s: %.*s\n", Labels[static_cast<int>(level)],
                 static_cast<int>(text.size()), text.data());
  }
  if (state.notifying) return;
  const ScopedFlag notifying(state.notifying);
  for (size_t i = 0; i < state.listeners.size(); ++i) state.listeners[i]->_callback(level, text);
}

void SetPrintLevel(ELogLevel level) { Shared().printLevel = level; }

void SetClock(double (*now)()) {
  const std::lock_guard lock(Shared().mutex);
  Shared().clock = now;
  Shared().clockThread = std::this_thread::get_id();
  Shared().kinds.clear();
}

int ErrorCount() {
  const std::lock_guard lock(Shared().mutex);
  return Shared().errorCount;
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
