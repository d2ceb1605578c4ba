// One client of the random player: its process, its commands and replies, the trail of what it
// was told, and the way home that a player would find from wherever it stands.
#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "base/Text.h"
#include "process/ChildProcess.h"
#include "process/GamePace.h"

namespace Lumaris::RandomPlay {

constexpr double ReplySeconds = 180;  // of real time, under the sanitizers
constexpr int TrailLength = 30;
/// Turns of a second on the loader screen, with no popup and no sign-in offered, after which the
/// boot is taken to have stopped; a boot of the game's own takes a few.
constexpr int StoppedBootTurns = 15;
constexpr const char* HomeButton = "btnStartPvPMode";

/// Thrown to end a run of the client after a fault; the next run starts it again.
struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The player found the way to quit the game, which is no fault.
struct Quit {};

/// One client, with its profile, its commands and what it has shown so far.
class Player {
 public:
  /// Its logs are named after `logName`, one for each start.
  Player(std::string name, std::filesystem::path folder, std::vector<std::string> server,
         uint64_t seed, std::string logName = "client")
      : _name(std::move(name)),
        _folder(std::move(folder)),
        _server(std::move(server)),
        _seed(seed),
        _logName(std::move(logName)) {}

  void Start() {
    std::vector<std::string> arguments{"--headless",  "--drive",           "-",
                                       "--profile",   _folder / "profile", "--seed",
                                       ToText(_seed), "--language",        "English"};
    arguments.insert(arguments.end(), _server.begin(), _server.end());
    // A clock that was set forward stays so across a restart, as the device's would.
    if (_process && _hasSkipped) {
      const int64_t lastWallMs = _wallAtStartMs + std::llround(_lastSeconds * 1000) + _skippedMs;
      _wallAtStartMs = std::max(lastWallMs, SystemMs());
      arguments.insert(arguments.end(),
                       {"--now", DateTime::FromUnixMilliseconds(_wallAtStartMs).ToIso8601()});
    } else {
      _wallAtStartMs = SystemMs();
    }
    _skippedMs = 0;
    _lastSeconds = 0;
    _process.reset();
    // A log for each start, so that the one of a crash stays.
    const std::string log = Format("{0}-{1}.log", _logName, ++_starts);
    _process = std::make_unique<ChildProcess>("orbitile", arguments, _folder / log);
    _errors = 0;
  }

  /// Commands, one a line, that must be answered; the last reply, a refusal too, is given back.
  Json Do(const std::string& lines, double seconds = ReplySeconds) {
    Json last;
    for (const std::string& line : Split(lines, '\n')) last = DoOne(line, seconds);
    return last;
  }

  Json DoOne(const std::string& line, double seconds) {
    Remember(line);
    const std::optional<Json> reply = _process->Send(line, seconds);
    if (reply) {
      Follow(line, *reply);
      return *reply;
    }
    const bool alive = _process->IsAlive();
    if (alive) _process->Kill();
    if (_process->Ending() == "exit 0") throw Quit();
    throw Fault(Format("{0} {1} after \"{2}\"", _name,
                       alive ? "hangs" : "died (" + _process->Ending() + ")", line));
  }

  /// Commands that must succeed.
  Json Must(const std::string& lines, double seconds = ReplySeconds) {
    Json reply;
    for (const std::string& line : Split(lines, '\n')) {
      reply = DoOne(line, seconds);
      if (!reply.GetBool("ok")) {
        throw Fault(Format("{0}: \"{1}\" failed: {2}", _name, line, reply.GetText("error")));
      }
    }
    return reply;
  }

  bool Try(const std::string& line) { return Do(line).GetBool("ok"); }

  Json State() {
    Json state = Must("state");
    const int errors = state["errors"].Count();
    for (int i = _errors; i < errors; ++i) {
      ++LoggedErrors;
      std::cout << _name << " logged: " << state["errors"][i].AsString() << "\n";
    }
    _errors = errors;
    return state;
  }

  static std::vector<std::string> Popups(const Json& state) {
    std::vector<std::string> popups;
    for (const Json& popup : state["popups"].Items()) popups.push_back(popup.AsString());
    return popups;
  }

  bool IsVisible(const std::string& node) { return Try("until " + node + " 0.05"); }

  /// From wherever the game is to the home screen, as a player would find the way.
  void GoHome() {
    // Turns in a row on the loader screen with no popup, and whether the player has started the
    // game again because of them.
    int standing = 0;
    bool hasRestarted = false;
    for (int attempt = 0; attempt < 40; ++attempt) {
      const Json state = State();
      const std::string status = state.GetText("status");
      const std::vector<std::string> popups = Popups(state);
      Do("net ok");
      Do("autoplay off");
      // The desktop's stand-in for a system dialog (an ad, a sign-in) is no popup of the game.
      if (IsVisible("NativeDialog")) {
        if (!Try("tap NativeDialog/btnCancel")) Do("tap NativeDialog/btnOk");
        Do("wait 1");
        continue;
      }
      if (status == "Lobby" && popups.empty()) {
        const Json nodes = Must("tree")["nodes"];
        if (IsOpen(nodes, HomeButton)) return;
        // A tutorial dims all but what it points at, and a player taps that.
        if (IsVisible("LobbyMain/imgDimmed")) {
          TapOpen(nodes, attempt);
          Do("wait 1");
          continue;
        }
        // Another tab of the lobby.
        if (Try("tap tabHome/btnTab")) {
          Do("wait 1");
          continue;
        }
      }
      if (status == "Boot" && popups.empty()) {
        // After a sign-out the loader offers its sign-ins; a guest's is the plainest.
        if (Try("tap btnGuestLogin")) {
          Do("wait 1");
          continue;
        }
        // A boot that an error stopped (its alert answered) stays on the loader screen until the
        // game is started again, and a player does that; a boot that stands still once more is
        // stuck.
        if (++standing == StoppedBootTurns) {
          if (hasRestarted) break;
          std::cout << _name << "'s boot stopped; the player starts the game again\n";
          hasRestarted = true;
          standing = 0;
          Kill();
          Start();
          continue;
        }
        Do("wait 1");
        continue;
      }
      standing = 0;
      if (!popups.empty() && popups.back() == "PopupTermsPrivacy") {
        Do("tap tglAgreeAll");
        Do("tap btnAgree");
      } else if (!popups.empty() && popups.back() == "PopupNickname") {
        Do("tap PopupNickname/infNickname");
        Do("type Comet" + ToText(attempt));
        Do("tap PopupNickname/btnSubmit");
      } else if (status == "InGamePause" && popups.empty()) {
        // The test panel of a development build waits for its pause button; a tutorial for a tap
        // on its words or on the button it lifts, or for the swap or tap it points at on the
        // board, which autoplay makes.
        if (!Try("tap btnPause")) {
          TapOpen(Must("tree")["nodes"], attempt);
          Do("autoplay on");
          Do("wait 1");
        }
      } else if (status.starts_with("InGame") && !popups.empty() && popups.back() == "PopupAlert") {
        // Giving up asks first; the way home agrees.
        Do("tap PopupAlert/btnOk");
      } else if (status.starts_with("InGame") && (popups.empty() || IsEnd(popups.back()))) {
        if (!Try("tap btnOk") && !Try("tap btnSurrender") && !Try("tap PopupAlert/btnOk")) {
          // Co-op has no giving up: the lane falls once nobody plays.
          Do("wait 30");
        }
      } else if (!popups.empty() && IsEnd(popups.back())) {
        Do("tap btnOk");
      } else {
        Do("back");
      }
      Do("wait 1.5");
    }
    const Json state = State();
    throw Fault(Format("{0} finds no way home from {1} with the popups {2}", _name,
                       state.GetText("status"), Join(Popups(state), ", ")));
  }

  /// Whether `name` ends the path of a node of `nodes` that takes a tap and is not covered.
  static bool IsOpen(const Json& nodes, const std::string& name) {
    for (const Json& node : nodes.Items()) {
      if (node.GetText("path").ends_with("/" + name) && IsOpen(node)) return true;
    }
    return false;
  }
  static bool IsOpen(const Json& node) {
    return node.GetBool("tappable") && !node.GetBool("covered");
  }

  /// A tap on the middle of one of the nodes that take one and that nothing covers: the
  /// `turn`th, counted round from the frontmost, so that turns in a row try each.
  void TapOpen(const Json& nodes, int turn) {
    std::vector<Json> open;
    for (int i = nodes.Count() - 1; i >= 0; --i) {
      if (IsOpen(nodes[i])) open.push_back(nodes[i]);
    }
    if (open.empty()) return;
    const Json rect = open[static_cast<size_t>(turn) % open.size()]["rect"];
    Do(Format("tap {0} {1}", rect[0].AsInt() + rect[2].AsInt() / 2,
              rect[1].AsInt() + rect[3].AsInt() / 2));
  }

  /// What the alert on top says.
  std::string AlertText() {
    const Json tree = Must("tree");
    for (const Json& node : tree["nodes"].Items()) {
      if (node.GetText("path").ends_with("PopupAlert/body/panel/txtContents")) {
        return node.GetText("text");
      }
    }
    return "";
  }

  /// Gold and gems as the home screen shows them.
  std::pair<std::string, std::string> Wallet() {
    std::string gold, gems;
    const Json tree = Must("tree");
    for (const Json& node : tree["nodes"].Items()) {
      const std::string path = node.GetText("path");
      if (path.ends_with("txtGold")) gold = node.GetText("text");
      if (path.ends_with("txtDia")) gems = node.GetText("text");
    }
    for (const std::string& amount : {gold, gems}) {
      if (amount.empty() || amount.starts_with('-')) {
        throw Fault(Format("{0} shows the wallet \"{1}\" \"{2}\"", _name, gold, gems));
      }
    }
    return {gold, gems};
  }

  void Remember(const std::string& line) {
    _trail.push_back(line);
    if (_trail.size() > TrailLength) _trail.pop_front();
  }
  std::string Trail() const {
    return Join(std::vector<std::string>(_trail.begin(), _trail.end()), " | ");
  }
  std::string LogTail() const { return _process ? _process->LogTail() : ""; }
  bool IsAlive() { return _process && _process->IsAlive(); }
  void Kill() { _process->Kill(); }
  const std::string& Name() const { return _name; }

  int LoggedErrors = 0;

 private:
  static bool IsEnd(const std::string& popup) { return popup.ends_with("End"); }

  static int64_t SystemMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }

  /// Keeps up with the client's wall clock: its own time since the start, and the jumps. On a
  /// backend in its own process, whose clock is the wall's, the game is held to the wall's pace.
  void Follow(const std::string& line, const Json& reply) {
    if (reply.Has("time")) {
      _lastSeconds = reply["time"].AsDouble();
      if (!_server.empty()) _pace.Keep(_lastSeconds);
    }
    if (!line.starts_with("skip ") || !reply.GetBool("ok")) return;
    _skippedMs += std::llround(std::stod(line.substr(5)) * 1000);
    _hasSkipped = true;
  }

  std::string _name;
  std::filesystem::path _folder;
  std::vector<std::string> _server;
  uint64_t _seed;
  std::string _logName;
  std::unique_ptr<ChildProcess> _process;
  std::deque<std::string> _trail;
  int _errors = 0;
  int _starts = 0;
  // The client's wall clock: where it started, the latest time it told and the jumps since.
  int64_t _wallAtStartMs = 0;
  double _lastSeconds = 0;
  int64_t _skippedMs = 0;
  bool _hasSkipped = false;
  GamePace _pace;
};

}  // namespace Lumaris::RandomPlay
