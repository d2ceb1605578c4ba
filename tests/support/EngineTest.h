// A fixture with a running engine on the headless host and its virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/Engine.h"
#include "engine/host/HeadlessHost.h"
#include "engine/tasks/Task.h"
#include "support/ExpectedErrors.h"

namespace Velmora::Testing {

/// `owner` is the place for what the test itself subscribes to or spawns.
class EngineTest : public testing::Test {
 protected:
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step();
  }

  /// False if `condition` does not hold within `seconds` of frames.
  bool RunUntil(const std::function<bool()>& condition, double seconds = 30) {
    const double deadline = host.RealTime() + seconds - 1e-6;
    while (!condition()) {
      if (host.RealTime() >= deadline) return false;
      engine.Step();
    }
    return true;
  }

  void RunFor(double seconds) {
    RunUntil([] { return false; }, seconds);
  }

  /// Runs until `task` ends and gives its result; throws if it has none by then.
  template <typename T>
  T Await(Task<T> task, double seconds = 30) {
    RunUntil([&] { return !task.IsRunning(); }, seconds);
    return task.Result();
  }

  HeadlessHost host;
  Engine engine{host};
  Owner owner;
};

}  // namespace Velmora::Testing
