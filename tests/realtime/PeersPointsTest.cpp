// The points, prices and gauge of either board, between the board's owner and its copy, and the
// coins and gold of its towers.
#include <functional>
#include <tuple>

#include "base/Bytes.h"
#include "base/Log.h"
#include "base/Text.h"
#include "game/combat/anchors/LineAnchorPool.h"
#include "game/combat/anchors/StepAnchors.h"
#include "game/combat/points/Match3PointController.h"
#include "game/framework/events/EObserverKey.h"
#include "game/framework/events/ObserverManager.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/EBlockType.h"
#include "game/match/board/PeersCopyTrust.h"
#include "game/match/defence/DefenceData.h"
#include "game/match/stage/StageData.h"
#include "game/realtime/events/RaiseEventIds.h"
#include "game/realtime/events/RaiseEvents.h"
#include "game/skills/Match3BlockSkillController.h"
#include "realtime/RelayTest.h"

namespace Lumaris {
namespace {

constexpr Vec3 Tower{160, 460, 0};

class PeersCoins : public RelayTest {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    PlayAsGuest();
  }

  static Match3PointController& Points(int groupId) { return *Match3::Points[groupId]; }

  /// The amounts that the peer has been told of.
  std::vector<int> Told() const {
    std::vector<int> amounts;
    for (const RoomEvent& event : peer.Events) {
      const auto told = BonusCoinEvent::Parse(event.Payload);
      if (told && told->Id == RaiseMatch3EventSubIds::BonusCoin) {
        amounts.push_back(told->Amount);
      }
    }
    return amounts;
  }

  void PeerTells(int groupId, int amount) {
    PeerSends(
        BonusCoinEvent::Create(RaiseMatch3EventSubIds::BonusCoin, groupId, amount, Vec2(Tower)));
  }

  /// The peer's word on its own board (group 0) or on this side's (group 1).
  void PeerSays(int groupId, const OwnersWord& word) {
    PeerSends(BoardPointsEvent::Create(RaiseMatch3EventSubIds::BoardPoints, groupId, word.Point,
                                       word.Earned, word.Price, word.ShufflePrice,
                                       word.GalaxyPowerCurrent, word.GalaxyPowerMax));
  }

  /// What the peer has been told of this side's board.
  std::vector<BoardPointsEvent> Words() const {
    std::vector<BoardPointsEvent> words;
    for (const RoomEvent& event : peer.Events) {
      const auto word = BoardPointsEvent::Parse(event.Payload);
      if (word && word->Id == RaiseMatch3EventSubIds::BoardPoints) words.push_back(*word);
    }
    return words;
  }

  /// What the HUD shows of a board.
  static auto Shown(const Match3PointController& points) {
    return std::tuple(points.Point, points.Price, points.ShufflePrice, points.GalaxyPowerCurrent,
                      points.GalaxyPowerMax);
  }

  static void Notify(EObserverKey key, int groupId) {
    ObserverManager::Instance()->Notify(key, groupId);
  }
};

/// The points, prices and gauge.
class PeersPoints : public PeersCoins {};

TEST_F(PeersCoins, AreCountedByTheBoardsOwnerWhichTellsItsCopy) {
  // Each side's towers keep timers of their own, which may be out of step with the other's.
  const int mine = Points(0).Point, theirs = Points(1).Point;
  (void)Points(0).AddBonusCoin(EBonusPointBy::CoinBlock, Tower, 10);
  (void)Points(1).AddBonusCoin(EBonusPointBy::GoldBlock, Tower, 30);
  RunFor(2);
  EXPECT_EQ(Points(0).Point, mine + 10);
  EXPECT_EQ(Points(1).Point, theirs);
  EXPECT_EQ(Told(), std::vector{10});

  // The copy shows the owner's word on its points; what it is told of coins counts towards what
  // it would go on from, were the peer to leave.
  PeerTells(0, 15);
  // What the peer says of this side's own board is not believed.
  PeerTells(1, 15);
  RunFor(2);
  EXPECT_EQ(Points(1).Earned, 15);
  EXPECT_EQ(Points(0).Point, mine + 10);
}

// Far more than its towers could earn: the copy counts no more than its own coin and gold towers
// made, and the margin, and what is shown stays bounded.
TEST_F(PeersCoins, InAFloodAreCountedOnlyAsFarAsTheCopysOwnTowersMadeThemAndShownBounded) {
  Match3PointController& copy = Points(1);
  const int earned = copy.Earned, purse = copy.Purse();
  const auto nodes = [this] { return Do("state").GetInt("nodes"); };
  const int before = nodes();
  constexpr int Flood = 2000;
  for (int told = 0; told < Flood; ++told) PeerTells(0, 5);
  Step(3);
  EXPECT_LT(nodes() - before, 1000);
  RunFor(2);
  constexpr int Margin = Match3PointController::PeersCoinsMargin;
  EXPECT_EQ(copy.Earned, earned + Margin);
  EXPECT_EQ(copy.Purse(), purse + Margin);

  // What the copy's own coin and gold towers make is not counted here, but lets as much be told.
  (void)copy.AddBonusCoin(EBonusPointBy::CoinBlock, Tower, 30);
  (void)copy.AddBonusCoin(EBonusPointBy::GoldBlock, Tower, 60);
  RunFor(2);
  EXPECT_EQ(copy.Earned, earned + Margin);
  for (const int amount : {7, 80, 40}) PeerTells(0, amount);
  RunFor(2);
  EXPECT_EQ(copy.Earned, earned + Margin + 90);
  EXPECT_EQ(copy.Purse(), purse + Margin + 90);
}

// One merge of top-level gold towers pays more than the margin, and its owner tells of it as it
// makes it, mostly a frame or two before the copy replays the same merge: whichever comes first,
// the copy counts the whole payout once its own towers have made it. The part beyond the margin
// was once lost, and the purse that pays for the peer's swaps fell behind its owner's points with
// every such merge.
TEST_F(PeersCoins, APayoutBeyondTheMarginToldBeforeTheCopysTowersMakeItCountsWhole) {
  int warnings = 0;
  const Log::Listener listener(
      [&](ELogLevel level, std::string_view) { warnings += level == ELogLevel::Warning ? 1 : 0; });
  Match3PointController& copy = Points(1);
  constexpr int Margin = Match3PointController::PeersCoinsMargin;
  for (const int amount : {Margin / 2, Margin + 120, 4 * Margin}) {
    for (const bool isToldFirst : {true, false}) {
      const int earned = copy.Earned;
      const auto made = [&] { (void)copy.AddBonusCoin(EBonusPointBy::GoldBlock, Tower, amount); };
      if (!isToldFirst) made();
      PeerTells(0, amount);
      Step(2);
      if (isToldFirst) made();
      RunFor(2);
      EXPECT_EQ(copy.Earned, earned + amount) << amount << (isToldFirst ? " told first" : "");
    }
  }
  EXPECT_EQ(warnings, 0);

  // What no tower here makes in time is let go, and takes nothing that they make later.
  const int earned = copy.Earned;
  PeerTells(0, 3 * Margin);
  RunFor(Match3PointController::PeersCoinsWaitSeconds + 1);
  EXPECT_EQ(copy.Earned, earned + Margin);
  EXPECT_EQ(warnings, 1);
  (void)copy.AddBonusCoin(EBonusPointBy::CoinBlock, Tower, 2 * Margin);
  RunFor(2);
  EXPECT_EQ(copy.Earned, earned + Margin);
  PeerTells(0, 2 * Margin);
  RunFor(2);
  EXPECT_EQ(copy.Earned, earned + 3 * Margin);
}

TEST_F(PeersPoints, TheCopyShowsWhatItsOwnerToldAndNothingThatItCountsItself) {
  // Each of these reaches the copy a little earlier or later than the owner, or never: the
  // master's kills half a round trip apart, a peer's move replayed on a board still in motion.
  Match3PointController& copy = Points(1);
  const auto before = Shown(copy);
  const std::pair<const char*, std::function<void()>> counted[] = {
      {"a kill", [&] { copy.UpdatePointByEnemyDestroy(16); }},
      {"a boss's bonus",
       [&] { (void)copy.AddBonusCoin(EBonusPointBy::BossEnemyHalfHp, Tower, 40); }},
      {"the owner's coins", [&] { PeerTells(0, 15); }},
      {"a move", [] { Notify(EObserverKey::Match3MovesUpdated, 1); }},
      {"a shuffle", [] { Notify(EObserverKey::Match3ShuffleItemUsed, 1); }},
      {"a special match",
       [&] { (void)copy.AddRainbowPoint(EBonusPointBy::SpecialBlockMatched, Tower, 3); }},
      {"the next gauge", [&] { copy.SetRainbowNextLevel(); }},
  };
  for (const auto& [name, count] : counted) {
    count();
    RunFor(2);
    EXPECT_EQ(Shown(copy), before) << name;
  }
  PeerSays(0, {.Point = 140,
               .Earned = 90,
               .Price = 12,
               .ShufflePrice = 30,
               .GalaxyPowerCurrent = 4,
               .GalaxyPowerMax = 10});
  EXPECT_EQ(Shown(copy), std::tuple(140, 12, 30, 4, 10));
  // What the peer says of this side's own board is not believed.
  const auto own = Shown(Points(0));
  PeerSays(1, {.Point = 999, .Price = 1, .GalaxyPowerMax = 1});
  EXPECT_EQ(Shown(Points(0)), own);
}

// Once this side is master, the other player's word of its own board is the owner's, as before,
// and no rogue's: a check of the master's enemy word once warned of every such word, some 300 in
// an honest versus.
TEST_F(PeersPoints, AfterTheRoleHasPassedHereTheOthersWordOfItsBoardIsTakenWithoutAWarning) {
  PeerFallsSilentAsMaster();
  Rooms().SetMasterClient(Rooms().LocalActorNumber());
  RunFor(5);
  ASSERT_TRUE(Rooms().IsMasterClient());
  std::string warned;
  const Log::Listener listener([&](ELogLevel, std::string_view line) {
    if (line.find("only the master sends") != std::string_view::npos) warned += line;
  });
  PeerSays(0, {.Point = 77, .Earned = 20, .Price = 9});
  EXPECT_EQ(Points(1).Point, 77);
  EXPECT_EQ(warned, "");
}

TEST_F(PeersPoints, TheOwnerTellsItsCopyWhatItShowsAtOnceAndEverySecondBesides) {
  // A word can be lost with a link that breaks, so a copy that missed it is set right soon after.
  RunFor(0.5);
  Points(0).UpdatePointByEnemyDestroy(16);
  RunFor(0.1);
  const std::vector<BoardPointsEvent> told = Words();
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back().Word.Point, Points(0).Point);
  EXPECT_EQ(told.back().Word.Earned, 16);
  EXPECT_EQ(told.back().Word.Price, Points(0).Price);
  RunFor(3.5);
  EXPECT_EQ(Words().size(), told.size() + 3);
}

TEST_F(PeersPoints, ThePeersBoardGoesOnFromItsOwnersLastWordWhileThePeerIsAway) {
  // The owner had counted the first kill, and not yet the second, when it last spoke.
  Match3PointController& copy = Points(1);
  copy.UpdatePointByEnemyDestroy(20);
  PeerSays(0, {.Point = 50, .Earned = 20, .Price = 70, .ShufflePrice = 30, .GalaxyPowerMax = 10});
  copy.UpdatePointByEnemyDestroy(16);
  peer.LeaveRoom();
  Step(3);
  ASSERT_TRUE(relay->OpponentLeave());
  Step();
  EXPECT_EQ(copy.Point, 66);
  // Back for a moment, and away again before it has said anything: the same.
  peer.RejoinRoom("theirs");
  ASSERT_TRUE(RunUntil([&] { return !relay->OpponentLeave(); }, 2));
  peer.LeaveRoom();
  ASSERT_TRUE(RunUntil([&] { return relay->OpponentLeave(); }, 2));
  Step();
  EXPECT_EQ(copy.Point, 66);
  // A price that it cannot pay in full leaves it at nothing, never below. The price is the one
  // that this side counted, not the owner's word of 70.
  EXPECT_EQ(copy.Price, CurrentDefenceData().InitialMovePrice);
  while (copy.Point >= copy.Price) Notify(EObserverKey::Match3MovesUpdated, 1);
  Notify(EObserverKey::Match3MovesUpdated, 1);
  EXPECT_EQ(copy.Point, 0);
}

TEST_F(PeersPoints, ARejoinSnapshotTakenWhileABonusFliesCountsItOnceOnBothSides) {
  // The returning side rebuilds both boards from the snapshot. What flies to the copy of its board
  // is in the snapshot, which the copy shows at once; what flies to this side's own lands here,
  // and the word that follows brings it there.
  for (const int groupId : {1, 0}) {
    SCOPED_TRACE(groupId);
    Match3PointController& points = Points(groupId);
    const int before = points.Point, gauge = points.GalaxyPowerCurrent;
    (void)points.AddBonusCoin(EBonusPointBy::BossEnemyHalfHp, Tower, 5);
    (void)points.AddRainbowPoint(EBonusPointBy::SpecialBlockMatched, Tower, 2);
    const std::vector<std::string> sent = Split(points.ToRejoinData(), ',');
    points.StartEarningsAfresh();
    const int flies = groupId == 1 ? 5 : 0;
    EXPECT_EQ(ToInt(sent[0]), before + flies);
    EXPECT_EQ(ToInt(sent[5]), gauge + (groupId == 1 ? 2 : 0));
    for (int check = 0; check < 2; ++check, RunFor(2)) {
      EXPECT_EQ(points.Point, groupId == 1 || check == 0 ? ToInt(sent[0]) : before + 5);
    }
    if (groupId == 0) {
      EXPECT_EQ(Words().back().Word.Point, before + 5);
      EXPECT_EQ(Words().back().Word.Earned, 5);
    }
  }
}

/// The copy's board set so that swapping its first two cells lines up three, and nothing else is
/// lined up: the rest in four kinds, each row two steps on from the one above.
void LayOutAMatchOnTheCopy() {
  BlockStatus status;
  for (int cell = 0; cell < StageData::BlockTotal; ++cell) {
    const int row = cell / StageData::ColCount, col = cell % StageData::ColCount;
    status.Types.push_back(1 + (col + 2 * (row % 2)) % 4);
    status.Levels.push_back(0);
  }
  const int first[] = {5, 6, 5, 5};
  std::ranges::copy(first, status.Types.begin());
  Match3::Blocks[1]->UpdateBlockStatus(status);
}

// A peer's word of its points is only its word: the copy pays for each of its swaps from what it
// counts the board to have (the points it began with and the kills and bonuses it counted), at the
// stage's prices, and replays none that this cannot pay within the margin. A kill pays again.
TEST_F(PeersPoints, TheCopyPaysForThePeersSwapsFromItsOwnCountAndReplaysNoneThatItCannotPay) {
  Match3PointController& copy = Points(1);
  int purse = copy.Purse(), price = copy.PursePrice();
  ASSERT_EQ(std::pair(purse, price), std::pair(copy.Point, copy.Price));
  PeerSays(0, {.Point = 1'000'000, .Earned = 1'000'000, .Price = 1, .GalaxyPowerMax = 10});
  const auto tell = [&](bool canPay, const std::string& what) {
    ASSERT_TRUE(RunUntil([] { return Match3::Stables[1]->IsStable(); }, 5)) << what;
    LayOutAMatchOnTheCopy();
    PeerSends({RaiseMatch3EventSubIds::Swap, uint8_t{0}, uint8_t{1}});
    Step();
    EXPECT_EQ(Match3::Blocks[1]->DataAt(0)->Status == EBlockStatus::SWAPPING, canPay) << what;
    if (canPay) {
      purse -= price;
      price += copy.PriceDelta;
    }
    RunFor(1);
    EXPECT_EQ(std::pair(copy.Purse(), copy.PursePrice()), std::pair(purse, price)) << what;
  };
  // A swap that lines up nothing here goes back, and gives back its price.
  LayOutAMatchOnTheCopy();
  PeerSends({RaiseMatch3EventSubIds::Swap, uint8_t{2}, uint8_t{3}});
  Step();
  EXPECT_EQ(Match3::Blocks[1]->DataAt(2)->Status, EBlockStatus::SWAPPING);
  RunFor(1);
  EXPECT_EQ(std::pair(copy.Purse(), copy.PursePrice()), std::pair(purse, price));
  int paid = 0;
  while (purse + Match3PointController::PeersSwapMargin >= price) {
    tell(true, Format("swap {0}", ++paid));
    if (HasFatalFailure() || paid > 100) return;
  }
  EXPECT_GE(paid, 3);
  tell(false, "one beyond the purse");
  tell(false, "and another");
  // The owner's word is what the copy shows all the same.
  EXPECT_EQ(copy.Point, 1'000'000);
  copy.UpdatePointByEnemyDestroy(price);
  purse += price;
  tell(true, "once a kill has paid for it");
  tell(false, "the next");

  // Away, this side plays the board from no more than the purse and at the price it counted;
  // back, the copy's purse starts from what this side counted meanwhile.
  peer.LeaveRoom();
  ASSERT_TRUE(RunUntil([&] { return relay->OpponentLeave(); }, 3));
  EXPECT_EQ(std::pair(copy.Point, copy.Price), std::pair(purse, price));
  copy.UpdatePointByEnemyDestroy(5000);
  peer.RejoinRoom("theirs");
  ASSERT_TRUE(RunUntil([&] { return !relay->OpponentLeave(); }, 2));
  PeerSays(0, {.Point = 1'000'000, .Price = 1, .GalaxyPowerMax = 10});
  EXPECT_EQ(std::pair(copy.Purse(), copy.PursePrice()), std::pair(purse + 5000, price));
}

// A swap that the copy's purse cannot pay is not replayed, and its word of the board is not taken
// either, though the swaps that the copy missed would let it raise that many towers: it once was,
// so that a peer with nothing left to pay with still built its copy's towers.
TEST_F(PeersPoints, ASwapThatThePurseCannotPayBringsNothingOfItsBoard) {
  Match3PointController& copy = Points(1);
  const auto swapAtRest = [&] {
    EXPECT_TRUE(RunUntil([] { return Match3::Stables[1]->IsStable(); }, 5));
    LayOutAMatchOnTheCopy();
    PeerSends({RaiseMatch3EventSubIds::Swap, uint8_t{0}, uint8_t{1}});
    RunFor(1);
  };
  for (int paid = 0; copy.Purse() + Match3PointController::PeersSwapMargin >= copy.PursePrice();
       ++paid) {
    ASSERT_LT(paid, 100);
    swapAtRest();
  }
  ASSERT_TRUE(RunUntil([] { return Match3::Stables[1]->IsStable(); }, 5));
  LayOutAMatchOnTheCopy();
  BlockStatus word = Match3::Blocks[1]->GetCurrentBlockStatus(true);
  const Bytes levels = word.Levels;
  word.Levels[12] = static_cast<uint8_t>(word.Levels[12] + PeersCopyTrust::LevelsAMissedSwapBuilds);
  PeersCopyTrust& trust = Match3::Blocks[1]->Trust;
  trust.OnMatchedReplay();
  trust.OnReplay(false);
  int refused = 0;
  const Log::Listener listener([&](ELogLevel, std::string_view line) {
    refused += line.find("Dropped a swap of cells 0 and 1") != std::string_view::npos ? 1 : 0;
  });
  PeerSends({RaiseMatch3EventSubIds::SwapWithData, uint8_t{0}, uint8_t{1}, 0, word.Types,
             word.Levels, Bytes(), Bytes(), std::vector(Match3Config::DefaultColCount, 0), 0,
             copy.Price});
  RunFor(1);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(Match3::Blocks[1]->GetCurrentBlockStatus(true).Levels, levels);
  EXPECT_EQ(trust.MissedSwaps(), 1);
}

// A swap of the owner's that the copy cannot replay (its block boxed here before the owner heard of
// the box) gives its price back to the purse, though the owner's board changed and the owner paid:
// the owner's next swap tells its price, and the purse's price follows it up. It once ran a swap
// behind the owner's to the end of the match, each of the owner's swaps a step cheaper here. A word
// of a lower price is the sender's, and changes nothing.
TEST_F(PeersPoints, ThePursesPriceFollowsTheOwnersUpAfterASwapThatTheCopyCouldNotReplay) {
  Match3PointController& copy = Points(1);
  ASSERT_TRUE(RunUntil([] { return Match3::Stables[1]->IsStable(); }, 5));
  LayOutAMatchOnTheCopy();
  const int price = copy.PursePrice();
  Await(Match3::Blocks[1]->SetHackedBox(0, 60));
  PeerSends({RaiseMatch3EventSubIds::Swap, uint8_t{0}, uint8_t{1}});
  RunFor(1);
  ASSERT_EQ(copy.PursePrice(), price) << "the swap of the boxed block, given back";
  // Of two cells that line up nothing, which the copy swaps back and gives the price back for.
  const auto tell = [&](int told) {
    const BlockStatus word = Match3::Blocks[1]->GetCurrentBlockStatus(true);
    PeerSends({RaiseMatch3EventSubIds::SwapWithData, uint8_t{28}, uint8_t{29}, 0, word.Types,
               word.Levels, Bytes(), Bytes(), std::vector(Match3Config::DefaultColCount, 0), 0,
               told});
    RunFor(1);
    return copy.PursePrice();
  };
  EXPECT_EQ(tell(price + copy.PriceDelta), price + copy.PriceDelta);
  EXPECT_EQ(tell(price), price + copy.PriceDelta);
}

TEST_F(PeersCoins, OfThePeersBoardAreCountedHereWhileThePeerIsAway) {
  peer.LeaveRoom();
  Step(3);
  ASSERT_TRUE(relay->OpponentLeave());
  const int theirs = Points(1).Point;
  (void)Points(1).AddBonusCoin(EBonusPointBy::CoinBlock, Tower, 10);
  RunFor(2);
  EXPECT_EQ(Points(1).Point, theirs + 10);
}

TEST_F(PeersCoins, AMineIsUsedUpOnTheAuthoritysWordAndOnlyWhereThisSideIsNotTheAuthority) {
  // A mine on the peer's road, well away from any enemy.
  const auto layMine = [&] {
    const Ref<LineAnchorObject> mine = Await(Match3Pool::LineAnchor()->Get(ELineAnchorType::Mine));
    mine->RegisterSharedObject(ESharedObjectType::LineAnchorMine, 1);
    mine.As<LineAnchorMine>()->Create(-1, {460, 1000}, {56, 1000}, 1, 0, 1);
    return mine->SharedId;
  };
  const auto tellUsedUp = [&](int id) {
    PeerSends(AnchorUsedUpEvent::Create(RaiseMatch3EventSubIds::AnchorUsedUp, 0, id, 0));
    RunFor(2);
    return Match3::Skills[1]->GetLineAnchorBySharedId(id);
  };
  EXPECT_FALSE(tellUsedUp(layMine()));
  // The peer, the master, hands its role to this side.
  peer.SetMasterClient(Rooms().LocalActorNumber());
  Step(3);
  EXPECT_TRUE(tellUsedUp(layMine()));
}

}  // namespace
}  // namespace Lumaris
