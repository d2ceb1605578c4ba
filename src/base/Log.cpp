#include "base/Log.h"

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

Listener::Listener(Callback callback) : _callback(std::move(callback)) {
  const std::lock_guard lock(Shared().mutex);
  Shared().listeners.push_back(this);
}

Listener::~Listener() {
  const std::lock_guard lock(Shared().mutex);
  std::erase(Shared().listeners, this);
}

}  // namespace Velmora::Log
