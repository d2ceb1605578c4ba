#include "GameServerFixture.h"
#include "backend/store/Calendar.h"

namespace Velmora::Backend {
namespace {

class SoloEventTest : public GameServerTest {
 protected:
  Json Running(int type) {
    for (const Json& event : Rows(ann, "events")) {
      if (event.GetInt("type") == type && Calendar::IsRunning(event, now)) return event;
    }
    return {};
  }

  /// The mode's record after one match. `mode` is "solomode" or "challenge".
  Json Play(const std::string& mode, int event, int result) {
    const Json id = Ask(ann, "/" + mode + "/match/create", {{"id", event}})[mode]["unclaimed"];
    const auto claim = [&] {
      return Post("/" + mode + "/match/claim", Json::Object({{"token", ann.Token},
                                                             {"id", event},
                                                             {"match_id", id},
                                                             {"boss_killed", 0},
                                                             {"max_wave", result},
                                                             {"score", result}}));
    };
    const Json record = claim()[mode];
    EXPECT_EQ(record["unclaimed"], Json(""));
    EXPECT_EQ(claim()["error"].GetInt("code"), 10301);
    return record;
  }

  User ann = LogIn("ann");
};

TEST_F(SoloEventTest, ASeasonAndAnEventRunOnEveryDay) {
  EXPECT_TRUE(Running(201) && Running(202));
  for (int step = 0; step < 16; ++step) {
    now += 99 * Day + 5 * Hour;
    ann = LogIn("ann");
    EXPECT_TRUE(Running(201) || Running(202));
    const int season = Running(101).GetInt("sub_type");
    EXPECT_EQ(Rows(ann, "season_pass").at(0).GetInt("season"), season);
  }
}

TEST_F(SoloEventTest, CrownsAddUpAChallengeKeepsItsBestAndTicketsRunOut) {
  const int support = Running(201).GetInt("id");
  const int challenge = Running(202).GetInt("id");
  Play("challenge", challenge, 90);
  EXPECT_EQ(Play("challenge", challenge, 60).GetInt("score"), 90);
  for (int match = 1; match <= 5; ++match) {
    EXPECT_EQ(Play("solomode", support, 7).GetInt("score"), 7 * match);
  }
  EXPECT_EQ(CodeOf(ann, "/solomode/match/create", {{"id", support}}), 10204);
  EXPECT_EQ(CodeOf(ann, "/solomode/match/create", {{"id", challenge}}), 10205);
  EXPECT_EQ(Ask(ann, "/attr/ads/claim", {{"id", 5}})["solomode"].GetInt("solo_ticket"), 1);
}

TEST_F(SoloEventTest, ARankRewardGoesOnceToItsHolderAfterTheEvent) {
  const Json event = Running(201);
  const int id = event.GetInt("id");
  const auto claim = [&](const User& user, int reward) {
    return CodeOf(user, "/solomode/reward/claim", {{"id", id}, {"reward_id", reward}});
  };
  Play("solomode", id, 900);
  EXPECT_EQ(Ask(LogIn("bob"), "/solomode", {{"id", id}})["solomode_group"]["info"].Count(), 20);
  EXPECT_EQ(claim(ann, 1), 10205);

  now = Calendar::DateOf(event, "end_date");
  ann = LogIn("ann");
  EXPECT_EQ(claim(LogIn("bob"), 1), 10303);
  EXPECT_EQ(claim(ann, 2), 10303);
  EXPECT_EQ(claim(ann, 1), 0);
  EXPECT_EQ(claim(ann, 1), 10301);
  EXPECT_EQ(Ask(ann, "/solomode", {{"id", id}})["solomode"]["reward"]["claimed"], Json(true));
}

}  // namespace
}  // namespace Velmora::Backend
