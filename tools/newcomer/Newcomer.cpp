// `orbitile-newcomer`: a newcomer's way into the game: the terms, a name, the guided first battle
// and the matches after it, with whatever popups and tutorials the lobby puts in the way. In a
// real window on an X server, every tap, swap and letter is an X event made by xdotool, and the
// driver only reads the screen and takes the pictures; without a display of its own it starts
// Xvfb. `--headless` makes the same moves through the driver, at the speed of the CPU. `--tour`
// goes on to every tab and the popups that can be reached from them, and a co-op match. Each screen
// leaves a picture in the folder, and the run fails on a logged error, a screen that offers no way
// on, a match that does not end, or a screen of the tour not reached; an alert in a match is
// answered, and named at the end. With `--server` it plays on a backend of its own, and headless
// it keeps the game's clock from running ahead of the backend's, which the backend holds a match's
// claims to.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <csignal>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <utility>

#include "base/Numbers.h"
#include "base/Text.h"
#include "process/ChildProcess.h"
#include "process/GamePace.h"

extern char** environ;

namespace Lumaris {
namespace {

constexpr double ReplySeconds = 120;  // of real time, under the sanitizers
/// Of the game's clock, which headless runs at the speed of the CPU: a match that did not end
/// held the newcomer for 15 minutes of real time at full speed.
constexpr double LongestMatch = 900;
/// What a player needs to see a swap land before the next one.
constexpr double SwapPause = 0.5;
/// Game seconds from a boss's arrival to its picture, time to walk out from under the bar.
constexpr double BossWalkIn = 3;
/// The most steps between two matches: popups, tutorials, the search.
constexpr int StepsBetweenMatches = 200;
/// A press that the screen has not answered in this time was not taken, and is made again, up to
/// so many presses: a tab that is already shown answers nothing to any of them.
constexpr double AnswerSeconds = 3;
constexpr double AnswerLook = 0.25;
constexpr int UnansweredPresses = 3;

/// The lobby tutorial's words, which wait for a tap anywhere.
constexpr std::string_view TutorialWords = "LobbyTutorialView/btnClick";
/// Buttons that take a popup on, the likeliest first; the dimmer behind it is the last resort.
constexpr const char* PopupButtons[] = {"btnAgree",   "btnSubmit",    "btnOpen",
                                        "btnOk",      "btnPlayQuick", "btnClaim",
                                        "btnConfirm", "btnClose",     "btnDimmed"};

struct Options {
  std::string Size = "720x1280";
  std::string Language = "English";
  int Matches = 3;
  uint64_t Seed = 1;
  std::filesystem::path Folder = std::filesystem::temp_directory_path() / "orbitile-newcomer";
  bool IsHeadless = false;
  bool IsTour = false;
  /// Then the newcomer only watches, so that a match that goes well still ends.
  double PlayingSeconds = 150;
  /// A game server and its room service, both or neither; the game's own by default.
  std::string Server, Rooms;
};

/// The tour, one route a line, each from the home screen. `tap NAME` taps the first visible node
/// of that name that nothing covers, `NAME` being names along its path as the driver takes them
/// (`NAME[i]` the i-th),
/// and `try NAME` taps it only if it is there;
/// `shot NAME` takes a picture; `play NAME` plays the match that has begun to its result; other
/// commands go to the driver as they are.
constexpr const char* TourRoutes[] = {
    "tap btnSetting|shot settings|tap btnTabUpdateNote|shot settings-updates|"
    "tap btnTabMatchHistory|shot settings-history|tap btnReport|shot report|"
    "tap PopupReport/btnCancel|tap btnTabSetting|tap btnLanguage|shot language|"
    "tap PopupChangeLanguage/btnClose|tap btnCredits|shot credits|tap PopupCredit/btnClose|"
    "tap btnSns|shot account-link|tap PopupSnsLink/btnClose|tap tglNormalNotification|"
    "shot push-alert|tap PopupPushAlert/btnClose|tap btnUnregister|shot delete-account",
    "tap btnUserInfo|shot profile|tap btnTabMessage|shot mailbox",
    "tap uiSeasonPass/btnInfo|shot season-pass-info|back|tap btnOpenRewardBox|shot key-box|back|"
    "tap LobbyHomeSkillSlot|shot home-tower|back|tap btnAddCoOpTicketByAd|shot ad-offer",
    "tap btnStartPvPMode|shot match-ready|tap btnPlayWithFriend|shot match-with-friend|"
    "tap btnCreateRoom|shot friend-room",
    "tap btnStartPvPMode|tap btnPlayQuick|wait 0.5|shot match-search|play computer",
    "tap tabShop/btnTab|shot shop|tap premiumGoodsContainer/seasonPass|shot season-pass|back|"
    "tap btnRewardInfo|shot offer-box|back|scroll lobbyShop -6|shot shop-daily|"
    "tap DailyGoodsItem[1]|shot daily-goods|back|scroll lobbyShop -6|shot shop-boxes|"
    "tap royalGoodsItems|shot box-goods|tap PopupRoyalGoods/btnBuy|shot not-enough|"
    "tap PopupAlert/btnOk|scroll lobbyShop -10|shot shop-gold|tap GoldGoodsItem|shot gold-goods",
    // The welcome mail's diamonds pay for what the profile sells.
    "tap btnUserInfo|tap btnTabMessage|tap btnConfirm[2]|wait 2|try PopupReward/btnOpen|"
    "tap btnTabProfile|tap btnResetMatchInfo|shot reset-stats|tap PopupResetMatchInfo/btnClose|"
    "tap btnChangeNickname|shot nickname-change",
    "tap tabDeck/btnTab|shot deck|tap LobbyDeckSkillItem/normalContainer/btnItem|shot deck-item",
    "tap tabEvent/btnTab|shot events|tap btnEventSupportTower|shot support-tower|"
    "tap btnEventInfo|shot support-tower-info|back|tap btnTabGroupRank|shot support-tower-rank|"
    "tap btnGroupEventDesc|shot support-tower-rank-info",
    "tap tabEvent/btnTab|try btnTabSoloMode|try btnTabChallengeMode|try btnBack|"
    "tap btnEventChallengeMode|shot challenge|tap btnEventInfo|"
    "shot challenge-info|back|tap btnTabGroupRank|shot challenge-rank|tap btnGroupEventDesc|"
    "shot challenge-rank-info",
    "tap tabRank/btnTab|shot rank|tap btnTabCoop|shot rank-coop",
    "tap btnStartCoOpMode|tap btnPlayQuick|play co-op",
};

/// Buttons that leave a popup without doing what it asks, the likeliest first; an alert's OK may
/// delete the account.
constexpr const char* LeavingButtons[] = {"btnCancel", "btnClose", "btnOpen", "btnClaim", "btnOk"};
/// The popups that end a match, each with its way home.
constexpr const char* MatchEnds[] = {"PopupDefenceEnd", "PopupEventSupportTowerEnd",
                                     "PopupEventChallengeModeEnd"};
/// Popups of a match worth a picture when they come.
constexpr const char* MatchPopups[] = {"PopupDefenceStart", "PopupRandomBoss"};

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Runs a program found on the path and gives what it wrote; throws when it fails.
std::string RunProgram(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int output[2];
  if (pipe(output) != 0) throw Failure("no pipes");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  pid_t id = -1;
  const int started = posix_spawnp(&id, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t count; (count = read(output[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, count);
  close(output[0]);
  int status = 0;
  if (started != 0 || waitpid(id, &status, 0) != id || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    throw Failure(arguments[0] + " failed: " + Join(arguments, " "));
  }
  return text;
}

/// A virtual X server of its own, for as long as this lives.
class VirtualDisplay {
 public:
  /// Its own messages go to `log`.
  VirtualDisplay(int width, int height, const std::filesystem::path& log) {
    int number[2];
    if (pipe(number) != 0) throw Failure("no pipes");
    const std::string screen = Format("{0}x{1}x24", width, height);
    const std::string descriptor = ToText(number[1]);
    const char* argv[] = {"Xvfb",      "-displayfd", descriptor.c_str(),
                          "-screen",   "0",          screen.c_str(),
                          "-nolisten", "tcp",        nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int started =
        posix_spawnp(&_id, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) throw Failure("Xvfb cannot be started: install the packages of packages.txt");
    close(number[1]);
    std::string text;
    char letter;
    while (read(number[0], &letter, 1) == 1 && letter != '\n') text += letter;
    close(number[0]);
    if (text.empty()) throw Failure("Xvfb gave no display");
    Name = ":" + text;
  }
  ~VirtualDisplay() {
    kill(_id, SIGTERM);
    waitpid(_id, nullptr, 0);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  std::string Name;

 private:
  pid_t _id = -1;
};

/// A visible node of the `tree` reply.
struct Seen {
  std::string Path;
  int X = 0, Y = 0;  // the centre
  bool IsTappable = false;
  bool IsCovered = false;
  std::string Text;
};

/// The newcomer: reads the screen through the driver and acts on it with X events.
class Newcomer {
 public:
  explicit Newcomer(const Options& options) : _options(options) {
    const std::vector<std::string> size = Split(options.Size, 'x');
    _width = ToInt(size.at(0));
    _height = ToInt(size.at(1));
  }

  void Run() {
    std::filesystem::remove_all(_options.Folder);
    std::filesystem::create_directories(_options.Folder);
    std::unique_ptr<VirtualDisplay> display;
    const char* name = std::getenv("DISPLAY");
    if (!_options.IsHeadless && (!name || !*name)) {
      display =
          std::make_unique<VirtualDisplay>(_width + 64, _height + 64, _options.Folder / "xvfb.log");
      setenv("DISPLAY", display->Name.c_str(), 1);
    }
    SuppressDesktopLeaks();
    std::vector<std::string> arguments{"--drive",    "-",
                                       "--profile",  _options.Folder / "profile",
                                       "--size",     _options.Size,
                                       "--language", _options.Language,
                                       "--seed",     ToText(_options.Seed)};
    if (_options.IsHeadless) arguments.push_back("--headless");
    if (!_options.Server.empty())
      arguments.insert(arguments.end(), {"--server", _options.Server, "--rooms", _options.Rooms});
    _game = std::make_unique<ChildProcess>("orbitile", arguments, _options.Folder / "client.log");
    Must("wait 1");
    if (!_options.IsHeadless) FindWindow();

    for (int match = 1; match <= _options.Matches; ++match) {
      ReachMatch(match);
      PlayMatch(Format("{0}", match));
    }
    Picture("home-after");
    std::vector<std::string> missed;
    if (_options.IsTour) {
      for (const char* route : TourRoutes) {
        try {
          Follow(route);
        } catch (const Failure& failure) {
          missed.push_back(failure.what());
          std::cout << "not reached: " << failure.what() << "\n";
        }
      }
    }
    const Json state = Must("state");
    if (state["errors"].Count() > 0) throw Failure("the game logged: " + state["errors"].Dump());
    if (!_alerts.empty()) throw Failure("alerts in a match: " + Join(_alerts, "; "));
    if (!missed.empty()) throw Failure(Format("{0} routes of the tour failed", missed.size()));
    std::cout << "A newcomer played " << _options.Matches << " matches; the " << _pictures
              << " pictures are in " << _options.Folder.string() << "\n";
  }

 private:
  // The sanitizers' leak check sees what the desktop's message bus keeps to the end.
  void SuppressDesktopLeaks() {
    const std::filesystem::path file = _options.Folder / "leaks.supp";
    std::ofstream(file) << "leak:libdbus-1.so\n";
    setenv("LSAN_OPTIONS", ("suppressions=" + file.string()).c_str(), 0);
  }

  void FindWindow() {
    _window =
        Trim(RunProgram({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Orbitile$"}));
    if (_window.empty()) throw Failure("the game shows no window");
    _window = Split(_window, '\n').back();
    RunProgram({"xdotool", "windowfocus", "--sync", _window});
  }

  Json Must(const std::string& line) {
    const std::optional<Json> reply = _game->Send(line, ReplySeconds);
    if (!reply)
      throw Failure("the game ended or hangs after \"" + line + "\"\n" + _game->LogTail());
    if (!reply->GetBool("ok")) throw Failure("\"" + line + "\" failed: " + reply->GetText("error"));
    if (reply->Has("time")) KeepPace((*reply)["time"].AsDouble());
    return *reply;
  }

  /// Against a backend of its own, on the wall clock, a headless game is held to the wall's pace.
  void KeepPace(double gameSeconds) {
    if (_options.IsHeadless && !_options.Server.empty()) _pace.Keep(gameSeconds);
  }

  bool IsVisible(const std::string& node) {
    const std::optional<Json> reply = _game->Send("until " + node + " 0.02", ReplySeconds);
    return reply && reply->GetBool("ok");
  }

  std::vector<Seen> Screen() {
    std::vector<Seen> nodes;
    const Json tree = Must("tree");
    for (const Json& node : tree["nodes"].Items()) {
      const Json rect = node["rect"];
      nodes.push_back({node.GetText("path"), rect[0].AsInt() + rect[2].AsInt() / 2,
                       rect[1].AsInt() + rect[3].AsInt() / 2, node.GetBool("tappable"),
                       node.GetBool("covered"), node.GetText("text")});
    }
    return nodes;
  }

  /// Whether the path ends with the last of the names and has the others among its ancestors.
  static bool Fits(const std::string& path, std::string_view name) {
    const std::vector<std::string> own = Split(path, '/');
    const std::vector<std::string> wanted = Split(name, '/');
    if (own.back() != wanted.back()) return false;
    size_t next = 0;
    for (size_t i = 0; i + 1 < own.size() && next + 1 < wanted.size(); ++i) {
      if (own[i] == wanted[next]) ++next;
    }
    return next + 1 == wanted.size();
  }

  /// The first tappable node that nothing covers and that fits `name`, under `within` when that
  /// is given.
  static std::optional<Seen> Find(const std::vector<Seen>& nodes, std::string_view name,
                                  std::string_view within = {}) {
    // `NAME[i]` picks the i-th of them.
    int skip = 0;
    if (const size_t open = name.rfind('['); open != name.npos && name.ends_with(']')) {
      skip = ToInt(name.substr(open + 1, name.size() - open - 2));
      name = name.substr(0, open);
    }
    for (const Seen& node : nodes) {
      const bool isWithin = within.empty() || node.Path.find(within) != std::string::npos;
      if (!node.IsTappable || node.IsCovered || !isWithin || !Fits(node.Path, name)) continue;
      if (skip-- == 0) return node;
    }
    return std::nullopt;
  }

  void Click(int x, int y) {
    if (_options.IsHeadless) {
      Must(Format("tap {0} {1}", x, y));
    } else {
      RunProgram({"xdotool", "mousemove", "--window", _window, ToText(x), ToText(y), "click", "1"});
    }
    Must("wait 0.3");
  }

  void Type(const std::string& text) {
    if (_options.IsHeadless) {
      Must("type " + text);
    } else {
      RunProgram({"xdotool", "type", "--delay", "80", text});
    }
  }
  void Click(const Seen& node) { Click(node.X, node.Y); }

  /// A swap as a finger makes it: press, slide in steps, let go.
  void Drag(int x1, int y1, int x2, int y2) {
    if (_options.IsHeadless) {
      Must(Format("drag {0} {1} {2} {3}", x1, y1, x2, y2));
      return;
    }
    std::vector<std::string> line{"xdotool",  "mousemove", "--window",  _window,
                                  ToText(x1), ToText(y1),  "mousedown", "1"};
    for (int step = 1; step <= 4; ++step) {
      line.insert(line.end(),
                  {"sleep", "0.03", "mousemove", "--window", _window,
                   ToText(x1 + (x2 - x1) * step / 4), ToText(y1 + (y2 - y1) * step / 4)});
    }
    line.insert(line.end(), {"sleep", "0.03", "mouseup", "1"});
    RunProgram(line);
  }

  void Picture(const std::string& name) {
    Must("shot " + (_options.Folder / Format("{0:00}-{1}.png", ++_pictures, name)).string());
  }

  /// From wherever the lobby is to the first wave of the next match.
  void ReachMatch(int match) {
    for (int step = 0; step < StepsBetweenMatches; ++step) {
      const Json state = Must("state");
      if (!state["match"].IsNull() && state.GetText("status").starts_with("InGame")) return;
      std::vector<std::string> popups = state.GetStringList("popups");
      const std::string top = popups.empty() ? "" : popups.back();
      const bool isPictured = top == "PopupTermsPrivacy" || top == "PopupNickname" ||
                              top == "PopupServiceShutDown" || top == "PopupMatchReady" ||
                              top == "PopupReward";
      // A popup is pictured once it has opened, as a player first reads it.
      if (isPictured) Must("wait 1");
      const std::vector<Seen> nodes = Screen();
      if (isPictured) Picture(top);
      if (top == "PopupNickname") {
        if (const auto field = Find(nodes, "infNickname")) {
          Click(*field);
          Type("Comet");
        }
      }
      if (top == "PopupTermsPrivacy") {
        if (const auto all = Find(nodes, "tglAgreeAll")) Click(*all);
      }
      const bool isBooting = state.GetText("status") == "Boot" && top.empty();
      if (top == "PopupMatchWaitForOpponent" || top == "PopupLoading" ||
          top == "PopupDefenceStart" || isBooting) {
        Must("wait 1");
        continue;
      }
      if (!top.empty()) {
        TakePopupOn(nodes, top);
        continue;
      }
      const std::optional<Seen> next = NextInLobby(nodes);
      if (!next) {
        Must("wait 1");
        continue;
      }
      if (next->Path.ends_with("/btnStartPvPMode")) {
        Picture(Format("lobby-before-match-{0}", match));
      } else if (std::ranges::any_of(nodes, [](const Seen& node) { return node.IsCovered; })) {
        // Each step of a lobby tutorial, as the player reads it.
        Picture("lobby-tutorial");
      }
      Click(*next);
      Must("wait 1");
    }
    throw Failure(Format("no way from the lobby into match {0}", match));
  }

  /// The battle, unless a tutorial's dimmer leaves only what it points at, or its words, to tap.
  std::optional<Seen> NextInLobby(const std::vector<Seen>& nodes) {
    std::vector<Seen> before = std::exchange(_lastLobby, nodes);
    if (const auto battle = Find(nodes, "btnStartPvPMode")) return battle;
    const bool isDimmed =
        std::ranges::any_of(nodes, [](const Seen& node) { return node.IsCovered; });
    if (!isDimmed) return Find(nodes, "tabHome/btnTab");
    // What it points at is lifted over the dimmer: it was covered a moment ago. Else it is new,
    // and of several the last is drawn on top.
    std::optional<Seen> lifted, target, words;
    for (const Seen& node : nodes) {
      if (!node.IsTappable || node.IsCovered) continue;
      const bool wasCovered = std::ranges::any_of(before, [&](const Seen& old) {
        return old.Path == node.Path && old.X == node.X && old.Y == node.Y && old.IsCovered;
      });
      if (node.Path.ends_with(TutorialWords)) {
        words = node;
      } else {
        (wasCovered ? lifted : target) = node;
      }
    }
    return lifted ? lifted : target ? target : words;
  }

  void TakePopupOn(const std::vector<Seen>& nodes, const std::string& popup) {
    for (const char* button : PopupButtons) {
      if (const auto node = Find(nodes, button, "/" + popup + "/")) {
        Click(*node);
        Must("wait 1");
        return;
      }
    }
    throw Failure("the popup " + popup + " offers no button");
  }

  /// Swaps whatever the game allows, reads the tutorial, and takes the result home.
  void PlayMatch(const std::string& name) {
    const double start = Must("state")["time"].AsDouble();
    std::vector<std::string> seen;
    const auto once = [&](const std::string& what) {
      if (std::ranges::find(seen, what) != seen.end()) return;
      seen.push_back(what);
      Picture(Format("match-{0}-{1}", name, what));
    };
    once("start");
    std::string words;
    for (double played = 0; played < LongestMatch;) {
      // Each scene of a guided match, once its words have faded in.
      const std::vector<Seen> nodes = Screen();
      const auto scene = std::ranges::find_if(
          nodes, [](const Seen& node) { return node.Path.ends_with("/txtTutorialText"); });
      if (scene != nodes.end() && scene->Text != words) {
        words = scene->Text;
        Must("wait 0.5");
        Picture(Format("match-{0}-tutorial", name));
      }
      const Json state = Must("state");
      played = state["time"].AsDouble() - start;
      const std::vector<std::string> popups = state.GetStringList("popups");
      const std::string top = popups.empty() ? "" : popups.back();
      if (std::ranges::find(MatchEnds, top) != std::end(MatchEnds))
        return TakeResultHome(name, top);
      if (top == "PopupAlert") {
        // A refused claim, a broken link: the player reads it and goes on with its OK.
        const auto words = std::ranges::find_if(nodes, [](const Seen& node) {
          return node.Path.ends_with("PopupAlert/body/panel/txtContents");
        });
        _alerts.push_back(
            Format("match {0}: \"{1}\"", name, words != nodes.end() ? words->Text : ""));
        std::cout << "alert in " << _alerts.back() << "\n";
        Must("wait 0.5");
        Picture(Format("match-{0}-alert", name));
        TakePopupOn(Screen(), top);
        continue;
      }
      if (std::ranges::find(MatchPopups, top) != std::end(MatchPopups) &&
          std::ranges::find(seen, top) == seen.end()) {
        Must("wait 1.5");  // past its arrival
        once(top);
      }
      const Json move = state["match"]["move"];
      const bool isTired = played > _options.PlayingSeconds;
      if (move.IsArray() && !isTired) {
        Drag(move[0].AsInt(), move[1].AsInt(), move[2].AsInt(), move[3].AsInt());
        Must(Format("wait {0}", SwapPause));
        continue;
      }
      if (state.GetText("status") == "InGamePause" && popups.empty()) {
        // The tutorial's words wait for a tap anywhere.
        Click(_width / 2, _height / 4);
        Must("wait 0.5");
        continue;
      }
      if (IsVisible("txtBoss") && std::ranges::find(seen, "boss") == seen.end()) {
        // A boss comes in at the road's far end, under the bar; a moment later it is on the road.
        Must(Format("wait {0}", BossWalkIn));
        once("boss");
      }
      Must("wait 0.3");
    }
    throw Failure(Format("match {0} does not end", name));
  }

  void TakeResultHome(const std::string& name, const std::string& popup) {
    Must("until " + popup + "/btnOk 30");
    Must("wait 1");
    Picture(Format("match-{0}-result", name));
    const auto ok = Find(Screen(), "btnOk", "/" + popup + "/");
    if (!ok) throw Failure("the result has no way home");
    Click(*ok);
    Must("wait 3");
  }

  /// Back, OK and the home tab until the home screen shows, following any tutorial on the way.
  void GoHome() {
    for (int attempt = 0; attempt < 30; ++attempt) {
      const Json state = Must("state");
      const std::vector<std::string> popups = state.GetStringList("popups");
      const std::vector<Seen> nodes = Screen();
      if (!popups.empty()) {
        const auto button = std::ranges::find_if(LeavingButtons, [&](const char* name) {
          return Find(nodes, name, "/" + popups.back() + "/").has_value();
        });
        if (button != std::end(LeavingButtons)) {
          Click(*Find(nodes, *button, "/" + popups.back() + "/"));
        } else {
          Must("back");
        }
        Must("wait 1");
        continue;
      }
      if (!state["match"].IsNull()) {
        PlayMatch(Format("unplanned-{0}", ++_unplanned));
        continue;
      }
      if (Find(nodes, "btnStartPvPMode")) return;
      if (const auto next = NextInLobby(nodes)) Click(*next);
      Must("wait 1");
    }
    const Json state = Must("state");
    std::vector<std::string> open;
    for (const Seen& node : Screen()) {
      if (node.IsTappable && !node.IsCovered) open.push_back(node.Path);
    }
    throw Failure(Format("no way home from {0} with the popups {1}; open to a tap: {2}",
                         state.GetText("status"), state["popups"].Dump(), Join(open, ", ")));
  }

  /// What a press may change: the popups, what there is to tap, and where words show. A tab that
  /// swaps one page of words for another (the ranking's two tabs) leaves the first two as they
  /// were. The words themselves are left out, so that a clock ticking is no answer.
  std::string Look(const std::vector<Seen>& nodes) {
    std::string look = Must("state screen")["popups"].Dump();
    for (const Seen& node : nodes) {
      if ((node.IsTappable && !node.IsCovered) || !node.Text.empty()) look += "|" + node.Path;
    }
    return look;
  }

  /// Whether the screen answered a press, within `AnswerSeconds` of the game's clock. A lobby
  /// busy with rewards flying to their counters, say, lets a press go unanswered.
  bool IsAnswered(const std::string& before) {
    for (double waited = 0; waited < AnswerSeconds; waited += AnswerLook) {
      if (Look(Screen()) != before) return true;
      Must(Format("wait {0}", AnswerLook));
    }
    return false;
  }

  /// Taps the node until the screen answers, waiting a little for it and following the tutorial
  /// that may cover it.
  void TapNamed(const std::string& name) {
    int presses = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
      const std::vector<Seen> nodes = Screen();
      if (const auto node = Find(nodes, name)) {
        const std::string before = Look(nodes);
        Click(*node);
        if (IsAnswered(before) || ++presses == UnansweredPresses) return;
        std::cout << name << " was tapped and nothing answered; tapping it again\n";
        continue;
      }
      const bool isTutorial = std::ranges::any_of(
          nodes, [](const Seen& node) { return node.Path.ends_with(TutorialWords); });
      if (isTutorial) {
        if (const auto next = NextInLobby(nodes)) Click(*next);
      }
      Must("wait 0.5");
    }
    throw Failure(name + " is not there to tap");
  }

  void Follow(const std::string& route) {
    GoHome();
    for (const std::string& step : Split(route, '|')) {
      const size_t space = step.find(' ');
      const std::string command = step.substr(0, space);
      const std::string argument = space == std::string::npos ? "" : step.substr(space + 1);
      if (command == "tap") {
        TapNamed(argument);
        Must("wait 1");
      } else if (command == "try") {
        if (const auto node = Find(Screen(), argument)) Click(*node);
        Must("wait 1");
      } else if (command == "shot") {
        Must("wait 0.5");
        Picture(argument);
      } else if (command == "play") {
        for (int wait = 0; wait < 120 && Must("state")["match"].IsNull(); ++wait) Must("wait 1");
        PlayMatch(argument);
      } else {
        Must(step);
        Must("wait 1");
      }
    }
  }

  Options _options;
  int _width = 0, _height = 0;
  std::unique_ptr<ChildProcess> _game;
  std::string _window;
  int _pictures = 0;
  int _unplanned = 0;
  /// The lobby as the last look at it found it.
  std::vector<Seen> _lastLobby;
  /// The words of each alert met in a match.
  std::vector<std::string> _alerts;
  GamePace _pace;
};

}  // namespace
}  // namespace Lumaris

int main(int argc, char** argv) {
  Lumaris::Options options;
  CLI::App app("A newcomer's first matches, in a real window with the real mouse.",
               "orbitile-newcomer");
  app.add_option("--size", options.Size, "The window's size")->type_name("WxH");
  app.add_option("--language", options.Language, "Korean, English or Japanese");
  app.add_option("--matches", options.Matches, "How many matches to play")->type_name("N");
  app.add_option("--seed", options.Seed, "The game's randomness")->type_name("N");
  app.add_option("--folder", options.Folder, "Where the pictures and logs go")->type_name("DIR");
  app.add_flag("--headless", options.IsHeadless, "No window: taps and swaps through the driver");
  app.add_option("--play-for", options.PlayingSeconds,
                 "Game seconds of a match that it plays before it only watches")
      ->type_name("S");
  app.add_flag("--tour", options.IsTour, "Then every tab and popup that can be reached");
  auto* server = app.add_option("--server", options.Server, "A game server to play on");
  auto* rooms = app.add_option("--rooms", options.Rooms, "Its room service");
  server->type_name("URL")->needs(rooms);
  rooms->type_name("HOST:PORT")->needs(server);
  CLI11_PARSE(app, argc, argv);
  // Each alert as it comes, even if this program is killed.
  std::cout << std::unitbuf;
  try {
    Lumaris::Newcomer(options).Run();
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "orbitile-newcomer: " << error.what() << "\n";
    return 1;
  }
}
