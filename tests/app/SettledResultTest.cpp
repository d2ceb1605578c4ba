// A versus result whose title tells how the backend settled the match, where that is not what the
// screen saw: the room service, not the screen, decides who left first.
#include <gmock/gmock.h>

#include <utility>

#include "base/Text.h"
#include "game/app/GameManager.h"
#include "game/server/ServerModel.h"
#include "support/InterceptedTest.h"

namespace Lumaris {
namespace {

using EStatus = GameManager::EStatus;

class SettledResultTest : public InterceptedTest {
 protected:
  /// The player gives up a quick versus, and its result is up: the screen's own is the defeat.
  void GiveUpAQuickVersus() {
    LaunchIntercepted();
    AwaitHome();
    Do("tap btnStartPvPMode\nuntil PopupMatchReady\nwait 0.5\ntap btnPlayQuick");
    ASSERT_TRUE(
        RunUntil([] { return GameManager::Instance()->Status == EStatus::InGamePlaying; }, 60));
    Do("wait 1\ntap btnSurrender\nuntil PopupAlert\nwait 0.5\ntap PopupAlert/btnOk");
    Do("until PopupDefenceEnd/btnScreenTouch 60\nwait 0.5");
  }

  static bool IsAlertUp() {
    const std::vector<std::string> popups = GameProbe::Popups();
    return std::ranges::find(popups, "PopupAlert") != popups.end();
  }

  /// The title over the player's own panel of the result, in English; empty while it shows none.
  std::string OwnTitle() {
    const Json tree = Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      const std::string path = node.GetText("path");
      if (Contains(path, "PopupDefenceEnd/") && Contains(path, "/userItem/") &&
          path.ends_with("/images") && !node.GetText("text").empty()) {
        return node.GetText("text");
      }
    }
    return "";
  }
};

/// How the backend settled the match, and the title that tells it.
struct Settled {
  const char* result;
  const char* title;
  /// Or answered before the backend settled the match, whose record comes with a later ask.
  bool isInTheClaimsAnswer;
};

TEST_F(SettledResultTest, TheTitleTellsTheResultThatTheBackendSettled) {
  const auto settleAs = [](const char* result) {
    return [result](Json answer) {
      for (const Json& record : answer["match"]["histories"].Items()) {
        Json(record).Set("match_result", result);
        Json(record).Set("trophy_gain", 0);
      }
      return answer;
    };
  };
  for (const Settled& settled : {Settled{"draw", "Draw", true}, Settled{"win", "VICTORY", true},
                                 Settled{"lose", "DEFEAT", true}, Settled{"draw", "Draw", false},
                                 Settled{"win", "VICTORY", false}}) {
    const std::string what = Format("{0} {1}", settled.result, settled.isInTheClaimsAnswer);
    if (settled.isInTheClaimsAnswer) {
      Rewrite("/match/claim/pvp", settleAs(settled.result));
    } else {
      Rewrite("/match/claim/pvp", [](Json answer) {
        Json(answer["match"]).Set("histories", Json::Array());
        return answer;
      });
      Rewrite("/match/histories", settleAs(settled.result));
    }
    ASSERT_NO_FATAL_FAILURE(GiveUpAQuickVersus());
    EXPECT_EQ(OwnTitle(), settled.isInTheClaimsAnswer ? settled.title : "DEFEAT") << what;
    // The reward view tells it once it is known, with the figures that the backend paid.
    Do("tap PopupDefenceEnd/btnScreenTouch\nuntil PopupDefenceEnd/btnOk 30\nwait 4");
    EXPECT_EQ(OwnTitle(), settled.title) << what;
    EXPECT_EQ(TextOf("txtTrophyTotal"), "+0") << what;
  }
}

// The game asks for the record of a held claim again and again, over the result and then at home:
// a server that cannot give it for a while has no alert put over either, and the record comes.
TEST_F(SettledResultTest, AHeldClaimsRecordThatCannotBeHadForAWhilePutsNoAlertOverAnything) {
  const std::pair<const char*, HttpResponse> failures[] = {
      {"a time-out", HttpResponse::Failure(HttpError::Timeout)},
      {"a server error", HttpResponse::Answer(500, R"({"error":{"code":8}})")},
      {"an answer that cannot be read", Ok("<html>")},
  };
  for (const auto& [what, failure] : failures) {
    SCOPED_TRACE(what);
    Rewrite("/match/claim/pvp", [](Json answer) {
      Json(answer["match"]).Set("histories", Json::Array());
      return answer;
    });
    // An unreadable answer is asked again at once, under its key.
    Script("/match/histories", std::vector<HttpResponse>(8, failure));
    ASSERT_NO_FATAL_FAILURE(GiveUpAQuickVersus());
    Do("tap PopupDefenceEnd/btnScreenTouch\nuntil PopupDefenceEnd/btnOk 30");
    EXPECT_FALSE(RunUntil(IsAlertUp, 20)) << "over the result";
    ASSERT_GE(Sent("/match/histories").size(), 3u);
    Do("tap PopupDefenceEnd/btnOk");
    const auto isRecorded = [] {
      return !ServerModel::Instance()->UserInit.Match.Histories.empty();
    };
    EXPECT_TRUE(RunUntil([&] { return IsAlertUp() || isRecorded(); }, 180));
    EXPECT_FALSE(IsAlertUp()) << "at home";
    EXPECT_TRUE(isRecorded());
  }
}

}  // namespace
}  // namespace Lumaris
