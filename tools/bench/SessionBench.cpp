// What a player's session costs: memory, and the slowest frames. A client at 720x1280, past the
// guided matches, plays through the real screens, and the software renderer draws its frames as a
// phone without a graphics driver would. Aims: in a match at most 60 MB beyond the resident
// textures, and those at most 80 MB; after 30 matches within 5% of the memory after 5; and outside
// loading screens no frame's update and batching over 16 ms of CPU. Run each alone, as the
// process's peak is read.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "Measures.h"
#include "SkipTutorials.h"
#include "base/Log.h"
#include "driver/Driver.h"
#include "driver/GameProbe.h"
#include "engine/Engine.h"
#include "engine/host/Display.h"
#include "engine/host/HeadlessHost.h"
#include "engine/render/TextureAtlas.h"
#include "game/app/LoadingView.h"
#include "main/Client.h"

namespace Lumaris {
namespace {

constexpr double Megabyte = 1024.0 * 1024.0;
constexpr int MatchCount = 30;
constexpr int EarlyMatchCount = 5;
constexpr int MostPopupsAfterMatch = 5;
/// The software renderer takes a tenth of a second or more for a busy frame, so only one frame in
/// so many is drawn: once a second in a match, and every ten seconds in the long session.
constexpr int MatchDrawEvery = 60;
constexpr int LongSessionDrawEvery = 600;

/// The popups that the home screen opens with one tap, and the tabs.
constexpr const char* HomePopupButtons[] = {"uiSeasonPass/btnInfo", "LobbyHomeSkillSlot[0]",
                                            "btnOpenRewardBox"};
constexpr const char* Tabs[] = {"tabShop", "tabDeck", "tabEvent", "tabRank", "tabHome"};

/// From here on, "VmHWM" counts from the memory now resident.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

/// What the allocator has handed out, blocks mapped apart included.
double AllocatedMegabytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / Megabyte;
}

/// Booting, a loading popup, or the view that covers the building of a match.
bool IsLoadingScreen() {
  if (GameProbe::Status() == "Boot") return true;
  const Ref<LoadingView> matchLoading = LoadingView::Existing();
  if (matchLoading && matchLoading->ActiveInHierarchy()) return true;
  const std::vector<std::string> popups = GameProbe::Popups();
  return std::ranges::find(popups, "PopupLoading") != popups.end();
}

std::string WhereNow() {
  const std::vector<std::string> popups = GameProbe::Popups();
  return popups.empty() ? GameProbe::Status() : GameProbe::Status() + "/" + popups.back();
}

class Session {
 public:
  explicit Session(int drawEvery) : _drawEvery(drawEvery) {
    Log::SetPrintLevel(ELogLevel::Error);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    _client.emplace(ClientOptions{.Launch = {.ProfileFolder = _profile},
                                  .Width = static_cast<int>(ReferenceScreen.x),
                                  .Height = static_cast<int>(ReferenceScreen.y),
                                  .Seed = 1});
    auto& host = dynamic_cast<HeadlessHost&>(_client->GetHost());
    _display = Display::OpenOffscreen(host.WindowSize());
    host.OnFrameBegin = [this] {
      if (GameProbe::Status() == "Boot") SkipTutorials();
      _frameStart = ThreadCpuSeconds();
    };
    host.OnPresent = [this](const DrawList& list) { EndFrame(list); };
    _client->Launch();

    Do("until PopupTermsPrivacy");
    Do("tap tglAgreeAll");
    Do("tap btnAgree");
    Do("until PopupServiceShutDown/btnOk");
    Do("wait 0.5");
    Do("tap PopupServiceShutDown/btnOk");
    Do("until PopupNickname/btnSubmit");
    Do("wait 1");
    Do("tap PopupNickname/infNickname");
    Do("type Comet");
    Do("tap PopupNickname/btnSubmit");
    Do("wait 2");
  }

  ~Session() {
    auto& host = dynamic_cast<HeadlessHost&>(_client->GetHost());
    host.OnFrameBegin = nullptr;
    host.OnPresent = nullptr;
    _client.reset();
    _display.reset();
    std::filesystem::remove_all(_profile);
  }

  /// From the home screen through a versus match against the computer, and home again.
  void PlayMatch() {
    Do("tap btnStartPvPMode");
    Do("until PopupMatchReady");
    Do("wait 0.5");
    Do("tap btnPlayQuick");
    Do("until PopupDefenceStart 120");
    Do("autoplay on");
    Do("until PopupDefenceEnd/btnOk 1200");
    Do("autoplay off");
    Do("wait 0.5");
    Do("tap PopupDefenceEnd/btnOk");
    Do("until btnStartPvPMode 60");
    Do("wait 3");
  }

  /// Opens and closes what the home screen offers.
  void VisitHome() {
    // What came after the last match, such as a new class, goes first.
    for (int tries = 0; tries < MostPopupsAfterMatch && !GameProbe::Popups().empty(); ++tries) {
      Do("back");
      Do("wait 1");
    }
    for (const char* button : HomePopupButtons) {
      Do(fmt::format("tap {}", button));
      Do("wait 1");
      Do("back");
      Do("wait 1");
    }
    // The back key on a tab would ask whether to quit.
    for (const char* tab : Tabs) {
      Do(fmt::format("tap {}/btnTab", tab));
      Do("wait 1");
    }
  }

  double PeakTextureMegabytes() const { return static_cast<double>(_peakTextureBytes) / Megabyte; }
  /// The software renderer's textures are allocated too, and counted apart.
  double HeapMegabytes() const {
    return AllocatedMegabytes() - static_cast<double>(_display->TextureBytes()) / Megabyte;
  }
  void ForgetPeaks() {
    _peakTextureBytes = 0;
    ResetPeakMemory();
  }

  void Report(benchmark::State& state) const {
    state.counters["slowest_frame_ms"] = _slowestMs;
    state.counters["frames"] = static_cast<double>(_frameCount);
    state.counters["textures_mb"] = PeakTextureMegabytes();
    state.SetLabel("slowest in " + _slowestWhere);
  }

 private:
  void Do(const std::string& line) {
    const Json reply = _client->GetDriver().Execute(line);
    if (!reply.GetBool("ok")) {
      throw std::runtime_error(fmt::format("{}: {}", line, reply.GetString("error")));
    }
  }

  void EndFrame(const DrawList& list) {
    const double milliseconds = (ThreadCpuSeconds() - _frameStart) * 1000;
    ++_frameCount;
    if (milliseconds > _slowestMs && !IsLoadingScreen()) {
      _slowestMs = milliseconds;
      _slowestWhere = WhereNow();
    }
    if (_frameCount % _drawEvery != 0) return;
    // Presented, as on a phone: until then the renderer keeps every frame that it is given.
    _display->Draw(list);
    _display->Show();
    _peakTextureBytes = std::max(_peakTextureBytes, _display->TextureBytes());
  }

  std::filesystem::path _profile = std::filesystem::temp_directory_path() /
                                   fmt::format("orbitile-bench-{}", std::random_device()());
  std::optional<Client> _client;
  std::unique_ptr<Display> _display;
  int _drawEvery;
  double _frameStart = 0;
  int64_t _frameCount = 0;
  double _slowestMs = 0;
  std::string _slowestWhere = "none";
  size_t _peakTextureBytes = 0;
};

/// Aims: `beyond_textures_mb` at most 60, `textures_mb` at most 80.
void MatchMemory(benchmark::State& state) {
  for (auto _ : state) {
    Session session(MatchDrawEvery);
    session.VisitHome();
    session.ForgetPeaks();
    session.PlayMatch();
    const double peak = StatusMegabytes("VmHWM");
    // What the process mapped from files (code, fonts) and what it allocated itself.
    state.counters["file_mb"] = StatusMegabytes("RssFile");
    state.counters["anonymous_mb"] = StatusMegabytes("RssAnon");
    state.counters["heap_mb"] = session.HeapMegabytes();
    state.counters["peak_mb"] = peak;
    state.counters["beyond_textures_mb"] = peak - session.PeakTextureMegabytes();
    session.Report(state);
  }
}
BENCHMARK(MatchMemory)->Iterations(1)->Unit(benchmark::kSecond);

/// Aims: `growth_pct` at most 5, `slowest_frame_ms` at most 16.
void LongSession(benchmark::State& state) {
  for (auto _ : state) {
    Session session(LongSessionDrawEvery);
    double early = 0, earlyHeap = 0;
    for (int match = 1; match <= MatchCount; ++match) {
      session.VisitHome();
      session.PlayMatch();
      if (match != EarlyMatchCount) continue;
      early = StatusMegabytes("VmRSS");
      earlyHeap = session.HeapMegabytes();
    }
    const double late = StatusMegabytes("VmRSS");
    state.counters["rss_after_5_mb"] = early;
    state.counters["rss_after_30_mb"] = late;
    state.counters["growth_pct"] = (late - early) / early * 100;
    state.counters["heap_growth_mb"] = session.HeapMegabytes() - earlyHeap;
    session.Report(state);
  }
}
BENCHMARK(LongSession)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace Lumaris
