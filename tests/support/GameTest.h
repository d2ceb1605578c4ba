// A fixture with the whole client, headless on its embedded backend, played through the driver.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "base/DateTime.h"
#include "base/Text.h"
#include "driver/ScreenProbe.h"
#include "engine/host/Host.h"
#include "engine/tasks/Task.h"
#include "main/Client.h"
#include "support/ExpectedErrors.h"
#include "support/TemporaryFolder.h"

namespace Lumaris {

/// A second `Launch` is a restart on the same profile, within this process.
class GameTest : public testing::Test {
 protected:
  /// An engine and its services, with an empty scene.
  void Open() {
    if (client) options.NowMs = client->GetHost().WallTimeMs();
    client.reset();
    client.emplace(options);
  }

  void Launch() {
    Open();
    client->Launch();
  }

  /// Runs driver commands, one a line, and gives the last reply. A failed one ends the test.
  Json Do(std::string_view script) {
    Json last;
    for (const std::string& line : Split(script, '\n')) {
      const Json reply = client->GetDriver().Execute(line);
      if (reply.IsNull()) continue;
      if (!reply.GetBool("ok")) throw std::runtime_error(reply.GetText("error"));
      last = reply;
    }
    return last;
  }

  static bool IsVisible(std::string_view node) { return ScreenProbe::Find(node).has_value(); }

  /// What a visible text says. Empty when there is no such text.
  std::string TextOf(std::string_view pathEnd) {
    const Json tree = Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      if (node.GetText("path").ends_with(pathEnd)) return node.GetText("text");
    }
    return "";
  }

  /// False if `condition` does not hold within `seconds` of frames.
  bool RunUntil(const std::function<bool()>& condition, double seconds = 30) {
    const double deadline = client->GetHost().RealTime() + seconds;
    while (!condition() && client->GetHost().RealTime() < deadline) client->GetDriver().Step();
    return condition();
  }

  template <typename T>
  T Await(Task<T> task, double seconds = 30) {
    RunUntil([&] { return !task.IsRunning(); }, seconds);
    return task.Result();
  }

  Testing::TemporaryFolder profile;
  ClientOptions options{
      .Launch = {.ProfileFolder = profile.Path(), .Language = "English"},
      .Seed = 1,
      .NowMs = DateTime::Parse("2026-03-04T12:00:00Z")->UnixMilliseconds(),
  };
  std::optional<Client> client;
};

}  // namespace Lumaris
