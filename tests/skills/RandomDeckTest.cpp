// Whole matches with decks drawn at random, which between them hold every skill.
#include "engine/Random.h"
#include "engine/scene/Scene.h"
#include "game/app/GameManager.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/framework/util/RandomUtil.h"
#include "game/realtime/sync/SharedComponent.h"
#include "support/MatchTest.h"

namespace Lumaris {
namespace {

constexpr int DeckSize = 5;
constexpr int Rounds = BlockSkillTypeCount / (2 * DeckSize);

class RandomDeckTest : public MatchTest,
                       public testing::WithParamInterface<std::tuple<EGameType, int>> {};

TEST_P(RandomDeckTest, AMatchPlaysAndEndsCleanly) {
  const auto [mode, round] = GetParam();
  Random::Seed(ToInt(mode));
  const std::vector<int> skills = RandomUtil::GetIntList(1, BlockSkillTypeCount + 1);
  for (int slot = 0; slot < 2 * DeckSize; ++slot) {
    decks[slot / DeckSize][slot % DeckSize] =
        static_cast<EBlockSkillType>(skills[round * 2 * DeckSize + slot]);
  }
  StartMatch(mode);
  for (const int groupId : {0, 1}) SetPoints(100'000, groupId);
  StartWaves();
  Do("autoplay on");
  RunUntil([] { return !GameManager::Instance()->IsPlaying(); }, 75);
  EXPECT_GT(WaveSystem::Instance()->LastGameWave, 0);

  DisposeMatch();
  RunFor(2);
  EXPECT_TRUE(Scene::FindAll<SharedComponent>().empty());
}

INSTANTIATE_TEST_SUITE_P(, RandomDeckTest,
                         testing::Combine(testing::Values(EGameType::Pvp, EGameType::CoOp),
                                          testing::Range(0, Rounds)),
                         [](const auto& info) {
                           return Format("{0}{1}", std::get<0>(info.param),
                                         std::get<1>(info.param));
                         });

}  // namespace
}  // namespace Lumaris
