// The coins and gold of the towers on either board, between the board's owner and its copy.
#include "game/combat/points/Match3PointController.h"
#include "game/match/Match3.h"
#include "game/realtime/events/RaiseEventIds.h"
#include "game/realtime/events/RaiseEvents.h"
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
};

TEST_F(PeersCoins, AreCountedByTheBoardsOwnerWhichTellsItsCopy) {
  // Each side's towers keep timers of their own, which may be out of step with the other's.
  const int mine = Points(0).Point, theirs = Points(1).Point;
  (void)Points(0).AddBonusCoin(EBonusPointBy::CoinBlock, Tower, 10);
  (void)Points(1).AddBonusCoin(EBonusPointBy::GoldBlock, Tower, 30);
  RunFor(2);
  EXPECT_EQ(Points(0).Point, mine + 10);
  EXPECT_EQ(Points(1).Point, theirs);
  EXPECT_EQ(Told(), std::vector{10});

  PeerTells(0, 15);
  // What the peer says of this side's own board is not believed.
  PeerTells(1, 15);
  RunFor(2);
  EXPECT_EQ(Points(1).Point, theirs + 15);
  EXPECT_EQ(Points(0).Point, mine + 10);
}

// Far more than its towers could earn: every coin still counts, but what is shown stays bounded.
TEST_F(PeersCoins, InAFloodAreAllCountedButShownNoMoreAtOnceThanTheBoardCouldEarn) {
  const int theirs = Points(1).Point;
  const auto nodes = [this] { return Do("state").GetInt("nodes"); };
  const int before = nodes();
  constexpr int Flood = 2000;
  for (int told = 0; told < Flood; ++told) {
    peer.RaiseEvent(RaiseEventIds::Match3CustomEvent,
                    BonusCoinEvent::Create(RaiseMatch3EventSubIds::BonusCoin, 0, 5, Vec2(Tower)),
                    EReceivers::Others);
  }
  Step(3);
  EXPECT_LT(nodes() - before, 1000);
  RunFor(2);
  EXPECT_EQ(Points(1).Point, theirs + 5 * Flood);
  // Once they have landed, coins are shown again.
  PeerTells(0, 7);
  RunFor(2);
  EXPECT_EQ(Points(1).Point, theirs + 5 * Flood + 7);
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

}  // namespace
}  // namespace Lumaris
