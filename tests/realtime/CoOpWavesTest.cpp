// The waves of a co-op guest, against the master's as the room tells them.
#include "realtime/RelayTest.h"
#include "support/ExpectedErrors.h"

#include "game/combat/waves/WaveSystem.h"
#include "game/realtime/RelayHelper.h"

namespace Lumaris {
namespace {

namespace Key = RelayHelper::CustomProperty;

class CoOpWaves : public RelayTest {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    PlayAsGuest(EGameType::CoOp);
    WaveSystem::Instance()->StartNormalWave(0);
  }

  void MasterBegins(int wave) {
    peer.SetRoomProperties({{Key::CurrentWave, wave}});
    Step(3);
  }

  static const WaveSystem& Waves() { return *WaveSystem::Instance(); }
};

TEST_F(CoOpWaves, FollowNoMasterWaveBeyondBelief) {
  Testing::ExpectError("impossible value 1000000");
  MasterBegins(1'000'000);
  RunFor(30);
  EXPECT_LT(Waves().CurrentWave(), 2);
}

TEST_F(CoOpWaves, TurnWithTheMastersAndNotBefore) {
  // The guest's own count of the first wave is long over, and its roads are clear; the master's
  // roads are not.
  MasterBegins(0);
  RunFor(30);
  EXPECT_EQ(Waves().CurrentWave(), 0);
  MasterBegins(1);
  EXPECT_EQ(Waves().CurrentWave(), 1);
}

TEST_F(CoOpWaves, CatchUpWithinFramesThroughEveryWaveAndPhaseMissed) {
  // As a guest does that has rebuilt the match: the master is past the first boss wave.
  MasterBegins(6);
  EXPECT_TRUE(RunUntil([] { return Waves().CurrentWave() == 6; }, 0.2));
  EXPECT_EQ(Waves().LastGameWave, 6);
  EXPECT_EQ(Waves().PhaseIndex(), 1);
}

}  // namespace
}  // namespace Lumaris
