// A hostile opponent who speaks the room's real format but writes whatever it likes: every event
// and room property with extreme numbers, huge texts and wrong types, in play and around a rejoin.
#include <climits>

#include "game/app/GameManager.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/events/RaiseEventIds.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "realtime/RelayTest.h"
#include "support/ExpectedErrors.h"

namespace Lumaris {
namespace {

using EStatus = GameManager::EStatus;
using Ints = std::vector<int>;

/// As long as the service carries: a longer packet would only get the peer dropped.
const std::string HugeText(16 * 1024, 'x');

/// What a hostile peer may put in place of an element.
std::vector<WireValue> ExtremesLike(const WireValue& element) {
  std::vector<WireValue> values{HugeText, WireValue(), 0.5f};
  if (std::holds_alternative<int>(element) || std::holds_alternative<int16_t>(element)) {
    values.insert(values.end(), {0, -1, INT_MAX, INT_MIN, int16_t{-1}, int16_t{SHRT_MAX}});
  } else if (std::holds_alternative<uint8_t>(element)) {
    values.insert(values.end(), {uint8_t{0}, uint8_t{255}, INT_MAX});
  } else if (std::holds_alternative<float>(element)) {
    values.insert(values.end(), {NAN, INFINITY, -1e30f, 0.0f});
  } else if (std::holds_alternative<std::vector<int>>(element)) {
    values.insert(values.end(), {std::vector<int>(), std::vector<int>(30, INT_MAX),
                                 std::vector<int>(30, INT_MIN), std::vector<int>(4096, -1)});
  } else if (std::holds_alternative<Bytes>(element)) {
    values.insert(values.end(), {Bytes(), Bytes(30, 255), Bytes(30'000, 0)});
  } else {
    values.insert(values.end(), {INT_MAX, INT_MIN});
  }
  return values;
}

/// One well-formed payload of each kind, whose elements the peer then spoils one at a time.
struct Sample {
  uint8_t Code;
  WireList Payload;
};

const Ints Ids{20001, 30001};
const Ints Pair{0, 0};

const std::vector<Sample> Samples = {
    {RaiseEventIds::SyncSharedObject, {uint8_t{0}, 3, 20001, 100, 200}},
    {RaiseEventIds::SyncSharedObjectDetailInfo,
     {uint8_t{1}, 20001, 0, 1, 500, 500, -1, false, Vec2{100, 200}}},
    {RaiseEventIds::MasterStatus, {uint8_t{1}}},
    {RaiseEventIds::Match3ServerCheck, {1006, 3}},
    {101, {uint8_t{2}, true}},
    {101, {uint8_t{3}, Bytes{'B', 'Z', 'h', '3'}}},
    {101, {uint8_t{4}, true}},
    {101, {uint8_t{6}, true}},
    {101, {uint8_t{11}, uint8_t{0}, uint8_t{1}}},
    {101, {uint8_t{13}, false, Ints(30, 1), Ints(30, 1), Bytes(30, 0), Bytes(), Bytes()}},
    {101, {uint8_t{14}, uint8_t{0}, 20001, 10, uint8_t{0}, uint8_t{1}, 1, false, false, false}},
    {101, {uint8_t{15}, uint8_t{0}, 20001, Bytes{1, 2}}},
    {101,
     {uint8_t{16}, uint8_t{0}, uint8_t{0}, 20002, uint8_t{1}, 10.0f, 100, Vec3{1, 2, 0},
      Vec3{3, 4, 0}, 1}},
    {101, {uint8_t{17}, uint8_t{0}, 20001, 1, 2}},
    {101, {uint8_t{18}, uint8_t{0}, uint8_t{1}, Ints{20001}}},
    {101, {uint8_t{19}, 0, 1, 500, Ids, Pair}},
    {101, {uint8_t{20}, uint8_t{0}, 0, 1, 500, 20003}},
    {101, {uint8_t{21}, 0, 1001, 5000, Pair, Ints{20004, 30004}}},
    {101, {uint8_t{22}, uint8_t{0}, 20001, Bytes{1, 2}}},
    {101, {uint8_t{23}, uint8_t{3}, 1}},
    {101, {uint8_t{24}, Bytes{1}, std::vector<int16_t>{1}, Bytes{1}}},
    {101, {uint8_t{25}, uint8_t{0}, 20001, 50, 1}},
    {101, {uint8_t{26}, uint8_t{0}, 20001}},
    {101, {uint8_t{27}, uint8_t{0}, 20001, false, int16_t{2}}},
    {101,
     {uint8_t{28}, uint8_t{1}, uint8_t{0}, 20005, Vec2{1, 2}, Quaternion{0, 0, 0, 1}, uint8_t{1},
      10, 100, 1}},
    {101, {uint8_t{29}, uint8_t{3}, 20001}},
    {101, {uint8_t{31}, uint8_t{0}, 20001, Ints{}, Ints{}, Ints{1}, true}},
    {101, {uint8_t{32}, uint8_t{0}, 20001, 10, uint8_t{0}, uint8_t{1}, 1}},
    {101, {uint8_t{33}, uint8_t{0}, uint8_t{1}, WireValue()}},
    {101, {uint8_t{34}, uint8_t{5}}},
    {101, {uint8_t{35}, uint8_t{0}, uint8_t{1}, 20001, uint8_t{3}}},
    {101, {uint8_t{36}, uint8_t{0}, 20001, Bytes{1, 2}}},
    {101, {uint8_t{37}, uint8_t{0}, 20001, 1, 1, 1}},
    {101, {uint8_t{38}, uint8_t{0}, 20001}},
};

const char* const PropertyKeys[] = {"GT", "RN",  "RS",  "RD",  "BT",  "BP",  "BST",  "CW",  "CP",
                                    "EC", "RBC", "WSL", "WSH", "RHL", "RHH", "RBCL", "RBCH"};

/// The service holds no more than 8 KB of properties for a room.
const std::string LongText(6 * 1024, 'x');

const std::vector<WireValue> PropertyExtremes{
    0, -1, INT_MAX, INT_MIN, LongText, WireValue(), 0.5f, uint8_t{255}, std::vector<int>{1}};

class RoguePeer : public RelayTest {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    // Whatever the peer sends may be logged as it is dropped; what counts is how the game goes on.
    Testing::AllowError("");
    PlayAsGuest();
    StartWaves();
  }

  /// The match is still played: not frozen, and its waves still come.
  void ExpectPlaying(double withinSeconds) {
    EXPECT_TRUE(RunUntil([] { return Status() == EStatus::InGamePlaying; }, withinSeconds))
        << "status " << EnumName(Status());
  }

  /// Sends a sample, then each of its elements spoiled in each way, and every spoilt one too long
  /// and too short, so that both the parser and the handlers take them.
  void SendSpoiled(const Sample& sample) {
    for (size_t element = 1; element < sample.Payload.size(); ++element) {
      for (const WireValue& value : ExtremesLike(sample.Payload[element])) {
        WireList spoiled = sample.Payload;
        spoiled[element] = value;
        peer.RaiseEvent(sample.Code, spoiled, EReceivers::Others);
      }
    }
    WireList longer = sample.Payload;
    longer.push_back(INT_MAX);
    peer.RaiseEvent(sample.Code, longer, EReceivers::Others);
    peer.RaiseEvent(sample.Code, WireList(sample.Payload.begin(), sample.Payload.begin() + 1),
                    EReceivers::Others);
    peer.RaiseEvent(sample.Code, {}, EReceivers::Others);
    Step(2);
  }

  static EStatus Status() { return GameManager::Instance()->Status; }
};

TEST_F(RoguePeer, EveryEventWithExtremeValuesLeavesTheMatchPlaying) {
  for (const Sample& sample : Samples) {
    // A surrender ends the match by the rules; it is the one event left whole.
    SendSpoiled(sample);
    RunFor(0.2);
    ASSERT_FALSE(GameManager::Instance()->HasEnded()) << "after code " << int(sample.Code);
  }
  // Or its events would never have reached the game.
  ASSERT_FALSE(peer.IsOffline()) << "the service dropped the peer";
  ExpectPlaying(6);
  const int wave = WaveSystem::Instance()->CurrentWave();
  EXPECT_TRUE(RunUntil([wave] { return WaveSystem::Instance()->CurrentWave() > wave; }, 60));
}

TEST_F(RoguePeer, EveryRoomPropertyWithExtremeValuesIsSurvivedInPlayAndOnRejoin) {
  for (const char* key : PropertyKeys) {
    for (const WireValue& value : PropertyExtremes) {
      // A goal at 0 hearts ends a match by the rules, which is not what is tried here.
      if ((std::string_view(key) == "RHL" || std::string_view(key) == "RHH") &&
          value == WireValue(0))
        continue;
      peer.SetRoomProperties({{key, value}});
      Step(2);
      ASSERT_FALSE(GameManager::Instance()->HasEnded()) << key;
    }
  }
  ASSERT_FALSE(peer.IsOffline()) << "the service dropped the peer";
  ExpectPlaying(1);

  // Whatever the room holds at the end is what a returning player rebuilds from.
  for (const char* key : PropertyKeys) peer.SetRoomProperties({{key, INT_MAX}});
  Step(3);
  const auto snapshot = Match3RejoinData::Decode(Match3RejoinData::CreateRejoinData());
  DisposeMatch();
  Match3::RejoinData = snapshot;
  RejoinMatch();
  GameManager::Instance()->Status = EStatus::InGamePlaying;
  WaveSystem::Instance()->RejoinWave();
  EXPECT_EQ(WaveSystem::Instance()->CurrentWave(), 0);
  RunFor(10);
  EXPECT_FALSE(GameManager::Instance()->HasEnded());
}

class OpponentsPause : public RelayTest {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    PlayAsGuest();
  }

  static bool IsPaused() {
    return GameManager::Instance()->Status == GameManager::EStatus::InGamePause;
  }
  bool ToldToResume() const {
    return std::ranges::any_of(peer.Events, [](const RoomEvent& event) {
      return event.Code == 101 && event.Payload == WireList{uint8_t{6}, false};
    });
  }
};

TEST_F(OpponentsPause, ThatNeverEndsEndsAfterFiveSecondsAndTellsThePeer) {
  PeerSends({uint8_t{6}, true});
  ASSERT_TRUE(IsPaused());
  RunFor(3);
  // Pausing again does not buy more time.
  PeerSends({uint8_t{6}, true});
  RunFor(1.8);
  EXPECT_TRUE(IsPaused());
  EXPECT_TRUE(RunUntil([] { return !IsPaused(); }, 0.5));
  Step(3);
  EXPECT_TRUE(ToldToResume());
}

TEST_F(OpponentsPause, ThatTheyEndThemselvesIsNotCutShortLater) {
  PeerSends({uint8_t{6}, true});
  RunFor(2);
  PeerSends({uint8_t{6}, false});
  EXPECT_FALSE(IsPaused());
  RunFor(1);
  PeerSends({uint8_t{6}, true});
  RunFor(4.5);
  EXPECT_TRUE(IsPaused());
  EXPECT_TRUE(RunUntil([] { return !IsPaused(); }, 1));
}

}  // namespace
}  // namespace Lumaris

namespace Lumaris {
namespace {

class SoloSurrender : public RelayTest {};

// The challenge's panel gives up through the same call; its end popup needs the event's own
// controller, which only the lobby sets up.
TEST_F(SoloSurrender, IsReportedToTheEventsRelayAndEndsTheMatch) {
  Testing::AllowError("");
  isNetworked = false;
  StartEvent(ESingleGameType::SupportTower);
  Do("tap btnSurrender\nuntil PopupAlert\nwait 0.5\ntap PopupAlert/btnOk\nwait 0.5");
  EXPECT_TRUE(GameManager::Instance()->HasEnded());
  EXPECT_EQ(CountRequests("/solomode/match/relay", R"("events":[1004,"me"])"), 1);
}

}  // namespace
}  // namespace Lumaris
