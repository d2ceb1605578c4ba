// Whole matches against the computer, from the home screen to the result and back, with decks
// drawn at random: between them the player's decks hold every skill, and the computer draws its
// own.
#include "engine/Random.h"
#include "engine/scene/Scene.h"
#include "game/framework/util/RandomUtil.h"
#include "game/match/Match3.h"
#include "game/realtime/sync/SharedComponent.h"
#include "support/PlayTest.h"

namespace Lumaris {
namespace {

constexpr int DeckSize = 5;
constexpr int Rounds = BlockSkillTypeCount / DeckSize;
/// Longer than a versus match lasts.
constexpr double LongestMatchSeconds = 600;
/// A co-op match that is still held after this long is given up, as the test panel does.
constexpr double CoOpSeconds = 180;

class RandomDeckTest : public PlayTest, public testing::WithParamInterface<int> {};

TEST_P(RandomDeckTest, AMatchPlaysToItsEndAndLeavesNothingBehind) {
  const int round = GetParam();
  Random::Seed(0);
  const std::vector<int> skills = RandomUtil::GetIntList(1, BlockSkillTypeCount + 1);
  std::vector<std::string> deck;
  for (int slot = 0; slot < DeckSize; ++slot) {
    deck.push_back(std::to_string(skills[round * DeckSize + slot]));
  }
  options.Seed = round + 1;
  Open();
  const std::string token = Enrol();
  Post("/test/tower/all", Json::Object({{"token", token}}));
  Post("/tower/decks/update",
       Json::Object({{"token", token}, {"deck_name", "deck_1"}, {"deck", Json::ArrayOf(deck)}}));
  Post("/tower/decks/active/update", Json::Object({{"token", token}, {"deck_name", "deck_1"}}));
  client->Launch();
  AwaitHome();

  const EGameType mode = round % 2 == 0 ? EGameType::Pvp : EGameType::CoOp;
  StartComputerMatch(mode);
  for (const auto& [colour, skill] : Me().Tower.Decks.PlayingDeckInfo()) {
    EXPECT_EQ(std::to_string(ToInt(skill)), deck[ToInt(colour) - 1]);
  }
  Do("autoplay on");
  const bool isCoOp = mode == EGameType::CoOp;
  const bool ended = RunUntil([] { return Status() == EStatus::InGameEnd; },
                              isCoOp ? CoOpSeconds : LongestMatchSeconds);
  EXPECT_TRUE(ended || isCoOp);
  Do("autoplay off");
  if (!ended) GameManager::Instance()->EndGame(Match3Config::RemoteUserGroupId);
  ReturnHome();
  EXPECT_FALSE(Match3::Initialized);
  EXPECT_TRUE(Scene::FindAll<SharedComponent>().empty());
}

INSTANTIATE_TEST_SUITE_P(, RandomDeckTest, testing::Range(0, Rounds));

}  // namespace
}  // namespace Lumaris
