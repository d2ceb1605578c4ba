// `orbitile-monkey`: taps at random all over the real game, through its driver, and plays whole
// matches in every mode, to find what a careless finger and a bad network break. A crash, a hang,
// a screen without a way out, a profile that no longer boots and gold or gems that change across
// a quiet restart are faults; each is reported with the commands that led to it. The same seed
// gives the same commands.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <random>

#include "base/Text.h"
#include "monkey/Player.h"

namespace Lumaris {
namespace {

using RandomPlay::Fault;
using RandomPlay::Player;
using RandomPlay::Quit;

/// Of game time. A good co-op may hold out longer; then the player gives up, which must work.
constexpr double LongestMatch = 900;
constexpr int MostStuckFaults = 3;
/// An edition runs six days, then pays its ranks on the seventh, when the next one begins.
constexpr int EventRestSeconds = 24 * 3600;
/// Of game time, from the tap that starts a match to its first frame.
constexpr double AwaitedStart = 60;
constexpr double EventStart = 10;
/// Of game time, from a match's end to its result, which waits for the claim's answer.
constexpr double ResultSeconds = 30;
/// The first battle and the galaxy block's are taught against the computer.
constexpr int NewcomerMatches = 2;

enum class EMode { Computer, CoOp, SupportTower, Challenge, Versus };
constexpr EMode Modes[] = {EMode::Computer, EMode::CoOp, EMode::SupportTower, EMode::Challenge,
                           EMode::Versus};

const char* NameOf(EMode mode) {
  constexpr const char* names[] = {"computer", "co-op", "support tower", "challenge", "versus"};
  return names[static_cast<int>(mode)];
}

struct Options {
  uint64_t Seed = 1;
  int Taps = 300;
  int Matches = 5;
  std::filesystem::path Folder = std::filesystem::temp_directory_path() / "orbitile-monkey";
  bool IsQuiet = false;
};

class Monkey {
 public:
  explicit Monkey(Options options)
      : _options(std::move(options)),
        _random(_options.Seed),
        _player("client", _options.Folder / "solo", {}, _options.Seed) {}

  int Run() {
    std::filesystem::remove_all(_options.Folder);
    std::filesystem::create_directories(_options.Folder / "solo");
    const int tapsPerRound = _options.Taps / (_options.Matches + 1);
    int taps = 0, matches = 0;
    // Faults in a row with neither a tap nor a match between them: the game is stuck for good.
    int progressAtFault = -1, stuckFaults = 0;
    bool isRunning = false;
    while (taps < _options.Taps || matches < _options.Matches) {
      try {
        if (!isRunning) Boot();
        isRunning = true;
        for (int i = 0; i < tapsPerRound && taps < _options.Taps; ++i, ++taps) {
          TapAtRandom();
          if (taps % 1000 == 999) std::cout << Format("{0} taps, {1} matches\n", taps + 1, matches);
        }
        if (matches < _options.Matches) {
          const EMode mode = Modes[matches % std::size(Modes)];
          if (mode == EMode::Versus) {
            PlayVersus(matches);
          } else {
            PlayAlone(mode);
          }
          ++matches;
          CheckQuietRestart();
        } else if (tapsPerRound == 0) {
          ++taps;
        }
      } catch (const Fault& fault) {
        Report(_player, fault.what());
        isRunning = false;
        stuckFaults = taps + matches == progressAtFault ? stuckFaults + 1 : 0;
        progressAtFault = taps + matches;
        if (stuckFaults == MostStuckFaults) {
          std::cout << "the game stays stuck; the run ends\n";
          break;
        }
        if (matches < _options.Matches && taps >= _options.Taps) ++matches;
      } catch (const Quit&) {
        std::cout << "the player quit the game\n";
        isRunning = false;
      }
    }
    std::cout << Format("{0} taps, {1} matches, {2} faults, {3} logged errors; seed {4}\n", taps,
                        matches, _faults, _player.LoggedErrors, _options.Seed);
    return _faults == 0 ? 0 : 1;
  }

 private:
  void Boot() {
    _player.Start();
    _player.GoHome();
  }

  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(_random); }
  double Between(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(_random);
  }

  /// One random deed of a careless player on a bad network.
  void TapAtRandom() {
    const int roll = Pick(100);
    if (roll < 50) {
      const Json nodes = _player.Must("tree")["nodes"];
      std::vector<Json> tappable;
      for (const Json& node : nodes.Items()) {
        if (node.GetBool("tappable")) tappable.push_back(node);
      }
      if (!tappable.empty()) {
        const Json rect =
            tappable[static_cast<size_t>(Pick(static_cast<int>(tappable.size())))]["rect"];
        _player.Do(Format("tap {0} {1}", rect[0].AsInt() + rect[2].AsInt() / 2,
                          rect[1].AsInt() + rect[3].AsInt() / 2));
      }
    } else if (roll < 60) {
      _player.Do(Format("tap {0} {1}", Pick(720), Pick(1280)));
    } else if (roll < 66) {
      _player.Do(Format("drag {0} {1} {2} {3}", Pick(720), Pick(1280), Pick(720), Pick(1280)));
    } else if (roll < 73) {
      _player.Do("back");
    } else if (roll < 76) {
      _player.Do("background");
      _player.Do(Format("wait {0}", Between(0.1, 3)));
      _player.Do("foreground");
    } else if (roll < 82) {
      constexpr const char* spoils[] = {"down", "stall", "lose", "500", "503", "404"};
      _player.Do(Format("net {0} {1}", spoils[Pick(std::size(spoils))], 1 + Pick(3)));
    } else if (roll < 84) {
      _player.Do("net ok");
    } else if (roll < 87) {
      _player.Do("type " + std::string(1 + Pick(6), static_cast<char>('a' + Pick(26))));
    } else if (roll < 88) {
      _player.Do(Format("skip {0}", Pick(2) ? Pick(600) : 3600 * (1 + Pick(30))));
    } else if (roll < 89) {
      // The process dies at any moment, and the profile must boot again.
      _player.Kill();
      Boot();
      return;
    } else {
      _player.Do(Format("wait {0}", Between(0.1, 1.5)));
    }
    _player.Do(Format("wait {0}", Between(0.05, 0.4)));
    if (Pick(10) == 0) _player.State();
  }

  /// A match against the computer, with a partner or in a solo event, from the home screen.
  void PlayAlone(EMode mode) {
    _player.GoHome();
    // A newcomer's lobby, dimmed by the tutorial, lets only the first battle start.
    if (_player.IsVisible("LobbyMain/imgDimmed")) mode = EMode::Computer;
    switch (mode) {
      case EMode::Computer:
      case EMode::CoOp: {
        // A newcomer's first battle is the tutorial's, with no choice before it; otherwise the
        // choice comes, and the player takes the quick match.
        const std::string start =
            mode == EMode::Computer ? "tap btnStartPvPMode" : "tap btnStartCoOpMode";
        _player.Must(start);
        if (!Begins(_player, AwaitedStart, start)) throw Fault("the client's match does not begin");
        break;
      }
      case EMode::SupportTower:
      case EMode::Challenge: {
        const bool isSupport = mode == EMode::SupportTower;
        const std::string start = isSupport ? "btnStartSoloMode" : "btnStartGame";
        for (int visit = 0;; ++visit) {
          const std::string page = isSupport ? "btnEventSupportTower" : "btnEventChallengeMode";
          _player.Must("tap tabEvent/btnTab");
          _player.Must("wait 0.5");
          // The tab comes back to the event page it showed last, maybe to its ranking, whose
          // way back is on the page's play side.
          if (!_player.IsVisible(page)) {
            if (!_player.Try("tap btnTabSoloMode")) _player.Try("tap btnTabChallengeMode");
            _player.Must("wait 0.5\ntap btnBack\nwait 0.5");
          }
          _player.Must("tap " + page);
          _player.Must("wait 0.5");
          _player.Try(isSupport ? "tap btnTabSoloMode" : "tap btnTabChallengeMode");
          _player.Must("tap " + start);
          if (Begins(_player, EventStart)) break;
          // Between two editions an event rests for a day ("Event ended"). The game keeps the
          // server's time by its own running clock, which a jump of the device's clock does not
          // move, so a game left open through skips may still show the rest that the server has
          // left behind. The player closes it and opens it again; if the event still rests, the
          // player comes back a rest later, by when the next edition has begun.
          if (visit == 2) {
            throw Fault(Format("the {0} event starts no match after its rest", NameOf(mode)));
          }
          if (visit == 1) _player.Must(Format("skip {0}", EventRestSeconds));
          _player.Kill();
          Boot();
        }
        break;
      }
      case EMode::Versus: break;
    }
    PlayToTheEnd(_player, mode);
    std::cout << "played a " << NameOf(mode) << " match\n";
    _player.GoHome();
  }

  /// From the match's start to its end, on autoplay.
  void PlayToTheEnd(Player& player, EMode mode) {
    AwaitPlaying(player);
    player.Must("autoplay on");
    const double started = player.Must("state")["time"].AsDouble();
    int turn = 0;
    while (true) {
      // A little trouble during the match too.
      const int roll = Pick(40);
      if (roll == 0) player.Do("back");
      if (roll == 1) player.Do("background\nwait 1\nforeground");
      if (roll == 2) {
        constexpr const char* spoils[] = {"stall", "down", "lose"};
        player.Do(Format("net {0} 1", spoils[Pick(std::size(spoils))]));
      }
      if (roll == 3) player.Do(Format("tap {0} {1}", Pick(720), Pick(1280)));
      player.Must("wait 2");
      const Json state = player.State();
      if (state.GetText("status") == "InGameEnd" || state.GetText("status") == "Lobby") return;
      // An alert, such as a slow server's: the player goes on rather than give up.
      if (IsOnTop(state, "PopupAlert") && !player.Try("tap PopupAlert/btnCancel")) {
        player.Do("tap PopupAlert/btnOk");
      }
      // The test panel waits for its button; a tutorial for a tap on its words or on what it
      // lifts (autoplay makes the moves it points at on the board).
      if (state.GetText("status") == "InGamePause" && Player::Popups(state).empty()) {
        if (!player.Try("tap btnPause")) player.TapOpen(player.Must("tree")["nodes"], turn++);
      }
      if (state["time"].AsDouble() - started > LongestMatch) return Surrender(player, mode);
    }
  }

  /// Gives up, or where the mode has no such button (co-op), stops playing until the lane falls.
  void Surrender(Player& player, EMode mode) {
    player.Must("autoplay off");
    player.Must("wait 1");
    const bool gaveUp = player.Try("tap btnSurrender");
    if (gaveUp) player.Must("until PopupAlert\nwait 0.5\ntap PopupAlert/btnOk");
    for (double waited = 0; waited < (gaveUp ? 60 : LongestMatch); waited += 2) {
      if (player.State().GetText("status") == "InGameEnd") return;
      player.Must("wait 2");
    }
    throw Fault(Format("the {0} match does not end, even when the player stops", NameOf(mode)));
  }

  /// A newcomer's first battles are the tutorials', against the computer, and come before any
  /// quick match; the player plays them until the battle button offers one.
  void ReachQuickMatch(Player& player) {
    for (int match = 0; match <= NewcomerMatches; ++match) {
      player.Must("tap btnStartPvPMode");
      for (int waited = 1;; ++waited) {
        const Json state = player.State();
        if (IsOnTop(state, "PopupMatchReady")) return;
        if (state.GetText("status").starts_with("InGame")) break;
        if (IsOnTop(state, "PopupAlert")) player.Do("tap PopupAlert/btnOk");
        // While its tutorial loads, the lobby refuses the tap.
        if (waited % 10 == 0 && Player::Popups(state).empty()) player.Do("tap btnStartPvPMode");
        if (waited == 120) throw Fault(player.Name() + "'s battle button leads nowhere");
        player.Must("wait 0.5");
      }
      PlayToTheEnd(player, EMode::Computer);
      AwaitResult(player);
      std::cout << player.Name() << " played a newcomer's computer match\n";
      player.GoHome();
    }
    throw Fault(player.Name() + "'s battle button never offers a quick match");
  }

  /// The two players of a versus round play on a sound network against a backend of their own:
  /// each claim is answered, and the result opens. An alert in its place is a refused claim.
  void AwaitResult(Player& player) {
    for (double waited = 0; waited < ResultSeconds; waited += 0.5) {
      const Json state = player.State();
      if (IsOnTop(state, "PopupAlert")) {
        const std::string text = player.AlertText();
        player.Do("tap PopupAlert/btnOk");
        throw Fault(Format("{0}'s match ended with the alert \"{1}\"", player.Name(), text));
      }
      const std::vector<std::string> popups = Player::Popups(state);
      if (!popups.empty() && popups.back().ends_with("End")) return;
      player.Must("wait 0.5");
    }
  }

  static bool IsOnTop(const Json& state, const std::string& popup) {
    const std::vector<std::string> popups = Player::Popups(state);
    return !popups.empty() && popups.back() == popup;
  }

  void AwaitPlaying(Player& player) {
    if (!Begins(player, AwaitedStart, "", true)) {
      throw Fault(player.Name() + "'s match does not begin");
    }
  }

  /// Whether the match begins within `seconds`, or with `isPlaying` its play does. A slow server's
  /// alert offers to try again, and the player does; the quick match's choice is taken; `start`, a
  /// tap that a loading tutorial may have refused, is made again now and then.
  bool Begins(Player& player, double seconds, const std::string& start = "",
              bool isPlaying = false) {
    for (int waited = 1; waited <= seconds * 2; ++waited) {
      const Json state = player.State();
      const std::string status = state.GetText("status");
      if (status == "InGamePlaying" || status == "InGamePause") return true;
      if (!isPlaying && status.starts_with("InGame")) return true;
      if (IsOnTop(state, "PopupAlert")) player.Do("tap PopupAlert/btnOk");
      if (IsOnTop(state, "PopupMatchReady")) player.Do("wait 0.5\ntap btnPlayQuick");
      if (!start.empty() && waited % 10 == 0 && status == "Lobby" &&
          Player::Popups(state).empty()) {
        player.Do(start);
      }
      player.Must("wait 0.5");
    }
    return false;
  }

  /// Two clients on a backend of their own meet by quick match, each stepped in short turns.
  /// Both players and the backend's store stay from round to round, as two friends' would.
  void PlayVersus(int round) {
    const std::filesystem::path folder = _options.Folder / "versus";
    std::filesystem::create_directories(folder / "a");
    std::filesystem::create_directories(folder / "b");
    ChildProcess backend(
        "orbitile-backend",
        {"--http", "127.0.0.1:0", "--rooms", "127.0.0.1:0", "--db", folder / "server.db", "--dev"},
        folder / Format("backend-{0}.log", round));
    const std::optional<std::string> ready = backend.AwaitLog("--server \\S+ --rooms \\S+", 60);
    if (!ready) throw Fault("the backend does not start: " + backend.LogTail());
    const std::vector<std::string> words = Split(*ready, ' ');
    const std::vector<std::string> server{"--server", words[1], "--rooms", words[3]};
    const std::string logName = Format("client-{0}", round);
    Player first("first", folder / "a", server, _options.Seed + 1, logName);
    Player second("second", folder / "b", server, _options.Seed + 2, logName);
    try {
      for (Player* player : {&first, &second}) {
        player->Start();
        player->GoHome();
      }
      for (Player* player : {&first, &second}) {
        ReachQuickMatch(*player);
        player->Must("wait 0.5\ntap btnPlayQuick");
      }
      StepTogether(first, second, "InGamePlaying", 120);
      first.Must("autoplay on");
      second.Must("autoplay on");
      StepTogether(first, second, "InGameEnd", LongestMatch);
      AwaitResult(first);
      AwaitResult(second);
      first.GoHome();
      second.GoHome();
      std::cout << "played a versus match\n";
    } catch (const Fault& fault) {
      Report(first, fault.what());
      std::cout << "  its opponent, after: " << second.Trail() << "\n";
      if (!_options.IsQuiet) std::cout << "  log:\n" << second.LogTail() << "\n";
    }
  }

  /// Turns of a quarter second each, until both have reached `status`.
  void StepTogether(Player& first, Player& second, const std::string& status, double seconds) {
    for (double waited = 0; waited < seconds; waited += 0.25) {
      first.Must("wait 0.25");
      second.Must("wait 0.25");
      if (static_cast<int>(waited * 4) % 8 != 0) continue;
      const bool both =
          first.State().GetText("status") == status && second.State().GetText("status") == status;
      if (both) return;
    }
    throw Fault("the versus match does not reach " + status);
  }

  /// A restart at rest must show the same wallet, or the client and the store disagree.
  void CheckQuietRestart() {
    _player.GoHome();
    _player.Must("wait 3");
    const auto before = _player.Wallet();
    _player.Kill();
    Boot();
    const auto after = _player.Wallet();
    if (before != after) {
      throw Fault(Format("the wallet was {0} gold {1} gems and is {2} and {3} after a restart",
                         before.first, before.second, after.first, after.second));
    }
  }

  void Report(Player& player, const std::string& what) {
    ++_faults;
    std::cout << "FAULT: " << what << "\n  after: " << player.Trail() << "\n";
    if (player.IsAlive()) {
      const std::string picture = _options.Folder / Format("fault-{0}.png", _faults);
      try {
        player.Do("shot " + picture, 30);
        std::cout << "  screen: " << picture << "\n";
      } catch (const Fault&) {
      }
    }
    if (!_options.IsQuiet) std::cout << "  log:\n" << player.LogTail() << "\n";
  }

  Options _options;
  std::mt19937_64 _random;
  Player _player;
  int _faults = 0;
};

}  // namespace
}  // namespace Lumaris

int main(int argc, char** argv) {
  Lumaris::Options options;
  CLI::App app("Taps at random all over the game, and plays matches in every mode.",
               "orbitile-monkey");
  app.add_option("--seed", options.Seed, "Makes the run repeat");
  app.add_option("--taps", options.Taps, "How many random deeds");
  app.add_option("--matches", options.Matches, "How many matches, the modes in turn");
  app.add_option("--folder", options.Folder, "Where the profiles and logs go; emptied first");
  app.add_flag("--quiet", options.IsQuiet, "No log tails in the reports");
  CLI11_PARSE(app, argc, argv);
  // Each finding as it comes, even if this program is killed.
  std::cout << std::unitbuf;
  return Lumaris::Monkey(options).Run();
}
