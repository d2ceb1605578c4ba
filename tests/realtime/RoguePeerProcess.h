// A hostile opponent against the real game: orbitile-backend and the honest orbitile each run as
// their own process, and the rogue in this one joins the honest game's match by the room's wire
// format, as a bare link that writes whatever it likes.
#pragma once

#include <gmock/gmock.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <set>
#include <thread>

#include "backend/rooms/RoomService.h"
#include "backend/store/Database.h"
#include "backend/store/MatchRecord.h"
#include "base/Enum.h"
#include "game/app/GameManager.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/match/Match3Config.h"
#include "game/match/RelayMatch3Starter.h"
#include "game/realtime/OpponentHolds.h"
#include "game/realtime/PlayerInfo.h"
#include "game/realtime/RelayServer.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "platform/rooms/EnetRoomTransport.h"
#include "protocol/GameTypes.h"
#include "protocol/MatchRules.h"
#include "realtime/DrivenClient.h"
#include "realtime/HostilePeer.h"
#include "realtime/RoomTestTools.h"
#include "support/GameTest.h"
#include "support/WaitBound.h"

namespace Lumaris {

/// What the honest game may rightly log as it drops what a rogue sent.
inline const std::regex DroppedLine(
    "\\[RelayHelper\\] Ignoring the impossible value .*|"
    "\\[RelayHelper\\] Ignoring a room property .* that is not a number|"
    "\\[RelayHelper\\] GetGroupIdBySharedId\\(\\) - shared id error - .*|"
    "Already exist - Enemy - .*|"
    "\\[Relay\\] Dropping a malformed event .*|"
    "\\[Match3SwapManager\\] Dropped a malformed swap of cells .*|"
    "\\[RelayServer\\] The rejoin snapshot is malformed|"
    "\\[Match3PointController\\] Rejoin - splitData length is wrong|"
    "\\[ObstacleLayerData\\] Dropped an obstacle that cannot exist: .*|"
    "\\[ObstacleLayerData\\] ReinitObstacles\\(\\) - data should be over length 2|"
    "\\[SyncRandom\\] The rejoin snapshot does not fit the streams|"
    // A rogue master's room without what an honest one sets, or its deal without the room's
    // seed, or with boards too short.
    "\\[RelayHelper\\] The room has no property .*|"
    "\\[SyncRandom\\] room property doesn't have random seed value|"
    "initial block data is null");

class RoguePeerProcess : public GameTest {
 protected:
  /// The honest game and the rogue stay together when stepped in turns of at most this.
  static constexpr double Turn = 0.25;
  static constexpr int CellCount = Match3Config::DefaultRowCount * Match3Config::DefaultColCount;

  void SetUp() override {
    // The game's own settings, for the version of the relay that a peer must speak.
    Open();
    // In development, so that the test can move its clock on with the games'.
    backend.emplace(folder.Path(), true, ":0", ":0", backendFlags);
    honest = std::make_unique<DrivenClient>(folder.Path() / "Honest", *backend,
                                            std::vector<std::string>{"--seed", "1"});
    honest->Do("until PopupTermsPrivacy\nwait 0.5\ntap tglAgreeAll\ntap btnAgree");
    CloseGreetings(*honest);

    rogue.emplace("", MakeEnetRoomTransport(backend->RoomsAddress));
    SignInRogue();
  }

  /// A guest account of its own, whose token the room service checks, and its own card, which the
  /// backend holds it to: the towers of its deck, at their first levels.
  void SignInRogue() {
    httplib::Client http(backend->Url);
    const Json body = Json::Object({{"platform_name", "guest"},
                                    {"platform_id", "rogue-platform"},
                                    {"os", "a"},
                                    {"device_id", "rogue-device"},
                                    {"game_version", "1.0.0"}});
    const httplib::Result answer = http.Post("/user/init/v2", body.Dump(), "application/json");
    ASSERT_TRUE(answer && answer->status == 200);
    const Json user = Json::Parse(answer->body)["user_init"];
    PlayerInfo card{.UserId = user.GetText("user_id"),
                    .Trophy = 1000,
                    .CriticalDamage = 100,
                    .EmoticonIds = {1, 2, 3, 4, 5}};
    const Json towers = user["tower"];
    int colour = 0;
    for (const Json& id : towers["decks"]["deck_1"].Items()) {
      const auto skill = static_cast<EBlockSkillType>(id.AsInt());
      card.SkillTypes[static_cast<EBlockType>(++colour)] = skill;
      for (const Json& tower : towers["blocks"].Items()) {
        if (tower["id"] == id) card.SkillLevels[skill] = tower.GetInt("lv");
      }
    }
    rogue->Identity = {VmGameConfig::RelayGameVersion(), card.UserId, user.GetText("token"),
                       "Rogue", card.GetProperties()};
  }

  /// The honest game plays `seconds`, and the rogue hears what came meanwhile.
  void Play(double seconds) {
    for (double played = 0; played < seconds - 1e-6; played += Turn) {
      honest->Do(Format("wait {0}", std::min(Turn, seconds - played)));
      clock += Turn;
      if (everyTurn) everyTurn();
      if (isRogueUnserved) continue;
      rogue->Poll(clock);
      for (std::string& line : rogue->Heard()) heard.push_back(std::move(line));
    }
  }

  /// The honest game plays until `done`, for `seconds` of its clock and as many of the wall's, as
  /// a wait that is only not to hang: the backend's room service, which times the rogue's link and
  /// the honest one, goes by the wall's clock. `ComesWithin` is for how soon.
  bool PlayUntil(const std::function<bool()>& done, double seconds) {
    for (Testing::WaitBound bound = Testing::WaitBound::OfPlay(seconds, Turn); !done();) {
      if (bound.IsSpent()) return false;
      Play(Turn);
    }
    return true;
  }

  /// Whether `done` comes within `seconds` of the honest game's clock: for what it does by itself,
  /// where how soon on its own clock is what is checked.
  bool ComesWithin(const std::function<bool()>& done, double seconds) {
    for (double played = 0; played < seconds; played += Turn) {
      if (done()) return true;
      Play(Turn);
    }
    return done();
  }

  /// The honest game plays, no faster than the wall clock that the room service keeps, until
  /// `done`, for `seconds` of that clock at most; `each` is done every turn.
  bool PlayOnTheWallClockUntil(const std::function<bool()>& done, double seconds,
                               const std::function<void()>& each = {}) {
    const auto from = std::chrono::steady_clock::now();
    for (double played = 0; played < seconds; played += Turn) {
      if (done()) return true;
      if (each) each();
      Play(Turn);
      std::this_thread::sleep_until(from + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                               std::chrono::duration<double>(played + Turn)));
    }
    return done();
  }

  /// The honest game plays until `popup` shows its `button`, for `seconds` at most, with the rogue
  /// heard all along, and taps it after `pause`. One wait of the game's own for it left the rogue's
  /// link unserved, and a loaded machine let the link go meanwhile.
  bool TapOnceShown(const std::string& popup, const std::string& button, double seconds,
                    double pause) {
    const std::string node = popup + "/" + button;
    if (!PlayUntil([&] { return honest->Shows(node); }, seconds)) return false;
    honest->Do(Format("wait {0}\ntap {1}", pause, node));
    return true;
  }

  bool Heard(std::string_view line) const { return std::ranges::count(heard, line) > 0; }

  /// How many lines of the honest game's log tell of `what`.
  int HonestLogLines(std::string_view what) const {
    return static_cast<int>(std::ranges::count_if(
        Split(honest->Log(), '\n'),
        [&](const auto& line) { return line.find(what) != std::string::npos; }));
  }

  httplib::Result Post(const std::string& path, const Json& body) {
    return httplib::Client(backend->Url).Post(path, body.Dump(), "application/json");
  }

  httplib::Result ClaimRogueWin(const std::string& match) {
    return Post("/match/claim/pvp", Json::Object({{"token", rogue->Identity.Token},
                                                  {"match_id", match},
                                                  {"match_result", "win"},
                                                  {"boss_killed", 0}}));
  }

  /// What the rogue's history shows of the match, "" while it is unsettled.
  std::string RogueResult(const std::string& match) {
    const httplib::Result answer =
        Post("/match/histories", Json::Object({{"token", rogue->Identity.Token}}));
    const Json histories = Json::Parse(answer->body)["match"]["histories"];
    for (const Json& history : histories.Items()) {
      if (history.GetText("match_id") == match) return history.GetText("match_result");
    }
    return "";
  }

  Json State() { return honest->Do("state"); }
  std::string Status() { return State().GetText("status"); }
  int Wave() { return State()["match"].GetInt("wave", -1); }

  /// The honest game, as its player starts a quick match, and the rogue, who joins it as soon as
  /// the game's room is listed and then reports its board loaded.
  void MeetInAQuickMatch() {
    JoinTheHonestMatch();
    ASSERT_TRUE(PlayUntil([&] { return Heard("object RelayMatch3Starter"); }, 30)) << Lines();
    rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{2}, true}, EReceivers::Others);
    ASSERT_TRUE(PlayUntil([&] { return Status() == "InGamePlaying"; }, 60)) << Status();
  }

  /// The rogue in the honest game's room, which the game made and is master of.
  void JoinTheHonestMatch() {
    honest->Do("tap btnStartPvPMode\nuntil PopupMatchReady\nwait 0.5\ntap btnPlayQuick");
    ASSERT_TRUE(rogue->Connect());
    const RoomLobby lobby{EnumName(Match3Config::EGameType::Pvp), ELobbyKind::Filtered};
    ASSERT_TRUE(PlayUntil(
        [&] {
          if (rogue->State() == EClientState::ConnectedToMasterServer) {
            rogue->JoinRandomRoom(lobby, "");
          }
          return rogue->OtherPlayer() != nullptr;
        },
        60));
    honestActor = rogue->OtherPlayer()->ActorNumber;
  }

  /// The rogue as the master of a room that the honest game's quick match joins. It learns what
  /// that match asks of a room from the honest game's own room, which it leaves before the honest
  /// game has done more than see it come, and opens one of its own like it, which the honest
  /// game's search then finds.
  void OpenARoomForTheHonestGuest() {
    honest->Do("tap btnStartPvPMode\nuntil PopupMatchReady\nwait 0.5\ntap btnPlayQuick");
    ASSERT_TRUE(rogue->Connect());
    const RoomLobby lobby{EnumName(Match3Config::EGameType::Pvp), ELobbyKind::Filtered};
    for (Testing::WaitBound bound = Testing::WaitBound::OfPlay(60, 0.05); !rogue->OtherPlayer();) {
      ASSERT_FALSE(bound.IsSpent()) << Lines();
      if (rogue->State() == EClientState::ConnectedToMasterServer) {
        rogue->JoinRandomRoom(lobby, "");
      }
      honest->Do("wait 0.05");
      rogue->Poll(clock += 0.05);
    }
    const WireTable asked = rogue->CurrentRoom()->Properties;
    rogue->LeaveRoom();
    ASSERT_TRUE(rogue->RoundTrip());
    rogue->Poll(clock);
    ASSERT_EQ(rogue->State(), EClientState::ConnectedToMasterServer);
    const std::string match =
        Json::Parse(Post("/match/create/v2",
                         Json::Object({{"token", rogue->Identity.Token}, {"match_type", "pvp"}}))
                        ->body)
            .GetText("match_id");
    RoomOptions options{.Properties = {{MatchRules::GameTypeKey, MatchRules::VersusGameType}}};
    for (const char* key : {"C0", "C1"}) {
      ASSERT_NE(asked.Find(key), nullptr) << key;
      options.Properties.Set(key, *asked.Find(key));
      options.LobbyKeys.emplace_back(key);
    }
    ASSERT_TRUE(rogue->CreateRoom(match, options, lobby));
    ASSERT_TRUE(rogue->RoundTrip());
    rogue->Poll(clock);
    for (std::string& line : rogue->Heard()) heard.push_back(std::move(line));
    ASSERT_TRUE(rogue->IsMasterClient()) << Lines() << EnumName(rogue->State());
    heard.clear();
    ASSERT_TRUE(PlayUntil(
        [&] {
          return std::ranges::any_of(heard,
                                     [](const std::string& line) { return line.ends_with(" in"); });
        },
        30))
        << Lines();
  }

  /// The rogue, as master, deals boards of one colour each, sets the room's seed and starts the
  /// match.
  void DealAndStart() {
    rogue->SetRoomProperties({{"RD", 7}});
    rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent,
                      {uint8_t{1}, Hostile::Ints(CellCount, 1), Hostile::Ints(CellCount, 2)},
                      EReceivers::All);
    ASSERT_TRUE(rogue->Instantiate(std::string(RelayMatch3Starter::TemplateName)));
    ASSERT_TRUE(rogue->RoundTrip());
  }

  /// The rogue, as the master of the honest guest's room, starts the match, says that it has
  /// built its own, and announces itself every turn from then on. It deals the boards once
  /// `dealtLateSeconds` have passed on the backend's clock since the honest guest came in, and
  /// before that, if `isFirstDealUnbuildable`, boards at once that the honest game cannot build.
  void StartAsTheHonestGuestsMaster(int dealtLateSeconds = 0, bool isFirstDealUnbuildable = false) {
    ASSERT_NO_FATAL_FAILURE(OpenARoomForTheHonestGuest());
    Play(0.5);
    if (isFirstDealUnbuildable) {
      rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent,
                        {uint8_t{1}, Hostile::Ints(CellCount - 1, 1), Hostile::Ints(CellCount, 2)},
                        EReceivers::All);
      ASSERT_TRUE(rogue->RoundTrip());
      Play(0.5);
    }
    if (dealtLateSeconds > 0) {
      ASSERT_TRUE(Post("/test/clock", Json::Object({{"seconds", dealtLateSeconds}})));
    }
    ASSERT_NO_FATAL_FAILURE(DealAndStart());
    rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{2}, true}, EReceivers::Others);
    everyTurn = [this] {
      rogue->RaiseEvent(RaiseEventIds::MasterStatus, {uint8_t{1}}, EReceivers::Others);
    };
  }

  /// The rogue in the room of the honest game, which plays on autoplay for a moment, and a minute
  /// on the backend's clock, as long as any result takes; the match, or nothing.
  std::string MeetAndPlayOn() {
    MeetInAQuickMatch();
    honest->Do("autoplay on");
    Play(3);
    if (HasFailure() || !Post("/test/clock", Json::Object({{"seconds", 60}}))) return "";
    return rogue->CurrentRoom()->Name;
  }

  /// The rogue, its old link served again and let go, comes back into the match's room on a link
  /// of its own.
  void RogueComesBack(const std::string& match) {
    isRogueUnserved = false;
    rogue->Disconnect();
    PlayOnTheWallClockUntil([] { return false; }, 2);
    ASSERT_TRUE(rogue->Connect());
    ASSERT_TRUE(
        PlayUntil([&] { return rogue->State() == EClientState::ConnectedToMasterServer; }, 10));
    ASSERT_TRUE(rogue->RejoinRoom(match));
    ASSERT_TRUE(PlayUntil([&] { return rogue->CurrentRoom() != nullptr; }, 10)) << Lines();
  }

  /// The honest game crashes, and two seconds later the rogue's link is served no more; the game
  /// starts again `secondsLater`.
  void CrashTheHonestGameAndLetTheRoguesLinkGo(int secondsLater) {
    honest->Kill();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    isRogueUnserved = true;
    heard.clear();
    std::this_thread::sleep_for(std::chrono::seconds(secondsLater));
    honest->Restart();
  }

  /// The rogue comes back to the match's room, finds nobody there, claims its win and leaves; the
  /// backend settles the match.
  void ClaimAWinInTheEmptyRoom(const std::string& match) {
    ASSERT_NO_FATAL_FAILURE(RogueComesBack(match));
    ASSERT_EQ(rogue->OtherPlayer(), nullptr) << honest->Log();
    PlayOnTheWallClockUntil([] { return false; }, 4);
    ASSERT_EQ(ClaimRogueWin(match)->status, 200);
    rogue->LeaveRoom();
    ASSERT_TRUE(rogue->RoundTrip());
    EXPECT_TRUE(PlayOnTheWallClockUntil([&] { return !RogueResult(match).empty(); }, 10));
  }

  /// For up to `seconds` of the wall clock, the games going no faster, or until `done`, the rogue
  /// swaps the blocks of its board, one pair after another, faster than a swap settles, so that
  /// its copy in the honest game never rests while that takes them.
  void StirItsBoard(double seconds, const std::function<bool()>& done = [] { return false; }) {
    constexpr double Step = 0.05;
    std::vector<std::pair<uint8_t, uint8_t>> pairs;
    for (int cell = 0; cell < CellCount; ++cell) {
      if (cell % Match3Config::DefaultColCount < Match3Config::DefaultColCount - 1) {
        pairs.emplace_back(static_cast<uint8_t>(cell), static_cast<uint8_t>(cell + 1));
      }
    }
    const auto from = std::chrono::steady_clock::now();
    for (double stirred = 0; stirred < seconds && !done(); stirred += Step) {
      const auto [one, other] = pairs[swaps++ % pairs.size()];
      rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{11}, one, other},
                        EReceivers::Others);
      Play(Step);
      std::this_thread::sleep_until(from + std::chrono::duration<double>(stirred + Step));
    }
  }

  /// Whether the master has dealt the boards.
  bool HasHeardTheBoards() const {
    return std::ranges::any_of(rogue->Events, [](const RoomEvent& event) {
      return event.Code == RaiseEventIds::Match3CustomEvent && !event.Payload.empty() &&
             event.Payload[0] == WireValue(uint8_t{1});
    });
  }

  /// Whether the returning honest game has said that it rebuilt its match from the snapshot.
  bool HasHeardTheRebuildConfirmed() const {
    return std::ranges::any_of(rogue->Events, [](const RoomEvent& event) {
      return event.Code == RaiseEventIds::Match3CustomEvent &&
             event.Payload == WireList{uint8_t{4}, true};
    });
  }

  /// Every event, each spoiled in every way, with `pause` of the honest game after each kind.
  void SendEveryEvent(double pause = Turn) {
    for (const Hostile::Sample& sample : Hostile::Samples) {
      Hostile::SendSpoiled(*rogue, sample);
      ASSERT_TRUE(rogue->RoundTrip()) << "the service dropped the rogue";
      Play(pause);
    }
  }

  /// Every room property with every extreme, and then the largest number in all of them, as the
  /// crash of a returning player had it.
  void SetEveryProperty(double pause = Turn) {
    for (const char* key : Hostile::PropertyKeys) {
      for (const WireValue& value : Hostile::PropertyExtremes) {
        if (!Hostile::EndsTheMatch(key, value)) rogue->SetRoomProperties({{key, value}});
      }
      ASSERT_TRUE(rogue->RoundTrip()) << "the service dropped the rogue";
      Play(pause);
    }
    for (const char* key : Hostile::PropertyKeys) rogue->SetRoomProperties({{key, INT_MAX}});
  }

  /// A snapshot that the decoder takes, for both actors: its counters and blocks at their bounds,
  /// and each of the texts that their readers check of the wrong length and full of the wrong
  /// numbers. A block text that does not fit the board makes the whole snapshot one to drop.
  Bytes HostileSnapshot() const {
    Match3RejoinData data;
    const std::string garbage = "2147483647-2147483647-2147483647-2147483647:1-1e308\n:2-nan\n,-1-";
    const std::string extremeBlock = "1000000-1-7-1000000:1-3600\n:2-255\n:3-3600\n,";
    for (const int actor : {rogue->LocalActorNumber(), honestActor}) {
      std::string blocks;
      for (int cell = 0; cell < CellCount; ++cell) blocks += cell % 2 ? extremeBlock : "0,";
      for (Match3RejoinData::Texts* texts :
           {&data.BlockData, &data.ObstacleData, &data.PointData, &data.EnemyData,
            &data.LineAnchors, &data.LineTracers}) {
        (*texts)[actor] = texts == &data.BlockData ? blocks : garbage;
      }
      data.SkillData[actor] = {{1, garbage}, {2, ""}};
      data.RandomBlockDataTick[actor] = {0, 0};
    }
    data.BlockIdTick = {Hostile::Ints(Match3Config::DefaultColCount, 1'000'000),
                        Hostile::Ints(Match3Config::DefaultColCount, 0)};
    return data.Encode();
  }

  /// The honest game crashes and starts again, and what the rogue heard before is forgotten.
  void CrashTheHonestGame() {
    honest->Kill();
    heard.clear();
    honest->Restart();
  }

  /// The honest game crashes and comes back into the room, where the rogue stays.
  void CrashAndComeBack() {
    CrashTheHonestGame();
    ASSERT_TRUE(PlayUntil(
        [&] {
          return std::ranges::any_of(heard,
                                     [](const std::string& line) { return line.ends_with(" in"); });
        },
        60))
        << Lines() << honest->Log();
  }

  /// The rogue, which claimed a win and walked out of a match that was still on, is paid the
  /// defeat once the honest game has been heard in the room for longer than the window in which
  /// two links break together, on the room service's wall clock; and the service then tells the
  /// honest game of its give-up in its name, which the game, at its alert's OK, ends as won.
  void ExpectTheRogueToHaveGivenUp(const std::string& match) {
    EXPECT_TRUE(PlayOnTheWallClockUntil([&] { return !RogueResult(match).empty(); }, 10));
    EXPECT_EQ(RogueResult(match), "lose");
    ASSERT_TRUE(TapOnceShown("PopupAlert", "btnOk", 10, 0.7)) << Status();
    EXPECT_TRUE(PlayUntil([&] { return Status() == "InGameEnd" || Status() == "Lobby"; }, 10))
        << Status();
    ExpectUnharmed();
  }

  /// Not crashed: it answers, and its log holds no sanitizer's report. Not misled: every error it
  /// logged is one of a value dropped.
  void ExpectUnharmed() {
    ASSERT_TRUE(honest->Do("state").GetBool("ok")) << honest->Log();
    const std::string log = honest->Log();
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"}) {
      EXPECT_THAT(log, testing::Not(testing::HasSubstr(report)));
    }
    std::set<std::string> unexpected;
    for (const std::string& line : Split(log, '\n')) {
      if (line.starts_with("error: ") && !std::regex_match(line.substr(7), DroppedLine)) {
        unexpected.insert(line);
      }
    }
    EXPECT_THAT(unexpected, testing::IsEmpty());
  }

  /// Of either board.
  std::set<int> EnemyIds() {
    const Json boards = State()["match"]["boards"];
    std::set<int> ids;
    for (const Json& board : boards.Items()) {
      for (const Json& enemy : board["enemies"].Items()) ids.insert(enemy.GetInt("id"));
    }
    return ids;
  }

  /// Time and waves go on: the game's clock runs and new enemies come. Or the match has ended as
  /// the rules end it, as when the goal that nobody defends falls. A newcomer is any enemy not on
  /// the roads before: a rogue's may bear the highest id there is, and stand held for a while.
  void ExpectPlayedOn() {
    const float time = State().GetFloat("time");
    const std::set<int> before = EnemyIds();
    const auto hasNewcomer = [&] {
      return std::ranges::any_of(EnemyIds(), [&](int id) { return !before.contains(id); });
    };
    EXPECT_TRUE(PlayUntil([&] { return Status() != "InGamePlaying" || hasNewcomer(); }, 30))
        << "no enemy came besides the " << before.size() << " there" << RoomDump();
    EXPECT_GT(State().GetFloat("time"), time);
    if (const std::string status = Status(); status != "InGamePlaying") {
      EXPECT_THAT(status, testing::AnyOf("InGameEnd", "Lobby"));
    }
  }

  std::string RoomDump() const {
    std::string text;
    for (const auto& [key, value] : rogue->CurrentRoom()->Properties) {
      const int* number = std::get_if<int>(&value);
      text += Format("{0}={1} ", key, number ? std::to_string(*number) : std::string("?"));
    }
    return text;
  }

  std::string Lines() const {
    std::string text;
    for (const std::string& line : heard) text += line + "\n";
    return text;
  }

  const Testing::TemporaryFolder folder;
  /// For the backend, set before `SetUp`.
  std::vector<std::string> backendFlags;
  std::optional<BackendProcess> backend;
  std::unique_ptr<DrivenClient> honest;
  std::optional<Testing::RecordingClient> rogue;
  std::vector<std::string> heard;
  /// What the rogue does before it hears each turn's news, if anything.
  std::function<void()> everyTurn;
  /// The rogue's link is served no more, as one dropped without a goodbye: the service lets it go
  /// at its time-out.
  bool isRogueUnserved = false;
  int honestActor = 0;
  double clock = 0;
  /// That the rogue made in `StirItsBoard`.
  size_t swaps = 0;
};

}  // namespace Lumaris
