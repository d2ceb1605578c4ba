// The hostile forms of everything an opponent sends, generated from one honest payload of each
// event, the room's properties, the player's name and the room's own actions, sent from a rogue
// on a bare link to the real game in its own process, in each phase of a versus and a co-op
// match. CTest runs a seeded sample of the forms in every phase; the soak case sends them all.
#include <map>
#include <numeric>

#include "game/combat/waves/EWaveStep.h"
#include "realtime/RoguePeerProcess.h"

namespace Lumaris {
namespace {

enum class Mode { Versus, CoOp };

/// Where in the match the rogue turns hostile.
enum class Phase {
  /// In the room, before the honest master has dealt the boards.
  OnJoining,
  /// The match built on the honest screen, which waits for the rogue's board.
  Intro,
  Play,
  /// A boss on the road.
  Boss,
  /// The match ended on the honest screen, whose result is up.
  Result,
  /// The honest game crashed and came back, and waits for the rogue's snapshot.
  Rejoin,
};

/// Of each event's forms, as many in every case that CTest runs.
constexpr size_t SampledForms = 6;

/// The texts that a rogue may choose for its name, each within the room service's bound. The room
/// service shows the honest game the account's nickname in their place; the game's own handling of
/// such names is `HostileRoomServiceTest`'s.
const std::vector<std::string> HostileNames{
    "",
    std::string(256, 'W'),
    "{0}{1}{99}%s%n",
    "\xff\xfe\xc3(\xe2\x82",
    std::string("a\0b", 3),
    "\n\n\n\t\r",
    "\xe2\x80\xae\xf0\x9f\x98\x80\xea\xb0\x80\xe3\x81\x82",
};

/// The room's own actions that a rogue may ask for: the master role for anybody, and objects that
/// are not the match's or that it already has.
struct RoomActions {
  std::vector<std::string> Objects{std::string(RelayMatch3Starter::TemplateName), "", "Enemy",
                                   std::string(200, '.')};
  std::vector<int> Masters{0, -1, 2, 99, INT_MAX};
};

/// Which of the two the rogue is: the guest, whose events about enemies, hits and goals the honest
/// master ignores, or the master of a room of its own that the honest search finds, whose word on
/// them the honest guest takes.
enum class Role { Guest, Master };

/// How a rogue master gives the role up to the honest game, and when it tells of the ids still to
/// come: before it gives it up, or in the time after, while its events on their way still count.
enum class HandOver { None, ByWordAfterTelling, ByWordWhileTelling, BySilenceAfterTelling };

struct Case {
  Mode InMode;
  Phase InPhase;
  Role As = Role::Guest;
  /// 0 for every form.
  size_t Forms = SampledForms;
  uint32_t Seed = 1;
  HandOver Giving = HandOver::None;
  /// Of `Hostile::Samples`, those that a flood sends.
  size_t FirstKind = 0;
  size_t Kinds = SIZE_MAX;
  /// Whether each copy of a flood tells of something new: every number but the enemy's id goes up
  /// by one from copy to copy.
  bool FreshIds = false;
  /// Whether the rogue keeps its own board moving meanwhile, so that what waits for it to rest
  /// waits.
  bool Stirs = false;
};

class GeneratedRoguePeer : public RoguePeerProcess, public testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    RoguePeerProcess::SetUp();
    // A stream of its own for each case, so that the cases between them send more of the forms.
    const Case& at = GetParam();
    random.seed(at.Seed * 1000 + ToInt(at.InMode) * 100 + ToInt(at.InPhase) * 10 + ToInt(at.As));
  }

  bool IsCoOp() const { return GetParam().InMode == Mode::CoOp; }
  bool IsRogueMaster() const { return GetParam().As == Role::Master; }

  RoomLobby Lobby() const {
    return IsCoOp() ? RoomLobby{EnumName(Match3Config::EGameType::CoOp)}
                    : RoomLobby{EnumName(Match3Config::EGameType::Pvp), ELobbyKind::Filtered};
  }

  void TapQuickMatch() {
    const char* button = IsCoOp() ? "btnStartCoOpMode" : "btnStartPvPMode";
    honest->Do(Format("tap {0}\nuntil PopupMatchReady\nwait 0.5\ntap btnPlayQuick", button));
  }

  /// A room of the rogue's own for a match that the backend made for it, as the honest game's
  /// search asks for one: found by a versus search by the keys that the honest game's own room
  /// sets, which the rogue learns by a moment's visit, and by any co-op search.
  void OpenTheRoguesRoom() {
    rogue->Identity.NickName = HostileNames[random() % HostileNames.size()];
    ASSERT_TRUE(rogue->Connect());
    ASSERT_TRUE(
        PlayUntil([&] { return rogue->State() == EClientState::ConnectedToMasterServer; }, 10));
    RoomOptions options;
    options.Properties.Set(
        "GT", ToInt(IsCoOp() ? Match3Config::EGameType::CoOp : Match3Config::EGameType::Pvp));
    if (!IsCoOp()) {
      TapQuickMatch();
      ASSERT_TRUE(PlayUntil(
          [&] {
            if (rogue->State() == EClientState::ConnectedToMasterServer) {
              rogue->JoinRandomRoom(Lobby(), "");
            }
            return rogue->OtherPlayer() != nullptr;
          },
          60));
      const WireTable asked = rogue->CurrentRoom()->Properties;
      for (const char* key : {"C0", "C1"}) {
        ASSERT_NE(asked.Find(key), nullptr) << key;
        options.Properties.Set(key, *asked.Find(key));
        options.LobbyKeys.emplace_back(key);
      }
      rogue->LeaveRoom();
      ASSERT_TRUE(rogue->RoundTrip());
      ASSERT_TRUE(
          PlayUntil([&] { return rogue->State() == EClientState::ConnectedToMasterServer; }, 10));
    }
    const httplib::Result made =
        Post("/match/create/v2", Json::Object({{"token", rogue->Identity.Token},
                                               {"match_type", IsCoOp() ? "coop" : "pvp"}}));
    ASSERT_TRUE(made && made->status == 200);
    match = Json::Parse(made->body).GetText("match_id");
    ASSERT_TRUE(rogue->CreateRoom(match, options, Lobby()));
    ASSERT_TRUE(rogue->RoundTrip());
    if (IsCoOp()) TapQuickMatch();
    ASSERT_TRUE(PlayUntil([&] { return rogue->OtherPlayer() != nullptr; }, 60)) << Lines();
    ASSERT_TRUE(rogue->IsMasterClient()) << Lines();
    honestActor = rogue->OtherPlayer()->ActorNumber;
    // It speaks as a master does, so that the room service keeps it in the role.
    everyTurn = [this] {
      rogue->RaiseEvent(RaiseEventIds::MasterStatus, {uint8_t{1}}, EReceivers::Others);
    };
  }

  /// As the master: the random seed, both boards (of no three alike in a row or column) and the
  /// match's object.
  void DealTheBoards() {
    Hostile::Ints types;
    for (int cell = 0; cell < CellCount; ++cell) {
      const int row = cell / Match3Config::DefaultColCount;
      const int column = cell % Match3Config::DefaultColCount;
      types.push_back((column + 2 * row) % 5 + 1);
    }
    Play(0.5);
    rogue->SetRoomProperties({{"RD", 7}});
    rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{1}, types, types},
                      EReceivers::All);
    ASSERT_TRUE(rogue->Instantiate(std::string(RelayMatch3Starter::TemplateName)));
    ASSERT_TRUE(rogue->RoundTrip());
  }

  /// An enemy that the rogue, as master, sends down each road, with ids above any so far.
  int SpawnAnEnemy(int type = 1, int hp = 500) {
    const int id = ++spawned;
    const int rogueShared = (rogue->LocalActorNumber() + 1) * 10'000 + id;
    const int honestShared = (honestActor + 1) * 10'000 + id;
    const Hostile::Ints ids = rogue->LocalActorNumber() < honestActor
                                  ? Hostile::Ints{rogueShared, honestShared}
                                  : Hostile::Ints{honestShared, rogueShared};
    rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent,
                      {uint8_t{19}, 0, type, hp, ids, Hostile::Pair}, EReceivers::Others);
    return honestShared;
  }

  /// As the master: an enemy of a million hit points down the honest road, its word of the hit
  /// once the enemy has come to the honest goal, and the goal's last heart gone.
  void EndTheCoOpMatchAtTheHonestGoal() {
    const int id = SpawnAnEnemy(1, 1'000'000);
    rogue->SetRoomProperties({{honestActor < rogue->LocalActorNumber() ? "RHL" : "RHH", 0}});
    everyTurn = [this, id] {
      rogue->RaiseEvent(RaiseEventIds::MasterStatus, {uint8_t{1}}, EReceivers::Others);
      rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{17}, uint8_t{1}, id, 1, 0},
                        EReceivers::Others);
    };
    ASSERT_TRUE(PlayUntil([&] { return Status() == "InGameEnd"; }, 120)) << State()["match"].Dump();
    everyTurn = [this] {
      rogue->RaiseEvent(RaiseEventIds::MasterStatus, {uint8_t{1}}, EReceivers::Others);
    };
  }

  /// The honest guest still takes the master's honest word: once it resumes whatever pause it
  /// asked for, an enemy sent down the road comes.
  void ExpectTheMastersWordTaken() {
    rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{6}, false}, EReceivers::Others);
    Play(Turn);
    const int id = SpawnAnEnemy();
    EXPECT_TRUE(PlayUntil(
        [&] {
          const Json enemies = State()["match"]["boards"][0]["enemies"];
          return std::ranges::any_of(enemies.Items(),
                                     [&](const Json& enemy) { return enemy.GetInt("id") == id; });
        },
        10))
        << State()["match"].Dump();
  }

  /// The honest game in a match of the rogue's room, the rogue as master, played on autoplay.
  void PlayInTheRoguesRoom() {
    ASSERT_NO_FATAL_FAILURE(OpenTheRoguesRoom());
    ASSERT_NO_FATAL_FAILURE(DealTheBoards());
    ASSERT_TRUE(PlayUntil([&] { return HasHeardTheHonestBoardLoaded(); }, 30)) << Status();
    rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{2}, true}, EReceivers::Others);
    ASSERT_TRUE(PlayUntil([&] { return Status() == "InGamePlaying"; }, 60)) << Status();
    honest->Do("autoplay on");
  }

  /// The honest game's quick match in the mode, joined by the rogue, with a name of its choice.
  void Join() {
    rogue->Identity.NickName = HostileNames[random() % HostileNames.size()];
    TapQuickMatch();
    ASSERT_TRUE(rogue->Connect());
    ASSERT_TRUE(PlayUntil(
        [&] {
          if (rogue->State() == EClientState::ConnectedToMasterServer) {
            rogue->JoinRandomRoom(Lobby(), "");
          }
          return rogue->OtherPlayer() != nullptr;
        },
        60))
        << Lines();
    honestActor = rogue->OtherPlayer()->ActorNumber;
    match = rogue->CurrentRoom()->Name;
  }

  bool HasHeardTheHonestBoardLoaded() const {
    return std::ranges::any_of(rogue->Events, [](const RoomEvent& event) {
      return event.Code == RaiseEventIds::Match3CustomEvent &&
             event.Payload == WireList{uint8_t{2}, true};
    });
  }

  /// Until a boss is on either road: one with more hit points than any enemy of a phase's waves.
  void PlayToTheBoss(double seconds = 400) {
    constexpr int BossHpAtLeast = 1000;
    const auto hasBoss = [&] {
      const Json boards = State()["match"]["boards"];
      for (const Json& board : boards.Items()) {
        for (const Json& enemy : board["enemies"].Items()) {
          if (enemy.GetInt("hp") >= BossHpAtLeast) return true;
        }
      }
      return false;
    };
    ASSERT_TRUE(PlayUntil(hasBoss, seconds)) << State()["match"].Dump();
  }

  /// Every event in its sampled forms, every room property in its extremes and the room's
  /// actions, with `pause` of the honest game after each event's forms.
  void SendTheHostileForms(double pause, bool withSurrender = false) {
    std::vector<Hostile::Sample> samples = Hostile::Samples;
    if (withSurrender) samples.push_back(Hostile::Surrender);
    for (const Hostile::Sample& sample : samples) {
      for (WireList& form : Hostile::SomeHostileForms(sample, GetParam().Forms, random)) {
        rogue->RaiseEvent(sample.Code, std::move(form), EReceivers::Others);
      }
      ASSERT_TRUE(rogue->RoundTrip()) << "the service dropped the rogue";
      Play(pause);
    }
    for (const char* key : Hostile::PropertyKeys) {
      for (const WireValue& value : Hostile::PropertyExtremes) {
        if (!Hostile::EndsTheMatch(key, value)) rogue->SetRoomProperties({{key, value}});
      }
    }
    const RoomActions actions;
    for (const std::string& object : actions.Objects) rogue->Instantiate(object);
    for (const int master : actions.Masters) rogue->SetMasterClient(master);
    ASSERT_TRUE(rogue->RoundTrip()) << "the service dropped the rogue";
    Play(pause);
  }

  /// The honest game's own board as the driver shows it: a whole board of known blocks.
  void ExpectItsBoardWhole() {
    const Json match = State()["match"];
    if (match.IsNull()) return;
    const Json board = match["boards"][0];
    EXPECT_EQ(board.GetInt("rows"), Match3Config::DefaultRowCount);
    EXPECT_EQ(board.GetInt("cols"), Match3Config::DefaultColCount);
    EXPECT_EQ(board["types"].Count(), static_cast<size_t>(CellCount));
    EXPECT_GE(board.GetInt("hp"), 0);
    EXPECT_LE(board.GetInt("hp"), Match3Config::TotalGoalHp);
    EXPECT_GE(board.GetInt("points"), 0);
  }

  /// The rogue gives up as an honest loser does: its word in the room, to the room service and
  /// to the backend.
  void RogueGivesUp() {
    rogue->RaiseEvent(Hostile::Surrender.Code, Hostile::Surrender.Payload, EReceivers::Others);
    rogue->RaiseEvent(RaiseEventIds::Match3ServerCheck,
                      {RaiseServerCheckEventId::Surrender, rogue->Identity.UserId},
                      EReceivers::Others, true);
    ASSERT_TRUE(rogue->RoundTrip());
  }

  /// The honest game, whose opponent gave up, ends the match as won and goes home, and the
  /// backend records the rogue's defeat.
  void ExpectTheHonestWin() {
    ASSERT_TRUE(Post("/test/clock", Json::Object({{"seconds", 60}})));
    ASSERT_TRUE(TapOnceShown("PopupDefenceEnd", "btnOk", 30, 0.7)) << Status();
    ASSERT_TRUE(PlayUntil([&] { return Status() == "Lobby"; }, 60)) << Status();
    rogue->LeaveRoom();
    ASSERT_TRUE(rogue->RoundTrip());
    EXPECT_TRUE(PlayUntil(
        [&] {
          const std::optional<Backend::MatchRecord> record = Record();
          return record && !record->IsDrawn && record->LoserId == rogue->Identity.UserId;
        },
        20))
        << Describe();
  }

  std::optional<Backend::MatchRecord> Record() {
    Backend::Database database(folder.Path() / "remote.db");
    return Backend::MatchRecord::Find(database, match);
  }

  std::string Describe() {
    const std::optional<Backend::MatchRecord> record = Record();
    if (!record) return "no record";
    return Format("status {0} played {1} loser '{2}' drawn {3} settled {4} rogue {5}",
                  ToInt(record->Status), record->HasBeenPlayed, record->LoserId, record->IsDrawn,
                  record->Settled.size(), rogue->Identity.UserId);
  }

  std::mt19937 random;
  std::string match;
  /// Enemies that the rogue sent as master.
  int spawned = 100;
};

TEST_P(GeneratedRoguePeer, LeavesTheHonestGameWholeAndItsMatchAsTheRulesHaveIt) {
  const Phase phase = GetParam().InPhase;
  if (IsRogueMaster()) {
    ASSERT_NO_FATAL_FAILURE(OpenTheRoguesRoom());
  } else {
    ASSERT_NO_FATAL_FAILURE(Join());
  }
  if (phase == Phase::OnJoining) ASSERT_NO_FATAL_FAILURE(SendTheHostileForms(0));
  if (IsRogueMaster()) {
    ASSERT_NO_FATAL_FAILURE(DealTheBoards());
    ASSERT_TRUE(PlayUntil([&] { return HasHeardTheHonestBoardLoaded(); }, 30)) << Status();
  } else {
    ASSERT_TRUE(PlayUntil([&] { return Heard("object RelayMatch3Starter"); }, 30)) << Lines();
  }
  if (phase == Phase::Intro) ASSERT_NO_FATAL_FAILURE(SendTheHostileForms(0));
  rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{2}, true}, EReceivers::Others);
  ASSERT_TRUE(PlayUntil([&] { return Status() == "InGamePlaying"; }, 60)) << Status();
  honest->Do("autoplay on");
  Play(1);
  if (phase == Phase::Play && IsRogueMaster()) ASSERT_NO_FATAL_FAILURE(SendTheHostileForms(Turn));
  if (phase == Phase::Play && !IsRogueMaster()) {
    // Nothing that a guest says moves a block of the honest master's own board, which rests while
    // its player does.
    honest->Do("autoplay off");
    ASSERT_TRUE(PlayUntil([&] { return State()["match"].GetBool("stable"); }, 10));
    const auto blocks = [&] {
      const Json board = State()["match"]["boards"][0];
      return board["types"].Dump() + board["levels"].Dump();
    };
    const std::string before = blocks();
    ASSERT_NO_FATAL_FAILURE(SendTheHostileForms(Turn));
    EXPECT_EQ(blocks(), before);
    honest->Do("autoplay on");
  }
  if (phase == Phase::Boss) {
    // As the master spawns one: the boss of the first phase down both roads, and its time.
    rogue->SetRoomProperties({{"BST", 1}, {"BT", 45}});
    const int id = ++spawned;
    rogue->RaiseEvent(
        RaiseEventIds::Match3CustomEvent,
        {uint8_t{21}, -1, IsCoOp() ? 1001 : 1101, 3500, Hostile::Pair,
         Hostile::Ints{(std::min(rogue->LocalActorNumber(), honestActor) + 1) * 10'000 + id,
                       (std::max(rogue->LocalActorNumber(), honestActor) + 1) * 10'000 + id}},
        EReceivers::Others);
    ASSERT_NO_FATAL_FAILURE(PlayToTheBoss());
    ASSERT_NO_FATAL_FAILURE(SendTheHostileForms(Turn));
  }
  if (phase == Phase::Rejoin) {
    ASSERT_NO_FATAL_FAILURE(CrashAndComeBack());
    ASSERT_NO_FATAL_FAILURE(SendTheHostileForms(0));
  }
  ExpectItsBoardWhole();
  ExpectUnharmed();
  if (phase == Phase::Rejoin) {
    // Held without a snapshot, the returner plays on once its wait is out, or is told the match
    // ended; either way it answers and is whole.
    Play(MatchRules::RejoinSnapshotWaitMs / 1000.0 + 2);
    ExpectUnharmed();
    return;
  }
  if (Status() != "InGameEnd") {
    // A rogue that handed the role over has the honest game lead the match from then on.
    if (rogue->IsMasterClient()) {
      ExpectTheMastersWordTaken();
    } else {
      ExpectPlayedOn();
    }
    ExpectItsBoardWhole();
  }
  if (IsCoOp() && phase == Phase::Result) {
    // The rogue master ends it as the rules do: an enemy that nobody hurts reaches the honest
    // goal, and the master says so. What it says once the match has ended changes nothing, and
    // the honest player goes home from the result.
    ASSERT_NO_FATAL_FAILURE(EndTheCoOpMatchAtTheHonestGoal());
    ASSERT_NO_FATAL_FAILURE(SendTheHostileForms(Turn));
    ASSERT_TRUE(TapOnceShown("PopupDefenceEnd", "btnOk", 30, 0.7)) << Status();
    ASSERT_TRUE(PlayUntil([&] { return Status() == "Lobby"; }, 60)) << Status();
  }
  if (IsCoOp()) return ExpectUnharmed();
  // A versus match that the rogue then gives up is the honest player's, whatever came before (a
  // rogue may end it sooner by the rules, as a master that says its own goal fell); and what comes
  // after, once the match has ended there, changes nothing.
  if (Status() != "InGameEnd") {
    ASSERT_NO_FATAL_FAILURE(RogueGivesUp());
    ASSERT_TRUE(TapOnceShown("PopupAlert", "btnOk", 10, 0.5)) << Status();
  }
  ASSERT_TRUE(PlayUntil([&] { return Status() == "InGameEnd"; }, 30)) << Status();
  if (phase == Phase::Result) ASSERT_NO_FATAL_FAILURE(SendTheHostileForms(Turn, true));
  ExpectTheHonestWin();
  ExpectUnharmed();
}

std::string NameOf(const testing::TestParamInfo<Case>& info) {
  return Format("{0}{1}{2}{3}{4}", EnumName(info.param.InMode), EnumName(info.param.InPhase),
                info.param.As == Role::Master ? "AsMaster" : "",
                info.param.FreshIds ? "FreshIds" : "", info.param.Stirs ? "Stirring" : "");
}

using RoguePausedInTheIntro = GeneratedRoguePeer;

TEST_P(RoguePausedInTheIntro, HoldsTheStartUntilItsPauseEndsAndThenTheWavesCome) {
  ASSERT_NO_FATAL_FAILURE(Join());
  ASSERT_TRUE(PlayUntil([&] { return Heard("object RelayMatch3Starter"); }, 30)) << Lines();
  rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{6}, true}, EReceivers::Others);
  Play(Turn);
  rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{2}, true}, EReceivers::Others);
  ASSERT_TRUE(PlayUntil([&] { return Status() == "InGamePlaying"; }, 60)) << Status();
  honest->Do("autoplay on");
  ExpectPlayedOn();
  ExpectUnharmed();
}

INSTANTIATE_TEST_SUITE_P(, RoguePausedInTheIntro,
                         testing::Values(Case{Mode::Versus, Phase::Intro},
                                         Case{Mode::CoOp, Phase::Intro}),
                         NameOf);

using RogueMasterInTheBossStep = GeneratedRoguePeer;

TEST_P(RogueMasterInTheBossStep, HandingTheRoleOverNeverToReportItsOwnHoldsTheBossNoLonger) {
  ASSERT_NO_FATAL_FAILURE(PlayInTheRoguesRoom());
  // The boss's countdown has run out, by the master's word; the honest game comes to the boss
  // step, and is handed the role there by a rogue that never reports its own board's step.
  Play(2);
  rogue->SetRoomProperties({{"BST", -1}});
  ASSERT_TRUE(PlayUntil(
      [&] {
        return rogue->CurrentRoom()->Properties.GetOr(honestActor == 1 ? "WSL" : "WSH", 0) ==
               ToInt(EWaveStep::Boss);
      },
      10))
      << RoomDump();
  everyTurn = {};
  rogue->SetMasterClient(honestActor);
  ASSERT_TRUE(rogue->RoundTrip());
  ASSERT_TRUE(PlayUntil([&] { return !rogue->IsMasterClient(); }, 5));
  ASSERT_NO_FATAL_FAILURE(PlayToTheBoss(30));
  ExpectUnharmed();
}

INSTANTIATE_TEST_SUITE_P(, RogueMasterInTheBossStep,
                         testing::Values(Case{Mode::Versus, Phase::Boss, Role::Master}));

using RogueMasterThatHandsTheRoleOver = GeneratedRoguePeer;

// A rogue master tells the honest game that every enemy still to come down its own road, by the
// ids that the next spawns take, was killed, and gives the role up. The honest game, the master
// now, sends its waves down both roads, and those on the rogue's stand and walk: its own spawns are
// its own word. They were dead as they came, so that the rogue's goal was never reached in a
// versus match, and a co-op road held for as many waves as the rogue liked.
TEST_P(RogueMasterThatHandsTheRoleOver, LeavesTheNewMastersEnemiesToTheNewMaster) {
  constexpr int IdsToCome = 600;
  constexpr int KillsATurn = 50;
  const HandOver giving = GetParam().Giving;
  ASSERT_NO_FATAL_FAILURE(PlayInTheRoguesRoom());
  const int rogueIds = (rogue->LocalActorNumber() + 1) * 10'000;
  const auto tell = [&] {
    for (int id = 1; id <= IdsToCome; ++id) {
      // Its own board, as the rogue numbers them: the first.
      rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent,
                        {uint8_t{14}, uint8_t{0}, rogueIds + id, 1'000'000, uint8_t{0}, uint8_t{0},
                         -1, false, true, false},
                        EReceivers::Others);
      if (id % KillsATurn == 0) {
        ASSERT_TRUE(rogue->RoundTrip()) << "the service dropped the rogue";
        Play(Turn);
      }
    }
  };
  const auto giveUp = [&] {
    everyTurn = {};
    if (giving == HandOver::BySilenceAfterTelling) return;
    rogue->SetMasterClient(honestActor);
    ASSERT_TRUE(rogue->RoundTrip());
  };
  if (giving == HandOver::ByWordWhileTelling) {
    ASSERT_NO_FATAL_FAILURE(giveUp());
    ASSERT_NO_FATAL_FAILURE(tell());
  } else {
    ASSERT_NO_FATAL_FAILURE(tell());
    ASSERT_NO_FATAL_FAILURE(giveUp());
  }
  // The service hears a silence on its own clock, which the games outrun.
  ASSERT_TRUE(PlayUntil(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return !rogue->IsMasterClient();
      },
      30));
  const auto onTheRoguesRoad = [&] {
    const Json enemies = State()["match"]["boards"][1]["enemies"];
    for (const Json& enemy : enemies.Items()) {
      const int id = enemy.GetInt("id");
      if (id > rogueIds && id <= rogueIds + IdsToCome && enemy.GetInt("hp") > 0) return true;
    }
    return false;
  };
  EXPECT_TRUE(PlayUntil(onTheRoguesRoad, 40)) << State()["match"].Dump();
  ExpectUnharmed();
}

Case HandingOver(Mode mode, HandOver giving) {
  return {.InMode = mode, .InPhase = Phase::Play, .As = Role::Master, .Giving = giving};
}

INSTANTIATE_TEST_SUITE_P(, RogueMasterThatHandsTheRoleOver,
                         testing::Values(HandingOver(Mode::Versus, HandOver::ByWordAfterTelling),
                                         HandingOver(Mode::Versus, HandOver::ByWordWhileTelling),
                                         HandingOver(Mode::Versus, HandOver::BySilenceAfterTelling),
                                         HandingOver(Mode::CoOp, HandOver::ByWordAfterTelling)),
                         [](const testing::TestParamInfo<Case>& info) {
                           return Format("{0}{1}", EnumName(info.param.InMode),
                                         EnumName(info.param.Giving));
                         });

using RogueMasterStrikesTheHonestBoard = GeneratedRoguePeer;

// A rogue master sends a meteor's, a mortar's and a chill boss down both roads and says, turn after
// turn, that those on the honest road strike every cell of the honest board. Meteors and a mortar's
// blow are the board owner's to decide, and the master's boxes no more than its boss keeps: taken
// as said, every block became a meteor, every tower fell a level at each word, and every tower
// stood boxed.
TEST_P(RogueMasterStrikesTheHonestBoard, ChangesNoBlockAndBoxesNoMoreThanTheBossKeeps) {
  constexpr int Meteo = 301;
  ASSERT_NO_FATAL_FAILURE(PlayInTheRoguesRoom());
  honest->Do("autoplay off");
  ASSERT_TRUE(PlayUntil([&] { return State()["match"].GetBool("stable"); }, 10));
  const int lower = std::min(rogue->LocalActorNumber(), honestActor) + 1;
  const int higher = std::max(rogue->LocalActorNumber(), honestActor) + 1;
  std::map<int, int> onTheHonestRoad;
  for (const int type : {1001, 1004, 1003}) {
    const int id = ++spawned;
    rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent,
                      {uint8_t{21}, -1, type, 1'000'000, Hostile::Pair,
                       Hostile::Ints{lower * 10'000 + id, higher * 10'000 + id}},
                      EReceivers::Others);
    onTheHonestRoad[type] = (honestActor + 1) * 10'000 + id;
  }
  const auto bossesHere = [&] {
    size_t count = 0;
    const Json enemies = State()["match"]["boards"][0]["enemies"];
    for (const Json& enemy : enemies.Items()) {
      for (const auto& [type, id] : onTheHonestRoad) count += enemy.GetInt("id") == id ? 1 : 0;
    }
    return count;
  };
  ASSERT_TRUE(ComesWithin([&] { return bossesHere() == onTheHonestRoad.size(); }, 5))
      << State()["match"].Dump();
  const Json board = State()["match"]["boards"][0];
  const std::string levels = board["levels"].Dump();
  Hostile::Ints cells(CellCount);
  std::iota(cells.begin(), cells.end(), 0);
  const Bytes everyCell(cells.begin(), cells.end());
  // Within the first attacks of the honest game's own bosses, which make a meteor or two.
  for (int turn = 0; turn < 8; ++turn) {
    for (const WireList& word :
         {WireList{uint8_t{15}, uint8_t{1}, onTheHonestRoad[1001], everyCell},
          WireList{uint8_t{31}, uint8_t{1}, onTheHonestRoad[1004], Hostile::Ints{}, Hostile::Ints{},
                   cells, true},
          WireList{uint8_t{22}, uint8_t{1}, onTheHonestRoad[1003], everyCell}}) {
      rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, word, EReceivers::Others);
    }
    ASSERT_TRUE(rogue->RoundTrip()) << "the service dropped the rogue";
    Play(Turn);
  }
  Play(1);
  const Json after = State()["match"]["boards"][0];
  EXPECT_EQ(after["levels"].Dump(), levels);
  const Json types = after["types"];
  const auto meteors =
      std::ranges::count_if(types.Items(), [&](const Json& type) { return type.AsInt() == Meteo; });
  EXPECT_LE(meteors, 3) << after.Dump();
  EXPECT_GT(after.GetInt("boxed"), 0) << "the master's boxes were not taken";
  EXPECT_LE(after.GetInt("boxed"), 6) << after.Dump();
  ExpectUnharmed();
}

INSTANTIATE_TEST_SUITE_P(, RogueMasterStrikesTheHonestBoard,
                         testing::Values(Case{Mode::Versus, Phase::Boss, Role::Master},
                                         Case{Mode::CoOp, Phase::Boss, Role::Master}),
                         NameOf);
/// The honest form of `sample` about the board that the sender numbers `group`, naming `enemy`
/// wherever it names an enemy, a boss, a tower or a tracer.
WireList AboutEnemy(const Hostile::Sample& sample, uint8_t group, int enemy) {
  const auto isId = [](int number) { return number > 20'000 && number < 20'010; };
  WireList form = sample.Payload;
  for (size_t element = 1; element < form.size(); ++element) {
    WireValue& value = form[element];
    if (element == 1 && value == WireValue(uint8_t{0})) value = group;
    if (const int* number = std::get_if<int>(&value); number && isId(*number)) value = enemy;
    if (auto* ids = std::get_if<std::vector<int>>(&value)) {
      for (int& id : *ids) id = isId(id) ? enemy : id;
    }
  }
  return form;
}

/// The boss whose skill each event tells of.
const std::map<uint8_t, int> BossOfEvent{{15, 1001}, {22, 1003}, {31, 1004}, {36, 1005}};

/// About as many bytes as `form` takes on the wire.
size_t WireSize(const WireList& form) {
  size_t size = 4;
  for (const WireValue& value : form) {
    size += 1 + std::visit(
                    [](const auto& held) -> size_t {
                      using Held = std::decay_t<decltype(held)>;
                      if constexpr (requires { held.size(); }) {
                        return 4 + held.size() * sizeof(typename Held::value_type);
                      } else {
                        return sizeof(Held);
                      }
                    },
                    value);
  }
  return size;
}

/// The floods of one kind at a time, in its honest form about an enemy on the road it names, two
/// thousand copies at once and again at the next turns, as the room service lets them through.
class RogueFlood : public GeneratedRoguePeer {
 protected:
  /// Of the first enemy on a board here, if any.
  std::optional<int> EnemyOn(int board) {
    const Json enemies = State()["match"]["boards"][board]["enemies"];
    if (!enemies.Count()) return std::nullopt;
    return enemies.Items().front().GetInt("id");
  }

  /// Of the sender's board (`group` 0) or the honest game's: the honest form of `sample` about
  /// `enemy`. The honest game holds no more for it than a few of the kind take, answers no more
  /// than an honest peer asks, stays in the room and plays on.
  void FloodWith(const Hostile::Sample& sample, uint8_t group, int enemy) {
    constexpr int MostCopies = 2000;
    // Of a burst: what the room service lets a sender keep up through every kind of a match.
    constexpr size_t BurstBytes = 48 << 10;
    constexpr int Bursts = 3;
    // Of tasks: far fewer than one for each copy, and more than play itself starts meanwhile, the
    // towers' shots at the 300 enemies that a master may send down a road and the coins shown.
    constexpr int64_t MostTasks = 2000;
    constexpr int64_t FewestCopiesATask = 3;
    // Of one object's detail in the time that a kind's flood takes: one a second.
    constexpr int MostAnswers = 2;
    const auto answers = [&] {
      return std::ranges::count(rogue->Events, RaiseEventIds::SyncSharedObjectDetailInfo,
                                &RoomEvent::Code);
    };
    const WireList form = AboutEnemy(sample, group, enemy);
    SCOPED_TRACE(Format("event {0}/{1} about board {2}", sample.Code,
                        std::holds_alternative<uint8_t>(form[0]) ? std::get<uint8_t>(form[0]) : 0,
                        group));
    const int64_t tasksBefore = State().GetInt("tasks");
    const auto answersBefore = answers();
    int64_t tasks = 0;
    const size_t copies = std::min<size_t>(MostCopies, BurstBytes / WireSize(form));
    int fresh = 0;
    for (int burst = 0; burst < Bursts; ++burst) {
      for (size_t copy = 0; copy < copies; ++copy) {
        WireList sent = form;
        if (GetParam().FreshIds) {
          ++fresh;
          for (WireValue& value : sent) {
            if (int* number = std::get_if<int>(&value); number && *number != enemy) {
              *number = SaturatingAdd(*number, fresh);
            }
          }
        }
        rogue->RaiseEvent(sample.Code, std::move(sent), EReceivers::Others);
      }
      ASSERT_TRUE(rogue->RoundTrip()) << "the service dropped the rogue";
      if (GetParam().Stirs) {
        ASSERT_NO_FATAL_FAILURE(StirItsBoard(Turn));
      } else {
        Play(Turn);
      }
      tasks = std::max(tasks, State().GetInt("tasks") - tasksBefore);
    }
    // Whatever pause it asked for ends.
    rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{6}, false}, EReceivers::Others);
    Play(1);
    EXPECT_LE(tasks, std::min<int64_t>(MostTasks,
                                       Bursts * static_cast<int64_t>(copies) / FewestCopiesATask));
    EXPECT_LE(answers() - answersBefore, MostAnswers);
    ASSERT_NE(rogue->OtherPlayer(), nullptr) << "the honest game is out of the room";
    ASSERT_EQ(Status(), "InGamePlaying") << State()["match"]["boards"].Dump();
  }
};

using RogueMasterStirsItsBoard = RogueFlood;

// A rogue master keeps its own board moving, swap after swap, and tells of its meteor boss's
// meteors on that board five hundred times a turn. Meteors come on a stable board: those told
// meanwhile wait together, and come once the board rests. Each word held a task of its own until
// then: 18,000 of them within three seconds.
TEST_P(RogueMasterStirsItsBoard, HoldsNoTaskForEachWordOfMeteorsThatWaitsForTheBoardToRest) {
  constexpr int Meteo = 301;
  constexpr int WordsATurn = 500;
  ASSERT_NO_FATAL_FAILURE(PlayInTheRoguesRoom());
  everyTurn = [this] {
    rogue->RaiseEvent(RaiseEventIds::MasterStatus, {uint8_t{1}}, EReceivers::Others);
    rogue->SetRoomProperties({{"BST", 100'000 - static_cast<int>(clock)}});
  };
  const int lower = std::min(rogue->LocalActorNumber(), honestActor) + 1;
  const int higher = std::max(rogue->LocalActorNumber(), honestActor) + 1;
  const int id = ++spawned;
  rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent,
                    {uint8_t{21}, -1, 1001, 1'000'000, Hostile::Pair,
                     Hostile::Ints{lower * 10'000 + id, higher * 10'000 + id}},
                    EReceivers::Others);
  const int boss = (rogue->LocalActorNumber() + 1) * 10'000 + id;
  ASSERT_TRUE(PlayUntil([&] { return EnemyOn(1) == boss; }, 10)) << State()["match"].Dump();
  const int64_t before = State().GetInt("tasks");
  int64_t tasks = 0;
  for (int turn = 0; turn < 12; ++turn) {
    for (int word = 0; word < WordsATurn; ++word) {
      rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent,
                        {uint8_t{15}, uint8_t{0}, boss, Bytes{static_cast<uint8_t>(word % 3)}},
                        EReceivers::Others);
    }
    ASSERT_NO_FATAL_FAILURE(StirItsBoard(2 * Turn));
    tasks = std::max(tasks, State().GetInt("tasks") - before);
  }
  EXPECT_LE(tasks, WordsATurn / 5);
  const auto meteors = [&] {
    const Json types = State()["match"]["boards"][1]["types"];
    return std::ranges::count_if(types.Items(),
                                 [](const Json& type) { return type.AsInt() == Meteo; });
  };
  EXPECT_TRUE(PlayUntil([&] { return meteors() > 0; }, 5)) << State()["match"]["boards"][1].Dump();
  ExpectUnharmed();
}

INSTANTIATE_TEST_SUITE_P(, RogueMasterStirsItsBoard,
                         testing::Values(Case{Mode::Versus, Phase::Boss, Role::Master}), NameOf);

using RogueFloodsOneKind = RogueFlood;

// A rogue master floods each kind of either board. Before, a flood of shuffles stood in a queue
// that grew by a task for each and took seconds of every frame, the peer's coins and boxes held a
// task apiece, and each question of an enemy's detail was answered.
TEST_P(RogueFloodsOneKind, CostsTheHonestGameNoMoreThanAFewOfTheKind) {
  ASSERT_NO_FATAL_FAILURE(PlayInTheRoguesRoom());
  // The floods outlast a versus phase's countdown. A master whose boss never came would hold the
  // honest game at the boss step, where it waits for that boss and takes no other enemy, so this
  // one counts down as a master does, and its boss is always far off.
  everyTurn = [this] {
    rogue->RaiseEvent(RaiseEventIds::MasterStatus, {uint8_t{1}}, EReceivers::Others);
    rogue->SetRoomProperties({{"BST", 100'000 - static_cast<int>(clock)}});
  };
  for (int enemy = 0; enemy < 6; ++enemy) SpawnAnEnemy(1, 1'000'000);
  // Of each boss with a skill, its id on the road of each board as this side numbers them.
  std::map<int, std::array<int, 2>> bosses;
  const int lower = std::min(rogue->LocalActorNumber(), honestActor) + 1;
  const int higher = std::max(rogue->LocalActorNumber(), honestActor) + 1;
  for (const auto& [event, type] : BossOfEvent) {
    const int id = ++spawned;
    rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent,
                      {uint8_t{21}, -1, type, 1'000'000, Hostile::Pair,
                       Hostile::Ints{lower * 10'000 + id, higher * 10'000 + id}},
                      EReceivers::Others);
    bosses[type] = {(honestActor + 1) * 10'000 + id, (rogue->LocalActorNumber() + 1) * 10'000 + id};
  }
  ASSERT_TRUE(PlayUntil([&] { return EnemyOn(0) && EnemyOn(1); }, 30)) << State()["match"].Dump();
  for (const Hostile::Sample& sample : Hostile::Samples) {
    for (const uint8_t group : {uint8_t{0}, uint8_t{1}}) {
      // Enemies that a flood killed or brought to a goal come again.
      if (!EnemyOn(0) || !EnemyOn(1)) SpawnAnEnemy(1, 1'000'000);
      ASSERT_TRUE(PlayUntil([&] { return EnemyOn(0) && EnemyOn(1); }, 10))
          << State()["match"].Dump();
      // The sender's board is its first; the honest game's own is the first here.
      std::optional<int> enemy = EnemyOn(group == 0 ? 1 : 0);
      ASSERT_TRUE(enemy) << State()["match"].Dump();
      if (sample.Code == RaiseEventIds::Match3CustomEvent) {
        const auto boss = BossOfEvent.find(std::get<uint8_t>(sample.Payload[0]));
        if (boss != BossOfEvent.end()) enemy = bosses[boss->second][group == 0 ? 1 : 0];
      }
      ASSERT_NO_FATAL_FAILURE(FloodWith(sample, group, *enemy));
    }
  }
  ExpectUnharmed();
}

INSTANTIATE_TEST_SUITE_P(
    , RogueFloodsOneKind,
    testing::Values(
        Case{Mode::Versus, Phase::Play, Role::Master}, Case{Mode::CoOp, Phase::Play, Role::Master},
        Case{.InMode = Mode::Versus, .InPhase = Phase::Play, .As = Role::Master, .FreshIds = true},
        Case{.InMode = Mode::Versus, .InPhase = Phase::Play, .As = Role::Master, .Stirs = true}),
    NameOf);

using RogueFollowerFloodsOneKind = RogueFlood;

// The same floods from a rogue that is the follower, toward the honest game as master, in a match
// of its own, about an enemy on either road. What only the master decides it drops as it comes;
// what either side tells of its own board and of the match's flow, and a question of an object's
// detail, cost it no more, and it keeps the role.
TEST_P(RogueFollowerFloodsOneKind, CostsTheHonestMasterNoMoreThanAFewOfTheKind) {
  ASSERT_NO_FATAL_FAILURE(Join());
  ASSERT_TRUE(PlayUntil([&] { return Heard("object RelayMatch3Starter"); }, 30)) << Lines();
  rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{2}, true}, EReceivers::Others);
  ASSERT_TRUE(PlayUntil([&] { return Status() == "InGamePlaying"; }, 60)) << Status();
  honest->Do("autoplay on");
  ASSERT_TRUE(PlayUntil([&] { return EnemyOn(0) && EnemyOn(1); }, 60)) << State()["match"].Dump();
  const size_t first = GetParam().FirstKind;
  const size_t last = std::min(Hostile::Samples.size(), first + GetParam().Kinds);
  for (size_t kind = first; kind < last; ++kind) {
    for (const uint8_t group : {uint8_t{0}, uint8_t{1}}) {
      // With no enemy on the road it names, one of the other.
      const std::optional<int> enemy = EnemyOn(group == 0 ? 1 : 0);
      const int named = enemy.value_or(EnemyOn(group == 0 ? 0 : 1).value_or(29'999));
      ASSERT_NO_FATAL_FAILURE(FloodWith(Hostile::Samples[kind], group, named));
      ASSERT_TRUE(State()["match"].GetBool("master")) << "the rogue took the role";
    }
  }
  ExpectPlayedOn();
  ExpectUnharmed();
}

std::vector<Case> FollowerFloods() {
  // A versus road that nobody defends falls in about 40 s of play, and the match with it, so that
  // each versus case floods a few kinds in a match of its own. A co-op match lasts: its cases are
  // only shorter for CTest to run them side by side.
  constexpr size_t KindsAVersus = 5;
  constexpr size_t KindsACoOp = 13;
  std::vector<Case> floods;
  for (const auto [mode, kinds] :
       {std::pair{Mode::Versus, KindsAVersus}, {Mode::CoOp, KindsACoOp}}) {
    for (size_t first = 0; first < Hostile::Samples.size(); first += kinds) {
      floods.push_back(
          {.InMode = mode, .InPhase = Phase::Play, .FirstKind = first, .Kinds = kinds});
    }
  }
  // And copies each of something new, where a flood of the same cannot reach.
  for (size_t first = 0; first < Hostile::Samples.size(); first += KindsAVersus) {
    floods.push_back({.InMode = Mode::Versus,
                      .InPhase = Phase::Play,
                      .FirstKind = first,
                      .Kinds = KindsAVersus,
                      .FreshIds = true});
  }
  return floods;
}

INSTANTIATE_TEST_SUITE_P(, RogueFollowerFloodsOneKind, testing::ValuesIn(FollowerFloods()),
                         [](const testing::TestParamInfo<Case>& info) {
                           return Format("{0}{1}{2}", EnumName(info.param.InMode),
                                         info.param.FirstKind,
                                         info.param.FreshIds ? "FreshIds" : "");
                         });

std::vector<Case> EveryPhase(size_t forms) {
  std::vector<Case> cases;
  for (const Mode mode : {Mode::Versus, Mode::CoOp}) {
    for (const Role role : {Role::Guest, Role::Master}) {
      for (const Phase phase : {Phase::OnJoining, Phase::Intro, Phase::Play, Phase::Boss,
                                Phase::Result, Phase::Rejoin}) {
        // A co-op match has no give-up, and ends only when a goal falls, by the master's word.
        // An honest master's boss comes after the goal that the rogue does not defend has
        // fallen; a rogue master sends its own. The game that comes back to a room where the
        // rogue stayed has it as master.
        if (mode == Mode::CoOp && phase == Phase::Result && role == Role::Guest) continue;
        if (role == Role::Guest && phase == Phase::Boss) continue;
        if (role == Role::Master && phase == Phase::Rejoin) continue;
        cases.push_back({mode, phase, role, forms});
      }
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Sampled, GeneratedRoguePeer, testing::ValuesIn(EveryPhase(SampledForms)),
                         NameOf);

// Every form in every phase: minutes under the sanitizers, so by hand
// (`--gtest_also_run_disabled_tests --gtest_filter='DISABLED_Every*'`).
INSTANTIATE_TEST_SUITE_P(DISABLED_Every, GeneratedRoguePeer, testing::ValuesIn(EveryPhase(0)),
                         NameOf);

}  // namespace
}  // namespace Lumaris
