// Whole matches between two games, each its own process, on one orbitile-backend, stepped in turns
// through the driver as two people on two machines would play.
#include <gmock/gmock.h>
#include <httplib.h>

#include <deque>
#include <future>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <ranges>
#include <set>
#include <thread>

#include "backend/rooms/RoomService.h"
#include "backend/store/Database.h"
#include "backend/store/MatchRecord.h"
#include "backend/store/Player.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "protocol/MatchRules.h"
#include "protocol/RoomMessages.h"
#include "realtime/DrivenClient.h"
#include "realtime/OutageProxy.h"
#include "support/BackendDoor.h"
#include "support/BackendProcess.h"
#include "support/Enrolment.h"
#include "support/GameProcess.h"
#include "support/ScreenTree.h"
#include "support/TemporaryFolder.h"
#include "support/WaitBound.h"

namespace Lumaris {
namespace {

using Backend::MatchRecord;

// Two clients stay together when stepped in turns of at most this.
constexpr double Turn = 0.25;
constexpr int Local = 0, Remote = 1;
constexpr int DeckSize = 5, SkillCount = 50;
/// Mine, Poison, SpiderWeb, Shield and SuicideBomb: anchors on both roads, and a tracer.
const std::vector<int> LaneDeck = {21, 9, 28, 46, 19};
/// Coin, Gold and Ghost, which earn besides the kills, with Fire and Lightning; and the same three
/// with Light, Electric and Synergy.
const std::vector<int> EarningDeck = {15, 18, 32, 1, 2}, OtherEarningDeck = {15, 18, 32, 3, 13};
/// Ice, SnowBall, Trap, Sleep and Magnet: what lasts on an enemy, and the hits that come with it.
const std::vector<int> HoldingDeck = {5, 20, 42, 49, 4};
/// The screens may show different waves for a round trip of the slowest link, and a turn.
constexpr double MaxWaveGapSeconds = 1;
/// How long the boards of a match that a player came back to are watched for their agreement:
/// a boss's attack or two, and a wave's turn.
constexpr double LastingSeconds = 20;

/// Five different skills, drawn by `seed`.
std::vector<int> RandomDeck(unsigned seed) {
  std::vector<int> skills(SkillCount);
  std::iota(skills.begin(), skills.end(), 1);
  std::mt19937 random(seed);
  std::shuffle(skills.begin(), skills.end(), random);
  skills.resize(DeckSize);
  return skills;
}

struct Player {
  std::string name;
  std::unique_ptr<DrivenClient> client;
  /// Between the player and the room service, when the test goes through one.
  std::unique_ptr<Testing::OutageProxy> link;
  /// The player's game is not running, and is left out of every turn.
  bool isAway = false;
  /// The share of each turn that the player's game is given to play, as a game starved of time
  /// by a busy machine plays less of it than the clock goes on.
  double pace = 1;
  /// How much of its game's log has been read.
  size_t logRead = 0;
};

class TwoPlayerMatch : public testing::Test {
 protected:
  /// Both accounts on the home screen, with their decks if given; `flags` go to both clients.
  void Open(std::vector<std::string> flags = {}, std::vector<int> alphaDeck = {},
            std::vector<int> betaDeck = {}) {
    std::vector<std::string> backendFlags;
    if (roomWait > 0) backendFlags = {"--room-wait", Format("{0}", roomWait)};
    backend.emplace(folder.Path(), true, ":0", ":0", backendFlags);
    int seed = 1;
    const bool swapsSeeds = alphaHoldsTheMatch.value_or(false) && !drawAlike;
    for (Player* player : {&alpha, &beta}) {
      if (throughProxy) {
        const std::string& rooms = backend->RoomsAddress;
        player->link = std::make_unique<Testing::OutageProxy>(
            static_cast<uint16_t>(ToInt(rooms.substr(rooms.rfind(':') + 1))));
        player->link->SetLoss(loss);
      }
      std::vector<std::string> own = flags;
      const int ownSeed = drawAlike ? seed : swapsSeeds ? 3 - seed++ : seed++;
      own.insert(own.end(), {"--seed", std::to_string(ownSeed)});
      own.insert(own.end(), ownFlags[player->name].begin(), ownFlags[player->name].end());
      const std::vector<int>& deck = player == &alpha ? alphaDeck : betaDeck;
      player->client =
          std::make_unique<DrivenClient>(folder.Path() / player->name, *backend, own,
                                         player->link ? player->link->Address : "", [&] {
                                           if (!deck.empty()) Deal(player->name, deck);
                                         });
    }
    Both("until PopupTermsPrivacy\nwait 0.5\ntap tglAgreeAll\ntap btnAgree");
    for (Player* player : {&alpha, &beta}) CloseGreetings(*player->client);
    if (alphaDeck.empty()) return;
    for (std::vector<int>* deck : {&alphaDeck, &betaDeck}) std::ranges::sort(*deck);
    decks = {alphaDeck, betaDeck};
  }

  /// Gives the account every tower and `deck` to play, on the backend behind the game's back,
  /// before the game first starts, so that it boots into the deck.
  void Deal(const std::string& name, const std::vector<int>& deck) {
    BackendDoor door(folder.Path() / "remote.db");
    const std::string token = door.LogIn(name);
    std::vector<std::string> names;
    for (const int skill : deck) names.push_back(std::to_string(skill));
    door.Post("/test/tower/all", Json::Object({{"token", token}}));
    door.Post(
        "/tower/decks/update",
        Json::Object({{"token", token}, {"deck_name", "deck_1"}, {"deck", Json::ArrayOf(names)}}));
    door.Post("/tower/decks/active/update",
              Json::Object({{"token", token}, {"deck_name", "deck_1"}}));
  }

  /// The skills of the player's own board, as their game shows them.
  static std::vector<int> PlayedDeck(const Player& player) {
    std::vector<int> skills;
    const Json deck = State(player)["match"]["boards"][Local]["skills"];
    for (const Json& skill : deck.Items()) {
      skills.push_back(skill.AsInt());
    }
    return skills;
  }

  /// Anchors and tracers on both roads, as the player sees them.
  static int LaneObjects(const Player& player) {
    int count = 0;
    const Json boards = State(player)["match"]["boards"];
    for (const Json& board : boards.Items()) {
      count += board["anchors"].Count() + board["tracers"].Count();
    }
    return count;
  }

  void Both(std::string_view script) {
    for (Player* player : {&alpha, &beta}) {
      if (!player->isAway) player->client->Do(script);
    }
  }

  /// Both clients, a turn at a time. Nothing holds the games to the wall clock, so the backend's
  /// clock is moved on with theirs: what a claim reports must have had the time on it.
  void Play(double seconds) {
    for (double played = 0; played < seconds - 1e-6; played += Turn) {
      for (Player* player : {&alpha, &beta}) {
        if (!player->isAway) player->client->Do(Format("wait {0}", Turn * player->pace));
      }
      KeepClockUp(Turn);
      if (watchScreens) WatchScreens();
      if (watchCopies) WatchCopies();
      if (tracesTurns) TraceTurn();
      if (eachTurn) eachTurn();
    }
  }

  /// What each game shows of the match, noted as it changes, on `clock`: its screen, its room
  /// and its role in it, its wave, and the hit points of every enemy on each board, named by the
  /// board's owner, which a hit told between the two changes on both.
  void TraceTurn() {
    const auto note = [&](const std::string& key, const std::string& value) {
      auto [last, isNew] = trailLast.try_emplace(key, value);
      if (!isNew && last->second == value) return;
      last->second = value;
      trail.push_back({key, Format("{0} s {1}: {2}", Round(clock, 2), key, value)});
    };
    for (const Player* player : {&alpha, &beta}) {
      std::set<std::string> enemies;
      if (player->isAway) {
        note(player->name, "away");
      } else {
        const Json state = State(*player), room = state["room"], match = state["match"];
        std::string popups;
        for (const Json& popup : state["popups"].Items()) popups += " " + popup.AsString();
        note(player->name,
             Format("{0}{1}; {2}", state.GetText("status"), popups,
                    room.IsNull() ? std::string("in no room")
                                  : Format("{0} in the room, {1}", room.GetInt("players"),
                                           room.GetBool("master") ? "its master" : "not master")));
        if (!match.IsNull()) {
          note(player->name + "'s match",
               Format("wave {0}, {1}", match.GetInt("wave"),
                      match.GetBool("master") ? "deciding" : "following"));
          for (const int group : {Local, Remote}) {
            const std::string owner = (player == &alpha) == (group == Local) ? "Alpha" : "Beta";
            for (const Json& enemy : match["boards"][group]["enemies"].Items()) {
              const std::string key =
                  Format("{0}: {1}'s enemy {2}", player->name, owner, enemy.GetInt("id"));
              note(key, Format("hp {0}", enemy.GetInt("hp")));
              enemies.insert(key);
            }
          }
        }
      }
      // An enemy that a game no longer shows is gone from it.
      const std::string prefix = player->name + ": ";
      for (const auto& [key, value] : trailLast) {
        if (key.starts_with(prefix) && !enemies.contains(key) && value != "gone") {
          trail.push_back({key, Format("{0} s {1}: gone", Round(clock, 2), key)});
        }
      }
      for (auto& [key, value] : trailLast) {
        if (key.starts_with(prefix) && !enemies.contains(key)) value = "gone";
      }
    }
  }

  /// What `TraceTurn` noted, for a failure: of the enemies, only those whose hit points on their
  /// board and on its copy differ as they stand, or all of them if none does.
  std::string Trail() {
    if (!tracesTurns) return "";
    std::set<std::string> apart;
    const Json alphaMatch = State(alpha)["match"], betaMatch = State(beta)["match"];
    if (!alphaMatch.IsNull() && !betaMatch.IsNull()) {
      for (const int group : {Local, Remote}) {
        std::map<int, int> own;
        for (const Json& enemy : alphaMatch["boards"][group]["enemies"].Items()) {
          own[enemy.GetInt("id")] = enemy.GetInt("hp");
        }
        for (const Json& enemy : betaMatch["boards"][1 - group]["enemies"].Items()) {
          const auto found = own.find(enemy.GetInt("id"));
          if (found != own.end() && found->second != enemy.GetInt("hp")) {
            apart.insert(Format("enemy {0}", found->first));
          }
        }
      }
    }
    std::string text = "\nWhat each game showed, as it changed:\n";
    for (const auto& [key, line] : trail) {
      const size_t enemy = key.find("enemy ");
      if (enemy != std::string::npos && !apart.empty() && !apart.contains(key.substr(enemy))) {
        continue;
      }
      text += line + "\n";
    }
    text += "What each told the backend:\n" + StatusLogs();
    for (const Player* player : {&alpha, &beta}) {
      text += Format("{0}'s log, but for its points:\n", player->name);
      for (const std::string& line : SplitNonEmpty(player->client->Log(), '\n')) {
        if (line.find("[Match3PointController] Board") == std::string::npos) text += line + "\n";
      }
    }
    return text;
  }

  /// While held, the game server takes in nothing of what the room service tells it of rooms,
  /// which waits in order until it is let go.
  void HoldTheRoomServicesNews(bool isHeld) {
    const Json body = Json::Object({{"hold", isHeld}});
    ASSERT_TRUE(
        httplib::Client(backend->Url).Post("/test/rooms/news", body.Dump(), "application/json"));
  }

  /// Moves the backend's clock on by the game time that has passed.
  void KeepClockUp(double seconds) {
    clock += seconds;
    unclockedSeconds += seconds;
    if (unclockedSeconds < 1) return;
    const Json body = Json::Object({{"seconds", static_cast<int>(unclockedSeconds)}});
    // Answered within milliseconds, even on a loaded machine just after the backend stood still
    // for seconds: one that leaves it unanswered for the client's 5 s is not running, and its log
    // tells a crash from a hang.
    ASSERT_TRUE(httplib::Client(backend->Url).Post("/test/clock", body.Dump(), "application/json"))
        << "The backend did not move its clock; its log ends:\n"
        << EndOf(backend->Log());
    unclockedSeconds -= static_cast<int>(unclockedSeconds);
  }

  static std::string EndOf(const std::string& log) {
    return log.substr(log.size() - std::min<size_t>(log.size(), 4'000));
  }

  /// How long the two screens have shown different waves, while both play the match, how often
  /// both have gone on to another, and the fewest points that either has shown for a board. Only
  /// co-op shows its waves, but a versus match has them as well, and its boss comes at their end.
  void WatchScreens() {
    const Json alphaState = State(alpha), betaState = State(beta);
    for (const Json* state : {&alphaState, &betaState}) {
      for (const Json& board : (*state)["match"]["boards"].Items()) {
        fewestPoints = std::min(fewestPoints, board.GetInt("points"));
      }
    }
    const bool isPlaying = !HasEnded(alphaState) && !HasEnded(betaState) &&
                           !alphaState["match"].IsNull() && !betaState["match"].IsNull();
    const int alphaWave = alphaState["match"].GetInt("wave", -1);
    const int betaWave = betaState["match"].GetInt("wave", -1);
    waveGap = isPlaying && alphaWave != betaWave ? waveGap + Turn : 0;
    if (waveGap > longestWaveGap) {
      longestWaveGap = waveGap;
      // Where each game stood, for the failure: a side still coming back holds a match too.
      const auto where = [](const Json& state) {
        return Format("{0} with {1} popups", state.GetText("status"), state["popups"].Count());
      };
      waveGapSeen = Format("{0} and {1}, for {2} s to {3} s; Alpha {4}, Beta {5}", alphaWave,
                           betaWave, waveGap, clock, where(alphaState), where(betaState));
    }
    if (isPlaying && alphaWave == betaWave && alphaWave != sharedWave) {
      if (sharedWave >= 0) ++sharedWaveTurns;
      sharedWave = alphaWave;
    }
  }

  /// The points that the owner of a board has shown since the log was last read, each as the game
  /// says it shows them.
  static std::vector<int> PointsShown(Player& player) {
    static constexpr std::string_view Line = "[Match3PointController] Board 0 shows ";
    const std::string log = player.client->Log();
    // A game started again writes a log of its own.
    if (log.size() < player.logRead) player.logRead = 0;
    std::vector<int> shown;
    for (size_t at = log.find(Line, player.logRead); at != std::string::npos;
         at = log.find(Line, at + 1)) {
      const size_t start = at + Line.size();
      shown.push_back(ToInt(log.substr(start, log.find(' ', start) - start)));
    }
    player.logRead = log.size();
    return shown;
  }

  /// After each turn: the copy of each board shows points that its owner has shown within the last
  /// round trip, and each anchor that lies on one side's road lies on the other's as well, or does
  /// within the round trip and a flight. A turn's values count from its end, so the window
  /// is a turn longer than the round trip.
  void WatchCopies() {
    std::optional<Json> states[2];
    for (int side = 0; side < 2; ++side) {
      Player& player = side == 0 ? alpha : beta;
      CopyWatch& watch = copies[side];
      const std::vector<int> shown = PointsShown(player);
      for (const int points : shown) watch.shown.emplace_back(clock, points);
      // The value shown when the window opened is still shown in it.
      while (watch.shown.size() > 1 && watch.shown[1].first < clock - copyWindow - Turn) {
        watch.shown.pop_front();
      }
      if (!player.isAway) states[side] = State(player);
    }
    const auto isLive = [](const std::optional<Json>& state) {
      return state && state->GetText("status") == "InGamePlaying" && !(*state)["match"].IsNull() &&
             !HasEnded(*state);
    };
    if (!isLive(states[0]) || !isLive(states[1]) || clock < watchFrom) {
      for (CopyWatch& watch : copies) {
        for (auto& apart : watch.anchorsApart) apart.clear();
      }
      return;
    }
    for (int owner = 0; owner < 2; ++owner) {
      const Json own = (*states[owner])["match"]["boards"],
                 copy = (*states[1 - owner])["match"]["boards"];
      const std::string name = owner == 0 ? "Alpha" : "Beta";
      WatchPoints(name, copies[owner].shown, copy[Remote].GetInt("points"));
      for (const int group : {Local, Remote}) {
        WatchAnchors(Format("{0}'s side, board {1}", name, group),
                     copies[owner].anchorsApart[group], own[group], copy[1 - group]);
      }
    }
  }

  /// `shown` holds what the owner has shown over the last round trip, from when.
  void WatchPoints(const std::string& owner, const std::deque<std::pair<double, int>>& shown,
                   int copy) {
    ++copyChecks;
    if (shown.empty() ||
        std::ranges::find(shown, copy, &std::pair<double, int>::second) != shown.end()) {
      return;
    }
    std::string seen;
    for (const auto& [at, value] : shown) seen += Format(" {0} at {1}", value, at);
    copiesApart.push_back(
        Format("{0}'s board at {1} s: its copy shows {2}, its owner{3}", owner, clock, copy, seen));
  }

  /// `apart` holds the anchors on only one of the two roads, by id, since when.
  void WatchAnchors(const std::string& where, std::map<int, double>& apart, const Json& board,
                    const Json& copy) {
    // By id: the type, and whether the board's own side holds it.
    std::map<int, std::vector<std::pair<int, bool>>> roads;
    for (const Json* road : {&board, &copy}) {
      for (const Json& anchor : (*road)["anchors"].Items()) {
        roads[anchor.GetInt("id")].emplace_back(anchor.GetInt("type"), road == &board);
        anchorsSeen.insert(anchor.GetInt("id"));
      }
    }
    std::erase_if(apart, [&](const auto& entry) { return roads[entry.first].size() != 1; });
    for (const auto& [id, holders] : roads) {
      if (holders.size() != 1) continue;
      const double since = apart.try_emplace(id, clock).first->second;
      if (clock - since > copyWindow + FlightSeconds) {
        anchorsApart.insert(Format("{0}: anchor {1} of type {2} on the {3} road alone since {4} s",
                                   where, id, holders[0].first,
                                   holders[0].second ? "board's" : "copy's", since));
      }
    }
  }

  /// What `WatchScreens` has seen, and the usual end of a test.
  void ExpectScreensThatAgreedAndNoErrors() {
    EXPECT_LE(longestWaveGap, MaxWaveGapSeconds) << waveGapSeen;
    EXPECT_GE(fewestPoints, 0);
    ExpectNoErrors();
  }

  /// Both press the same quick match a turn apart, and play until its first wave. Where the test
  /// says who is to hold the match, that one's room is made before the other searches.
  /// Both players open with earning decks and search for a quick match of the kind, a turn apart,
  /// which then starts: the step of each game's build is the caller's.
  void OpenAndSearchTogether(bool isCoOpMatch) {
    quietHitPoints = isCoOpMatch;
    Open({}, EarningDeck, OtherEarningDeck);
    const char* mode = isCoOpMatch ? "btnStartCoOpMode" : "btnStartPvPMode";
    Both(Format("tap {0}\nuntil PopupMatchReady\nwait 0.5", mode));
    if (alphaHoldsTheMatch) {
      Player& holder = *alphaHoldsTheMatch ? alpha : beta;
      return JoinTheRoomOf(holder, &holder == &alpha ? beta : alpha);
    }
    alpha.client->Do("tap btnPlayQuick");
    beta.client->Do(Format("wait {0}\ntap btnPlayQuick", Turn));
  }

  void StartQuickMatch(const char* mode) {
    isCoOp = std::string_view(mode) == "btnStartCoOpMode";
    Both(Format("tap {0}\nuntil PopupMatchReady\nwait 0.5", mode));
    if (alphaHoldsTheMatch) {
      Player& holder = *alphaHoldsTheMatch ? alpha : beta;
      JoinTheRoomOf(holder, &holder == &alpha ? beta : alpha);
      if (HasFatalFailure()) return;
    } else {
      alpha.client->Do("tap btnPlayQuick");
      beta.client->Do(Format("wait {0}\ntap btnPlayQuick", Turn));
    }
    ASSERT_TRUE(PlayUntil(
        [&] { return Status(alpha) == "InGamePlaying" && Status(beta) == "InGamePlaying"; }, 60));
    if (alphaHoldsTheMatch) {
      ASSERT_EQ(IsMaster(alpha), *alphaHoldsTheMatch);
      ASSERT_NE(IsMaster(beta), *alphaHoldsTheMatch);
    }
    if (decks) {
      EXPECT_EQ(PlayedDeck(alpha), decks->first);
      EXPECT_EQ(PlayedDeck(beta), decks->second);
    }
  }

  /// `holder` searches alone and waits in the room that its search made, which `other`'s search
  /// then finds and joins, so that `holder` holds the match. Two searches begun together leave it
  /// to the waits that each draws in a room of its own, and those begin only as each room is made,
  /// after a link and a request on the real clock: on a loaded machine the later search found the
  /// earlier room and joined it at once.
  void JoinTheRoomOf(Player& holder, Player& other) {
    holder.client->Do("tap btnPlayQuick");
    Json room;
    ASSERT_TRUE(PlayUntil(
        [&] {
          room = Screen(holder)["room"];
          return room.GetBool("master") && room.GetInt("players") == 1;
        },
        30))
        << holder.name << " made no room of its own: " << Screen(holder).Dump();
    const std::string name = room.GetText("name");
    other.client->Do("tap btnPlayQuick");
    // The holder's wait runs on its own clock, which stands while the other searches but for a
    // frame every half second of the wall's, to keep its link served.
    using Clock = std::chrono::steady_clock;
    Clock::time_point served = Clock::now();
    for (Testing::WaitBound bound = Bound(30); Screen(other)["room"].GetText("name") != name;) {
      ASSERT_FALSE(bound.IsSpent()) << other.name << " did not come into " << holder.name
                                    << "'s room: " << Screen(other).Dump();
      other.client->Do(Format("wait {0}", Turn));
      KeepClockUp(Turn);
      if (Clock::now() - served > std::chrono::milliseconds(500)) {
        holder.client->Do("wait 0.02");
        served = Clock::now();
      }
    }
  }

  /// Alpha makes a room of `mode` for a friend, Beta joins it by its number, and both play until
  /// its first wave.
  void StartFriendsMatch(const char* mode) {
    isCoOp = std::string_view(mode) == "btnStartCoOpMode";
    Both(Format("tap {0}\nuntil PopupMatchReady\nwait 0.5\ntap btnPlayWithFriend\nwait 0.5", mode));
    alpha.client->Do("tap btnCreateRoom\nuntil txtRoomNo\nwait 0.5");
    std::string number;
    const Json tree = alpha.client->Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      if (node.GetText("path").ends_with("txtRoomNo")) number = node.GetText("text");
    }
    ASSERT_EQ(number.size(), 6u);
    beta.client->Do("tap btnJoinRoom\nwait 0.5\ntap infRoomNo\ntype " + number +
                    "\ntap PopupMatchWithFriendReady/btnOk");
    ASSERT_TRUE(PlayUntil(
        [&] { return Status(alpha) == "InGamePlaying" && Status(beta) == "InGamePlaying"; }, 90));
  }

  /// A quick versus match in which both have built some defence, Beta more, to outlast Beta's time
  /// away.
  void StartVersusWithDefence() {
    Open({}, RandomDeck(5), LaneDeck);
    StartQuickMatch("btnStartPvPMode");
    MoveAtRest(beta, 6);
    MoveAtRest(alpha, 3);
  }

  /// Plays until `done`, for `seconds` of the games' clock and as many of the wall's (`Bound`), as
  /// a wait that is only not to hang: what is waited for is often the room service's or the
  /// backend's, whose time-outs, reports and keep times go by the wall's clock however quickly the
  /// turns go. `ComesWithin` is for how soon.
  bool PlayUntil(const std::function<bool()>& done, double seconds) {
    for (Testing::WaitBound bound = Bound(seconds); !done();) {
      if (bound.IsSpent()) return false;
      Play(Turn);
    }
    return true;
  }

  static Testing::WaitBound Bound(double seconds) {
    return Testing::WaitBound::OfPlay(seconds, Turn);
  }

  /// Whether `done` comes within `seconds` of the games' clock: for what the games do by
  /// themselves, where how soon on their own clock is what is checked.
  bool ComesWithin(const std::function<bool()>& done, double seconds) {
    for (double played = 0; played < seconds; played += Turn) {
      if (done()) return true;
      Play(Turn);
    }
    return done();
  }

  /// Plays for `seconds` of the games' clock, and calls `look` before each turn and after the last.
  void PlayLooking(double seconds, const std::function<void()>& look) {
    for (double played = 0; played < seconds; played += Turn) {
      look();
      Play(Turn);
    }
    look();
  }

  /// Gives the match up as a player would: once the boss roulette, which the match opens over its
  /// buttons and closes by itself, has left the give-up button free. Where `orItsEnd`, a goal that
  /// nobody's hands defend may end the match first, and an ended match asks nothing.
  void GiveUp(Player& player, bool orItsEnd = false) {
    const auto hasEnded = [&] { return orItsEnd && HasEnded(State(player)); };
    ASSERT_TRUE(PlayUntil([&] { return Screen(player)["popups"].Count() == 0 || hasEnded(); }, 15))
        << State(player).Dump();
    if (hasEnded()) return;
    player.client->Do("tap btnSurrender");
    ASSERT_TRUE(ComesWithin([&] { return !AlertText(player).empty() || hasEnded(); }, 5))
        << State(player).Dump();
    if (hasEnded()) return;
    player.client->Do("wait 0.5\ntap PopupAlert/btnOk");
  }

  /// Moves of the player's best, each made only when their board and its copy on the other side
  /// both rest: a swap that reaches a copy in motion is applied to it as it stands.
  void MoveAtRest(Player& player, double seconds) {
    Player& other = &player == &alpha ? beta : alpha;
    for (double played = 0; played < seconds - 1e-6; played += Turn) {
      const Json mine = State(player)["match"], theirs = State(other)["match"];
      if (mine.IsNull() || theirs.IsNull()) return;
      if (mine.GetBool("stable") && theirs.GetBool("stable")) {
        // A drag takes ten frames, and the hand rests half a second after it. The other game is
        // kept to the same time.
        player.client->Do("autoplay on\nwait 0.2\nautoplay off");
        other.client->Do("wait 0.2");
        KeepClockUp(0.2);
      }
      Play(Turn);
    }
  }

  static Json State(const Player& player) { return player.client->Do("state"); }
  /// The state without the match, for a look at the screen alone that spares the game the cost of
  /// describing both boards.
  static Json Screen(const Player& player) { return player.client->Do("state screen"); }
  static std::string Status(const Player& player) { return Screen(player).GetText("status"); }
  static bool IsMaster(const Player& player) { return State(player)["match"].GetBool("master"); }

  /// What the two copies of one board have to agree on.
  static std::string Summary(const Json& board, bool withHitPoints, bool withAnchors = true,
                             bool withPoints = true) {
    const auto list = [&](const char* key, std::vector<const char*> values) {
      std::vector<std::pair<int, std::string>> items;
      for (const Json& item : board[key].Items()) {
        std::string text;
        for (const char* value : values) text += Format(":{0}", item.GetInt(value));
        items.emplace_back(item.GetInt("id"), text);
      }
      std::ranges::sort(items);
      std::string text = key;
      for (const auto& [id, values] : items) text += Format(" {0}{1}", id, values);
      return text;
    };
    // Only a colour block's level is a tower's; a rejoin carries no level for the other kinds.
    std::string levels;
    for (int cell = 0; cell < board["types"].Count(); ++cell) {
      const int type = board["types"][cell].AsInt();
      levels += type >= 1 && type <= 6 ? ToText(board["levels"][cell].AsInt()) + " " : "- ";
    }
    // An enemy by its kind, so that a boss is one on both sides; and the step of the board's wave.
    std::vector<const char*> enemy = {"type"};
    if (withHitPoints) enemy.push_back("hp");
    return Format(
        "types {0}\nlevels {1}\nhearts {2}\npoints {7}\nskills {3}\nstep {8}\n{4}\n{5}\n{6}",
        board["types"].Dump(), levels, board.GetInt("hp"), board["skills"].Dump(),
        list("enemies", enemy), withAnchors ? list("anchors", {"type"}) : "",
        list("tracers", {"type"}), withPoints ? board.GetInt("points") : 0, board.GetInt("step"));
  }

  /// The match is over, or its end is on its way: a goal has no hearts left.
  static bool HasEnded(const Json& state) {
    if (!state.GetText("status").starts_with("InGame") || state.GetText("status") == "InGameEnd") {
      return true;
    }
    for (const Json& board : state["match"]["boards"].Items()) {
      if (board.GetInt("hp", 1) <= 0) return true;
    }
    return false;
  }

  /// A goal has one heart left, or none.
  static bool HasLowGoal(const Json& state) {
    for (const Json& board : state["match"]["boards"].Items()) {
      if (board.GetInt("hp", 99) <= 1) return true;
    }
    return false;
  }

  /// The least time that an enemy on either board still walks to its goal; a long one if none.
  static double SecondsToTheGoal(const Json& state) {
    double least = std::numeric_limits<double>::max();
    for (const Json& board : state["match"]["boards"].Items()) {
      for (const Json& enemy : board["enemies"].Items()) {
        if (enemy["goal_in"].AsDouble() >= 0) least = std::min(least, enemy["goal_in"].AsDouble());
      }
    }
    return least;
  }

  /// A board of the match has a boss on its road: a kind from the first boss's on, short of the
  /// stand-ins of a random boss, which a real one replaces before it spawns.
  static bool HasBoss(const Json& state) {
    constexpr int FirstRandomBossType = 1101;
    for (const Json& board : state["match"]["boards"].Items()) {
      for (const Json& enemy : board["enemies"].Items()) {
        const int type = enemy.GetInt("type");
        if (type >= MatchRules::FirstBossType && type < FirstRandomBossType) return true;
      }
    }
    return false;
  }

  static bool HasEnemies(const Json& match) {
    for (const Json& board : match["boards"].Items()) {
      if (board["enemies"].Count() > 0) return true;
    }
    return false;
  }

  /// What differs between each board of Alpha's match and its copy in Beta's.
  std::string Differences(const Json& mine, const Json& theirs, bool withHitPoints,
                          bool withAnchors) const {
    const auto summary = [&](const Json& board) {
      return pointsOnly ? Format("points {0}", board.GetInt("points"))
                        : Summary(board, withHitPoints, withAnchors, comparesPoints);
    };
    std::string text;
    for (const int group : {Local, Remote}) {
      const std::string own = summary(mine["boards"][group]);
      const std::string copy = summary(theirs["boards"][1 - group]);
      if (own != copy) text += Format("board {0}:\n{1}\nits copy:\n{2}\n", group, own, copy);
    }
    return text;
  }

  /// `Differences`, none where a copy stands where the other stood at the look before: what one
  /// side does in a turn reaches the other in the next (the games play their turns one after the
  /// other, and the room service relays between), and towers that keep an enemy under fire have a
  /// hit on its way at every look. A copy that applied every hit twice, or lost one, stands where
  /// the other never stood.
  std::string DifferencesBeyondATurn(const Json& mine, const Json& theirs, const Json& mineBefore,
                                     const Json& theirsBefore, bool withHitPoints,
                                     bool withAnchors) const {
    std::string text = Differences(mine, theirs, withHitPoints, withAnchors);
    const auto isLate = [&](const Json& ahead, const Json& behind) {
      return !behind.IsNull() && Differences(ahead, behind, withHitPoints, withAnchors).empty();
    };
    if (!text.empty() && (isLate(mine, theirsBefore) || isLate(mineBefore, theirs))) return "";
    return text;
  }

  /// With nobody's hands on the boards, for `seconds` of play or until the match ends: the first
  /// difference between a board and its copy that lasted longer than `bound`, through every moment
  /// when both sides rested, with its wave. What one side decides reaches the other a round trip
  /// later, and a boss's attack or an anchor's flight takes a few seconds more; a copy that stays
  /// apart for longer has lost something.
  std::string LastingDisagreement(double seconds, double bound = 6) {
    Both("autoplay off");
    double agreedAt = 0;
    std::string last;
    Json mineBefore, theirsBefore;
    for (double played = 0; played < seconds; played += Turn) {
      Play(Turn);
      const Json alphaState = State(alpha), betaState = State(beta);
      const Json mine = alphaState["match"], theirs = betaState["match"];
      if (mine.IsNull() || theirs.IsNull() || HasEnded(alphaState) || HasEnded(betaState)) break;
      if (!mine.GetBool("stable") || !theirs.GetBool("stable")) continue;
      // Towers that hold and slow the enemies keep one under fire from wave to wave. A bullet in
      // flight changes no hit points, so they are compared at every look: a copy that lost a hit
      // stands apart for as long as its enemy lives.
      last = DifferencesBeyondATurn(mine, theirs, mineBefore, theirsBefore, true, true);
      mineBefore = mine;
      theirsBefore = theirs;
      if (mine.GetInt("wave") != theirs.GetInt("wave")) {
        last += Format("wave {0}, its copy {1}\n", mine.GetInt("wave"), theirs.GetInt("wave"));
      }
      if (last.empty()) {
        agreedAt = played;
      } else if (played - agreedAt > bound) {
        return Format("apart since {0} s of {1}, in wave {2}:\n{3}", agreedAt, played,
                      mine.GetInt("wave"), last);
      }
    }
    return "";
  }

  /// Stops both players' hands, and waits for a moment when both sides rest with nothing in
  /// flight. Gives what still differs between each board and its copy. With `quietHitPoints` the
  /// hit points are weighed apart from the rest, at every look, and only the way that a turn can
  /// leave them: one that stands where the deciding side never stood for longer than `bound` is a
  /// lost or doubled hit.
  std::string Disagreement(double patience = 30, double bound = 6) {
    Both("autoplay off");
    std::string last, hitPointsLast;
    bool isAgreed = false, isHitPointsAgreed = false;
    Json mineBefore, theirsBefore;
    int lateLooks = 0;
    // The looks at which the hit points were weighed, those of them at which a copy stood a turn
    // behind, how many such looks ran one after the other, and since when they stood apart.
    int hitPointsLooks = 0, hitPointsLooksLate = 0, hitPointsLateLooks = 0;
    double apartSince = -1;
    for (double played = 0; played < patience; played += Turn) {
      Play(Turn);
      const Json alphaState = State(alpha), betaState = State(beta);
      const Json mine = alphaState["match"], theirs = betaState["match"];
      // Once a goal has fallen each side ends the match at its own moment, and what either still
      // shows is no copy of the other.
      if (mine.IsNull() || theirs.IsNull() || HasEnded(alphaState) || HasEnded(betaState)) {
        return "a match has gone";
      }
      if (!mine.GetBool("stable") || !theirs.GetBool("stable")) continue;
      const auto differences = [&](bool withHitPoints, bool withAnchors) {
        return Differences(mine, theirs, withHitPoints, withAnchors);
      };
      last = differences(!quietHitPoints, true);
      // A copy a turn behind agrees once it has stood a turn behind at two looks running: one
      // that lost a hit may stand where the other stood at the look after, but not at the next.
      const bool isLate =
          DifferencesBeyondATurn(mine, theirs, mineBefore, theirsBefore, !quietHitPoints, true)
              .empty();
      lateLooks = !last.empty() && isLate ? lateLooks + 1 : 0;
      if (lateLooks >= 2) last = "";
      const Json mineLast = std::exchange(mineBefore, mine);
      const Json theirsLast = std::exchange(theirsBefore, theirs);
      isAgreed = isAgreed || last.empty();
      if (!quietHitPoints) {
        if (last.empty()) return last;
        continue;
      }
      // A bullet in flight changes no hit points: a hit lands on the side that decides it, and
      // the other takes it when the word arrives, in the same turn or, for Alpha's game, which
      // plays first in each turn, in the next. So the hit points must agree, or the follower's
      // copy stand where the decider's stood at the look before, at two looks running, and only
      // that way round: taken either way, a copy that lost a hit could pass as one behind
      // wherever two turns' hits come to the hit lost, as those of a tower that hits alike each
      // time do. Under towers that keep every enemy under fire a copy may stand a turn behind at
      // every look, and under load, or over a poor link, a word may take some turns more; one
      // that stays where the decider never stood for longer than `bound` has lost a hit, or
      // taken one twice. Each side runs its own copy of a lane anchor from its creation on, so
      // one that has just ended on the side that heard of it first, or that an enemy reached
      // there first, is no fault; the anchors have to agree at some moment, but not at this one.
      hitPointsLast = differences(true, false);
      ++hitPointsLooks;
      const bool isAlphaDeciding = mine.GetBool("master") && !theirs.GetBool("master");
      const bool isBetaDeciding = theirs.GetBool("master") && !mine.GetBool("master");
      const bool isHitPointsLate =
          !hitPointsLast.empty() && ((isBetaDeciding && !theirsLast.IsNull() &&
                                      Differences(mine, theirsLast, true, false).empty()) ||
                                     (isAlphaDeciding && !mineLast.IsNull() &&
                                      Differences(mineLast, theirs, true, false).empty()));
      hitPointsLooksLate += isHitPointsLate ? 1 : 0;
      hitPointsLateLooks = isHitPointsLate ? hitPointsLateLooks + 1 : 0;
      if (hitPointsLast.empty() || isHitPointsLate) {
        apartSince = -1;
      } else if (apartSince < 0) {
        apartSince = played;
      } else if (played - apartSince > bound) {
        return Format(
            "hit points apart since {0} s of {1}, at {2} of {3} looks a copy a turn "
            "behind:\n{4}",
            apartSince, played, hitPointsLooksLate, hitPointsLooks, hitPointsLast);
      }
      if (hitPointsLateLooks >= 2) hitPointsLast = "";
      if (hitPointsLast.empty()) {
        if (!isHitPointsAgreed && HasEnemies(mine)) ++hitPointsAgreements;
        isHitPointsAgreed = true;
      }
      if (isAgreed && isHitPointsAgreed) return "";
    }
    if (!isHitPointsAgreed && !hitPointsLast.empty()) {
      return Format(
          "{0}hit points agreed at none of {1} looks, at {2} of which a copy stood a "
          "turn behind\n",
          hitPointsLast, hitPointsLooks, hitPointsLooksLate);
    }
    if (isAgreed) return "";
    return last.empty() ? "the boards never rested" : last;
  }

  /// The player's best move, made on the first frame that their own board rests.
  void HurriedMove(Player& player) {
    constexpr double Frame = 1.0 / 60;
    const Player& other = &player == &alpha ? beta : alpha;
    for (int frames = 0; !State(player)["match"].GetBool("stable") && frames < 600; ++frames) {
      Both(Format("wait {0}", Frame));
    }
    player.client->Do("autoplay on\nwait 0.2\nautoplay off");
    other.client->Do("wait 0.2");
    KeepClockUp(0.2);
  }

  /// Once both sides have rested for a turn: what differs between the types and levels of the
  /// player's board and its copy on the other side.
  std::string WrongMirror(const Player& player) {
    const Player& other = &player == &alpha ? beta : alpha;
    Both("autoplay off");
    int restingTurns = 0;
    for (double played = 0; played < 30 && restingTurns < 2; played += Turn) {
      Play(Turn);
      const bool isResting =
          State(player)["match"].GetBool("stable") && State(other)["match"].GetBool("stable");
      restingTurns = isResting ? restingTurns + 1 : 0;
    }
    const auto blocks = [](const Json& board) {
      return Format("types {0}\nlevels {1}", board["types"].Dump(), board["levels"].Dump());
    };
    const std::string own = blocks(State(player)["match"]["boards"][Local]);
    const std::string copy = blocks(State(other)["match"]["boards"][Remote]);
    return own == copy ? "" : Format("{0}\nits copy:\n{1}", own, copy);
  }

  /// The matches of two people that the backend settled.
  std::vector<MatchRecord> Settled() {
    Backend::Database database(folder.Path() / "remote.db");
    std::vector<MatchRecord> matches;
    for (const Json& row : database.Run("SELECT id FROM matches")) {
      auto match = MatchRecord::Find(database, row.GetText("id"));
      if (match && !match->Settled.empty() && !match->IsAgainstAi) matches.push_back(*match);
    }
    return matches;
  }

  static std::string NameOf(const MatchRecord& match, std::string_view id) {
    return (match.Host.GetText("user_id") == id ? match.Host : match.Guest).GetText("nickname");
  }

  /// The backend knows of one match, which both have claimed and `loser` lost.
  void ExpectOneVersusLostBy(std::string_view loser) {
    const std::vector<MatchRecord> matches = Settled();
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_FALSE(matches[0].IsCoop);
    EXPECT_THAT(matches[0].Settled, testing::SizeIs(2));
    EXPECT_EQ(NameOf(matches[0], matches[0].LoserId), loser);
  }

  /// Both answer every alert until both play the match again, `eachTurn` called before every
  /// turn; `told` says more if they do not.
  void UntilBothPlayAgain(const std::string& told, const std::function<void()>& eachTurn = [] {}) {
    ASSERT_TRUE(PlayUntil(
        [&] {
          eachTurn();
          for (const Player* player : {&alpha, &beta}) AnswerAlerts(*player);
          return BothPlaying();
        },
        60))
        << State(alpha).Dump() << "\n"
        << State(beta).Dump() << told;
  }

  /// From a match that both play again to the one result that its play gives, the screens agreeing
  /// throughout: in versus through the boss, whose countdown each side keeps, Alpha alone moving,
  /// so that Beta loses; in co-op, where the roads must clear for a wave to end, with nobody's
  /// moves, whose goals then fall soonest.
  void PlayOutToItsOneResult(bool isCoOp) {
    watchScreens = true;
    EXPECT_EQ(Disagreement(), "");
    ASSERT_NO_FATAL_FAILURE(PlayToTheEnd(isCoOp ? nullptr : &alpha));
    ASSERT_NO_FATAL_FAILURE(ReturnHome());
    if (isCoOp) {
      ExpectOneCoOpResult();
    } else {
      ExpectOneVersusLostBy("Beta");
    }
  }

  /// What each game has told the backend of its match's state, oldest first.
  std::string StatusLogs() {
    Backend::Database database(folder.Path() / "remote.db");
    std::string lines;
    for (const Json& row :
         database.Run("SELECT player, client_time, message FROM client_logs ORDER BY id")) {
      lines += Format("{0} {1} {2}\n", row.GetText("player"), row["client_time"].Dump(),
                      row.GetText("message"));
    }
    return lines;
  }

  /// The player's matches as the backend records them, newest first: each the other player's name
  /// and the word for its ending that the match history shows.
  std::vector<std::string> HistoryRecorded(const Player& player) {
    Backend::Database database(folder.Path() / "remote.db");
    for (const Json& row : database.Run("SELECT id FROM players")) {
      const Backend::Player account(
          row.GetText("id"),
          database.Document("SELECT document FROM players WHERE id = ?", {row["id"]}));
      if (account.Profile().GetText("nickname") != player.name) continue;
      std::vector<std::string> rows;
      for (const Json& history : account.Match()["histories"].Items()) {
        const std::string result = history.GetText("match_result");
        const std::string word = history.GetText("match_type") == "coop"
                                     ? Format("Wave {0}", history.GetInt("max_wave"))
                                 : result == "win"  ? "Win"
                                 : result == "draw" ? "Draw"
                                                    : "Defeat";
        rows.push_back(history.GetText("op_nickname") + " " + word);
      }
      return rows;
    }
    return {};
  }

  /// The rows of the player's match history, from the top, as its settings popup shows them once
  /// it has been open for a while; then the popup is closed again.
  static std::vector<std::string> HistoryShown(const Player& player) {
    // First the alerts that the lobby shows, as the player answers them, and the offer that a
    // defeat's arrival may make of a box, which the player turns down. The offer comes only once
    // the notice before it has closed, so home is clear once nothing has shown for a while.
    constexpr int ClearTurns = 4;
    for (int turn = 0, clear = 0; turn < 30 && clear < ClearTurns; ++turn) {
      AnswerAlerts(player);
      PressOk(player, "PopupServiceShutDown");
      const Json popups = Screen(player)["popups"];
      if (popups.Count() > 0 && popups[popups.Count() - 1].AsString() == "PopupRoyalGoods") {
        player.client->Do("back");
      }
      clear = popups.Count() == 0 ? clear + 1 : 0;
      player.client->Do("wait 0.5");
    }
    player.client->Do(
        "tap btnSetting\nuntil PopupSetting 10\nwait 0.5\ntap btnTabMatchHistory\nwait 3");
    // A row's title stands level with its name.
    std::map<int, std::string> titles, names;
    const Json tree = player.client->Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      const std::string path = node.GetText("path");
      if (path.find("tabMatchHistory/") == std::string::npos) continue;
      const int middle = node["rect"][1].AsInt() + node["rect"][3].AsInt() / 2;
      if (path.ends_with("/txtTitle")) titles[middle] = node.GetText("text");
      if (path.ends_with("/txtNickname")) names[middle] = node.GetText("text");
    }
    player.client->Do("tap PopupSetting/btnClose\nwait 1");
    std::vector<std::string> rows;
    for (const auto& [middle, name] : names) rows.push_back(name + " " + titles[middle]);
    return rows;
  }

  /// Each player's match history shows what the backend recorded of their matches, row for row.
  void ExpectHistoriesAsRecorded() {
    for (const Player* player : {&alpha, &beta}) {
      const std::vector<std::string> recorded = HistoryRecorded(*player);
      EXPECT_THAT(recorded, testing::Not(testing::IsEmpty())) << player->name;
      EXPECT_EQ(HistoryShown(*player), recorded) << player->name;
    }
  }

  /// The backend knows of one co-op match, which both have claimed.
  void ExpectOneCoOpResult() {
    const std::vector<MatchRecord> matches = Settled();
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_TRUE(matches[0].IsCoop);
    EXPECT_THAT(matches[0].Settled, testing::SizeIs(2));
  }

  /// Plays rounds of moves by `player`, or of nobody's, checking the copies after each, until a
  /// side has ended.
  void PlayToTheEnd(Player* player) {
    PlayToTheEnd(player ? std::vector{player} : std::vector<Player*>{});
  }

  /// The same, with `players[i]` moving in round i, and the last of them in every round after;
  /// nobody in the rounds of a null. A copy that has come apart is a failure, and the match is
  /// played on all the same, so that what follows checks that it still ends in one result that
  /// both sides and the backend agree on: stopped there, it was left unplayed, and a parted copy
  /// read as a match that never ended.
  void PlayToTheEnd(const std::vector<Player*>& players) {
    for (size_t round = 0; Status(alpha) == "InGamePlaying"; ++round) {
      ASSERT_LT(round, 60u) << "The match does not end";
      Player* mover = players.empty() ? nullptr : players[std::min(round, players.size() - 1)];
      mover ? MoveAtRest(*mover, 5) : Play(5);
      const std::string disagreement = Disagreement(30);
      if (disagreement != "a match has gone") {
        EXPECT_EQ(disagreement, "") << "round " << round << Trail();
      }
    }
  }

  /// From the result to the home screen, for both, as a player leaves it: a quick match's result
  /// closes with OK, one between friends at a touch once the lobby is ready.
  void ReturnHome() {
    ASSERT_TRUE(
        PlayUntil([&] { return Status(alpha) == "InGameEnd" && Status(beta) == "InGameEnd"; }, 20));
    ASSERT_TRUE(PlayUntil(
        [&] {
          for (const Player* player : {&alpha, &beta}) {
            if (Status(*player) == "Lobby") continue;
            PressOk(*player, "PopupDefenceEnd");
            Press(*player, "PopupDefenceEnd", "btnScreenTouch");
          }
          return Status(alpha) == "Lobby" && Status(beta) == "Lobby";
        },
        60))
        << State(alpha).Dump() << "\n"
        << State(beta).Dump();
  }

  void ExpectNoErrors() {
    for (const Player* player : {&alpha, &beta}) {
      EXPECT_EQ(State(*player).GetInt("errors"), 0) << player->client->Log();
    }
  }

  /// Starts the killed player's client again on its profile, and plays until its boot is over. A
  /// game that finds its match unclaimed is back in it before its boot ends, so what the other is
  /// shown of the return comes and goes within this: `eachTurn` is there to watch for it.
  void Relaunch(Player& player, double bootSeconds = 60) {
    player.logRead = 0;
    player.client->Restart();
    ASSERT_TRUE(PlayUntil(
        [&] {
          AnswerLinkBreak(player);
          return Status(player) != "Boot";
        },
        bootSeconds))
        << State(player).Dump() << player.client->Log();
  }

  /// Until the returning player is back in the match, with nothing over it: what a restart
  /// opens waits until the player is home.
  void AwaitRejoin(Player& player) {
    Play(2);
    ASSERT_TRUE(PlayUntil(
        [&] {
          PressOk(player, "PopupServiceShutDown");
          AnswerLinkBreak(player);
          const Json state = State(player);
          return state.GetText("status") == "InGamePlaying" && state["popups"].Count() == 0 &&
                 !state["match"].IsNull();
        },
        60))
        << State(player).Dump() << player.client->Log() << "The backend's log ends:\n"
        << EndOf(backend->Log());
    Play(1);
  }

  static int Wave(const Player& player) { return State(player)["match"].GetInt("wave", -1); }

  /// Of either board, as Alpha sees them.
  int HighestEnemyId() const {
    const Json boards = State(alpha)["match"]["boards"];
    int highest = 0;
    for (const Json& board : boards.Items()) {
      for (const Json& enemy : board["enemies"].Items()) {
        highest = std::max(highest, enemy.GetInt("id"));
      }
    }
    return highest;
  }

  /// OK to the alert that the player sees, as they would press it: one that waits its turn, or
  /// that something covers, is left for later.
  static void AnswerAlerts(const Player& player) { PressOk(player, "PopupAlert"); }

  /// Plays, both players answering every alert as a player does and `eachTurn` run after each
  /// turn, until one of `returners` has rebuilt the match from the other's snapshot since its log
  /// stood at `logFrom` (or, where `orBegun` is given, has logged it: begun the match from its own
  /// start) and both play it.
  testing::AssertionResult UntilRebuiltAndBothPlay(
      const std::vector<std::pair<const Player*, size_t>>& returners,
      const std::function<void()>& eachTurn = {}, std::string_view orBegun = {}) {
    const auto hasRebuilt = [&] {
      return std::ranges::any_of(returners, [&](const auto& returner) {
        const std::string& log = returner.first->client->Log();
        return log.find("[WaveSystem] Rejoin =>", returner.second) != std::string::npos ||
               (!orBegun.empty() && log.find(orBegun, returner.second) != std::string::npos);
      });
    };
    const bool done = PlayUntil(
        [&] {
          for (const Player* player : {&alpha, &beta}) AnswerAlerts(*player);
          if (eachTurn) eachTurn();
          return hasRebuilt() && BothPlaying();
        },
        60);
    if (done) return testing::AssertionSuccess();
    return testing::AssertionFailure() << State(alpha).Dump() << "\n"
                                       << State(beta).Dump() << "\n"
                                       << alpha.client->Log() << "\n"
                                       << beta.client->Log() << "\n"
                                       << StatusLogs();
  }

  /// Where the link loses datagrams, OK to the alert of a link that broke, as the player presses
  /// it to go back to the match. A returner's way back is made of fresh links, one for each
  /// attempt that the service turns away while it still holds the old link, in a match that stands
  /// paused and sends little. A link that has yet to time a round trip sends a packet again half
  /// a second after it, then one and two seconds after that, and the next is due past the link's
  /// time-out: four sends lost, or their acknowledgements, break the link. That is rare on a link
  /// that loses 5 % each way, but it comes, and the game tells of it with an alert that waits for
  /// the player. On a clean link such an alert is a fault, and is left for the test to see.
  void AnswerLinkBreak(const Player& player) {
    if (loss == 0) return;
    const std::string alert = AlertText(player);
    if (alert.find("The connection was lost.") == std::string::npos &&
        alert.find("Can't reach the network.") == std::string::npos)
      return;
    ++linkBreaksAnswered;
    AnswerAlerts(player);
  }

  /// OK to `popup` if it is on top, once it takes the press.
  static void PressOk(const Player& player, std::string_view popup) {
    Press(player, popup, "btnOk");
  }

  /// `button` of `popup` if the popup is on top, once it takes the press.
  static void Press(const Player& player, std::string_view popup, std::string_view button) {
    const Json popups = Screen(player)["popups"];
    if (popups.Count() == 0 || popups[popups.Count() - 1].AsString() != popup) return;
    const Json tree = player.client->Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      const std::string path = node.GetText("path");
      if (path.find(Format("{0}/", popup)) != std::string::npos &&
          path.ends_with(Format("/{0}", button)) && node.GetBool("tappable") &&
          !node.GetBool("covered")) {
        player.client->Do(Format("tap {0}/{1}", popup, button));
        return;
      }
    }
  }

  /// The texts of the alert on top, if one is.
  static std::string AlertText(const Player& player) {
    const Json popups = Screen(player)["popups"];
    if (popups.Count() == 0 || popups[popups.Count() - 1].AsString() != "PopupAlert") return "";
    std::string text;
    const Json tree = player.client->Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      if (node.GetText("path").find("PopupAlert/") != std::string::npos) {
        text += node.GetText("text") + "|";
      }
    }
    return text;
  }

  /// A session of the player's account, as another device of theirs signs in.
  std::string SignInElsewhere(const Player& player) {
    Json signIn;
    {
      BackendDoor door(folder.Path() / "remote.db");
      signIn = door.SignIn(player.name);
    }
    return PostToBackend("/user/init/v2", signIn)["user_init"].GetText("token");
  }

  /// Another device of the player's account, signed in as `token`, makes a versus and turns it
  /// into one against the computer, as a player who searched there would.
  void PlayTheComputerElsewhere(const std::string& token) {
    const std::string match =
        PostToBackend("/match/create/v2", Json::Object({{"token", token}, {"match_type", "pvp"}}))
            .GetText("match_id");
    PostToBackend("/match/ai",
                  Json::Object({{"token", token}, {"match_id", match}, {"match_type", "pvp"}}));
  }

  /// Asks the backend over HTTP, as a game does, and expects it to agree.
  Json PostToBackend(std::string_view path, const Json& body) {
    const auto answer =
        httplib::Client(backend->Url).Post(std::string(path), body.Dump(), "application/json");
    EXPECT_TRUE(answer && answer->status == 200) << path << (answer ? answer->body : "");
    return answer ? Json::Parse(answer->body) : Json();
  }

  /// Each player has won a match against the computer, so that a win now is the second of a
  /// streak, which pays a bonus.
  void ComeWithAWin() {
    {
      BackendDoor door(folder.Path() / "remote.db");
      for (const Player* player : {&alpha, &beta}) WinAgainstTheComputer(door, *player);
    }
    for (Player* player : {&alpha, &beta}) {
      player->client->Restart();
      CloseGreetings(*player->client);
    }
  }

  /// The master plays on alone until its screen ends the match, the other's goal having fallen.
  void WinWhileTheLoserStandsStill(Player& winner) {
    for (size_t round = 0; !HasLowGoal(State(winner)); ++round) {
      ASSERT_LT(round, 600u) << "The match does not end";
      MoveAtRest(winner, 1);
    }
    for (int turn = 0; Status(winner) == "InGamePlaying"; ++turn) {
      ASSERT_LT(turn, 4000);
      winner.client->Do(Format("wait {0}", Turn));
    }
  }

  /// Who won a versus of two players who each came with a win, and the winner's trophies before.
  struct StoodStillWin {
    Player& Winner;
    Player& Loser;
    std::string TrophiesBefore;
  };

  /// Both come with a win to a versus, which the master wins while the loser stands still.
  StoodStillWin WinAVersusWhileTheLoserStandsStill() {
    Open({}, RandomDeck(1), RandomDeck(2));
    ComeWithAWin();
    const std::map<const Player*, std::string> before = {{&alpha, TopBar(alpha).second},
                                                         {&beta, TopBar(beta).second}};
    StartQuickMatch("btnStartPvPMode");
    Player& winner = IsMaster(alpha) ? alpha : beta;
    WinWhileTheLoserStandsStill(winner);
    return {winner, &winner == &alpha ? beta : alpha, before.at(&winner)};
  }

  /// The win was settled once, as the second of a streak, and the winner's lobby shows what it
  /// paid, which is given.
  int64_t ExpectTheLobbyToShowThePay(const StoodStillWin& won) {
    ExpectOneVersusLostBy(won.Loser.name);
    BackendDoor door(folder.Path() / "remote.db");
    const Json match = door.Post("/match/histories",
                                 Json::Object({{"token", door.LogIn(won.Winner.name)}}))["match"];
    EXPECT_EQ(match["statistics"]["pvp"].GetInt("current_win_streak"), 2);
    const int64_t paid = TrophiesWonOver(match, won.Loser);
    EXPECT_EQ(ToInt(TopBar(won.Winner).second) - ToInt(won.TrophiesBefore), paid);
    return paid;
  }

  /// The trophies that the winner's record of its match against the other player gained. The
  /// history lists matches by when they began on the backend's clock, which the door that played
  /// the wins against the computer moved on apart from the backend's own, so the match is found
  /// by its opponent.
  static int64_t TrophiesWonOver(const Json& match, const Player& loser) {
    for (const Json& history : match["histories"].Items()) {
      if (history.GetText("op_nickname") == loser.name) return history.GetLong("trophy_gain");
    }
    ADD_FAILURE() << "No match against " << loser.name << " is recorded";
    return 0;
  }

  /// The versus result showed the second step of the streak and what the win then paid.
  void ExpectTheResultToShowThePay(const Player& winner,
                                   const std::map<std::string, std::string>& result) {
    BackendDoor door(folder.Path() / "remote.db");
    const Json match =
        door.Post("/match/histories", Json::Object({{"token", door.LogIn(winner.name)}}))["match"];
    EXPECT_EQ(match["statistics"]["pvp"].GetInt("current_win_streak"), 2);
    EXPECT_EQ(result.at("txtStreakCount"), "2");
    EXPECT_EQ(result.at("txtTrophyTotal"),
              Format("+{0}", TrophiesWonOver(match, &winner == &alpha ? beta : alpha)));
  }

  /// A versus match against the computer, won as soon as a win can come.
  static void WinAgainstTheComputer(BackendDoor& door, const Player& player) {
    const std::string token = door.LogIn(player.name);
    const std::string id =
        door.Post("/match/create/v2", Json::Object({{"token", token}, {"match_type", "pvp"}}))
            .GetText("match_id");
    door.Post("/match/ai",
              Json::Object({{"token", token}, {"match_id", id}, {"match_type", "pvp"}}));
    door.Post("/test/clock", Json::Object({{"seconds", 60}}));
    door.Post(
        "/match/claim/pvp",
        Json::Object(
            {{"token", token}, {"match_id", id}, {"match_result", "win"}, {"boss_killed", 0}}));
  }

  /// The texts of the versus result's reward and streak, by name: empty for one not shown.
  static std::map<std::string, std::string> ResultFigures(const Player& player) {
    std::map<std::string, std::string> figures = {
        {"txtStreakCount", ""}, {"txtTrophyTotal", ""}, {"txtGoldTotal", ""}};
    const Json tree = player.client->Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      const std::string path = node.GetText("path");
      if (path.find("PopupDefenceEnd/userItem/objWinningStreakInfo/") == std::string::npos)
        continue;
      figures[path.substr(path.rfind('/') + 1)] = node.GetText("text");
    }
    return figures;
  }

  /// The texts whose path holds `under` on the player's screen, by the last part of their path,
  /// once `settle` seconds have let their count-ups end.
  std::map<std::string, std::string> TextsUnder(const Player& player, std::string_view under,
                                                double settle) {
    Play(settle);
    std::map<std::string, std::string> texts;
    const Json tree = player.client->Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      const std::string path = node.GetText("path");
      if (path.find(under) != std::string::npos) {
        texts[path.substr(path.rfind('/') + 1)] = node.GetText("text");
      }
    }
    return texts;
  }

  /// The figures of the lobby's top bar: gold, then trophies, as they read once their count-up is
  /// over.
  std::pair<std::string, std::string> TopBar(const Player& player) {
    std::map<std::string, std::string> texts = TextsUnder(player, "lobbyTopUi", 3);
    return {texts["txtGold"], texts["txtExp"]};
  }

  /// The player's account as the backend keeps it.
  Backend::Player AccountOf(const Player& player) const {
    return AccountNamed(folder.Path() / "remote.db", player.name);
  }

  int64_t KeysHeld(const Player& player) const {
    return AccountOf(player).Currency().GetLong("coop_key");
  }

  int64_t TicketsHeld(const Player& player) const {
    return AccountOf(player).CoopTicket().GetLong("count");
  }

  /// The keys that the co-op result says its claim paid.
  std::string ShownKeys(const Player& player) {
    return TextsUnder(player, "PopupDefenceEnd/", 0)["txtCoOpKeys"];
  }

  /// The keys and co-op tickets that the lobby shows, once its deliveries have landed.
  std::pair<int64_t, int64_t> LobbyKeysAndTickets(const Player& player) {
    std::map<std::string, std::string> texts = TextsUnder(player, "LobbyMain", 4);
    return {ToInt(Split(texts["txtCoOpKey"], '/').front()),
            ToInt(Split(texts["txtBtnStartCoOpPlayCount"], '/').front())};
  }

  /// The lobby's gold and trophies, against the account that the backend holds.
  void ExpectTheTopBarAsHeld(const Player& player) {
    BackendDoor door(folder.Path() / "remote.db");
    const Json currency =
        door.Post("/attr/currency", Json::Object({{"token", door.LogIn(player.name)}}))["currency"];
    const auto [gold, trophies] = TopBar(player);
    EXPECT_EQ(std::pair(ToInt(gold), ToInt(trophies)),
              std::pair(currency.GetInt("gold"), currency.GetInt("trophy")))
        << player.name;
  }

  /// Both in the match and playing, with no popup between them and it.
  bool BothPlaying() const {
    for (const Player* player : {&alpha, &beta}) {
      const Json state = State(*player);
      if (state.GetText("status") != "InGamePlaying" || state["match"].IsNull() ||
          state["popups"].Count() > 0) {
        return false;
      }
    }
    return true;
  }

  /// Plays for `seconds` of the real clock, as both players press OK to whatever alert they see,
  /// and calls `eachTurn` after every turn. The links time out on the real clock, so the games are
  /// held to it: a headless game with no request out runs as fast as it can, and would otherwise
  /// see a minute go by in a few seconds.
  void PlayOnTheRealClock(double seconds, const std::function<void()>& eachTurn = [] {}) {
    OnTheRealClock(seconds, [&] { PlayATurnAnsweringAlerts(eachTurn); });
  }

  /// `PlayOnTheRealClock` until `isDone`, asked after each turn with the real seconds passed; then
  /// the rest of the game's `seconds` at the games' own pace. What waits on the real clock, a link
  /// that times out, is over once `isDone` has seen it, and the games play as long as they would
  /// have.
  void PlayOnTheRealClockUntil(double seconds, const std::function<bool(double)>& isDone,
                               const std::function<void()>& eachTurn) {
    double played = OnTheRealClock(seconds, [&] { PlayATurnAnsweringAlerts(eachTurn); }, isDone);
    for (; played < seconds - 1e-6; played += Turn) PlayATurnAnsweringAlerts(eachTurn);
  }

  void PlayATurnAnsweringAlerts(const std::function<void()>& eachTurn) {
    Play(Turn);
    for (const Player* player : {&alpha, &beta}) {
      if (!player->isAway) AnswerAlerts(*player);
    }
    eachTurn();
  }

  /// Calls `turn`, which plays a turn, until `seconds` of the real clock have passed, never ahead
  /// of it, or until `isDone` after a turn, given the real seconds passed. Gives the game seconds
  /// of the turns played.
  static double OnTheRealClock(double seconds, const std::function<void()>& turn,
                               const std::function<bool(double)>& isDone = {}) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto elapsed = [&] {
      return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double played = 0;
    while (elapsed() < seconds) {
      if (played > elapsed())
        std::this_thread::sleep_for(std::chrono::duration<double>(played - elapsed()));
      turn();
      played += Turn;
      if (isDone && isDone(elapsed())) break;
    }
    return played;
  }

  /// The master's game, or the other's, stands still a couple of moves into play until its link
  /// has broken, while the other plays on: the one away, and the one who stays.
  std::pair<Player*, Player*> HangEarly(bool isMasterAway) {
    Player& away = IsMaster(alpha) == isMasterAway ? alpha : beta;
    Player& stays = &away == &alpha ? beta : alpha;
    MoveAtRest(away, 2);
    away.client->Freeze();
    away.isAway = true;
    // Its link breaks before the match ends, on the real clock.
    PlayOnTheRealClock(2 * RoomLinkTimeoutMs / 1000.0);
    return {&away, &stays};
  }

  /// Drops all room traffic for `seconds`.
  void CutTheRoomService(double seconds) {
    for (const Player* player : {&alpha, &beta}) player->link->SetDown(true);
    PlayOnTheRealClock(seconds);
    for (const Player* player : {&alpha, &beta}) player->link->SetDown(false);
  }

  /// Played since the backend's clock was last moved on.
  double unclockedSeconds = 0;
  /// The game time that both have played.
  double clock = 0;
  /// One board's owner and its copy, for `WatchCopies`.
  struct CopyWatch {
    /// What the owner has shown over the last round trip, from when, on `clock`.
    std::deque<std::pair<double, int>> shown;
    /// Anchors on one road of each board and not on its copy's, by id, since when.
    std::map<int, double> anchorsApart[2];
  };
  /// While set, `Play` checks each board's copy against its owner after every turn.
  bool watchCopies = false;
  /// The round trip of the slowest link.
  double copyWindow = Turn;
  /// `WatchCopies` looks from then on.
  double watchFrom = 0;
  /// The longest that an anchor takes to reach its place.
  static constexpr double FlightSeconds = 2;
  CopyWatch copies[2];
  int copyChecks = 0;
  std::vector<std::string> copiesApart;
  std::set<std::string> anchorsApart;
  std::set<int> anchorsSeen;
  /// How long the room service keeps a match whose players all dropped out; 0 for its own time.
  double roomWait = 0;
  /// Sorted, when dealt.
  std::optional<std::pair<std::vector<int>, std::vector<int>>> decks;
  bool quietHitPoints = false;
  /// Each board and its copy are compared on their points alone.
  bool pointsOnly = false;
  /// Or on all but their points.
  bool comparesPoints = true;
  /// Agreements that took in the hit points of enemies on the road.
  int hitPointsAgreements = 0;
  const Testing::TemporaryFolder folder;
  std::optional<BackendProcess> backend;
  /// Both games draw the same randomness, as two that drew their waits alike.
  bool drawAlike = false;
  /// Each player reaches the room service through a link of its own that can be cut.
  bool throughProxy = false;
  /// The share of datagrams that the proxy loses.
  double loss = 0;
  /// Alerts of a broken link that `AnswerLinkBreak` answered.
  int linkBreaksAnswered = 0;
  /// Flags of one player's game alone, by name.
  std::map<std::string, std::vector<std::string>> ownFlags;
  /// While set, `Play` keeps the longest span during which the screens showed different waves, and
  /// the fewest points shown.
  bool watchScreens = false;
  double waveGap = 0, longestWaveGap = 0;
  std::string waveGapSeen;
  /// The wave that both screens showed last, and how often that has changed.
  int sharedWave = -1, sharedWaveTurns = 0;
  int fewestPoints = std::numeric_limits<int>::max();
  bool isCoOp = false;
  /// Which of the two holds a quick match when it starts, if the test says (`JoinTheRoomOf`). The
  /// one that holds it plays on the second seed, which draws the longer wait in its room.
  std::optional<bool> alphaHoldsTheMatch;
  /// Called by `Play` after every turn, when set.
  std::function<void()> eachTurn;
  /// While set, `Play` notes what each game shows after every turn (`TraceTurn`), which `Trail`
  /// gives for a failure.
  bool tracesTurns = false;
  /// By the key of what changed, each line of `Trail`, oldest first.
  std::vector<std::pair<std::string, std::string>> trail;
  std::map<std::string, std::string> trailLast;
  Player alpha{"Alpha"}, beta{"Beta"};
};

TEST_F(TwoPlayerMatch, AVersusMatchOfRandomDecksStaysMirroredAndEndsInOneWinAndOneLoss) {
  Open({}, RandomDeck(1), RandomDeck(2));
  StartQuickMatch("btnStartPvPMode");
  // Each buys two shuffles at rest, each of which the other's copy pays for from its own count of
  // the board and makes.
  const Json start = State(alpha)["match"]["boards"][Local];
  const int price = start.GetInt("shuffle_price"), delta = start.GetInt("shuffle_price_delta");
  for (Player* player : {&alpha, &beta, &alpha, &beta}) {
    player->client->Do("tap btnShuffle[0]");
    ASSERT_EQ(Disagreement(), "");
  }
  for (const auto& [player, other] : {std::pair(&alpha, &beta), std::pair(&beta, &alpha)}) {
    EXPECT_EQ(State(*player)["match"]["boards"][Local].GetInt("shuffle_price"), price + 2 * delta);
    EXPECT_EQ(State(*other)["match"]["boards"][Remote].GetInt("purse_shuffle_price"),
              price + 2 * delta);
  }
  // Beta does nothing, and so loses.
  PlayToTheEnd(&alpha);
  ReturnHome();

  ExpectOneVersusLostBy("Beta");
  ExpectHistoriesAsRecorded();
  ExpectNoErrors();
}

class TwoPlayerMatchOfEitherClaimFirst : public TwoPlayerMatch,
                                         public testing::WithParamInterface<bool> {};

TEST_P(TwoPlayerMatchOfEitherClaimFirst, TheWinnersResultAndLobbyShowWhatTheWinPays) {
  // The winner, the master, ends the match by its own word that the other's goal fell; the loser
  // bears that out by its "lose" when it hears it. Either claim may reach the backend first.
  const bool isWinnerFirst = GetParam();
  Open({}, RandomDeck(1), RandomDeck(2));
  ComeWithAWin();
  const std::map<const Player*, std::pair<std::string, std::string>> before = {
      {&alpha, TopBar(alpha)}, {&beta, TopBar(beta)}};
  StartQuickMatch("btnStartPvPMode");
  Player& winner = IsMaster(alpha) ? alpha : beta;
  Player& loser = &winner == &alpha ? beta : alpha;
  ASSERT_TRUE(IsMaster(winner));
  const auto [gold, trophies] = before.at(&winner);
  if (isWinnerFirst) {
    // The loser does nothing, and stands still once its goal is about to fall, until the winner's
    // claim is answered.
    WinWhileTheLoserStandsStill(winner);
    OnTheRealClock(0.5, [&] { winner.client->Do(Format("wait {0}", Turn)); });
  } else {
    PlayToTheEnd(&winner);
  }
  ASSERT_TRUE(
      PlayUntil([&] { return Status(alpha) == "InGameEnd" && Status(beta) == "InGameEnd"; }, 20));
  Both("until PopupDefenceEnd/btnOk 30");
  const std::map<std::string, std::string> result = ResultFigures(winner);
  ReturnHome();
  ExpectOneVersusLostBy(loser.name);
  ExpectTheResultToShowThePay(winner, result);
  // The win pays gold and trophies, which the lobby shows without a restart.
  const auto shown = TopBar(winner);
  EXPECT_EQ(ToInt(shown.first) - ToInt(gold), ToInt(result.at("txtGoldTotal")));
  EXPECT_EQ(ToInt(shown.second) - ToInt(trophies), ToInt(result.at("txtTrophyTotal")));
}

INSTANTIATE_TEST_SUITE_P(, TwoPlayerMatchOfEitherClaimFirst, testing::Bool());

// The backend stands still, as a process stopped dead does, from the moment the winner's screen
// ends the match until well after a link would have broken: both claims go out to a backend that
// does not answer. Once it is back, the win is paid once, both results show what the backend made
// of the match, and both players go home with no alert on the way.
TEST_F(TwoPlayerMatch, AVersusClaimedWhileTheBackendStandsStillIsPaidOnceAndShownAsPaid) {
  // The loser stands still, so that the winner's claim waits for its word when the backend stops.
  const StoodStillWin won = WinAVersusWhileTheLoserStandsStill();
  backend->Freeze();
  // Its clock, which runs on the real one, is not asked to move on while it stands.
  OnTheRealClock(12, [&] { Both(Format("wait {0}", Turn)); });
  // Both results wait for their claims.
  for (const Player* player : {&alpha, &beta}) {
    EXPECT_EQ(Status(*player), "InGameEnd") << player->name;
    EXPECT_EQ(ResultFigures(*player).at("txtTrophyTotal"), "") << player->name;
  }
  backend->Thaw();
  std::set<std::string> alerts;
  const auto noteAlerts = [&] {
    for (const Player* player : {&alpha, &beta}) {
      if (const std::string alert = AlertText(*player); !alert.empty()) alerts.insert(alert);
    }
  };
  ASSERT_TRUE(PlayUntil([&] { return noteAlerts(), Status(won.Winner) == "InGameEnd"; }, 10));
  Both("until PopupDefenceEnd/btnOk 60");
  const std::string shownOnResult = ResultFigures(won.Winner).at("txtTrophyTotal");
  ReturnHome();
  // A win whose claim was answered before the loser's word shows no figure until it is settled,
  // and the lobby, which asks again now and then, shows the pay once it is paid.
  PlayLooking(16, noteAlerts);
  EXPECT_THAT(alerts, testing::IsEmpty());
  const int64_t paid = ExpectTheLobbyToShowThePay(won);
  EXPECT_GT(paid, 0);
  // Nothing while the claim waits, or the pay once it is known: never a figure not paid.
  EXPECT_THAT(shownOnResult, testing::AnyOf("", Format("+{0}", paid)));
}

// The same for a co-op match, which nobody's moves end soonest: the backend stands still from the
// moment the master's screen ends the match until well after a link would have broken, so that
// both claims go out to a backend that does not answer. Once it is back, each claim is paid once,
// each result shows the keys that its claim paid, each lobby the keys and tickets that the backend
// holds, and nobody sees an alert on the way home.
TEST_F(TwoPlayerMatch, ACoOpClaimedWhileTheBackendStandsStillIsPaidOnceAndShownAsPaid) {
  Open({}, EarningDeck, OtherEarningDeck);
  const std::map<const Player*, int64_t> keysBefore = {{&alpha, KeysHeld(alpha)},
                                                       {&beta, KeysHeld(beta)}};
  StartQuickMatch("btnStartCoOpMode");
  const std::map<const Player*, int64_t> ticketsAfterTheStart = {{&alpha, TicketsHeld(alpha)},
                                                                 {&beta, TicketsHeld(beta)}};
  // The goal has a heart, which the first enemy to reach it takes. The backend stands still as
  // soon as that has ended the match on both screens, a frame before their claims go out.
  Player& master = IsMaster(alpha) ? alpha : beta;
  for (int turn = 0; SecondsToTheGoal(State(master)) > 2 * Turn; ++turn) {
    ASSERT_LT(turn, 4 * 600) << "No enemy reaches the goal";
    Play(Turn);
  }
  constexpr double Frame = 1.0 / 60;
  for (int frame = 0; Status(master) != "InGameEnd"; ++frame) {
    ASSERT_LT(frame, 600) << "The match does not end";
    Both(Format("wait {0}", Frame));
  }
  // The other's frame takes in the word, if it came after the master's.
  Player& other = &master == &alpha ? beta : alpha;
  if (Status(other) != "InGameEnd") other.client->Do(Format("wait {0}", Frame));
  backend->Freeze();
  OnTheRealClock(12, [&] { Both(Format("wait {0}", Turn)); });
  std::set<std::string> alerts;
  const auto noteAlerts = [&] {
    for (const Player* player : {&alpha, &beta}) {
      if (const std::string alert = AlertText(*player); !alert.empty()) alerts.insert(alert);
    }
  };
  // Both results wait for their claims, of which the backend has paid nothing yet.
  for (const Player* player : {&alpha, &beta}) {
    EXPECT_EQ(KeysHeld(*player), keysBefore.at(player)) << player->name;
    EXPECT_EQ(Status(*player), "InGameEnd") << player->name;
    EXPECT_EQ(Screen(*player)["popups"].Dump().find("PopupDefenceEnd"), std::string::npos)
        << player->name;
  }
  backend->Thaw();
  ASSERT_TRUE(PlayUntil(
      [&] {
        noteAlerts();
        for (const Player* player : {&alpha, &beta}) AnswerAlerts(*player);
        for (const Player* player : {&alpha, &beta}) {
          if (Screen(*player)["popups"].Dump().find("PopupDefenceEnd") == std::string::npos)
            return false;
        }
        return true;
      },
      30));
  Both("until PopupDefenceEnd/btnOk 60\nwait 1");
  for (const Player* player : {&alpha, &beta}) {
    const int64_t paid = KeysHeld(*player) - keysBefore.at(player);
    EXPECT_GT(paid, 0) << player->name;
    EXPECT_EQ(ShownKeys(*player), Format("Co-op Key x{0}", paid)) << player->name;
  }
  ReturnHome();
  PlayLooking(16, noteAlerts);
  EXPECT_THAT(alerts, testing::IsEmpty());
  ExpectOneCoOpResult();
  for (const Player* player : {&alpha, &beta}) {
    EXPECT_EQ(TicketsHeld(*player), ticketsAfterTheStart.at(player)) << player->name;
    EXPECT_EQ(LobbyKeysAndTickets(*player), std::pair(KeysHeld(*player), TicketsHeld(*player)))
        << player->name;
  }
}

TEST_F(TwoPlayerMatch, TheWinnersResultWaitsForItsClaimToBeSettledAndThenShowsThePay) {
  // The loser stands still, so its "lose" comes only after the winner's claim has waited the
  // most that it waits for it: the claim is answered with the account as it stands, which holds
  // no pay yet, and the result shows no figure until the record of the match comes. It once
  // showed "+0" for the win that the loser's word then paid.
  const StoodStillWin won = WinAVersusWhileTheLoserStandsStill();
  won.Winner.client->Do("until PopupDefenceEnd/btnOk 60");
  // The loser's game goes on and its word settles the win, which the result then shows.
  ASSERT_TRUE(
      PlayUntil([&] { return !ResultFigures(won.Winner).at("txtTrophyTotal").empty(); }, 30));
  won.Winner.client->Do("wait 2");
  ExpectTheResultToShowThePay(won.Winner, ResultFigures(won.Winner));
  ReturnHome();
  ExpectTheLobbyToShowThePay(won);
  for (const Player* player : {&alpha, &beta}) ExpectTheTopBarAsHeld(*player);
}

TEST_F(TwoPlayerMatch, EachBoardsPointsStayItsCopysThroughAVersusMatchWithBothPlayersMoving) {
  // Kills, bonuses, moves and their prices reach both copies of each board: at every rest the
  // points agree, from the first wave to the end. Both build up their boards through the first
  // boss; then Beta stops, and loses.
  pointsOnly = true;
  Open({}, RandomDeck(7), RandomDeck(8));
  StartQuickMatch("btnStartPvPMode");
  PlayToTheEnd({&alpha, &beta, &alpha, &beta, &alpha, &beta, &alpha});
  ReturnHome();
  ExpectNoErrors();
}

TEST_F(TwoPlayerMatch, EachBoardsPointsAndWavesStayItsCopysThroughACoOpMatchWithBothMoving) {
  // Both build up their boards; then neither does, and the goals fall.
  pointsOnly = true;
  watchScreens = true;
  Open({}, EarningDeck, OtherEarningDeck);
  StartQuickMatch("btnStartCoOpMode");
  PlayToTheEnd({&alpha, &beta, &alpha, &beta, &alpha, &beta, nullptr});
  ReturnHome();
  ExpectOneCoOpResult();
  ExpectScreensThatAgreedAndNoErrors();
}

TEST_F(TwoPlayerMatch, EachBoardsPointsAndWavesStayItsCopysThroughARejoinInACoOpMatch) {
  // The returner rebuilds both boards from the snapshot; from then on both sides count anew.
  pointsOnly = true;
  Open({}, EarningDeck, OtherEarningDeck);
  StartQuickMatch("btnStartCoOpMode");
  MoveAtRest(beta, 6);
  MoveAtRest(alpha, 6);
  beta.client->Kill();
  alpha.client->Do("wait 1");
  Relaunch(beta);
  AwaitRejoin(beta);
  watchScreens = true;
  EXPECT_EQ(Disagreement(), "");
  PlayToTheEnd({&beta, &alpha, &beta, &alpha, nullptr});
  ReturnHome();
  ExpectOneCoOpResult();
  ExpectScreensThatAgreedAndNoErrors();
}

TEST_F(TwoPlayerMatch, ACoOpMatchOfRandomDecksStaysMirroredToItsEnd) {
  // Both sides' towers fire at the same enemies nearly all along, so hit points are weighed with a
  // turn's lag.
  quietHitPoints = true;
  Open({}, RandomDeck(3), RandomDeck(4));
  StartQuickMatch("btnStartCoOpMode");
  for (int round = 0; Status(alpha) == "InGamePlaying" && round < 4; ++round) {
    MoveAtRest(round % 2 == 0 ? alpha : beta, 5);
    ASSERT_EQ(Disagreement(), "");
  }
  PlayToTheEnd(nullptr);
  ReturnHome();

  EXPECT_GT(hitPointsAgreements, 0);

  const std::vector<MatchRecord> matches = Settled();
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_TRUE(matches[0].IsCoop);
  EXPECT_THAT(matches[0].Settled, testing::SizeIs(2));
  ExpectHistoriesAsRecorded();
  ExpectNoErrors();
}

/// Alpha holds the match, or Beta does; on the decks that a seed draws, or on the first decks.
struct Roles {
  bool AlphaHoldsTheMatch;
  unsigned DeckSeed;
};

class TwoPlayerMatchOfEitherMaster : public TwoPlayerMatch,
                                     public testing::WithParamInterface<Roles> {};

TEST_P(TwoPlayerMatchOfEitherMaster, AMasterThatStopsIsReplacedAndTheMatchGoesOn) {
  alphaHoldsTheMatch = GetParam().AlphaHoldsTheMatch;
  if (const unsigned seed = GetParam().DeckSeed) {
    Open({}, RandomDeck(seed), RandomDeck(seed + 1));
  } else {
    Open();
  }
  StartQuickMatch("btnStartPvPMode");
  MoveAtRest(alpha, 8);
  Player& master = IsMaster(alpha) ? alpha : beta;
  Player& other = &master == &alpha ? beta : alpha;
  ASSERT_FALSE(IsMaster(other));
  const int highest = HighestEnemyId();

  // The room service lets the other take the role only from a master that it has not heard from
  // for a while by the wall clock, which the headless games do not follow.
  std::this_thread::sleep_for(
      std::chrono::duration<double>(2 * Backend::RoomService::MasterTakeOverSilenceSeconds));
  other.client->Do("wait 2.5");
  EXPECT_TRUE(IsMaster(other));
  MoveAtRest(other, 4);
  EXPECT_TRUE(IsMaster(other));
  EXPECT_FALSE(IsMaster(master));
  EXPECT_EQ(Disagreement(), "");
  // What the new master spawns goes on from the highest id.
  EXPECT_TRUE(PlayUntil([&] { return HighestEnemyId() > highest; }, 20)) << highest;
  EXPECT_EQ(Disagreement(), "");
  PlayToTheEnd(&alpha);
  ReturnHome();
  ExpectOneVersusLostBy("Beta");
  for (const Player* player : {&alpha, &beta}) ExpectTheTopBarAsHeld(*player);
  ExpectNoErrors();
}

INSTANTIATE_TEST_SUITE_P(, TwoPlayerMatchOfEitherMaster,
                         testing::Values(Roles{false, 0}, Roles{true, 0}, Roles{false, 23},
                                         Roles{true, 23}),
                         [](const auto& info) {
                           return Format("{0}MasterDecks{1}",
                                         info.param.AlphaHoldsTheMatch ? "Alpha" : "Beta",
                                         info.param.DeckSeed);
                         });

TEST_F(TwoPlayerMatch, AKilledClientRestartsIntoTheSameMatch) {
  StartVersusWithDefence();
  // Beta leaves objects on the roads.
  ASSERT_TRUE(PlayUntil([&] { return LaneObjects(beta) > 0; }, 30));
  beta.client->Kill();
  alpha.client->Do("wait 1");
  Relaunch(beta);
  AwaitRejoin(beta);
  EXPECT_EQ(Disagreement(), "");
  // The last spawn of a wave leaves none to count, so the returner may turn the wave a spawn
  // interval before the master does.
  EXPECT_TRUE(ComesWithin([&] { return Wave(beta) == Wave(alpha); }, 5)) << Wave(beta);
  // Refills after the return agree too, on both sides.
  MoveAtRest(beta, 4);
  EXPECT_EQ(Disagreement(), "");
  MoveAtRest(alpha, 4);
  EXPECT_EQ(Disagreement(), "");
  // Beta's start went straight back into the match, so the arrival at its end is a return: no
  // notice of that start comes over it (the match's own arrival may offer a box for the loss).
  // Alpha, who did not start again, sees nothing.
  GiveUp(beta);
  Play(1);
  alpha.client->Do("until PopupAlert 5\nwait 0.5\ntap PopupAlert/btnOk");
  ReturnHome();
  std::string startsNotice;
  for (int second = 0; second < 10 && startsNotice.empty(); ++second) {
    Play(1);
    const Json popups = Screen(beta)["popups"];
    for (const Json& popup : popups.Items()) {
      const std::string name = popup.AsString();
      if (name == "PopupServiceShutDown" || name == "PopupNoticeNewTower") startsNotice = name;
    }
  }
  EXPECT_EQ(startsNotice, "");
  EXPECT_EQ(Screen(alpha)["popups"].Count(), 0);
  // Beta gave up a match that it had come back to after a restart.
  ExpectHistoriesAsRecorded();
  ExpectNoErrors();
}

// On a poor network a link may break before the service has answered its hello: the restarted
// game's rejoin tries again rather than stopping under an alert.
TEST_F(TwoPlayerMatch, ARestartedClientWhoseFirstLinkBackBreaksStillRejoinsTheMatch) {
  throughProxy = true;
  StartVersusWithDefence();
  beta.client->Kill();
  alpha.client->Do("wait 1");
  // Longer than the link's resends of its first datagram, and shorter than its time-out.
  beta.link->LoseTheNextNewSendersStart(4);
  Relaunch(beta);
  AwaitRejoin(beta);
  EXPECT_GT(beta.link->LostAtAStart(), 1U);
  EXPECT_THAT(beta.client->Log(), testing::HasSubstr("OnDisconnected => cause : ConnectionLost"));
  EXPECT_EQ(Disagreement(), "");
  MoveAtRest(beta, 4);
  EXPECT_EQ(Disagreement(), "");
  ExpectNoErrors();
}

// When every try's link breaks so, the player is told, and the rejoin goes on once they have read
// it and the service can be reached.
TEST_F(TwoPlayerMatch, ARejoinWhoseEveryLinkBreaksUnansweredTellsThePlayerAfterItsLastTry) {
  throughProxy = true;
  StartVersusWithDefence();
  beta.client->Kill();
  beta.link->SetDown(true);
  beta.logRead = 0;
  beta.client->Restart();
  ASSERT_TRUE(PlayUntil([&] { return !AlertText(beta).empty(); }, 120));
  EXPECT_THAT(AlertText(beta), testing::HasSubstr("Can't reach the network."));
  const std::string log = beta.client->Log();
  const std::string lost = "OnDisconnected => cause : ConnectionLost";
  size_t losses = 0;
  for (size_t at = log.find(lost); at != std::string::npos; at = log.find(lost, at + 1)) ++losses;
  // The first try and its three retries.
  EXPECT_EQ(losses, 4U) << log;
  beta.link->SetDown(false);
  AnswerAlerts(beta);
  AwaitRejoin(beta);
  EXPECT_EQ(Disagreement(), "");
  ExpectNoErrors();
}

// Beta has the give-up question up as its link to the room service breaks: the match is held for
// the rejoin under the loading view, and the question stays over it, live. An OK on it gives the
// match up there and then. Beta's give-up reaches the backend by its claim (the room's word of it
// went with the link), which settles Beta's defeat and tells Alpha, who wins; Beta sees its result
// and no more of the rejoin, even with its link back. Before, its result came over the held
// match's loading view, and over it "The connection was lost. Tap OK to rejoin the match.", whose
// OK went back into a room that had gone and took Beta home from under the result.
TEST_F(TwoPlayerMatch, AGiveUpConfirmedAsTheMatchIsHeldForARejoinEndsItThereAndTheOtherWins) {
  throughProxy = true;
  Open({}, LaneDeck, RandomDeck(6));
  StartQuickMatch("btnStartPvPMode");
  MoveAtRest(beta, 3);
  MoveAtRest(alpha, 3);
  Play(30);
  const int64_t trophiesBefore = AccountOf(alpha).Trophy();
  ASSERT_TRUE(PlayUntil([&] { return Screen(beta)["popups"].Count() == 0; }, 15));
  beta.client->Do("tap btnSurrender");
  ASSERT_TRUE(ComesWithin([&] { return !AlertText(beta).empty(); }, 5));
  const size_t before = beta.client->Log().size();
  const auto betaSince = [&] { return beta.client->Log().substr(before); };
  // What Beta's screen showed, turn by turn; Alpha takes its alerts.
  std::set<std::string> alertsSeen;
  bool loadingWithTheResult = false;
  const auto turn = [&] {
    Play(Turn);
    AnswerAlerts(alpha);
    if (const std::string alert = AlertText(beta); !alert.empty()) alertsSeen.insert(alert);
    if (Status(beta) != "InGameEnd") return;
    const Json tree = beta.client->Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      if (node.GetText("path").find("/LoadingView/") != std::string::npos) {
        loadingWithTheResult = true;
      }
    }
  };
  beta.link->SetDown(true);
  OnTheRealClock(RoomLinkTimeoutMs / 1000.0 + 5, turn,
                 [&](double) { return betaSince().find("OnDisconnected") != std::string::npos; });
  ASSERT_THAT(betaSince(), testing::HasSubstr("OnDisconnected"));
  Play(1);
  ASSERT_EQ(Status(beta), "InGamePause") << "held for the rejoin";
  ASSERT_THAT(AlertText(beta), testing::HasSubstr("Give up?"));
  beta.client->Do("tap PopupAlert/btnOk");
  OnTheRealClock(3, turn);
  EXPECT_EQ(Status(beta), "InGameEnd");
  EXPECT_THAT(betaSince(), testing::HasSubstr("[GameManager] EndGame => defeat"));
  beta.link->SetDown(false);
  OnTheRealClock(10, turn);

  EXPECT_EQ(Screen(beta)["popups"].Dump(), R"(["PopupDefenceEnd"])");
  for (const std::string& alert : alertsSeen) {
    EXPECT_THAT(alert, testing::Not(testing::HasSubstr("The connection was lost."))) << alert;
  }
  EXPECT_FALSE(loadingWithTheResult) << "the held match's loading view stayed with the result";
  EXPECT_THAT(StatusLogs(), testing::Not(testing::HasSubstr("TryRejoinWhenNetworkAvailable")));
  ASSERT_TRUE(PlayUntil(
      [&] {
        AnswerAlerts(alpha);
        return Status(alpha) == "InGameEnd";
      },
      30))
      << State(alpha).Dump() << "\n"
      << StatusLogs();
  EXPECT_THAT(alpha.client->Log(), testing::HasSubstr("[GameManager] EndGame => win"));
  ASSERT_TRUE(
      PlayUntil([&] { return Settled().size() == 1 && Settled()[0].Settled.size() == 2; }, 10));
  ExpectOneVersusLostBy("Beta");
  EXPECT_GT(AccountOf(alpha).Trophy(), trophiesBefore) << "a win played past any soonest end pays";
  ExpectNoErrors();
}

TEST_F(TwoPlayerMatch, APlayerWhoGoesToTheBackgroundRejoinsOnReturn) {
  Open({}, LaneDeck, RandomDeck(6));
  StartQuickMatch("btnStartPvPMode");
  // Beta builds some defence too, or its goal may fall while it is away.
  MoveAtRest(beta, 6);
  MoveAtRest(alpha, 6);
  ASSERT_TRUE(PlayUntil([&] { return LaneObjects(beta) > 0; }, 30));
  beta.client->Do("background");
  Play(1);
  beta.client->Do("foreground");
  AwaitRejoin(beta);
  EXPECT_EQ(Disagreement(), "");
  // The last spawn of a wave leaves none to count, so the returner may turn the wave a spawn
  // interval before the master does.
  EXPECT_TRUE(ComesWithin([&] { return Wave(beta) == Wave(alpha); }, 5)) << Wave(beta);
  MoveAtRest(beta, 4);
  EXPECT_EQ(Disagreement(), "");
  ExpectNoErrors();
}

// A game that hangs still holds its match when it goes on, and its points from before the hang;
// meanwhile the one who stayed played its board for it, and the snapshot says what that came to.
TEST_F(TwoPlayerMatch, AReturnerWhoseGameHungTakesThePointsThatTheOneWhoStayedCountedForIt) {
  // Beta's coins and gold earn on Alpha's side while Beta is away.
  Open({}, RandomDeck(5), EarningDeck);
  StartQuickMatch("btnStartPvPMode");
  MoveAtRest(beta, 6);
  MoveAtRest(alpha, 3);
  const auto pointsOf = [](const Player& player, int group) {
    return State(player)["match"]["boards"][group].GetInt("points");
  };
  const int beforeHang = pointsOf(beta, Local);
  beta.client->Freeze();
  beta.isAway = true;
  // The service drops the hung game's link once it times out on the real clock.
  PlayOnTheRealClock(3 * RoomLinkTimeoutMs / 1000.0);
  const int counted = pointsOf(alpha, Remote);
  ASSERT_GT(counted, beforeHang);
  beta.client->Thaw();
  beta.isAway = false;
  ASSERT_TRUE(PlayUntil(
      [&] {
        AnswerAlerts(beta);
        return beta.client->Log().find("[WaveSystem] Rejoin =>") != std::string::npos &&
               BothPlaying();
      },
      60))
      << State(alpha).Dump() << "\n"
      << State(beta).Dump() << beta.client->Log();
  Play(2);
  // Nobody bought anything on Beta's board since, so its points have not gone down.
  EXPECT_GE(pointsOf(beta, Local), counted) << beforeHang;
  EXPECT_EQ(pointsOf(alpha, Remote), pointsOf(beta, Local)) << beforeHang << " " << counted;
  ExpectNoErrors();
}

/// The room of the dropped match, and whether the network loses the answer to its claim, which the
/// game then tries again: the backend answers the second try as it answered the first. And whether
/// the game server hears of the winner's going from the room only after its lobby has asked for the
/// account, as when that going comes late over a slow link.
struct DroppedClaim {
  const char* Name;
  bool IsBetweenFriends;
  bool IsAnswerLost;
  bool IsLeaveLate = false;

  friend void PrintTo(const DroppedClaim& claim, std::ostream* out) { *out << claim.Name; }
};

class TwoPlayerMatchOfADroppedClaim : public TwoPlayerMatch,
                                      public testing::WithParamInterface<DroppedClaim> {};

TEST_P(TwoPlayerMatchOfADroppedClaim, AReturnToARoomThatTheOtherHasLeftSettlesTheMatchAtHome) {
  const bool isAnswerLost = GetParam().IsAnswerLost;
  const bool isLeaveLate = GetParam().IsLeaveLate;
  Open();
  if (GetParam().IsBetweenFriends) {
    StartFriendsMatch("btnStartPvPMode");
  } else {
    StartQuickMatch("btnStartPvPMode");
  }
  MoveAtRest(alpha, 5);
  beta.client->Kill();
  // Alone, Alpha plays on against a board that nobody defends.
  for (double played = 0; Status(alpha) == "InGamePlaying"; played += 1) {
    ASSERT_LT(played, 300);
    alpha.client->Do("autoplay on\nwait 1");
    KeepClockUp(1);
  }
  // The game server hears what the room service saw from now on only once the test lets it: Alpha
  // goes from the room as its result opens, and that is told after its lobby has asked.
  if (isLeaveLate) {
    HoldTheRoomServicesNews(true);
    ASSERT_EQ(AccountOf(alpha).Trophy(), 0) << "The win was paid before Alpha went";
  }
  alpha.client->Do("autoplay off");
  // A quick match's result closes with OK; one between friends at a touch once the lobby is ready.
  for (Testing::WaitBound bound = Bound(50); Status(alpha) != "Lobby";) {
    ASSERT_FALSE(bound.IsSpent()) << "Alpha never gets home";
    PressOk(alpha, "PopupDefenceEnd");
    Press(alpha, "PopupDefenceEnd", "btnScreenTouch");
    alpha.client->Do(Format("wait {0}", Turn));
  }
  // Home, Alpha's lobby has asked for the account, which the backend has not paid yet.
  if (isLeaveLate) {
    ASSERT_EQ(AccountOf(alpha).Trophy(), 0);
    HoldTheRoomServicesNews(false);
  }
  alpha.client->Do("wait 5");

  // The room waits for Beta, whose link broke, and Beta, with no match of its own, waits in it
  // for a minute for Alpha, as for a link of Alpha's that is down too.
  beta.logRead = 0;
  beta.client->Restart();
  if (isAnswerLost) beta.client->Do("net lose 1 /match/claim/dc");
  // Its boot settles the match as dropped, and says what that came to; the claim's first try, whose
  // answer is lost, is tried again as the player asks.
  ASSERT_TRUE(PlayUntil(
      [&] {
        const std::string alert = AlertText(beta);
        if (alert.find("Retry") != std::string::npos) PressOk(beta, "PopupAlert");
        return Status(beta) == "Lobby" && alert.find("already ended") != std::string::npos;
      },
      160))
      << Status(beta);
  EXPECT_THAT(AlertText(beta), testing::HasSubstr("The match has already ended.\nDefeat"));
  ExpectOneVersusLostBy("Beta");
  // Alpha's win waited for the room service to see who left, and so was paid after Alpha had left
  // its result, whenever Alpha's going reached the service: Alpha's lobby, which showed no pay
  // meanwhile, asks again now and then, and shows the win once it is paid.
  Play(isLeaveLate ? 32 : 16);
  for (const Player* player : {&alpha, &beta}) ExpectTheTopBarAsHeld(*player);
  // Its row is in the history all the same.
  ExpectHistoriesAsRecorded();
  ExpectNoErrors();
}

// Between friends the history keeps the match as such ("pvp_friend"), and the word at home reads
// it as versus all the same.
INSTANTIATE_TEST_SUITE_P(, TwoPlayerMatchOfADroppedClaim,
                         testing::Values(DroppedClaim{"Answered", false, false, true},
                                         DroppedClaim{"AnswerLost", false, true},
                                         DroppedClaim{"BetweenFriends", true, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

/// A kind of match, and how long the room service is away from both players in the middle of it.
struct Outage {
  const char* Name;
  bool IsCoOp;
  double Seconds;

  friend void PrintTo(const Outage& outage, std::ostream* out) { *out << outage.Name; }
};

class TwoPlayerMatchThroughAnOutage : public TwoPlayerMatch,
                                      public testing::WithParamInterface<Outage> {};

TEST_P(TwoPlayerMatchThroughAnOutage, BothComeBackToOneMatchWhoseWavesGoTogetherToOneResult) {
  const Outage& outage = GetParam();
  throughProxy = true;
  // Both sides' towers fire at the same enemies in co-op.
  quietHitPoints = outage.IsCoOp;
  // Earners, whose coins and gold the owner counts for the copy.
  Open({}, EarningDeck, OtherEarningDeck);
  StartQuickMatch(outage.IsCoOp ? "btnStartCoOpMode" : "btnStartPvPMode");
  // Both build some defence, to outlast the time away.
  MoveAtRest(beta, 6);
  MoveAtRest(alpha, 3);
  CutTheRoomService(outage.Seconds);
  ASSERT_NO_FATAL_FAILURE(UntilBothPlayAgain(alpha.client->Log()));
  // Each side was held for its own span of the outage, and one of them has rebuilt the match
  // since: from here on both turn every wave within a round trip of the other.
  PlayOutToItsOneResult(outage.IsCoOp);
  EXPECT_GE(sharedWaveTurns, 2);
  ExpectScreensThatAgreedAndNoErrors();
}

INSTANTIATE_TEST_SUITE_P(, TwoPlayerMatchThroughAnOutage,
                         testing::Values(Outage{"Versus10", false, 10},
                                         Outage{"Versus40", false, 40},
                                         Outage{"Versus60", false, 60}, Outage{"CoOp10", true, 10},
                                         Outage{"CoOp40", true, 40}, Outage{"CoOp60", true, 60}),
                         [](const auto& info) { return std::string(info.param.Name); });

/// A moment of a two-player match at which links to the room service break, and whose: the guest's
/// alone, or both at once. Breaks once waves have come and gone are the outage's and the slept
/// machine's.
struct LinkBreak {
  std::string Name;
  bool IsCoOp;
  enum Moment {
    /// Both games build the match: the word of one's loading may be lost with the links.
    WhileLoading,
    /// The match has begun, and its first wave has yet to come.
    InTheFirstLead
  } At;
  enum Way {
    /// The guest's link to the room service is cut, and the master plays on.
    GuestsLink,
    /// Both links are cut at once.
    BothLinks,
    /// The guest's game stands still longer than its link lasts unserved, as one that hung.
    GuestsGameStood,
    /// Both games stand still, as on two machines that slept, and wake together.
    BothGamesStood
  } How;

  friend void PrintTo(const LinkBreak& cut, std::ostream* out) { *out << cut.Name; }
};

std::vector<LinkBreak> LinkBreaks() {
  static const std::vector<std::pair<LinkBreak::Moment, const char*>> moments = {
      {LinkBreak::WhileLoading, "WhileLoading"}, {LinkBreak::InTheFirstLead, "InTheFirstLead"}};
  static const std::vector<std::pair<LinkBreak::Way, const char*>> ways = {
      {LinkBreak::GuestsLink, "GuestsLink"},
      {LinkBreak::BothLinks, "BothLinks"},
      {LinkBreak::GuestsGameStood, "GuestsGameStood"},
      {LinkBreak::BothGamesStood, "BothGamesStood"}};
  std::vector<LinkBreak> cuts;
  for (const bool isCoOp : {false, true}) {
    for (const auto& [moment, when] : moments) {
      for (const auto& [how, whose] : ways) {
        cuts.push_back(
            {Format("{0}{1}{2}", isCoOp ? "CoOp" : "Versus", whose, when), isCoOp, moment, how});
      }
    }
  }
  return cuts;
}

class TwoPlayerMatchWithABrokenLink : public TwoPlayerMatch,
                                      public testing::WithParamInterface<LinkBreak> {};

// Whoever is back in the room while the other plays on is offered the match on its first try of
// the rejoin, whenever and however the break came: the one who plays on waits neither for a word
// of the other's loading that the break took with it nor for long for its first wave, before it
// sends the match back. And the match rebuilt from it reads from the room all that it needs: where
// both links broke as the match began, the master's word of the boards' wave steps had been lost
// or never written, and the returner logged an error for each.
TEST_P(TwoPlayerMatchWithABrokenLink, TheReturnerIsOfferedTheMatchOnItsFirstTry) {
  const LinkBreak& cut = GetParam();
  throughProxy = true;
  quietHitPoints = cut.IsCoOp;
  Open();
  const char* mode = cut.IsCoOp ? "btnStartCoOpMode" : "btnStartPvPMode";
  if (cut.At == LinkBreak::WhileLoading) {
    Both(Format("tap {0}\nuntil PopupMatchReady\nwait 0.5", mode));
    alpha.client->Do("tap btnPlayQuick");
    beta.client->Do(Format("wait {0}\ntap btnPlayQuick", Turn));
    ASSERT_TRUE(PlayUntil(
        [&] { return Status(alpha) == "InGameReady" && Status(beta) == "InGameReady"; }, 60));
  } else {
    StartQuickMatch(mode);
  }
  const size_t alphaBefore = alpha.client->Log().size(), betaBefore = beta.client->Log().size();
  // Whatever the search made of the two, the guest is the one that the break takes first.
  Player& guest = IsMaster(alpha) ? beta : alpha;
  const bool isBoth = cut.How == LinkBreak::BothLinks || cut.How == LinkBreak::BothGamesStood;
  const std::vector<Player*> cutOff =
      isBoth ? std::vector<Player*>{&alpha, &beta} : std::vector<Player*>{&guest};
  const bool stands = cut.How == LinkBreak::GuestsGameStood || cut.How == LinkBreak::BothGamesStood;
  for (Player* player : cutOff) {
    stands ? player->client->Freeze() : player->link->SetDown(true);
    player->isAway = stands;
  }
  PlayOnTheRealClock(RoomLinkTimeoutMs / 1000.0 + 3);
  for (Player* player : cutOff) {
    if (!stands) {
      player->link->SetDown(false);
      continue;
    }
    player->isAway = false;
    player->client->Thaw();
    player->client->Do("net ok");
  }

  // Broken while both still stood at their start, the match may be taken up again from there: the
  // second back, its match held at its start, hears the first's word of its build and both begin
  // from their own start, as with no break. Only a match already under way is rebuilt.
  const std::string begun =
      cut.At == LinkBreak::WhileLoading
          ? Format("[Analytics] lobby_{0}_quick_match_ingame", cut.IsCoOp ? "co_op" : "battle")
          : std::string();
  ASSERT_TRUE(UntilRebuiltAndBothPlay({{&alpha, alphaBefore}, {&beta, betaBefore}}, {}, begun));
  // What each game told the backend of its rejoin: an attempt whose wait for the match ran out says
  // so.
  const std::string told = StatusLogs();
  EXPECT_THAT(told, testing::Not(testing::HasSubstr("Fail to receive rejoin data from host")))
      << told;
  EXPECT_NE(IsMaster(alpha), IsMaster(beta));
  EXPECT_EQ(Disagreement(), "");
  ExpectNoErrors();
}

INSTANTIATE_TEST_SUITE_P(, TwoPlayerMatchWithABrokenLink, testing::ValuesIn(LinkBreaks()),
                         [](const auto& info) { return info.param.Name; });

/// A kind of match, how long the backend stands still in the middle of it, how long after its
/// alert Beta answers once the backend is back, and the games that stand still with it: Alpha's,
/// as a game that hung as the backend did, or both, as on a machine that slept.
struct Stall {
  const char* Name;
  bool IsCoOp;
  double Seconds;
  double BetaLater;
  size_t GamesStopped = 0;

  friend void PrintTo(const Stall& stall, std::ostream* out) { *out << stall.Name; }
};

/// The toast that `player` shows now, or "" while none is on screen.
std::string ShownToast(const Player& player) { return ToastIn(player.client->Do("tree")); }

/// Adds to what each player has been told of the other what its screen tells now, if that is news.
void NoteWhatEachIsToldOfTheOther(std::map<const Player*, std::vector<std::string>>& told,
                                  const std::vector<const Player*>& players) {
  for (const Player* player : players) {
    const std::string toast = ShownToast(*player);
    std::vector<std::string>& seen = told[player];
    if (toast.starts_with("The other") && (seen.empty() || seen.back() != toast))
      seen.push_back(toast);
  }
}

/// Longer than the first player back waits, two links' time-outs and 2 s, before it says that the
/// other has lost its connection, with the time the first takes to be back in the room.
constexpr double StaysAwaySeconds = 2 * RoomLinkTimeoutMs / 1000.0 + 2 + 4;

class TwoPlayerMatchThroughAStalledBackend : public TwoPlayerMatch,
                                             public testing::WithParamInterface<Stall> {};

// The backend stands still as a process stopped dead does, with every socket open, longer than a
// link lasts unserved: both links break while it stands, and neither player left. Whoever is back
// first holds its match and plays on from it, told of the other only once it is back, the other
// rebuilds from its snapshot, and the match goes to its end as played, whatever the order in which
// the service let the old links go. A stall of 6 s, a little longer than a link lasts, breaks the
// links of games that go on, but not of one that stands still with the service.
TEST_P(TwoPlayerMatchThroughAStalledBackend, NeitherPlayerLeftSoBothPlayOnToTheMatchsOwnResult) {
  const Stall& stall = GetParam();
  quietHitPoints = stall.IsCoOp;
  Open({}, EarningDeck, OtherEarningDeck);
  StartQuickMatch(stall.IsCoOp ? "btnStartCoOpMode" : "btnStartPvPMode");
  MoveAtRest(beta, 6);
  MoveAtRest(alpha, 3);
  std::vector<Player*> stopped{&alpha, &beta};
  stopped.resize(stall.GamesStopped);
  backend->Freeze();
  for (Player* player : stopped) {
    player->client->Freeze();
    player->isAway = true;
  }
  // Its clock, which runs on the real one, is not asked to move on while it stands.
  OnTheRealClock(stall.Seconds, [&] { Both(Format("wait {0}", Turn)); });
  backend->Thaw();
  for (Player* player : stopped) {
    player->client->Thaw();
    player->isAway = false;
  }
  // What each is told of the other from here on.
  std::map<const Player*, std::vector<std::string>> told;
  const auto noteToasts = [&] { NoteWhatEachIsToldOfTheOther(told, {&alpha, &beta}); };
  // A game that stood still finds its link gone at its first look.
  Play(Turn);
  OnTheRealClock(stall.BetaLater, [&] {
    Play(Turn);
    AnswerAlerts(alpha);
    noteToasts();
  });
  ASSERT_NO_FATAL_FAILURE(UntilBothPlayAgain(backend->Log() + StatusLogs(), noteToasts));
  PlayLooking(3, noteToasts);
  // Nobody left. Whoever is back first plays on, and, unless the other stays away a while, is told
  // only that the other is back.
  const std::vector<std::string> toldOfReturn{"The other player is back."};
  for (const Player* player : {&alpha, &beta}) {
    EXPECT_THAT(told[player],
                testing::Not(testing::Contains("The other player has left the match.")))
        << player->name;
    if (stall.BetaLater == 0) {
      EXPECT_THAT(told[player], testing::AnyOf(testing::IsEmpty(), testing::Eq(toldOfReturn)))
          << player->name << "\n"
          << StatusLogs();
    }
  }
  // A partner who stays away longer than two links' time-outs and a little more is not merely
  // waiting for the service to let its old link go: the first back is told that it lost its
  // connection, once, and then that it is back.
  if (stall.BetaLater >= StaysAwaySeconds) {
    EXPECT_THAT(told[&alpha], testing::ElementsAre("The other player has lost connection.",
                                                   "The other player is back."))
        << StatusLogs();
  }
  EXPECT_THAT(Settled(), testing::IsEmpty());
  PlayOutToItsOneResult(stall.IsCoOp);
  ExpectScreensThatAgreedAndNoErrors();
}

INSTANTIATE_TEST_SUITE_P(, TwoPlayerMatchThroughAStalledBackend,
                         testing::Values(Stall{"VersusBackTogether", false, 20, 0},
                                         Stall{"VersusBackApart", false, 20, 8},
                                         Stall{"CoOpBackTogether", true, 20, 0},
                                         Stall{"CoOpBackApart", true, 20, 8},
                                         Stall{"VersusPartnerStaysAway", false, 20, 18},
                                         Stall{"VersusWithAlphasGame", false, 20, 0, 1},
                                         Stall{"CoOpWithAlphasGame", true, 20, 4, 1},
                                         Stall{"VersusOnAMachineThatSlept", false, 20, 0, 2},
                                         Stall{"CoOpOnAMachineThatSlept", true, 20, 0, 2},
                                         Stall{"VersusForSixSeconds", false, 6, 0},
                                         Stall{"CoOpForSixSeconds", true, 6, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The backend stands still in mid-match while what lasts stands on both boards: slows, holds,
// sleepers and ice on one, mines, webs, poison and shields on the other, towers' bursts and bullets
// in flight on both. Each game holds the match under the loading view, and nothing of either board
// moves there, however much longer than any of it lasts the backend stands; once it is back, the
// two copies agree and go on together.
TEST_F(TwoPlayerMatch, WhatLastsOnBothBoardsStandsThroughAStalledBackendAndTheCopiesAgreeAfter) {
  Open({}, HoldingDeck, LaneDeck);
  StartQuickMatch("btnStartPvPMode");
  MoveAtRest(alpha, 5);
  MoveAtRest(beta, 5);
  backend->Freeze();
  const auto bothHeld = [&] {
    for (const Player* player : {&alpha, &beta}) {
      const Json state = State(*player);
      if (state.GetText("status") != "InGamePause" || !state["match"].GetBool("stable"))
        return false;
    }
    return true;
  };
  bool held = false;
  OnTheRealClock(30, [&] {
    if (!held) Both(Format("wait {0}", Turn));
    held = held || bothHeld();
  });
  ASSERT_TRUE(held) << State(alpha).Dump() << "\n" << State(beta).Dump();
  // What was under way when the links went comes to rest, and then nothing moves.
  Both("wait 2");
  const std::string alphaHeld = State(alpha)["match"].Dump(),
                    betaHeld = State(beta)["match"].Dump();
  OnTheRealClock(15, [&] { Both(Format("wait {0}", Turn)); });
  EXPECT_EQ(State(alpha)["match"].Dump(), alphaHeld) << "Alpha's match moved under the pause";
  EXPECT_EQ(State(beta)["match"].Dump(), betaHeld) << "Beta's match moved under the pause";
  backend->Thaw();
  Play(Turn);
  ASSERT_NO_FATAL_FAILURE(UntilBothPlayAgain(backend->Log() + StatusLogs()));
  EXPECT_EQ(Disagreement(), "");
  watchScreens = true;
  MoveAtRest(alpha, 4);
  MoveAtRest(beta, 4);
  EXPECT_EQ(Disagreement(), "");
  ExpectScreensThatAgreedAndNoErrors();
}

/// How the backend's stall as both games load is met.
struct StallAsItLoads {
  const char* Name;
  bool IsCoOp;
  /// Alpha, the first back, holds the match.
  bool AlphaHolds;
  /// Both players leave the alert of the broken link up, once the backend is back, until their
  /// games' clocks have gone past the bound of the wait for the other's build.
  bool IsAnsweredLate = false;
  /// Beta answers its alert so long after Alpha, as a player who looked away does.
  double BetaAnswersAfter = 0;
};

class TwoPlayerMatchStalledAsItLoads : public TwoPlayerMatch,
                                       public testing::WithParamInterface<StallAsItLoads> {
 protected:
  void SetUp() override { alphaHoldsTheMatch = GetParam().AlphaHolds; }
};

// The backend stands still as both games build the match that they have been dealt, once their
// boards stand and before either's word that it has built it goes out: both links break and the
// words go with them, and neither player left. Whoever is back first goes on from its match, and
// waits at its start for the other, who had not begun either: neither plays its match while the
// other's has not begun (the first back, master or guest, played its start alone until the other
// was back, and then until its intro was over). Neither is then told that the other left, neither's
// wait for the other's build counts the other as gone at its bound, not even while the players
// leave the alert of the broken link standing past it, each begins its match once (from the start,
// or from the snapshot), and both boards, played on past that bound, go to the match's one result.
TEST_P(TwoPlayerMatchStalledAsItLoads, NeitherIsToldThatTheOtherLeftAndBothPlayOneMatch) {
  constexpr double OpponentLoadWaitSeconds = MatchRules::OpponentLoadWaitMs / 1000.0;
  const bool isCoOp = GetParam().IsCoOp, isAnsweredLate = GetParam().IsAnsweredLate;
  ASSERT_NO_FATAL_FAILURE(OpenAndSearchTogether(isCoOp));
  // A frame at a time, each game left where it stands once its boards stand: its word that it has
  // built the match goes a frame or more later, once its HUD stands too.
  const auto hasBoards = [](const Player& player) { return !State(player)["match"].IsNull(); };
  for (Testing::WaitBound bound = Bound(60); !hasBoards(alpha) || !hasBoards(beta);) {
    ASSERT_FALSE(bound.IsSpent()) << State(alpha).Dump() << "\n" << State(beta).Dump();
    for (const Player* player : {&alpha, &beta}) {
      if (!hasBoards(*player)) player->client->Do("wait 0.016");
    }
  }
  const size_t alphaBefore = alpha.client->Log().size(), betaBefore = beta.client->Log().size();
  const double alphaBuiltAt = Screen(alpha)["time"].AsDouble(),
               betaBuiltAt = Screen(beta)["time"].AsDouble();
  backend->Freeze();
  OnTheRealClock(12, [&] { Both(Format("wait {0}", Turn)); });
  backend->Thaw();
  std::map<const Player*, std::vector<std::string>> told;
  // How long each game's clock ran with its match under way while the other's was not.
  std::map<const Player*, double> playedAlone, lookedAt;
  const auto noteToasts = [&] {
    NoteWhatEachIsToldOfTheOther(told, {&alpha, &beta});
    const bool alphaPlays = State(alpha).GetText("status") == "InGamePlaying",
               betaPlays = State(beta).GetText("status") == "InGamePlaying";
    for (const Player* player : {&alpha, &beta}) {
      const double now = Screen(*player)["time"].AsDouble();
      const bool alone = player == &alpha ? alphaPlays && !betaPlays : betaPlays && !alphaPlays;
      if (alone && lookedAt.contains(player)) playedAlone[player] += now - lookedAt[player];
      lookedAt[player] = now;
    }
  };
  Play(Turn);
  if (isAnsweredLate) {
    const auto isPastTheBound = [&](const Player& player, double builtAt) {
      return Screen(player)["time"].AsDouble() - builtAt > OpponentLoadWaitSeconds + 2;
    };
    for (Testing::WaitBound bound = Bound(60);
         !isPastTheBound(alpha, alphaBuiltAt) || !isPastTheBound(beta, betaBuiltAt);) {
      ASSERT_FALSE(bound.IsSpent()) << State(alpha).Dump() << "\n" << State(beta).Dump();
      Play(Turn);
      noteToasts();
    }
  }
  for (double waited = 0; waited < GetParam().BetaAnswersAfter; waited += Turn) {
    AnswerAlerts(alpha);
    Play(Turn);
    noteToasts();
  }
  ASSERT_NO_FATAL_FAILURE(UntilBothPlayAgain(backend->Log() + StatusLogs(), noteToasts));
  // Both boards move on well past the bound of the wait for the other's build, which began as the
  // backend stood still, unless it has passed already.
  for (double played = isAnsweredLate ? OpponentLoadWaitSeconds : 0;
       played < OpponentLoadWaitSeconds; played += 4) {
    MoveAtRest(alpha, 2);
    noteToasts();
    MoveAtRest(beta, 2);
    noteToasts();
  }
  const auto since = [&](const Player& player) {
    return player.client->Log().substr(&player == &alpha ? alphaBefore : betaBefore);
  };
  const auto count = [](const std::string& log, std::string_view line) {
    size_t found = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++found;
    return found;
  };
  const std::string started =
      Format("[Analytics] lobby_{0}_quick_match_ingame", isCoOp ? "co_op" : "battle");
  for (const Player* player : {&alpha, &beta}) {
    const std::string log = since(*player);
    EXPECT_LT(playedAlone[player], 1.5) << player->name << " played its match alone\n" << log;
    EXPECT_THAT(told[player],
                testing::Not(testing::Contains("The other player has left the match.")))
        << player->name << "\n"
        << log;
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("did not finish loading"))) << player->name;
  }
  EXPECT_THAT(Settled(), testing::IsEmpty());
  PlayOutToItsOneResult(isCoOp);
  // A start's intro logs its beginning once it is over, which may be after both play.
  for (const Player* player : {&alpha, &beta}) {
    const std::string log = since(*player);
    EXPECT_EQ(count(log, started) + count(log, "[WaveSystem] RejoinWave"), 1u)
        << player->name << "\n"
        << log;
  }
  ExpectScreensThatAgreedAndNoErrors();
}

constexpr StallAsItLoads StallsAsTheyLoad[] = {
    {"VersusAlphaMaster", false, true},
    {"VersusBetaMaster", false, false},
    {"CoOpAlphaMaster", true, true},
    {"CoOpBetaMaster", true, false},
    {"VersusAnsweredLate", false, true, true},
    {"VersusBetaAnswersLater", false, false, false, 5},
    {"CoOpBetaAnswersLater", true, true, false, 5},
};

INSTANTIATE_TEST_SUITE_P(, TwoPlayerMatchStalledAsItLoads, testing::ValuesIn(StallsAsTheyLoad),
                         [](const auto& info) { return std::string(info.param.Name); });

/// A kind of match, and how many of its frames the guest has built it for when its link breaks.
class TwoPlayerMatchCutAsTheGuestBuilds
    : public TwoPlayerMatch,
      public testing::WithParamInterface<std::tuple<bool, int>> {};

// The guest's link to the room service breaks as it builds the match it has been dealt, at each of
// its first frames of the build, before its boards stand, while that frame stands longer than the
// link lasts unserved. The match being built is held for the
// rejoin as a built one is and built on from the room as it stood when the build began (its seed
// above all: the client forgets the room with its link, and the build read an empty one, seeded
// from the clock), both players answer the alert of the broken link, and the guest takes up the
// match that the master plays on: one match, one result, and the guest told nothing of the other.
TEST_P(TwoPlayerMatchCutAsTheGuestBuilds, TheMatchIsHeldForTheRejoinAndPlayedToItsOneResult) {
  const auto [isCoOp, framesIn] = GetParam();
  throughProxy = true;
  OpenAndSearchTogether(isCoOp);
  const auto isBuilding = [](const Player& player) { return Status(player) == "InGameReady"; };
  const auto hasBoards = [](const Player& player) { return !State(player)["match"].IsNull(); };
  // A frame at a time for both, from the moment that the guest begins to build.
  const auto frame = [&] { Both("wait 0.016"); };
  for (Testing::WaitBound bound = Bound(60); !isBuilding(alpha) && !isBuilding(beta); frame()) {
    ASSERT_FALSE(bound.IsSpent()) << State(alpha).Dump() << "\n" << State(beta).Dump();
  }
  Player& guest = IsMaster(alpha) ? beta : alpha;
  for (Testing::WaitBound bound = Bound(60); !isBuilding(guest); frame()) {
    ASSERT_FALSE(bound.IsSpent()) << State(guest).Dump();
  }
  for (int built = 0; built < framesIn; ++built) frame();
  ASSERT_TRUE(!hasBoards(guest) || framesIn > 0) << "The guest built its boards in no frame";
  const size_t alphaBefore = alpha.client->Log().size(), betaBefore = beta.client->Log().size();
  // The guest's build stands a while in that frame, as a slow machine's does, and its link goes:
  // the guest sees the break in its next frame, before its boards stand.
  guest.link->SetDown(true);
  guest.client->Freeze();
  guest.isAway = true;
  PlayOnTheRealClock(RoomLinkTimeoutMs / 1000.0 + 3);
  guest.isAway = false;
  guest.client->Thaw();
  guest.client->Do("wait 0.016");
  guest.link->SetDown(false);

  std::map<const Player*, std::vector<std::string>> told;
  const auto since = [&](const Player& player) {
    return player.client->Log().substr(&player == &alpha ? alphaBefore : betaBefore);
  };
  // Back while the master still stands at its start, as on a loaded machine, the guest goes on
  // from its own start with the master's.
  ASSERT_TRUE(UntilRebuiltAndBothPlay(
      {{&guest, &guest == &alpha ? alphaBefore : betaBefore}},
      [&] { NoteWhatEachIsToldOfTheOther(told, {&alpha, &beta}); },
      Format("[Analytics] lobby_{0}_quick_match_ingame", isCoOp ? "co_op" : "battle")));
  MoveAtRest(alpha, 2);
  MoveAtRest(beta, 2);
  // The guest is told nothing of the master, which played on. The master may have read the
  // guest's going before its word of the build, which it cannot tell from a build that failed, but
  // then the guest's return: the last word it read of the other is that it is back.
  Player& master = &guest == &alpha ? beta : alpha;
  EXPECT_THAT(told[&guest], testing::IsEmpty()) << since(guest);
  if (!told[&master].empty()) {
    EXPECT_EQ(told[&master].back(), "The other player is back.") << since(master);
  }
  for (const Player* player : {&alpha, &beta}) {
    const std::string log = since(*player);
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("did not finish loading"))) << player->name;
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("doesn't have random seed"))) << player->name;
  }
  EXPECT_THAT(Settled(), testing::IsEmpty());
  EXPECT_EQ(Disagreement(), "");
  PlayOutToItsOneResult(isCoOp);
  ExpectScreensThatAgreedAndNoErrors();
}

std::vector<std::tuple<bool, int>> CutsAsTheGuestBuilds() {
  std::vector<std::tuple<bool, int>> cuts;
  for (const bool isCoOp : {false, true}) {
    for (int framesIn = 0; framesIn <= 2; ++framesIn) cuts.emplace_back(isCoOp, framesIn);
  }
  return cuts;
}

INSTANTIATE_TEST_SUITE_P(, TwoPlayerMatchCutAsTheGuestBuilds,
                         testing::ValuesIn(CutsAsTheGuestBuilds()), [](const auto& info) {
                           return Format("{0}{1}FramesIn",
                                         std::get<0>(info.param) ? "CoOp" : "Versus",
                                         std::get<1>(info.param));
                         });

/// A match that Alpha's account leaves for one against the computer on another device.
struct TakenOut {
  const char* Name;
  bool IsCoOp;
  bool IsBetweenFriends;

  friend void PrintTo(const TakenOut& taken, std::ostream* out) { *out << taken.Name; }
};

class TwoPlayerMatchThatOneLeftForAnother : public TwoPlayerMatch,
                                            public testing::WithParamInterface<TakenOut> {
 protected:
  /// Whether the player is told within moments that the other surrendered, under one alert: no
  /// other notice shows under it for a while after.
  bool IsToldOfTheSurrender(const Player& player) {
    std::set<std::string> toastsUnder;
    double alertUpFor = 0;
    ComesWithin(
        [&] {
          if (AlertText(player).find("The other player has surrendered.") == std::string::npos) {
            return false;
          }
          if (const std::string toast = ShownToast(player); !toast.empty())
            toastsUnder.insert(toast);
          alertUpFor += Turn;
          return alertUpFor >= 1.5;
        },
        4.5);
    EXPECT_GE(alertUpFor, 1.5) << "Not told, or not under its alert for long\n" << StatusLogs();
    EXPECT_THAT(toastsUnder, testing::IsEmpty());
    return alertUpFor >= 1.5 && toastsUnder.empty();
  }

  /// The match of the parameter's kind, in which both have played, so that it is given up rather
  /// than undone, and for longer than any versus takes to end, so that its win pays.
  void StartAndPlay() {
    Open();
    const char* mode = GetParam().IsCoOp ? "btnStartCoOpMode" : "btnStartPvPMode";
    if (GetParam().IsBetweenFriends) {
      StartFriendsMatch(mode);
    } else {
      StartQuickMatch(mode);
    }
    MoveAtRest(beta, 3);
    MoveAtRest(alpha, 3);
    Play(30);
  }

  /// Beta, told of Alpha's surrender, takes the alert, its card is the win, and it is paid so.
  void ExpectBetasWin(int64_t trophiesBefore) {
    PressOk(beta, "PopupAlert");
    ASSERT_TRUE(ComesWithin([&] { return Status(beta) == "InGameEnd"; }, 5)) << Status(beta);
    EXPECT_THAT(beta.client->Log(), testing::HasSubstr("[GameManager] EndGame => win"));
    beta.client->Do("until PopupDefenceEnd 30");
    ASSERT_TRUE(
        PlayUntil([&] { return Settled().size() == 1 && Settled()[0].Settled.size() == 2; }, 10));
    ExpectOneVersusLostBy("Alpha");
    EXPECT_THAT(HistoryRecorded(beta), testing::Contains("Alpha Win"));
    if (GetParam().IsBetweenFriends) {
      EXPECT_EQ(AccountOf(beta).Trophy(), trophiesBefore);
    } else {
      EXPECT_GT(AccountOf(beta).Trophy(), trophiesBefore);
    }
  }
};

// Alpha's account starts a match against the computer on another device in the middle of the
// match. The backend gives it up for Alpha, and the room service takes Alpha's game out of its
// room: the game says at once that the match is over, with what it came to, and goes home, where
// it was once left to play on alone until the service dropped its link and then to try a rejoin.
// Beta, who stayed, learns at once what the backend made of it. In versus Alpha gave the match up
// and Beta won it: Beta is told so as by a give-up and paid the win, where it once played on for
// minutes against Alpha's board, which nobody played, and would have been paid a defeat had its
// own goal fallen first. In co-op it plays on alone for its waves, told that Alpha left.
TEST_P(TwoPlayerMatchThatOneLeftForAnother, TheOneWhoStayedLearnsAtOnceWhatTheBackendMadeOfIt) {
  const TakenOut& taken = GetParam();
  StartAndPlay();
  const int64_t trophiesBefore = AccountOf(beta).Trophy();
  const std::string token = SignInElsewhere(alpha);
  PlayTheComputerElsewhere(token);

  std::set<std::string> alerts, betasAlerts;
  bool isBetaToldOfTheLeaving = false;
  ASSERT_TRUE(PlayUntil(
      [&] {
        if (const std::string alert = AlertText(alpha); !alert.empty()) alerts.insert(alert);
        if (const std::string alert = AlertText(beta); !alert.empty()) betasAlerts.insert(alert);
        isBetaToldOfTheLeaving |= ShownToast(beta) == "The other player has left the match.";
        return Status(alpha) == "Lobby" &&
               AlertText(alpha).find("already ended") != std::string::npos;
      },
      10))
      << Status(alpha) << "\n"
      << StatusLogs();
  // No word of a lost connection or of a rejoin: the game was in no doubt.
  EXPECT_THAT(alerts, testing::Each(testing::HasSubstr("The match has already ended.")));
  PressOk(alpha, "PopupAlert");

  if (taken.IsCoOp) {
    EXPECT_TRUE(PlayUntil(
        [&] {
          isBetaToldOfTheLeaving |= ShownToast(beta) == "The other player has left the match.";
          return isBetaToldOfTheLeaving;
        },
        10));
    EXPECT_THAT(betasAlerts, testing::IsEmpty());
    EXPECT_EQ(Status(beta), "InGamePlaying");
    return;
  }
  // Told within moments, as by a give-up, and its card is the win.
  ASSERT_TRUE(IsToldOfTheSurrender(beta));
  ExpectBetasWin(trophiesBefore);
}

// As above, but Alpha's game dies first, and the room service has seen its link break and told
// Beta that Alpha left before Alpha's account starts the match elsewhere. In versus the backend
// pays Alpha the defeat, Beta having stayed, and Beta is told at once as by a give-up, under one
// alert, and paid the win; once, it played on against Alpha's board, which nobody played, waiting
// for a return that could change nothing, until a goal fell, and its own falling first showed a
// defeat that the backend paid as its win. In co-op it plays on alone for its waves.
TEST_P(TwoPlayerMatchThatOneLeftForAnother, AfterItsLinkBrokeTheOneWhoStayedIsToldAtOnceToo) {
  const TakenOut& taken = GetParam();
  StartAndPlay();
  const int64_t trophiesBefore = AccountOf(beta).Trophy();
  alpha.client->Kill();
  alpha.isAway = true;
  // Its link broke: a game that dies says nothing as it goes.
  bool isBetaToldOfTheLeaving = false;
  PlayOnTheRealClock(3 * RoomLinkTimeoutMs / 1000.0, [&] {
    isBetaToldOfTheLeaving |= ShownToast(beta) == "The other player has lost connection.";
  });
  ASSERT_TRUE(isBetaToldOfTheLeaving) << StatusLogs();
  ASSERT_EQ(Status(beta), "InGamePlaying");
  PlayTheComputerElsewhere(SignInElsewhere(alpha));

  if (taken.IsCoOp) {
    Play(5);
    EXPECT_EQ(AlertText(beta), "");
    EXPECT_EQ(Status(beta), "InGamePlaying");
    return;
  }
  ASSERT_TRUE(IsToldOfTheSurrender(beta));
  ExpectBetasWin(trophiesBefore);
}

// Beta's game dies and starts again into the match, while Alpha's game, which is to send it the
// match, stands still; Beta is back in the room and waits for it when Alpha's account starts a
// match elsewhere. The room service tells Beta of Alpha's give-up: Beta has no match of its own to
// end yet, and is told all the same, goes home and is paid the win. It once dropped the give-up,
// waited out the snapshot that never came, and read that the network was bad.
TEST_P(TwoPlayerMatchThatOneLeftForAnother, AReturnerStillWaitingForTheMatchIsToldToo) {
  if (GetParam().IsCoOp) GTEST_SKIP() << "Nobody gives a co-op match up";
  StartAndPlay();
  const int64_t trophiesBefore = AccountOf(beta).Trophy();
  beta.client->Kill();
  beta.isAway = true;
  PlayOnTheRealClock(3 * RoomLinkTimeoutMs / 1000.0);
  beta.isAway = false;
  beta.logRead = 0;
  beta.client->Restart();
  ASSERT_TRUE(
      PlayUntil([&] { return beta.client->Log().find("Try to rejoin") != std::string::npos; }, 60))
      << beta.client->Log();
  // Well within a link's time-out, so that the service still has Alpha in the room.
  alpha.client->Freeze();
  alpha.isAway = true;
  Play(2);
  ASSERT_THAT(beta.client->Log(), testing::Not(testing::HasSubstr("[WaveSystem] Rejoin")));
  PlayTheComputerElsewhere(SignInElsewhere(alpha));

  ASSERT_TRUE(IsToldOfTheSurrender(beta)) << beta.client->Log();
  PressOk(beta, "PopupAlert");
  ASSERT_TRUE(
      PlayUntil([&] { return Settled().size() == 1 && Settled()[0].Settled.size() == 2; }, 20))
      << beta.client->Log();
  ExpectOneVersusLostBy("Alpha");
  if (GetParam().IsBetweenFriends) {
    EXPECT_EQ(AccountOf(beta).Trophy(), trophiesBefore);
  } else {
    EXPECT_GT(AccountOf(beta).Trophy(), trophiesBefore);
  }
  alpha.client->Thaw();
  alpha.isAway = false;
}

// The guest's game stands still in a quick versus, its board built to outlast the master's, and
// the master, playing on alone, sees its own goal fall while the guest is away, and goes home. The
// guest's game comes back, and reads that the match has already ended, in its win: nobody gave
// up. It once read "The other player has surrendered.".
TEST_F(TwoPlayerMatch, AReturnerWhoseOpponentsGoalFellMeanwhileReadsThatTheMatchEndedInItsWin) {
  Open();
  StartQuickMatch("btnStartPvPMode");
  Player& away = IsMaster(alpha) ? beta : alpha;
  Player& stays = &away == &alpha ? beta : alpha;
  MoveAtRest(away, 10);
  away.client->Freeze();
  away.isAway = true;
  // Its link breaks before the goal falls, on the real clock.
  PlayOnTheRealClock(2 * RoomLinkTimeoutMs / 1000.0);
  ASSERT_EQ(Status(stays), "InGamePlaying");
  ASSERT_TRUE(PlayUntil([&] { return Status(stays) == "InGameEnd"; }, 180)) << Status(stays);
  ASSERT_THAT(stays.client->Log(), testing::HasSubstr("[GameManager] EndGame => defeat"));
  ASSERT_TRUE(PlayUntil(
      [&] {
        AnswerAlerts(stays);
        PressOk(stays, "PopupDefenceEnd");
        return Status(stays) == "Lobby";
      },
      60));

  away.client->Thaw();
  away.isAway = false;
  std::set<std::string> alerts;
  ASSERT_TRUE(PlayUntil(
      [&] {
        const std::string alert = AlertText(away);
        if (!alert.empty()) alerts.insert(alert);
        if (alert.find("already ended") != std::string::npos) return Status(away) == "Lobby";
        AnswerAlerts(away);
        return false;
      },
      90))
      << Status(away) << "\n"
      << StatusLogs();
  EXPECT_THAT(AlertText(away), testing::HasSubstr("The match has already ended.\nWin"));
  EXPECT_THAT(alerts, testing::Each(testing::Not(testing::HasSubstr("surrendered"))));
  ExpectOneVersusLostBy(stays.name);
}

INSTANTIATE_TEST_SUITE_P(, TwoPlayerMatchThatOneLeftForAnother,
                         testing::Values(TakenOut{"QuickVersus", false, false},
                                         TakenOut{"VersusBetweenFriends", false, true},
                                         TakenOut{"QuickCoOp", true, false},
                                         TakenOut{"CoOpBetweenFriends", true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

/// Whose game stands still in a versus while its own goal falls.
struct OwnGoalAway {
  const char* Name;
  bool IsMasterAway;
};

class TwoPlayerMatchOwnGoalFellAway : public TwoPlayerMatch,
                                      public testing::WithParamInterface<OwnGoalAway> {};

// One game hangs early in a quick versus, the master's or the guest's, and the other, who holds
// the room's say from then on, plays on until the unplayed board's goal falls, and claims its win
// and goes home. The game that was away comes back, and reads at once
// that the match has already ended, in its defeat. Before, it was let back into the room alone and
// played on about 40 s against a board that nobody played, until its own goal ended it there.
TEST_P(TwoPlayerMatchOwnGoalFellAway, TheReturnerReadsItsDefeatAsItComesBack) {
  const OwnGoalAway row = GetParam();
  Open();
  StartQuickMatch("btnStartPvPMode");
  auto [hung, stayer] = HangEarly(row.IsMasterAway);
  Player& away = *hung;
  Player& stays = *stayer;
  ASSERT_EQ(Status(stays), "InGamePlaying");
  stays.client->Do("autoplay on");
  ASSERT_TRUE(PlayUntil([&] { return Status(stays) != "InGamePlaying"; }, 300)) << "No goal falls";
  stays.client->Do("autoplay off");
  ASSERT_THAT(stays.client->Log(), testing::HasSubstr("[GameManager] EndGame => win"));
  ASSERT_TRUE(PlayUntil(
      [&] {
        AnswerAlerts(stays);
        PressOk(stays, "PopupDefenceEnd");
        return Status(stays) == "Lobby";
      },
      60));

  away.isAway = false;
  away.client->Thaw();
  away.client->Do("net ok");
  const size_t logBefore = away.client->Log().size();
  // Its way back runs on the real clock, which a loaded machine slows beside the game's: the bound
  // is far past that, and a match that it played there alone would end on its own result card.
  ASSERT_TRUE(PlayUntil(
      [&] {
        if (AlertText(away).find("already ended") != std::string::npos) {
          return Status(away) == "Lobby";
        }
        AnswerAlerts(away);
        return false;
      },
      90))
      << Status(away) << "\n"
      << AlertText(away) << "\n"
      << StatusLogs();
  EXPECT_THAT(AlertText(away), testing::HasSubstr("The match has already ended.\nDefeat"));
  EXPECT_THAT(away.client->Log().substr(logBefore),
              testing::Not(testing::HasSubstr("[GameManager] EndGame")));
  ExpectOneVersusLostBy(away.name);
}

INSTANTIATE_TEST_SUITE_P(, TwoPlayerMatchOwnGoalFellAway,
                         testing::Values(OwnGoalAway{"GuestHangs", false},
                                         OwnGoalAway{"MasterHangs", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

/// How a match ends while one player's game stands still, and what the one who stayed does then.
struct EndedAway {
  const char* Name;
  bool IsCoOp;
  bool IsMasterAway;
  /// The one who stayed gives the match up, rather than playing on until a goal falls.
  bool GivesUp;
  /// The one who stayed stays on its result until the returner is home; else it goes home a few
  /// seconds after the returner's game is back.
  bool StaysOnItsResult;
  /// The claim of the one who stayed is held on its way, until it times out, so that the returner
  /// comes back to a match that the backend has not yet seen end.
  bool HoldsItsClaim = false;
  /// The returner's game is killed where it stood and started again, rather than let go on.
  bool IsRestarted = false;
};

class TwoPlayerMatchEndedWhileAway : public TwoPlayerMatch,
                                     public testing::WithParamInterface<EndedAway> {};

// One game hangs early in a match, and the match ends while it is away: the other plays on until a
// goal falls, or gives up, and stays on its result card, still in the room, or goes home soon after
// the returner is back, its claim in or still on its way. The returner's game comes back to a match
// that is over: it is told the result that the backend recorded for it once, as the match having
// already ended or on its own result card, and reaches the lobby; neither game waits for a match
// that never comes. Before, a returner that came back to one still on its result, its claim not
// yet in, waited through every try of its way back, about 45 s, for a match that was never sent.
TEST_P(TwoPlayerMatchEndedWhileAway, TheReturnerReadsTheRecordedResult) {
  const EndedAway row = GetParam();
  Open();
  StartQuickMatch(row.IsCoOp ? "btnStartCoOpMode" : "btnStartPvPMode");
  auto [hung, stayer] = HangEarly(row.IsMasterAway);
  Player& away = *hung;
  Player& stays = *stayer;
  ASSERT_EQ(Status(stays), "InGamePlaying");
  if (row.HoldsItsClaim) {
    stays.client->Do(
        Format("net stall 1 {0}", row.IsCoOp ? "/match/claim/coop" : "/match/claim/pvp"));
  }
  if (row.GivesUp) {
    ASSERT_NO_FATAL_FAILURE(GiveUp(stays));
  } else {
    stays.client->Do("autoplay on");
  }
  ASSERT_TRUE(PlayUntil([&] { return Status(stays) == "InGameEnd"; }, 300)) << Status(stays);
  stays.client->Do("autoplay off");
  // Its claim goes out from the result card.
  Play(3);

  away.isAway = false;
  if (row.IsRestarted) {
    ASSERT_NO_FATAL_FAILURE(Relaunch(away));
  } else {
    away.client->Thaw();
    away.client->Do("net ok");
  }
  const size_t logBefore = row.IsRestarted ? 0 : away.client->Log().size();
  // Each word of the match's end that the returner reads: the alert of a match that has already
  // ended, or its own end of the match, on its result card.
  std::vector<std::string> told;
  const auto note = [&](const std::string& word) {
    if (told.empty() || told.back() != word) told.push_back(word);
  };
  double waited = 0;
  const auto isHome = [&](const Player& player) { return Status(player) == "Lobby"; };
  const auto leaveResult = [&](const Player& player) {
    PressOk(player, "PopupDefenceEnd");
    Press(player, "PopupDefenceEnd", "btnScreenTouch");
  };
  // Its way back runs on the real clock, which a loaded machine slows beside the game's.
  const bool isOver = PlayUntil(
      [&] {
        waited += Turn;
        if (!row.StaysOnItsResult ? waited >= 5 : isHome(away)) {
          AnswerAlerts(stays);
          leaveResult(stays);
        }
        const std::string alert = AlertText(away);
        if (alert.find("already ended") != std::string::npos) {
          note(alert);
          return isHome(away) && isHome(stays);
        }
        if (!alert.empty()) note(alert);
        AnswerAlerts(away);
        PressOk(away, "PopupServiceShutDown");
        leaveResult(away);
        return isHome(away) && isHome(stays) && told.size() > 0;
      },
      150);
  const std::string returnerLog = away.client->Log().substr(logBefore);
  ASSERT_TRUE(isOver) << Status(away) << " " << Status(stays) << "\n"
                      << testing::PrintToString(told) << "\n"
                      << Screen(away).Dump() << "\n"
                      << returnerLog << "\n"
                      << StatusLogs();
  for (int turns = 0; turns < 20; ++turns) {
    if (const std::string alert = AlertText(away); !alert.empty()) note(alert);
    Play(Turn);
  }
  const std::vector<MatchRecord> matches = Settled();
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_THAT(matches[0].Settled, testing::SizeIs(2));
  const size_t ends = returnerLog.find("[GameManager] EndGame => ");
  std::vector<std::string> results;
  for (const std::string& word : told) {
    if (word.find("already ended") != std::string::npos) results.push_back(word);
  }
  if (ends != std::string::npos) results.push_back(returnerLog.substr(ends, 32));
  ASSERT_THAT(results, testing::SizeIs(1)) << testing::PrintToString(told) << returnerLog;
  // Nor did it wait for the match from the one who stayed, whose match was over: each such wait
  // runs out only after 10 s, and four of them took it home about 45 s after it came back.
  const std::string awayId = AccountOf(away).Id;
  std::string ownStatus;
  for (const std::string& line : Split(StatusLogs(), '\n')) {
    if (line.starts_with(awayId)) ownStatus += line + "\n";
  }
  EXPECT_THAT(ownStatus, testing::Not(testing::HasSubstr("Fail to receive rejoin data")));
  // Each try of the way back makes a link of its own, and a refused one ends the way back.
  EXPECT_LE(Split(ownStatus, "Reconnect => room").size() - 1, 4u) << ownStatus;
  if (row.IsCoOp) return;
  const bool isLost = matches[0].LoserId == awayId;
  ASSERT_FALSE(matches[0].IsDrawn || matches[0].LoserId.empty());
  EXPECT_THAT(results.front(), ends != std::string::npos
                                   ? testing::HasSubstr(isLost ? "=> defeat" : "=> win")
                                   : testing::HasSubstr(isLost ? "ended.\nDefeat" : "ended.\nWin"))
      << StatusLogs();
}

INSTANTIATE_TEST_SUITE_P(
    , TwoPlayerMatchEndedWhileAway,
    testing::Values(
        EndedAway{"VersusGuestAwayGoalFallsStayerStays", false, false, false, true},
        EndedAway{"VersusMasterAwayGoalFallsStayerStays", false, true, false, true},
        EndedAway{"VersusGuestAwayGoalFallsStayerLeaves", false, false, false, false},
        EndedAway{"VersusMasterAwayGoalFallsStayerLeaves", false, true, false, false},
        EndedAway{"VersusGuestAwayGivesUpStayerStays", false, false, true, true},
        EndedAway{"VersusMasterAwayGivesUpStayerStays", false, true, true, true},
        EndedAway{"VersusGuestAwayGivesUpStayerLeaves", false, false, true, false},
        EndedAway{"VersusMasterAwayGivesUpStayerLeaves", false, true, true, false},
        EndedAway{"CoOpGuestAwayStayerStays", true, false, false, true},
        EndedAway{"CoOpMasterAwayStayerStays", true, true, false, true},
        EndedAway{"CoOpGuestAwayStayerLeaves", true, false, false, false},
        EndedAway{"CoOpMasterAwayStayerLeaves", true, true, false, false},
        EndedAway{"VersusGuestAwayGoalFallsClaimHeld", false, false, false, true, true},
        EndedAway{"VersusMasterAwayGoalFallsClaimHeld", false, true, false, true, true},
        EndedAway{"VersusGuestAwayGivesUpClaimHeld", false, false, true, true, true},
        EndedAway{"VersusMasterAwayGivesUpClaimHeld", false, true, true, true, true},
        EndedAway{"CoOpGuestAwayClaimHeld", true, false, false, true, true},
        EndedAway{"CoOpMasterAwayClaimHeld", true, true, false, true, true},
        EndedAway{"VersusGuestRestartedGoalFallsStayerStays", false, false, false, true, false,
                  true},
        EndedAway{"VersusMasterRestartedGoalFallsClaimHeld", false, true, false, true, true, true},
        EndedAway{"VersusGuestRestartedGivesUpClaimHeld", false, false, true, true, true, true},
        EndedAway{"VersusMasterRestartedGivesUpStayerLeaves", false, true, true, false, false,
                  true},
        EndedAway{"CoOpMasterRestartedStayerStays", true, true, false, true, false, true},
        EndedAway{"CoOpGuestRestartedClaimHeld", true, false, false, true, true, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// Alpha's account starts a match against the computer on another device while this one waits in a
// room of its own, for an opponent or for a friend to type its number. Nobody can come into that
// room now: the game says at once that the match could not be started, and the lobby is free,
// where it once waited on under the search or the number until the service dropped its link, and
// then said that the network was bad.
TEST_F(TwoPlayerMatch, AGameWaitingInItsOwnRoomWhenItsAccountWentToAMatchElsewhereIsToldAtOnce) {
  Open();
  const std::string token = SignInElsewhere(alpha);
  for (const char* wait : {"tap btnPlayQuick\nuntil PopupMatchWaitForOpponent",
                           "tap btnPlayWithFriend\nwait 0.5\ntap btnCreateRoom\nuntil txtRoomNo"}) {
    SCOPED_TRACE(wait);
    alpha.client->Do(Format("tap btnStartPvPMode\nuntil PopupMatchReady\nwait 0.5\n{0}", wait));
    // The quick search's room is made once its request for a match is answered, on the real clock.
    ASSERT_TRUE(PlayUntil([&] { return Screen(alpha)["room"].GetBool("master"); }, 30))
        << Screen(alpha).Dump();
    PlayTheComputerElsewhere(token);
    // Well within the quick search's wait of three seconds, after which it went on by itself.
    ASSERT_TRUE(ComesWithin([&] { return !AlertText(alpha).empty(); }, 2)) << StatusLogs();
    EXPECT_THAT(AlertText(alpha), testing::HasSubstr("The match could not be started."));
    EXPECT_THAT(Screen(alpha)["popups"].Dump(), testing::Not(testing::HasSubstr("Match")));
    PressOk(alpha, "PopupAlert");
    Play(1);
    EXPECT_EQ(Status(alpha), "Lobby");
    EXPECT_EQ(Screen(alpha)["popups"].Count(), 0) << Screen(alpha)["popups"].Dump();
  }
}

/// Alpha holds the match, or Beta does.
class TwoPlayerMatchOfEitherRole : public TwoPlayerMatch, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { alphaHoldsTheMatch = GetParam(); }
};

// Alpha's game stands still in a co-op while Beta plays the match alone to its end, claims and goes
// home. Woken, Alpha's game finds its link gone and comes back into the room, which still waits for
// it. The match is over and nobody is left to share it: Alpha is told so, with the wave that it
// was paid, and goes home. Once it went on alone from where it had stood, for waves that nobody
// played with it. Alpha's game stands still as the one that held the match, or as the other.
TEST_P(TwoPlayerMatchOfEitherRole, ACoOpReturnerWhosePartnerEndedTheMatchIsToldThatItIsOver) {
  Open();
  StartQuickMatch("btnStartCoOpMode");
  MoveAtRest(beta, 2);
  MoveAtRest(alpha, 2);
  alpha.client->Freeze();
  alpha.isAway = true;
  ASSERT_TRUE(PlayUntil([&] { return Status(beta) == "InGameEnd"; }, 900))
      << StatusLogs() << State(beta).Dump() << beta.client->Log();
  beta.client->Do("until PopupDefenceEnd/btnOk 30\nwait 0.7\ntap PopupDefenceEnd/btnOk");
  ASSERT_TRUE(PlayUntil([&] { return Status(beta) == "Lobby"; }, 30)) << StatusLogs();
  ASSERT_THAT(Settled(), testing::SizeIs(1));
  ASSERT_THAT(Settled()[0].Settled, testing::SizeIs(1));
  // However soon Beta was done, Alpha's link has timed out on the real clock when it wakes.
  PlayOnTheRealClock(2 * RoomLinkTimeoutMs / 1000.0);

  alpha.client->Thaw();
  alpha.isAway = false;
  // The word that its link broke comes first, and the player takes the way back it offers.
  ASSERT_TRUE(PlayUntil(
      [&] {
        if (AlertText(alpha).find("rejoin") != std::string::npos) AnswerAlerts(alpha);
        return AlertText(alpha).find("already ended") != std::string::npos;
      },
      120))
      << Status(alpha) << "\n"
      << StatusLogs() << alpha.client->Log();
  EXPECT_EQ(Status(alpha), "Lobby");
  AnswerAlerts(alpha);
  ASSERT_THAT(Settled(), testing::SizeIs(1));
  EXPECT_THAT(Settled()[0].Settled, testing::SizeIs(2));
}

INSTANTIATE_TEST_SUITE_P(, TwoPlayerMatchOfEitherRole, testing::Bool(), [](const auto& info) {
  return info.param ? "AlphaMaster" : "BetaMaster";
});

/// The play button of a versus or a co-op quick match.
class TwoPlayerMatchOfEitherKind : public TwoPlayerMatch,
                                   public testing::WithParamInterface<const char*> {
 protected:
  bool IsCoOp() const { return std::string_view(GetParam()) == "btnStartCoOpMode"; }
};

/// Versus or co-op, with Alpha holding the match or Beta.
class TwoPlayerMatchOfEitherKindAndMaster
    : public TwoPlayerMatch,
      public testing::WithParamInterface<std::tuple<const char*, bool>> {
 protected:
  void SetUp() override { alphaHoldsTheMatch = std::get<1>(GetParam()); }
  const char* Mode() const { return std::get<0>(GetParam()); }
  bool IsCoOp() const { return std::string_view(Mode()) == "btnStartCoOpMode"; }
};

// The host's wait ends just as the guest comes in, and it takes a match against the computer while
// both games load, before either has played. The guest's game, once left to play the whole match
// against a board that nobody defended and then refused its claim (10202) with a win of nothing, is
// taken out of the room at once and searches on, nothing paid and its co-op ticket back.
TEST_P(TwoPlayerMatchOfEitherKind, AGuestWhoseHostTookTheComputerInsteadSearchesOnAtOnce) {
  Open();
  const auto tickets = [&](const Player& player) {
    return PostToBackend("/attr/coop_ticket",
                         Json::Object({{"token", SignInElsewhere(player)}}))["coop_ticket"]
        .GetInt("count");
  };
  const std::map<std::string, int> ticketsBefore{{alpha.name, tickets(alpha)},
                                                 {beta.name, tickets(beta)}};
  Both(Format("tap {0}\nuntil PopupMatchReady\nwait 0.5", GetParam()));
  alpha.client->Do("tap btnPlayQuick");
  beta.client->Do(Format("wait {0}\ntap btnPlayQuick", Turn));
  std::optional<MatchRecord> met;
  ASSERT_TRUE(PlayUntil(
      [&] {
        Backend::Database database(folder.Path() / "remote.db");
        for (const Json& row : database.Run("SELECT id FROM matches")) {
          auto match = MatchRecord::Find(database, row.GetText("id"));
          if (match && match->Status == MatchRecord::EStatus::Started && !match->IsAgainstAi) {
            met = match;
          }
        }
        return met.has_value();
      },
      60));
  Player& host = NameOf(*met, met->HostId) == alpha.name ? alpha : beta;
  Player& guest = &host == &alpha ? beta : alpha;
  ASSERT_FALSE(met->HasBeenPlayed);
  PostToBackend("/match/ai", Json::Object({{"token", SignInElsewhere(host)},
                                           {"match_id", met->Id},
                                           {"match_type", IsCoOp() ? "coop" : "pvp"}}));

  // Its search goes on at once, not once the wait for a starter that never comes has run out, and
  // finds the computer, in a match of its own.
  ASSERT_TRUE(PlayUntil([&] { return Status(guest) == "InGamePlaying" && IsMaster(guest); }, 30))
      << guest.name << " " << Status(guest) << "\n"
      << StatusLogs();
  EXPECT_EQ(AlertText(guest), "");
  // It was taken out of the room, rather than left to see the host go.
  EXPECT_THAT(StatusLogs(), testing::ContainsRegex(met->GuestId() + " [0-9]+ .*OnTakenOutOfRoom"));
  EXPECT_THAT(StatusLogs(), testing::Not(testing::HasSubstr("did not start the match")));
  EXPECT_THAT(Settled(), testing::IsEmpty());
  // It spent no ticket on the match that was undone: one on its own against the computer.
  EXPECT_EQ(tickets(guest), ticketsBefore.at(guest.name) - (IsCoOp() ? 1 : 0));
}

// Alpha is back first, as the guest or as the one that held the match.
TEST_P(TwoPlayerMatchOfEitherKindAndMaster,
       TheFirstBackFromAnOutageWaitsForThePartnerWhoHoldsTheMatch) {
  throughProxy = true;
  tracesTurns = true;
  // Both sides' towers fire at the same enemies in co-op.
  quietHitPoints = IsCoOp();
  // What the points come to after a rejoin is checked where the points are.
  comparesPoints = false;
  Open({}, RandomDeck(3), LaneDeck);
  StartQuickMatch(Mode());
  MoveAtRest(beta, 4);
  MoveAtRest(alpha, 4);
  // Alpha's game dies as both links break, and starts again before Beta's link is back: Alpha is
  // back first, with no match of its own, and Beta, whose game held the match, half a minute later.
  alpha.client->Kill();
  alpha.isAway = true;
  for (const Player* player : {&alpha, &beta}) player->link->SetDown(true);
  PlayOnTheRealClock(10);
  alpha.link->SetDown(false);
  // Its boot finds the match unclaimed and rejoins, on the real clock as the other's return is.
  alpha.client->Restart();
  alpha.isAway = false;
  PlayOnTheRealClock(30, [&] {
    EXPECT_THAT(AlertText(alpha), testing::Not(testing::HasSubstr("already ended")));
  });
  EXPECT_THAT(Settled(), testing::IsEmpty());
  beta.link->SetDown(false);
  ASSERT_TRUE(PlayUntil(
      [&] {
        for (const Player* player : {&alpha, &beta}) AnswerAlerts(*player);
        // The notice of the boot that brought Alpha back.
        PressOk(alpha, "PopupServiceShutDown");
        return BothPlaying();
      },
      60))
      << State(alpha).Dump() << "\n"
      << State(beta).Dump() << Trail();
  EXPECT_EQ(Disagreement(), "") << Trail();
  PlayToTheEnd(nullptr);
  ReturnHome();

  const std::vector<MatchRecord> matches = Settled();
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].IsCoop, IsCoOp());
  EXPECT_THAT(matches[0].Settled, testing::SizeIs(2));
  ExpectNoErrors();
}

TEST_P(TwoPlayerMatchOfEitherKind, WhoStaysIsToldWhenThePartnerDropsOutAndWhenTheyAreBack) {
  // Both build some defence, to outlast two times away.
  Open({}, EarningDeck, LaneDeck);
  StartQuickMatch(GetParam());
  MoveAtRest(beta, 6);
  MoveAtRest(alpha, 6);
  // A game that dies says nothing as it goes: its link broke, and it has not left the match.
  const std::string left = "The other player has lost connection.";
  const std::string back = "The other player is back.";
  // Each drops out once, the master first, while the other stays.
  for (Player* gone : {IsMaster(alpha) ? &alpha : &beta, IsMaster(alpha) ? &beta : &alpha}) {
    Player& stays = gone == &alpha ? beta : alpha;
    SCOPED_TRACE(gone->name);
    gone->client->Kill();
    gone->isAway = true;
    // The service hears of a killed game only once its link times out on the real clock.
    bool isToldOfLeaving = false;
    for (double played = 0; !isToldOfLeaving && played < 3 * RoomLinkTimeoutMs / 1000.0;
         played += Turn) {
      PlayOnTheRealClock(Turn);
      isToldOfLeaving = ShownToast(stays) == left;
    }
    EXPECT_TRUE(isToldOfLeaving) << stays.client->Log();
    EXPECT_EQ(Status(stays), "InGamePlaying");
    gone->isAway = false;
    // A game started again comes back to the match while it boots, and the toast is up for a
    // few seconds of the other's play, which a boot slowed by a busy machine outlasts: it is
    // looked for after every turn from the restart on.
    bool isToldOfReturn = false;
    eachTurn = [&] { isToldOfReturn = isToldOfReturn || ShownToast(stays) == back; };
    Relaunch(*gone);
    const bool isBack = PlayUntil(
        [&] {
          PressOk(*gone, "PopupServiceShutDown");
          return isToldOfReturn && BothPlaying();
        },
        60);
    eachTurn = nullptr;
    ASSERT_TRUE(isBack) << "told of the return: " << isToldOfReturn << "\n"
                        << State(stays).Dump() << stays.client->Log();
  }
  EXPECT_EQ(Disagreement(), "");
  ExpectNoErrors();
}

/// How one player goes silent in play, and for how long on the real clock.
struct Silence {
  const char* Name;
  bool IsCoOp;
  /// Its game stands still, as one that hung; else its link to the room service is cut.
  bool Stands;
  bool IsMastersSilence;
  double Seconds;

  friend void PrintTo(const Silence& silence, std::ostream* out) { *out << silence.Name; }
};

class TwoPlayerMatchWithASilentPlayer : public TwoPlayerMatch,
                                        public testing::WithParamInterface<Silence> {};

// The one who plays on is told that the other has lost its connection once the other has said
// nothing for the link's time-out, whether or not the service has let its link go yet, which the
// network library does only at a resend that finds the link that silent: the word came 6 to 10 s
// into a stop. It stands while the other is away, and "is back" takes its place on its return,
// before its link was let go or after.
TEST_P(TwoPlayerMatchWithASilentPlayer, TheOneWhoPlaysOnIsToldAtTheLinksTimeOutAndOfTheReturn) {
  const Silence& silence = GetParam();
  throughProxy = !silence.Stands;
  Open();
  StartQuickMatch(silence.IsCoOp ? "btnStartCoOpMode" : "btnStartPvPMode");
  Player& gone = IsMaster(alpha) == silence.IsMastersSilence ? alpha : beta;
  Player& stays = &gone == &alpha ? beta : alpha;
  const std::string lost = "The other player has lost connection.";
  const std::string back = "The other player is back.";
  PlayOnTheRealClock(2);
  ASSERT_NE(ShownToast(stays), lost);
  silence.Stands ? gone.client->Freeze() : gone.link->SetDown(true);
  // Either way its game is not played meanwhile, which would leave the stayer's frames behind the
  // real clock that the links run on: the two games are played one after the other.
  gone.isAway = true;
  // The word is timed on the clock of the stayer's frames, which its game counts the silence by,
  // however a busy machine paces the headless games against the real clock that the links run on.
  const auto clockOf = [](const Player& player) { return State(player)["time"].AsDouble(); };
  const double stopped = clockOf(stays);
  std::optional<double> toldAt, goneAt;
  // Who the stayer's room held as the word came: the other still, unless its link was let go.
  int playersAsTold = 0;
  PlayOnTheRealClock(silence.Seconds, [&] {
    const bool isShown = ShownToast(stays) == lost;
    if (isShown && !toldAt) {
      const Json state = State(stays);
      toldAt = state["time"].AsDouble() - stopped;
      playersAsTold = state["room"].GetInt("players");
    }
    if (!isShown && toldAt && !goneAt) goneAt = clockOf(stays) - stopped;
  });
  ASSERT_TRUE(toldAt) << stays.client->Log();
  RecordProperty("ToldMs", static_cast<int>(*toldAt * 1000));
  // It last spoke within a second before its stop, and a turn of the driver is a quarter second.
  EXPECT_GE(*toldAt, RoomLinkTimeoutMs / 1000.0 - 1.1);
  EXPECT_LE(*toldAt, RoomLinkTimeoutMs / 1000.0 + 0.75);
  EXPECT_EQ(playersAsTold, 2) << "told only once the service had let the link go";
  EXPECT_FALSE(goneAt) << "the word went " << *goneAt << " s into the silence";
  EXPECT_EQ(Status(stays), "InGamePlaying");

  silence.Stands ? gone.client->Thaw() : gone.link->SetDown(false);
  gone.isAway = false;
  bool isToldOfReturn = false;
  eachTurn = [&] { isToldOfReturn = isToldOfReturn || ShownToast(stays) == back; };
  const bool isBack = PlayUntil(
      [&] {
        AnswerAlerts(gone);
        return isToldOfReturn && BothPlaying();
      },
      60);
  eachTurn = nullptr;
  ASSERT_TRUE(isBack) << "told of the return: " << isToldOfReturn << "\n"
                      << State(stays).Dump() << stays.client->Log();
  EXPECT_NE(ShownToast(stays), lost);
  EXPECT_EQ(Disagreement(), "");
  ExpectNoErrors();
}

INSTANTIATE_TEST_SUITE_P(, TwoPlayerMatchWithASilentPlayer,
                         testing::Values(
                             // Back at 6 s, mostly before the service has let its link go.
                             Silence{"VersusMastersGameStood6s", false, true, true, 6},
                             Silence{"CoOpGuestsLinkCut6s", true, false, false, 6},
                             // Long enough that its link is let go, and it comes back by a rejoin.
                             Silence{"VersusGuestsGameStood12s", false, true, false, 12}),
                         [](const auto& info) { return std::string(info.param.Name); });

INSTANTIATE_TEST_SUITE_P(, TwoPlayerMatchOfEitherKind,
                         testing::Values("btnStartPvPMode", "btnStartCoOpMode"),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "Versus" : "CoOp");
                         });

INSTANTIATE_TEST_SUITE_P(
    , TwoPlayerMatchOfEitherKindAndMaster,
    testing::Combine(testing::Values("btnStartPvPMode", "btnStartCoOpMode"), testing::Bool()),
    [](const auto& info) {
      return std::string(std::string_view(std::get<0>(info.param)) == "btnStartPvPMode" ? "Versus"
                                                                                        : "CoOp") +
             (std::get<1>(info.param) ? "AlphaMaster" : "BetaMaster");
    });

TEST_F(TwoPlayerMatch, AnOutageLongerThanTheRoomLastsEndsInTheSameSettledResultOnBothSides) {
  throughProxy = true;
  roomWait = 4;
  Open();
  StartQuickMatch("btnStartPvPMode");
  MoveAtRest(alpha, 3);
  // Both links break at once, and the room is gone when the service comes back.
  CutTheRoomService(16);
  std::map<const Player*, std::string> told;
  ASSERT_TRUE(PlayUntil(
      [&] {
        for (const Player* player : {&alpha, &beta}) {
          if (told.contains(player)) continue;
          const std::string text = AlertText(*player);
          if (text.find("already ended") != std::string::npos) {
            told[player] = text;
          } else {
            AnswerAlerts(*player);
          }
        }
        return told.size() == 2;
      },
      60))
      << State(alpha).Dump() << "\n"
      << State(beta).Dump();
  for (const Player* player : {&alpha, &beta}) {
    EXPECT_THAT(told[player], testing::HasSubstr("Draw")) << player->name << backend->Log();
    player->client->Do("tap PopupAlert/btnOk");
  }
  EXPECT_TRUE(PlayUntil([&] { return Status(alpha) == "Lobby" && Status(beta) == "Lobby"; }, 10));

  const std::vector<MatchRecord> matches = Settled();
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_TRUE(matches[0].IsDrawn);
  EXPECT_EQ(matches[0].LoserId, "");
  EXPECT_THAT(matches[0].Settled, testing::SizeIs(2));
  // A draw moves no trophies and pays no gold: both lobbies show what the backend holds.
  for (const Player* player : {&alpha, &beta}) ExpectTheTopBarAsHeld(*player);
  ExpectHistoriesAsRecorded();
  ExpectNoErrors();
}

TEST_F(TwoPlayerMatch, AClaimThatWaitsOnTheRoomServiceIsToldWithTheResultThatTheBackendSettled) {
  Open();
  const int64_t trophiesBefore = AccountOf(alpha).Trophy();
  StartQuickMatch("btnStartPvPMode");
  MoveAtRest(alpha, 3);
  // Both links fall silent at once: Alpha's game dies and Beta's hangs.
  alpha.client->Kill();
  beta.client->Freeze();
  alpha.isAway = beta.isAway = true;
  PlayOnTheRealClock(3 * RoomLinkTimeoutMs / 1000.0);
  // Alpha, back first with no match of its own, waits in the room for Beta, and gives up: its
  // claim waits on what the room service sees of Beta, who is away as well.
  alpha.isAway = false;
  Relaunch(alpha, 90);
  ASSERT_TRUE(PlayUntil(
      [&] {
        PressOk(alpha, "PopupServiceShutDown");
        return Status(alpha) == "Lobby";
      },
      120))
      << alpha.client->Log();
  // Beta's game goes on with the match that it held, alone in the room: Alpha, who gave the match
  // up, has lost it once the service hears Beta stay.
  beta.client->Thaw();
  beta.isAway = false;
  std::string told;
  ASSERT_TRUE(PlayUntil(
      [&] {
        AnswerAlerts(beta);
        told = AlertText(alpha);
        return told.find("already ended") != std::string::npos;
      },
      90))
      << alpha.client->Log();
  ASSERT_TRUE(PlayUntil(
      [&] {
        AnswerAlerts(beta);
        return !Settled().empty();
      },
      60))
      << State(beta).Dump() << beta.client->Log();
  const std::vector<MatchRecord> matches = Settled();
  ASSERT_EQ(matches.size(), 1u);
  ASSERT_FALSE(matches[0].IsDrawn);
  EXPECT_EQ(NameOf(matches[0], matches[0].LoserId), "Alpha");
  // The alert's trophies are those that the store took, and the lobby behind it holds what the
  // backend holds once the player has read it.
  const int64_t taken = AccountOf(alpha).Trophy() - trophiesBefore;
  const std::string figure = taken == 0 ? "" : Format("  {0}", taken);
  EXPECT_THAT(told, testing::HasSubstr("The match has already ended.\nDefeat" + figure + "|"));
  alpha.client->Do("tap PopupAlert/btnOk");
  ASSERT_TRUE(PlayUntil(
      [&] {
        AnswerAlerts(beta);
        return AlertText(alpha).empty() && Status(alpha) == "Lobby";
      },
      30));
  Play(3);
  ExpectTheTopBarAsHeld(alpha);
  ExpectNoErrors();
}

// Beta's game dies, and Alpha's some seconds after, past the window in which both went at once.
// Alpha's game, started again once the room has gone, finds its match ended: its alert tells the
// win with the trophies that the store paid, and its lobby holds what the backend holds.
TEST_F(TwoPlayerMatch, AReturnerWhoseOtherWentFirstIsToldOfItsWinWithWhatTheStorePaid) {
  roomWait = 4;
  Open();
  const int64_t trophiesBefore = AccountOf(alpha).Trophy();
  StartQuickMatch("btnStartPvPMode");
  MoveAtRest(alpha, 3);
  beta.client->Kill();
  beta.isAway = true;
  PlayOnTheRealClock(6);
  alpha.client->Kill();
  alpha.isAway = true;
  PlayOnTheRealClock(RoomLinkTimeoutMs / 1000.0 + roomWait + 4);
  alpha.isAway = false;
  Relaunch(alpha, 90);
  std::string told;
  ASSERT_TRUE(PlayUntil(
      [&] {
        PressOk(alpha, "PopupServiceShutDown");
        told = AlertText(alpha);
        return told.find("already ended") != std::string::npos;
      },
      90))
      << alpha.client->Log();
  const std::vector<MatchRecord> matches = Settled();
  ASSERT_EQ(matches.size(), 1u);
  ASSERT_FALSE(matches[0].IsDrawn);
  EXPECT_EQ(NameOf(matches[0], matches[0].LoserId), "Beta");
  const int64_t paid = AccountOf(alpha).Trophy() - trophiesBefore;
  EXPECT_GT(paid, 0);
  EXPECT_THAT(told, testing::HasSubstr(Format("The match has already ended.\nWin  +{0}|", paid)));
  // The start's notice stands behind the alert, and the win's delivery behind both.
  alpha.client->Do("tap PopupAlert/btnOk");
  ASSERT_TRUE(PlayUntil(
      [&] {
        PressOk(alpha, "PopupServiceShutDown");
        return Status(alpha) == "Lobby" && Screen(alpha)["popups"].Count() == 0;
      },
      30));
  Play(4);
  ExpectTheTopBarAsHeld(alpha);
  EXPECT_EQ(State(alpha).GetInt("errors"), 0) << alpha.client->Log();
}

/// Past the link's time-out on the service and the longer one after which a game that stood still
/// finds its own link broken, 2 s more, with 2 s to spare.
constexpr double AwayPastEveryTimeOutSeconds = RoomLinkTimeoutMs / 1000.0 + 2 + 2;

/// A moment of a two-player match, and what becomes of one player's game at it.
struct Mishap {
  std::string Name;
  bool IsCoOp;
  enum Moment {
    BeforeTheFirstMove,
    MidPlay,
    /// The first boss has come to a board, and strikes it while the player is away and after.
    AsABossComes,
    AsAGoalFalls,
    WhileItsClaimIsOut,
    OnTheResultCard
  } At;
  /// Frozen and let go once its link has timed out; or killed and started again.
  bool Dies;
  /// Of the room's master, or of the other player.
  bool OfTheMaster = false;
  /// The other player's game hung and came back first, early in the match: a match with two
  /// mishaps, whose returners rebuild from a copy that was itself rebuilt.
  bool AfterTheOtherHung = false;
  /// Alpha's game holds the match, rather than Beta's.
  bool AlphaHoldsTheMatch = false;

  friend void PrintTo(const Mishap& mishap, std::ostream* out) { *out << mishap.Name; }
};

class TwoPlayerMatchWithAMishap : public TwoPlayerMatch,
                                  public testing::WithParamInterface<Mishap> {
 protected:
  /// The result that the player's screen shows, in the words of its match history: "Win",
  /// "Defeat" or "Draw" of a versus match, "Wave N" of a co-op one; or "" while it shows none.
  std::string ResultShown(const Player& player) const {
    const Json popups = Screen(player)["popups"];
    if (popups.Count() == 0) return "";
    const std::string top = popups[popups.Count() - 1].AsString();
    if (top == "PopupAlert") {
      // The alert of a match settled as dropped: its second line, up to its trophies or keys.
      static constexpr std::string_view Ended = "The match has already ended.\n";
      const std::string text = AlertText(player);
      const size_t at = text.find(Ended);
      if (at == std::string::npos) return "";
      const size_t from = at + Ended.size();
      const std::string line = text.substr(from, text.find('|', from) - from);
      return line.substr(0, line.find("  "));
    }
    if (top != "PopupDefenceEnd") return "";
    if (GetParam().IsCoOp) {
      const Json tree = player.client->Do("tree");
      for (const Json& node : tree["nodes"].Items()) {
        if (node.GetText("path").ends_with("/txtCoOpWave")) return node.GetText("text");
      }
      return "";
    }
    // The card's title is drawn, not written: the game says which it shows.
    static constexpr std::string_view Ends = "[GameManager] EndGame => ";
    const std::string log = player.client->Log();
    const size_t at = log.rfind(Ends);
    if (at == std::string::npos) return "";
    return log.compare(at + Ends.size(), 3, "win") == 0 ? "Win" : "Defeat";
  }

  /// Notes what each player's screen shows of the result.
  void WatchResults() {
    for (const Player* player : {&alpha, &beta}) {
      if (player->isAway) continue;
      const std::string shown = ResultShown(*player);
      if (!shown.empty()) resultsShown[player].insert(shown);
    }
  }

  /// As the player answers what the screen shows on the way home, and closes what the lobby
  /// offers once there.
  void GoHome(const Player& player) {
    WatchResults();
    AnswerAlerts(player);
    PressOk(player, "PopupDefenceEnd");
    PressOk(player, "PopupServiceShutDown");
    const Json state = State(player);
    const Json popups = state["popups"];
    if (state.GetText("status") != "Lobby" || popups.Count() == 0) return;
    const std::string top = popups[popups.Count() - 1].AsString();
    if (top != "PopupAlert" && top != "PopupServiceShutDown") player.client->Do("back\nwait 0.5");
  }

  /// Plays on, `mover`'s moves or nobody's, until neither plays the match any more.
  void PlayOut(Player* mover) {
    for (int round = 0; Status(alpha) == "InGamePlaying" || Status(beta) == "InGamePlaying";
         ++round) {
      ASSERT_LT(round, 120) << "The match does not end";
      mover&& Status(*mover) == "InGamePlaying" ? MoveAtRest(*mover, 5) : Play(5);
    }
  }

  /// The player's newest match, as their history words it.
  std::string ResultRecorded(const Player& player) {
    const std::vector<std::string> rows = HistoryRecorded(player);
    if (rows.empty()) return "none";
    const std::string prefix = (&player == &alpha ? beta : alpha).name + " ";
    return rows[0].starts_with(prefix) ? rows[0].substr(prefix.size()) : rows[0];
  }

  std::map<const Player*, std::set<std::string>> resultsShown;
};

TEST_P(TwoPlayerMatchWithAMishap, ComesBackToTheMatchOrHomeWithTheResultThatTheBackendRecorded) {
  const Mishap& mishap = GetParam();
  // Who holds the match is asked for, and checked, only where a case is about Alpha holding it: the
  // others take the roles as the search gives them, which a loaded machine may swap, and pick who
  // has the mishap by role.
  if (mishap.AlphaHoldsTheMatch) alphaHoldsTheMatch = true;
  eachTurn = [this] { WatchResults(); };
  // Both sides' towers fire at the same enemies in co-op.
  quietHitPoints = mishap.IsCoOp;
  // Coins and gold earn on the board of the game that does not hold the match, and lane objects
  // hold the master's road; or, for a game that dies in play, slows, holds, sleepers and pushes do,
  // which a rebuilt road must keep with the hits on them (they hold a road too well for its goal to
  // fall). Dealt by role and not by name, so that a case plays the same with either game as
  // master: with the earning deck, the master's road fell while its game was away, and the match
  // ended before the return that the case is about.
  const bool holds = mishap.Dies && mishap.At < Mishap::AsAGoalFalls;
  const std::vector<int>& mastersDeck = holds ? HoldingDeck : LaneDeck;
  if (mishap.AlphaHoldsTheMatch) {
    Open({}, mastersDeck, EarningDeck);
  } else {
    Open({}, EarningDeck, mastersDeck);
  }
  StartQuickMatch(mishap.IsCoOp ? "btnStartCoOpMode" : "btnStartPvPMode");
  // The master decides the enemies, the hits and the hearts; the other one takes the role over
  // from a master that has stalled.
  Player& gone = IsMaster(alpha) == mishap.OfTheMaster ? alpha : beta;
  Player& stays = &gone == &alpha ? beta : alpha;
  if (mishap.AfterTheOtherHung) {
    const size_t logBefore = stays.client->Log().size();
    stays.client->Freeze();
    stays.isAway = true;
    PlayOnTheRealClock(3 * RoomLinkTimeoutMs / 1000.0);
    stays.isAway = false;
    stays.client->Thaw();
    stays.client->Do("net ok");
    ASSERT_TRUE(PlayUntil(
        [&] {
          AnswerAlerts(stays);
          return stays.client->Log().find("[WaveSystem] Rejoin =>", logBefore) !=
                     std::string::npos &&
                 BothPlaying();
        },
        120))
        << State(stays).Dump() << stays.client->Log();
    ASSERT_EQ(IsMaster(gone), mishap.OfTheMaster);
    EXPECT_EQ(Disagreement(), "") << "after the first return";
  }
  if (mishap.At >= Mishap::MidPlay) {
    MoveAtRest(gone, 4);
    MoveAtRest(stays, 4);
  }
  if (mishap.At == Mishap::AsABossComes) {
    // Both build on, so that their goals outlast the waves before it.
    for (int round = 0; !HasBoss(State(gone)); ++round) {
      ASSERT_LT(round, 300) << "No boss comes";
      ASSERT_FALSE(HasEnded(State(gone))) << "A goal falls before the boss comes";
      MoveAtRest(gone, 1);
      MoveAtRest(stays, 1);
    }
  }
  // In versus the one who stays builds on, and the other's goal falls; in co-op both goals do, with
  // nobody's moves.
  Player* mover = mishap.IsCoOp ? nullptr : &stays;
  if (mishap.At >= Mishap::AsAGoalFalls) {
    for (int round = 0; !HasLowGoal(State(gone)); ++round) {
      ASSERT_LT(round, 600) << "No goal falls";
      mover ? MoveAtRest(*mover, 1) : Play(1);
    }
  }
  if (mishap.At == Mishap::WhileItsClaimIsOut) {
    // Its requests go unanswered from here on, its claim too; a count spares the connectivity
    // probe, so that the game does not take the network for gone.
    gone.client->Do("net stall 1000");
  }
  if (mishap.At >= Mishap::WhileItsClaimIsOut) {
    ASSERT_TRUE(PlayUntil([&] { return Status(gone) == "InGameEnd"; }, 300))
        << State(gone).Dump() << AlertText(gone);
  }
  if (mishap.At == Mishap::OnTheResultCard) {
    ASSERT_TRUE(PlayUntil([&] { return !ResultShown(gone).empty(); }, 30));
  }

  if (mishap.Dies) {
    gone.client->Kill();
  } else {
    gone.client->Freeze();
  }
  gone.isAway = true;
  // The service drops the link once it times out on the real clock; a game started again finds
  // its old link still counted for that long, and one that hung finds its own link broken once it
  // stood still for longer than the service keeps it. Whoever plays on meanwhile is told that the
  // other lost its connection, whether its game hung or died, master or not: it said nothing as it
  // went, and had not left the match, which a game that hung for a few seconds was once told as
  // having done. The real clock is waited on until
  // it has been told and both have passed; the rest of the time away the games play at their own
  // pace.
  bool staysInPlay = Status(stays) == "InGamePlaying", isToldOfLeaving = false;
  PlayOnTheRealClockUntil(
      3 * RoomLinkTimeoutMs / 1000.0,
      [&](double away) { return isToldOfLeaving && away >= AwayPastEveryTimeOutSeconds; },
      [&] {
        staysInPlay = staysInPlay && Status(stays) == "InGamePlaying";
        isToldOfLeaving =
            isToldOfLeaving || ShownToast(stays) == "The other player has lost connection.";
      });
  if (staysInPlay) EXPECT_TRUE(isToldOfLeaving) << stays.name << " was not told of the leaving";
  gone.isAway = false;
  // Whoever stayed is told of the return, which a game started again makes while it boots.
  bool isToldOfReturn = false;
  eachTurn = [&] {
    WatchResults();
    isToldOfReturn = isToldOfReturn || ShownToast(stays) == "The other player is back.";
  };
  // A game that hung holds the match that it had, and learns that its link broke when it goes on.
  const size_t logBefore = mishap.Dies ? 0 : gone.client->Log().size();
  if (mishap.Dies) {
    Relaunch(gone, 90);
  } else {
    gone.client->Thaw();
    gone.client->Do("net ok");
  }
  const auto hasRebuilt = [&] {
    return gone.client->Log().find("[WaveSystem] Rejoin =>", logBefore) != std::string::npos;
  };

  // Back in a match that agrees with the other's, or home.
  ASSERT_TRUE(PlayUntil(
      [&] {
        GoHome(gone);
        const std::string staying = Status(stays);
        const bool hasOtherEnded = staying == "InGameEnd" || staying == "Lobby";
        if (hasOtherEnded) GoHome(stays);
        return (hasRebuilt() && BothPlaying()) || Status(gone) == "Lobby" || hasOtherEnded;
      },
      120))
      << State(stays).Dump() << "\n"
      << State(gone).Dump() << gone.client->Log();
  // In play, the match waits for it.
  if (mishap.At < Mishap::AsAGoalFalls) {
    ASSERT_TRUE(BothPlaying()) << State(stays).Dump() << "\n" << gone.client->Log();
  }
  if (BothPlaying()) {
    if (staysInPlay) EXPECT_TRUE(isToldOfReturn) << stays.name << " was not told of the return";
    // A goal that was about to fall may fall now, with nobody's hands on the boards, and end the
    // match on one side first.
    const std::string disagreement = Disagreement();
    if (mishap.At < Mishap::AsAGoalFalls || disagreement != "a match has gone") {
      EXPECT_EQ(disagreement, "");
    }
    // And go on agreeing: what either side decided about the return is not lost after it.
    // A second return is checked for longer: what went wrong after the first may show late.
    EXPECT_EQ(LastingDisagreement(mishap.AfterTheOtherHung ? 3 * LastingSeconds : LastingSeconds),
              "");
    // Unless a goal fell meanwhile, with nobody's hands on the boards.
    if (!mishap.IsCoOp && mishap.At < Mishap::AsAGoalFalls && BothPlaying()) {
      GiveUp(gone, true);
    }
  }
  eachTurn = [this] { WatchResults(); };
  PlayOut(mover);
  // Both home and told their results, and the backend has settled the match. A result told at
  // home comes a few frames after the arrival, in an alert that is made as the lobby shows.
  ASSERT_TRUE(PlayUntil(
      [&] {
        for (const Player* player : {&stays, &gone}) GoHome(*player);
        return Status(stays) == "Lobby" && Status(gone) == "Lobby" &&
               Screen(stays)["popups"].Count() == 0 && Screen(gone)["popups"].Count() == 0 &&
               !resultsShown[&stays].empty() && !resultsShown[&gone].empty() &&
               Settled().size() == 1;
      },
      360))
      << State(stays).Dump() << "\n"
      << State(gone).Dump() << "\n"
      << Settled().size() << gone.client->Log();

  const std::vector<MatchRecord> matches = Settled();
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].IsCoop, mishap.IsCoOp);
  EXPECT_THAT(matches[0].Settled, testing::SizeIs(2));
  for (const Player* player : {&stays, &gone}) {
    const std::string recorded = ResultRecorded(*player);
    // Each was told how the match ended: by its result card, or at home.
    EXPECT_THAT(resultsShown[player], testing::Not(testing::IsEmpty())) << player->name;
    for (const std::string& shown : resultsShown[player]) {
      EXPECT_EQ(shown, recorded) << player->name << " was shown a result that the backend did not "
                                 << "record";
    }
  }
  ExpectHistoriesAsRecorded();
  // Each side played every wave from its own row for it, as the other did: a match held for the
  // rejoin keeps its table.
  for (const Player* player : {&stays, &gone}) {
    EXPECT_THAT(player->client->Log(), testing::Not(testing::HasSubstr("key. Use last one of")))
        << player->name;
  }
  ExpectNoErrors();
}

std::vector<Mishap> Mishaps() {
  static const std::vector<std::pair<Mishap::Moment, const char*>> moments = {
      {Mishap::BeforeTheFirstMove, "BeforeTheFirstMove"},
      {Mishap::MidPlay, "MidPlay"},
      {Mishap::AsABossComes, "AsABossComes"},
      {Mishap::AsAGoalFalls, "AsAGoalFalls"},
      {Mishap::WhileItsClaimIsOut, "WhileItsClaimIsOut"},
      {Mishap::OnTheResultCard, "OnTheResultCard"}};
  std::vector<Mishap> mishaps;
  for (const bool isCoOp : {false, true}) {
    for (const auto& [moment, when] : moments) {
      // Versus boards each meet their boss at the end of a phase, one that the co-op cases cover.
      if (!isCoOp && moment == Mishap::AsABossComes) continue;
      // The master stalls in play, as the boss that it spawns comes, and as the goal that it has
      // the say over falls.
      const bool ofEither = moment == Mishap::MidPlay || moment == Mishap::AsABossComes ||
                            moment == Mishap::AsAGoalFalls;
      for (const bool ofTheMaster : ofEither ? std::vector{false, true} : std::vector{false}) {
        for (const bool dies : {false, true}) {
          mishaps.push_back({Format("{0}{1}{2}{3}", isCoOp ? "CoOp" : "Versus",
                                    ofTheMaster ? "Master" : "", dies ? "Dies" : "Hangs", when),
                             isCoOp, moment, dies, ofTheMaster});
        }
      }
    }
  }
  // Two mishaps in one match: the other player's game hangs early, and the master's dies later and
  // boots back into the match as the guest.
  for (const bool isCoOp : {false, true}) {
    for (const bool alphaHolds : {false, true}) {
      mishaps.push_back({Format("{0}MasterDiesMidPlayAfterTheOtherHung{1}",
                                isCoOp ? "CoOp" : "Versus", alphaHolds ? "AlphaMaster" : ""),
                         isCoOp, Mishap::MidPlay, true, true, true, alphaHolds});
    }
  }
  return mishaps;
}

INSTANTIATE_TEST_SUITE_P(, TwoPlayerMatchWithAMishap, testing::ValuesIn(Mishaps()),
                         [](const auto& info) { return info.param.Name; });

/// One of the two games is starved of time, as on a busy machine or behind a window that draws
/// slowly: it plays less of each turn than the clock goes on, the master's game or the other's.
class TwoPlayerMatchWithASlowGame : public TwoPlayerMatch,
                                    public testing::WithParamInterface<bool> {
 protected:
  /// The share of each turn that the slow game plays.
  static constexpr double SlowPace = 0.4;
  /// How long the two screens may show a goal with different hearts: the master's word of its own
  /// goal reaches the other a round trip later, and its word of the other's goal, which the
  /// other's own copy of the road bears out, as long as that copy may trail the master's.
  static constexpr double MastersGoalApartSeconds = 1;
  static constexpr double OthersGoalApartSeconds = 6;

  /// Per board, from the master's side: how long its two views have shown different hearts, the
  /// longest, and what they showed then.
  struct HeartsWatch {
    double apart = 0, longest = 0;
    std::string seen;
  } hearts[2];

  void WatchHearts(const Json& masters, const Json& guests) {
    for (const int board : {Local, Remote}) {
      const int own = masters["match"]["boards"][board].GetInt("hp");
      const int copy = guests["match"]["boards"][1 - board].GetInt("hp");
      HeartsWatch& watch = hearts[board];
      watch.apart = own != copy ? watch.apart + Turn : 0;
      if (watch.apart > watch.longest) {
        watch.longest = watch.apart;
        watch.seen =
            Format("{0} on the master's side and {1} on the other's, at {2} s", own, copy, clock);
      }
    }
  }

  /// The result that the player's screen has shown: "win", "defeat" or "none".
  static std::string ShownResult(const Player& player) {
    const std::string log = player.client->Log();
    const bool won = log.find("[GameManager] EndGame => win") != std::string::npos;
    const bool lost = log.find("[GameManager] EndGame => defeat") != std::string::npos;
    return won == lost ? "none" : won ? "win" : "defeat";
  }
};

TEST_P(TwoPlayerMatchWithASlowGame, BothShowTheMatchsWavesAndHeartsAndTheOneResultRecorded) {
  Open({}, RandomDeck(3), RandomDeck(4));
  StartQuickMatch("btnStartPvPMode");
  Player& master = IsMaster(alpha) ? alpha : beta;
  Player& guest = &master == &alpha ? beta : alpha;
  (GetParam() ? master : guest).pace = SlowPace;
  Both("autoplay on");
  watchScreens = true;
  for (double played = 0;; played += Turn) {
    ASSERT_LT(played, 900) << "The match does not end";
    Play(Turn);
    const Json masters = State(master), guests = State(guest);
    if (masters["match"].IsNull() || guests["match"].IsNull() || HasEnded(masters) ||
        HasEnded(guests)) {
      break;
    }
    WatchHearts(masters, guests);
  }
  watchScreens = false;
  EXPECT_LE(hearts[Local].longest, MastersGoalApartSeconds)
      << "The master's goal: " << hearts[Local].seen;
  EXPECT_LE(hearts[Remote].longest, OthersGoalApartSeconds)
      << "The other's goal: " << hearts[Remote].seen;
  EXPECT_LE(longestWaveGap, MaxWaveGapSeconds) << waveGapSeen;
  EXPECT_GT(sharedWaveTurns, 10) << "The match ended before its waves went far";

  // The slow game ends the match too, as the other did, and whoever is shown a defeat has seen
  // its own goal fall.
  ASSERT_TRUE(
      PlayUntil([&] { return Status(alpha) == "InGameEnd" && Status(beta) == "InGameEnd"; }, 30));
  const std::string alphas = ShownResult(alpha), betas = ShownResult(beta);
  ASSERT_NE(alphas, "none");
  ASSERT_NE(betas, "none");
  ASSERT_NE(alphas, betas);
  const Player& loser = alphas == "defeat" ? alpha : beta;
  const Json lost = State(loser)["match"];
  if (!lost.IsNull()) EXPECT_EQ(lost["boards"][Local].GetInt("hp"), 0) << loser.name;
  ASSERT_NO_FATAL_FAILURE(ReturnHome());
  ExpectOneVersusLostBy(loser.name);
  ExpectHistoriesAsRecorded();
}

INSTANTIATE_TEST_SUITE_P(, TwoPlayerMatchWithASlowGame, testing::Bool(),
                         [](const auto& info) { return info.param ? "Master" : "Other"; });

TEST_F(TwoPlayerMatch, ASlowLinkStillEndsInOneAgreedResult) {
  Open({"--link-delay", "150+50"});
  StartQuickMatch("btnStartPvPMode");
  PlayToTheEnd(&alpha);
  ReturnHome();
  ExpectOneVersusLostBy("Beta");
  for (const Player* player : {&alpha, &beta}) ExpectTheTopBarAsHeld(*player);
  ExpectNoErrors();
}

TEST_F(TwoPlayerMatch, ASlowLinkLeavesNoWrongCopyAfterHurriedMovesAndASwapAtRest) {
  Open({"--link-delay", "150+50"});
  StartQuickMatch("btnStartPvPMode");
  // Alpha moves on the first frame that their own board rests, while the late copy on Beta's side
  // is mostly still moving: such a swap is played on the copy as it stands. The next swap that
  // finds the copy at rest brings the whole board with it.
  for (int round = 0; round < 3; ++round) {
    for (int move = 0; move < 4; ++move) HurriedMove(alpha);
    MoveAtRest(alpha, 2);
    EXPECT_EQ(WrongMirror(alpha), "") << round;
  }
  EXPECT_EQ(Disagreement(), "");
  ExpectNoErrors();
}

/// A link that is slow on one side or both, and loses datagrams, which the room link sends again.
struct PoorLink {
  const char* Name;
  /// Of the room messages that reach each player, in game time: the least and the most it adds;
  /// empty for none.
  const char* AlphaDelay;
  const char* BetaDelay;
  /// The share of datagrams that the proxy loses.
  double Loss;
  /// The round trip of the slower link, and what a lost datagram may add to it.
  double RoundTrip;

  friend void PrintTo(const PoorLink& link, std::ostream* out) { *out << link.Name; }
};

const PoorLink CleanLink{"Clean", "", "", 0, 0};
const PoorLink BothSlow{"BothSlow", "200+200", "200+200", 0.05, 0.8 + 1};
const PoorLink OneSlow{"OneSlow", "100+100", "", 0.05, 0.4 + 1};

/// A kind of match, a link, and whether a player's game dies and starts again in mid-match.
using CopyCase = std::tuple<bool, PoorLink, bool>;

class TwoPlayerMatchOnAPoorLink : public TwoPlayerMatch,
                                  public testing::WithParamInterface<CopyCase> {};

TEST_P(TwoPlayerMatchOnAPoorLink, EachBoardsPointsAndAnchorsStayItsCopysAndTheWavesGoTogether) {
  const auto& [isCoOp, link, isRestarted] = GetParam();
  pointsOnly = true;
  watchScreens = true;
  watchCopies = true;
  copyWindow = link.RoundTrip + Turn;
  throughProxy = true;
  loss = link.Loss;
  for (const auto& [name, delay] :
       {std::pair{"Alpha", link.AlphaDelay}, {"Beta", link.BetaDelay}}) {
    if (*delay) ownFlags[name] = {"--link-delay", delay};
  }
  // Coins, gold and ghosts on one board; mines, webs, poison and shields on the other.
  Open({}, EarningDeck, LaneDeck);
  StartQuickMatch(isCoOp ? "btnStartCoOpMode" : "btnStartPvPMode");
  // A lost datagram holds up a frame for real, so these rounds, of both players' moves through
  // the first waves, are what such a link can afford.
  for (int round = 0; round < 6; ++round) {
    if (isRestarted && round == 3) {
      beta.client->Kill();
      alpha.client->Do("wait 1");
      Relaunch(beta);
      AwaitRejoin(beta);
    }
    MoveAtRest(round % 2 == 0 ? alpha : beta, 5);
    ASSERT_EQ(Disagreement(), "");
  }
  EXPECT_GT(copyChecks, 100);
  EXPECT_THAT(copiesApart, testing::IsEmpty());
  EXPECT_THAT(anchorsApart, testing::IsEmpty());
  // A poor link's chance, not its rule: a link that breaks again on the way back is a fault.
  EXPECT_LE(linkBreaksAnswered, 1);
  ExpectScreensThatAgreedAndNoErrors();
}

std::string CopyCaseName(const testing::TestParamInfo<CopyCase>& info) {
  const auto& [isCoOp, link, isRestarted] = info.param;
  return Format("{0}{1}{2}", isCoOp ? "CoOp" : "Versus", link.Name, isRestarted ? "Restarted" : "");
}

INSTANTIATE_TEST_SUITE_P(, TwoPlayerMatchOnAPoorLink,
                         testing::Combine(testing::Bool(), testing::Values(CleanLink, BothSlow),
                                          testing::Bool()),
                         CopyCaseName);
INSTANTIATE_TEST_SUITE_P(OneSide, TwoPlayerMatchOnAPoorLink,
                         testing::Values(CopyCase{false, OneSlow, false}), CopyCaseName);

/// A whole match that both players play on autoplay, through a link that is poor, cut for a while
/// or left by a game that dies; disabled, as it runs for many minutes.
struct SoakCase {
  const char* Name;
  bool IsCoOp;
  enum Kind { BothSlow, OneSlow, Outage, Restart } What;
  /// Of the outage.
  double Seconds = 0;

  friend void PrintTo(const SoakCase& soak, std::ostream* out) { *out << soak.Name; }
};

class TwoPlayerMatchSoak : public TwoPlayerMatch, public testing::WithParamInterface<SoakCase> {
 protected:
  /// One turn of play for both, and a look at both screens.
  void SoakTurn() {
    Both(Format("wait {0}", Turn));
    KeepClockUp(Turn);
    playedSeconds += Turn;
    WatchCopies();
    if (std::fmod(playedSeconds, 60) < Turn / 2) {
      std::cout << Format("SOAK {0} s: {1} and {2}\n", playedSeconds, Status(alpha), Status(beta))
                << std::flush;
    }
    Observe();
    for (Player* player : {&alpha, &beta}) {
      if (player->isAway) continue;
      AnswerAlerts(*player);
      // What a restart opens is a notice for home.
      if (Status(*player) == "Lobby") PressOk(*player, "PopupServiceShutDown");
    }
  }

  void Observe() {
    if (alpha.isAway || beta.isAway) return;
    const Json states[2] = {State(alpha), State(beta)};
    for (int side = 0; side < 2; ++side) {
      const Json& state = states[side];
      for (int group = 0; group < state["match"]["boards"].Count(); ++group) {
        const int points = state["match"]["boards"][group].GetInt("points", 0);
        if (points < 0 && fewestPoints >= 0) {
          std::cout << Format("SOAK negative: {0}'s screen, board {1}: {2} at {3} s, {4}\n",
                              side == 0 ? "Alpha" : "Beta", group, points, playedSeconds,
                              state.GetText("status"));
        }
        fewestPoints = std::min(fewestPoints, points);
      }
      if (state.GetText("status") != "InGamePlaying") continue;
      for (const Json& popup : state["popups"].Items()) {
        // The boss roulette is the match's own, and closes by itself.
        if (popup.AsString() == "PopupRandomBoss") continue;
        ++modalTurns;
        modalsSeen.insert(Format("{0}: {1} at {2} s", side == 0 ? "Alpha" : "Beta",
                                 popup.AsString(), playedSeconds));
      }
    }
    const bool isLive = states[0].GetText("status") == "InGamePlaying" &&
                        states[1].GetText("status") == "InGamePlaying" &&
                        !states[0]["match"].IsNull() && !states[1]["match"].IsNull() &&
                        !HasEnded(states[0]) && !HasEnded(states[1]);
    if (!isLive) {
      waveGap = 0;
      return;
    }
    const int alphaWave = states[0]["match"].GetInt("wave", -1);
    const int betaWave = states[1]["match"].GetInt("wave", -1);
    waveGap = alphaWave != betaWave ? waveGap + Turn : 0;
    if (waveGap > longestWaveGap) {
      longestWaveGap = waveGap;
      waveGapSeen = Format("{0} and {1} at {2} s", alphaWave, betaWave, playedSeconds);
    }
  }

  bool InMatch(const Player& player) const {
    const std::string status = Status(player);
    return status == "InGamePlaying" || status == "InGamePause";
  }

  double playedSeconds = 0;
  int modalTurns = 0;
  std::set<std::string> modalsSeen;
};

TEST_P(TwoPlayerMatchSoak, DISABLED_AWholeMatchOnAutoplayEndsInOneResultWithCopiesThatAgree) {
  const SoakCase& soak = GetParam();
  const auto wallStart = std::chrono::steady_clock::now();
  throughProxy = true;
  roomWait = 300;
  if (soak.What == SoakCase::BothSlow) {
    for (const char* name : {"Alpha", "Beta"}) ownFlags[name] = {"--link-delay", "300+100"};
    loss = 0.05;
    copyWindow = BothSlow.RoundTrip + Turn;
  }
  if (soak.What == SoakCase::OneSlow) {
    ownFlags["Alpha"] = {"--link-delay", "150+50"};
    copyWindow = OneSlow.RoundTrip + Turn;
  }
  // Coins, gold and ghosts on one board; mines, webs, poison and shields on the other.
  Open({}, EarningDeck, LaneDeck);
  if (soak.What == SoakCase::OneSlow) alpha.link->SetLoss(0.05);
  StartQuickMatch(soak.IsCoOp ? "btnStartCoOpMode" : "btnStartPvPMode");
  Both("autoplay on");
  constexpr double Limit = 1800, TroubleAt = 60;
  bool isTroubled = false;
  while ((InMatch(alpha) || InMatch(beta)) && playedSeconds < Limit) {
    if (!isTroubled && playedSeconds >= TroubleAt) {
      isTroubled = true;
      if (soak.What == SoakCase::Outage) {
        for (const Player* player : {&alpha, &beta}) player->link->SetDown(true);
        // The links time out on the real clock.
        OnTheRealClock(soak.Seconds, [&] {
          SoakTurn();
          // Without a link no copy can follow its owner; once it is back, the owner's next word
          // sets the copy right.
          watchFrom = clock + copyWindow + 1;
        });
        for (const Player* player : {&alpha, &beta}) player->link->SetDown(false);
      }
      if (soak.What == SoakCase::Restart) {
        beta.client->Kill();
        beta.isAway = true;
        alpha.client->Do("wait 1");
        beta.logRead = 0;
        beta.client->Restart();
        beta.isAway = false;
        beta.client->Do("autoplay on");
      }
    }
    SoakTurn();
  }
  EXPECT_LT(playedSeconds, Limit) << "The match does not end";
  std::string shots;
  for (Player* player : {&alpha, &beta}) {
    player->client->Do("autoplay off\nuntil PopupDefenceEnd/btnOk 30\nwait 0.7");
    std::string file =
        (std::filesystem::temp_directory_path() / Format("{0}-{1}.png", soak.Name, player->name))
            .string();
    player->client->Do("shot " + file);
    shots += file + " ";
  }
  ReturnHome();
  const std::vector<MatchRecord> matches = Settled();
  std::string result = Format("{0} matches", matches.size());
  if (matches.size() == 1) {
    const MatchRecord& match = matches[0];
    result = Format("{0} claims, {1}, {2}", match.Settled.size(), match.IsCoop ? "co-op" : "versus",
                    match.IsDrawn           ? "drawn"
                    : match.LoserId.empty() ? "no loser"
                                            : "lost by " + NameOf(match, match.LoserId));
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::cout << Format(
      "SOAK {0} | {1} | played {2} s | copies off their owners' points in {3} of {4} looks | "
      "anchors apart {5} of {6} | longest wave gap {7} s ({8}) | fewest points {9} | modal turns "
      "{10} | wall {11} s | {12}\n",
      soak.Name, result, playedSeconds, copiesApart.size(), copyChecks, anchorsApart.size(),
      anchorsSeen.size(), longestWaveGap, waveGapSeen, fewestPoints, modalTurns, RoundToInt(wall),
      shots);
  for (const std::string& modal : modalsSeen) std::cout << "SOAK modal " << modal << "\n";
  for (size_t i = 0; i < std::min<size_t>(copiesApart.size(), 20); ++i) {
    std::cout << "SOAK apart " << copiesApart[i] << "\n";
  }
  for (const std::string& apart : anchorsApart) std::cout << "SOAK anchor " << apart << "\n";
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].IsCoop, soak.IsCoOp);
  EXPECT_THAT(matches[0].Settled, testing::SizeIs(2));
  EXPECT_EQ(modalTurns, 0) << testing::PrintToString(modalsSeen);
  EXPECT_THAT(copiesApart, testing::IsEmpty());
  EXPECT_THAT(anchorsApart, testing::IsEmpty());
  EXPECT_GE(fewestPoints, 0);
  EXPECT_LE(longestWaveGap, copyWindow + MaxWaveGapSeconds) << waveGapSeen;
  ExpectNoErrors();
}

INSTANTIATE_TEST_SUITE_P(, TwoPlayerMatchSoak,
                         testing::Values(SoakCase{"VersusBothSlow", false, SoakCase::BothSlow},
                                         SoakCase{"VersusOneSlow", false, SoakCase::OneSlow},
                                         SoakCase{"VersusOutage10", false, SoakCase::Outage, 10},
                                         SoakCase{"VersusOutage40", false, SoakCase::Outage, 40},
                                         SoakCase{"VersusOutage60", false, SoakCase::Outage, 60},
                                         SoakCase{"VersusRestart", false, SoakCase::Restart},
                                         SoakCase{"CoOpBothSlow", true, SoakCase::BothSlow},
                                         SoakCase{"CoOpOneSlow", true, SoakCase::OneSlow},
                                         SoakCase{"CoOpOutage10", true, SoakCase::Outage, 10},
                                         SoakCase{"CoOpOutage40", true, SoakCase::Outage, 40},
                                         SoakCase{"CoOpOutage60", true, SoakCase::Outage, 60},
                                         SoakCase{"CoOpRestart", true, SoakCase::Restart}),
                         [](const auto& info) { return std::string(info.param.Name); });

/// Two players who press the same quick search `offset` seconds apart, as friends side by side do.
struct SearchesApart {
  const char* mode;
  double offset;
};

class TwoPlayersWhoSearchAtOnce : public TwoPlayerMatch,
                                  public testing::WithParamInterface<SearchesApart> {};

// However close together the two searches begin, each finds the other: one match of the two of
// them, begun once, and none against the computer. Two searches begun together miss each other
// at first and each waits in a room of its own; the games here draw their waits alike, so that
// both waits run out together too, or one's just as the other comes into its room.
TEST_P(TwoPlayersWhoSearchAtOnce, MeetInOneMatch) {
  const SearchesApart apart = GetParam();
  drawAlike = true;
  Open();
  Both(Format("tap {0}\nuntil PopupMatchReady\nwait 0.5", apart.mode));
  // Two machines run at once: each game's frames go on while the other's do.
  const auto together = [&](const std::string& alphaScript, const std::string& betaScript) {
    auto betaDone = std::async(std::launch::async, [&] { beta.client->Do(betaScript); });
    alpha.client->Do(alphaScript);
    betaDone.get();
  };
  const double step = Turn / 5;
  const std::string wait = Format("wait {0}", step);
  together("tap btnPlayQuick", apart.offset < step / 2 ? "tap btnPlayQuick" : wait);
  for (double waited = step; waited < apart.offset + step / 2; waited += step) {
    together(wait, waited + step / 2 > apart.offset ? "tap btnPlayQuick" : wait);
  }
  const auto isPlaying = [&] {
    return Status(alpha) == "InGamePlaying" && Status(beta) == "InGamePlaying";
  };
  for (Testing::WaitBound bound = Bound(40); !isPlaying() && !bound.IsSpent();) {
    together(Format("wait {0}", Turn), Format("wait {0}", Turn));
  }
  ASSERT_TRUE(isPlaying()) << Status(alpha) << " " << Status(beta);
  Backend::Database database(folder.Path() / "remote.db");
  std::vector<std::string> started;
  for (const Json& row : database.Run("SELECT id FROM matches")) {
    auto match = MatchRecord::Find(database, row.GetText("id"));
    if (match && match->Status == MatchRecord::EStatus::Started) {
      started.push_back(match->IsAgainstAi ? "against the computer" : "of the two");
    }
  }
  EXPECT_THAT(started, testing::ElementsAre("of the two"));
  EXPECT_NE(IsMaster(alpha), IsMaster(beta));
}

std::vector<SearchesApart> EveryOffsetOfBothModes() {
  std::vector<SearchesApart> cases;
  for (const char* mode : {"btnStartPvPMode", "btnStartCoOpMode"}) {
    for (const double offset : {0.0, 0.05, 0.1, 0.2, 0.4, 0.8, 1.6, 3.2}) {
      cases.push_back({mode, offset});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(
    , TwoPlayersWhoSearchAtOnce, testing::ValuesIn(EveryOffsetOfBothModes()), [](const auto& info) {
      return Format("{0}{1}ms",
                    info.param.mode == std::string_view("btnStartPvPMode") ? "Versus" : "CoOp",
                    static_cast<int>(std::lround(info.param.offset * 1000)));
    });

}  // namespace
}  // namespace Lumaris
