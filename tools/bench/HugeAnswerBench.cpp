// What an answer just under the transport's 4 MiB read bound, which only a broken or hostile
// server sends, costs the frame that takes it in: the mailbox's list grown to about 60,000 mails,
// read when the player opens the mailbox and then whenever the top bar looks for unread mail. The
// figure is the longest frame in the 3 s from the tap, in wall-clock time on the main thread; and
// the time to take in an answer of as many towers that no sheet knows. Aim: under a second each;
// the top bar's look once held the game 76 s on each redraw.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "SkipTutorials.h"
#include "backend/GameServer.h"
#include "base/Log.h"
#include "driver/Driver.h"
#include "driver/GameProbe.h"
#include "engine/host/HeadlessHost.h"
#include "game/server/ServerModel.h"
#include "main/Client.h"
#include "main/EmbeddedHttpTransport.h"
#include "support/FakeHttp.h"

namespace Lumaris {
namespace {

constexpr double ReadSeconds = 3;
constexpr size_t MostAnswerBytes = 4 * 1024 * 1024 - 4096;

/// The mailbox's answer with its list grown to just under the bound, each mail an id of its own.
std::string Grown(const std::string& answer) {
  Json body = Json::Parse(answer);
  Json mails = Json::Array();
  std::string dumped;
  for (int id = 0;; ++id) {
    mails.Add(Json::Object(
        {{"sid", 1 + id % 20}, {"uid", fmt::format("m{}", id)}, {"expires", 4102444800000}}));
    if (id % 1000 != 999) continue;
    body.Set("message", mails);
    std::string next = body.Dump();
    if (next.size() > MostAnswerBytes) break;
    dumped = std::move(next);
  }
  return dumped;
}

void HugeAnswer(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  const std::filesystem::path profile = std::filesystem::temp_directory_path() /
                                        fmt::format("orbitile-bench-{}", std::random_device()());
  Client client({.Launch = {.ProfileFolder = profile}, .Seed = 1});
  Testing::FakeHttp& http = Testing::FakeHttp::Install();
  // Grown once: the fake transport answers within the frame that sends, which the game's own
  // transport does on a thread of its own.
  std::string grown;
  http.Answer = [&](const HttpRequest& request) {
    const std::string path = request.Url.substr(EmbeddedHttpTransport::Origin.size());
    const Backend::Answer good = client.EmbeddedServer().Handle(
        request.Method == EHttpMethod::Get ? "GET" : "POST", path, request.Body, {});
    if (path != "/message") return HttpResponse::Answer(good.Status, good.Body);
    if (grown.empty()) grown = Grown(good.Body);
    return HttpResponse::Answer(good.Status, grown);
  };
  dynamic_cast<HeadlessHost&>(client.GetHost()).OnFrameBegin = [] {
    if (GameProbe::Status() == "Boot") SkipTutorials();
  };
  client.Launch();
  Driver& driver = client.GetDriver();
  for (const char* line :
       {"until PopupTermsPrivacy", "tap tglAgreeAll", "tap btnAgree",
        "until PopupServiceShutDown/btnOk", "wait 0.5", "tap PopupServiceShutDown/btnOk",
        "until PopupNickname/btnSubmit", "wait 1", "tap PopupNickname/infNickname", "type Comet",
        "tap PopupNickname/btnSubmit", "until btnMessage", "wait 3"}) {
    const Json done = driver.Execute(line);
    if (!done.GetBool("ok")) return state.SkipWithError(done.Dump().c_str());
  }

  // Towers that no sheet knows, each new, as a box's answer and its difference: just under the
  // bound, read where every answer is, with what the lobby does at once.
  std::string towers;
  for (int id = 0;; ++id) {
    std::string tower = fmt::format(R"({}{{"id":{},"lv":1,"exp":1,"created":5,"updated":5}})",
                                    id == 0 ? "" : ",", 900000 + id);
    if (2 * (towers.size() + tower.size()) + 64 > MostAnswerBytes) break;
    towers += tower;
  }
  const auto towersTaken = std::chrono::steady_clock::now();
  ServerModel::Instance()->ParseServerData(
      EServerApi::PurchaseBox,
      fmt::format(R"({{"diff":{{"tower":{{"blocks":[{0}]}}}},"tower":{{"blocks":[{0}]}}}})",
                  towers));
  driver.Step();
  state.counters["towers_answer_ms"] =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - towersTaken).count() * 1000;

  double longest = 0;
  const auto open = [&] {
    const Json tapped = driver.Execute("tap btnMessage");
    if (!tapped.GetBool("ok")) {
      state.SkipWithError(tapped.Dump().c_str());
      return false;
    }
    // The mailbox asks for its list as it opens, and shows it once read.
    const double until = client.GetHost().RealTime() + ReadSeconds;
    while (client.GetHost().RealTime() < until) {
      const auto begun = std::chrono::steady_clock::now();
      driver.Step();
      const double took =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
      longest = std::max(longest, took);
    }
    driver.Execute("back");
    driver.Execute("wait 2");
    return true;
  };
  // The first open also grows the answer, in its sending frame.
  if (!open()) return;
  longest = 0;
  for (auto _ : state) {
    if (!open()) return;
  }
  state.counters["answer_mb"] = static_cast<double>(grown.size()) / (1024.0 * 1024.0);
  state.counters["longest_frame_ms"] = longest * 1000;
  std::filesystem::remove_all(profile);
}

BENCHMARK(HugeAnswer)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Lumaris
