// Both solo events from the event tab, by touch: their matches, tickets, ranks and seasons.
#include <functional>
#include <numeric>

#include "engine/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/app/GameManager.h"
#include "game/app/UserTokenManager.h"
#include "game/data/statics/Statics.h"
#include "game/data/store/DataSaver.h"
#include "game/events/solo/SoloModeManager.h"
#include "game/framework/time/TimeManager.h"
#include "game/framework/ui/ScrollRectEx.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/events/LobbyEvent.h"
#include "game/lobby/events/LobbyEventRankScrollView.h"
#include "game/lobby/rewards/RewardEffect.h"
#include "game/popups/common/LoadingEffect.h"
#include "game/server/ResponseData.h"
#include "game/server/Server.h"
#include "main/EmbeddedHttpTransport.h"
#include "protocol/Endpoint.h"
#include "support/FakeHttp.h"
#include "support/InterceptedTest.h"

namespace Lumaris {
namespace {

constexpr double LongestIdleMatch = 200;

struct Twin {
  const SoloEvent* Event;
  const char* Name;
  const char* PlayTab;
  const char* StartButton;
  const char* Path;
  const char* ScoreKey;
  /// A result above every computer player's, and the time that a match takes for each point of
  /// a result past the first, at the most that the backend believes.
  int TopScore;
  double SecondsPerPoint;
};

const Twin Support{&SoloEvent::SupportTower,
                   "SupportTower",
                   "btnTabSoloMode",
                   "btnStartSoloMode",
                   "/solomode",
                   "max_wave",
                   300,
                   12.5};
const Twin Challenge{&SoloEvent::ChallengeMode,
                     "ChallengeMode",
                     "btnTabChallengeMode",
                     "btnStartGame",
                     "/challenge",
                     "score",
                     900,
                     1};

void PrintTo(const Twin& twin, std::ostream* out) { *out << twin.Name; }

class SoloEventTest : public InterceptedTest {
 protected:
  void ReachPage(const Twin& twin) {
    ReachHome();
    OpenPage(twin);
  }

  void OpenTab() { Do("tap tabEvent/btnTab\nwait 0.5"); }

  void OpenPage(const Twin& twin) {
    OpenTab();
    Do(Format("tap btnEvent{0}\nwait 0.2", twin.Name));
  }

  /// Spends a ticket on a match with that result, which the client does not hear of, played for
  /// as long as the backend needs to believe it.
  void Score(const Twin& twin, int result) {
    Json body = Json::Object({{"token", Me().Token}, {"id", twin.Event->Running()->Id}});
    const std::string path = twin.Path;
    const Json match = Post(path + "/match/create", body)[path.substr(1)];
    Skip((result - 1) * twin.SecondsPerPoint + 1);
    body.Set("match_id", match["unclaimed"]).Set("boss_killed", 0).Set(twin.ScoreKey, result);
    Post(path + "/match/claim", body);
  }

  void Reload(const Twin& twin) { Await(twin.Event->Load(twin.Event->RunningOrRewarding()->Id)); }

  /// Moves the server's clock on. The game's clock follows only an answer that carries the
  /// server's time, as it would have followed a real wait, so one is fetched.
  void Skip(double seconds) {
    Do(Format("skip {0}", seconds));
    Await(UserTokenManager::Instance()->RefreshToken());
  }

  void SkipTo(DateTime moment) { Skip(SecondsTo(moment)); }

  void RestartAt(DateTime moment) {
    Do(Format("skip {0}", SecondsTo(moment)));
    Launch();
    AwaitHome();
  }

  double SecondsTo(DateTime moment) {
    const DateTime now = DateTime::FromUnixMilliseconds(client->GetHost().WallTimeMs());
    return (moment - now).TotalSeconds();
  }

  void Start(const Twin& twin) {
    Do(Format("tap {0}", twin.StartButton));
    ASSERT_TRUE(RunUntil([] { return GameProbe::Status() == "InGamePlaying"; }));
  }

  void AwaitResult(const Twin& twin) {
    Do(Format("until PopupEvent{0}End/btnOk {1}", twin.Name, LongestIdleMatch));
  }

  void CloseResult() {
    Do("wait 0.3\ntap btnOk");
    ASSERT_TRUE(RunUntil([] { return GameProbe::Status() == "Lobby"; }));
    Do("wait 1");
    ASSERT_TRUE(RunUntil([] { return !RewardEffect::IsDisplaying; }));
  }

  /// Through the desktop's stand-in for the ad, whose first button watches it to its end.
  void WatchAd(std::string_view button) {
    Do(Format("tap {0}\nuntil NativeDialog\nwait 0.3\ntap NativeDialog/btnOk\nwait 1", button));
  }

  static Ref<LobbyEventRankScrollView> RankList() {
    const Ref<Node> tab = LobbyMain::Instance()->LobbyEvent()->GetNode();
    return tab->GetComponentInChildren<LobbyEventRankScrollView>();
  }

  static std::string Top() { return GameProbe::Popups().empty() ? "" : GameProbe::Popups().back(); }
};

TEST_F(SoloEventTest, SupportTowerMatchAddsItsWavesToTheScore) {
  ReachPage(Support);
  Score(Support, 7);
  Reload(Support);
  // The earlier score paid gold behind the client's back.
  Await(Server::Instance()->AttrCurrency(Me().Token));
  const int64_t gold = Me().Attr.Currency.Gold;

  Start(Support);
  EXPECT_EQ(ToInt(SoloModeManager::Instance()->SupportTower->SupportSkillType),
            Support.Event->Running()->SubType);
  AwaitResult(Support);
  const int waves = ToInt(TextOf("txtSoloReward"));
  EXPECT_GE(waves, 1);
  EXPECT_EQ(Support.Event->Standing().Score, 7 + waves);
  EXPECT_GT(Me().Attr.Currency.Gold, gold);
  EXPECT_EQ(TextOf("txtSoloGold"), ToText(Me().Attr.Currency.Gold - gold));

  CloseResult();
  EXPECT_EQ(TextOf("txtBtnStartPlayCount"), "3 / 5");
}

/// The account's best time before the run, and the line that the result shows of it.
struct BestBefore {
  const char* Name;
  int Seconds;
  /// "" where the result has no line of a best, as after a first run.
  const char* Shown;
};

void PrintTo(const BestBefore& best, std::ostream* out) { *out << best.Name; }

class ChallengeRecordTest : public SoloEventTest, public testing::WithParamInterface<BestBefore> {};

TEST_P(ChallengeRecordTest, ChallengeEndsAtFiftyEnemiesWithANewRecordAgainstTheBestBefore) {
  ReachPage(Challenge);
  if (GetParam().Seconds > 0) Score(Challenge, GetParam().Seconds);
  Start(Challenge);
  ASSERT_TRUE(RunUntil([] { return GameProbe::Status() == "InGameEnd"; }, LongestIdleMatch));
  EXPECT_EQ(Do("state")["match"]["boards"][0]["enemies"].Count(), 50);
  const int seconds = SoloModeManager::Instance()->ChallengeMode->PlayTime();
  EXPECT_GT(seconds, 30);

  AwaitResult(Challenge);
  EXPECT_EQ(Challenge.Event->Standing().Score, seconds);
  EXPECT_EQ(TextOf("txtCurrentRecord"), PlayTimeText(seconds));
  EXPECT_EQ(TextOf("txtCurrentRecordTitle"), "New record!");
  EXPECT_EQ(TextOf("txtLastBestRecord"), GetParam().Shown);
  const std::string tree = Do("tree").Dump();
  EXPECT_EQ(tree.find("Previous best") != std::string::npos, *GetParam().Shown != '\0');

  CloseResult();
  EXPECT_EQ(TextOf("txtBestRecord"), PlayTimeText(seconds));
  EXPECT_LT(Challenge.Event->Group().GetUserRank(), 20);
}

INSTANTIATE_TEST_SUITE_P(, ChallengeRecordTest,
                         testing::Values(BestBefore{"FirstRun", 0, ""},
                                         BestBefore{"AfterFiveSeconds", 5, "00:00:05"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SoloEventTest, OnlyTheSupportTowerEventBarsItsTower) {
  ReachHome();
  const auto own = Me().Tower.Decks.PlayingDeckInfo().begin()->second;
  Support.Event->Running()->SubType = ToInt(own);
  OpenPage(Support);
  Do("tap btnStartSoloMode\nwait 0.5");
  EXPECT_EQ(Top(), "PopupAlert");
  EXPECT_EQ(Support.Event->Tickets(), 5);

  Do("tap btnOk\nwait 0.5\ntap btnBack\ntap btnEventChallengeMode");
  Start(Challenge);
}

TEST_F(SoloEventTest, TabRefreshesOnceWhenTheClockStandsOnTheEnd) {
  ReachHome();
  const EventRow edition = Support.Event->Running();
  OpenTab();
  EXPECT_EQ(TextOf("txtEventSupportTowerEventInfo"), "4d left");

  edition->EndDate = TimeManager::Instance()->ServerTime().ToIso8601();
  ASSERT_EQ(EndOf(*edition), TimeManager::Instance()->ServerTime());
  const Ref<LobbyEvent> tab = LobbyMain::Instance()->LobbyEvent();
  tab->SetActive(false);
  tab->SetActive(true);
  Do("wait 2");
  EXPECT_EQ(TextOf("txtEventSupportTowerEventInfo"), "Event ended");
  const Ref<Node> button = tab->GetNode()->FindDescendant("btnEventSupportTower");
  EXPECT_EQ(button->GetComponent<Image>()->GetColor(), Color::FromHex(0x525252));
}

TEST_F(SoloEventTest, TheEventCardsGrowIntoATallScreenBetweenTheBars) {
  ReachHome();
  OpenTab();
  const Ref<Node> tab = LobbyMain::Instance()->LobbyEvent()->GetNode();
  const auto rectOf = [&](std::string_view id) {
    return tab->FindDescendant(id)->GetComponent<RectTransform>()->WorldRect();
  };
  // What the two cards leave of the room between the bars, above, between and below them, in
  // the lobby's units: the room is 720 of them wide on every screen of a phone's shape.
  const auto leftOver = [&] {
    const Rect room = rectOf("objSelectEvent");
    const Rect upper = rectOf("btnEventSupportTower");
    const Rect lower = rectOf("btnEventChallengeMode");
    EXPECT_TRUE(room.y <= lower.y && lower.Max().y <= upper.y && upper.Max().y <= room.Max().y);
    return (room.height - upper.height - lower.height) * 720 / room.width;
  };
  const float onAShortScreen = leftOver();
  auto& host = dynamic_cast<HeadlessHost&>(client->GetHost());
  for (const auto& [width, height] : {std::pair(1080, 2400), {720, 1560}, {720, 1280}}) {
    host.Resize(width, height);
    Do("wait 0.1");
    EXPECT_NEAR(leftOver(), onAShortScreen, 1) << width << "x" << height;
  }
}

class EitherSoloEventTest : public SoloEventTest, public testing::WithParamInterface<Twin> {
 protected:
  const Twin& twin = GetParam();
  const SoloEvent& event = *twin.Event;

  static std::string PathOf(const HttpRequest& request) {
    return request.Url.substr(EmbeddedHttpTransport::Origin.size());
  }

  /// Puts a stand-in before the embedded backend that answers the event's path with 500 while
  /// `isDown` holds, and gives how many times that path has been asked.
  std::function<std::ptrdiff_t()> RefuseTheEventWhile(const bool& isDown) {
    Testing::FakeHttp& http = PutBeforeTheBackend([this, &isDown](const HttpRequest& request) {
      return isDown && PathOf(request) == twin.Path;
    });
    return [&http, path = std::string(twin.Path)] {
      return std::ranges::count(http.Requests, path, PathOf);
    };
  }

  /// A stand-in before the embedded backend that answers with 500 whatever `refuses` picks.
  Testing::FakeHttp& PutBeforeTheBackend(std::function<bool(const HttpRequest&)> refuses) {
    Testing::FakeHttp& http = Testing::FakeHttp::Install();
    http.Answer = [this, refuses = std::move(refuses)](const HttpRequest& request) {
      if (refuses(request)) return HttpResponse::Answer(500, "");
      std::string key;
      for (const auto& [name, value] : request.Headers) {
        if (name == RequestKeyHeader) key = value;
      }
      const Backend::Answer answer =
          client->EmbeddedServer().Handle(request.Method == EHttpMethod::Get ? "GET" : "POST",
                                          PathOf(request), request.Body, {}, key);
      return HttpResponse::Answer(answer.Status, answer.Body);
    };
    return http;
  }
};

TEST_P(EitherSoloEventTest, TheStageArtGrowsOnATallScreenAndStaysOnTheStage) {
  ReachPage(twin);
  const Ref<Node> page = LobbyMain::Instance()->LobbyEvent()->GetNode()->FindDescendant(
      Format("obj{0}Event", twin.Name));
  const Ref<Node> art = page->FindDescendant("objStage");
  const auto scale = [&] { return art->LocalScale().x; };
  const auto staysOnStage = [&] {
    const Rect stage = art->Parent()->GetComponent<RectTransform>()->WorldRect();
    for (const Ref<Node>& child : art->Children()) {
      const Rect drawn = child->GetComponent<RectTransform>()->WorldRect();
      if (drawn.x < stage.x || drawn.Max().x > stage.Max().x) return false;
    }
    return true;
  };
  auto& host = dynamic_cast<HeadlessHost&>(client->GetHost());
  EXPECT_FLOAT_EQ(scale(), 1);

  host.Resize(1080, 2400);
  Do("wait 0.1");
  EXPECT_GT(scale(), 1.05f);
  EXPECT_TRUE(staysOnStage());

  host.Resize(720, 1280);
  Do("wait 0.1");
  EXPECT_FLOAT_EQ(scale(), 1);
}

TEST_P(EitherSoloEventTest, RankRewardIsOfferedOnceAndTheNextSeasonStartsClean) {
  ReachHome();
  Score(twin, twin.TopScore);
  const EventRow edition = event.Running();
  RestartAt(EndOf(*edition).AddSeconds(-90));
  OpenPage(twin);
  EXPECT_EQ(TextOf("txtEventRemainTime"), "2m left");
  Do("tap btnTabGroupRank\nwait 0.5\ntap btnReward[0]\nwait 0.5");
  EXPECT_EQ(Top(), "PopupRoyalGoods");
  EXPECT_FALSE(IsVisible("imgRewardClaimable"));

  Do("back\nwait 0.5");
  Skip(90);
  Do("until imgRewardClaimable 5\nwait 1");
  EXPECT_EQ(TextOf("txtEventRemainTime"), "Event ended");
  EXPECT_TRUE(SoloModeManager::Instance()->HasClaimableReward(event.Type));
  const int64_t gold = Me().Attr.Currency.Gold;
  Do("tap btnReward[0]\nwait 2");
  EXPECT_GT(Me().Attr.Currency.Gold, gold);

  RestartAt(RewardEndOf(*edition).AddSeconds(-60));
  OpenPage(twin);
  // The tab bar's mark may stand for the other event's new season.
  EXPECT_FALSE(IsVisible(Format("event{0}/imgHasEventReward", twin.Name)));
  Do("tap btnTabGroupRank\nwait 0.5\ntap btnReward[0]\nwait 0.5");
  EXPECT_TRUE(IsVisible("imgCheck"));
  EXPECT_EQ(Top(), "");

  Skip(60);
  Do("until txtNoRecords 5");
  EXPECT_EQ(event.Running()->Seq, edition->Seq + 1);
  EXPECT_EQ(event.Standing().Score, 0);
  EXPECT_FALSE(event.Standing().Reward.Claimed);
  EXPECT_EQ(TextOf("txtEventRemainTime"), "5d left");
}

/// The rank reward's claim, pressed as a popup over the ranking closes, sends nothing, since the
/// page is still covered; pressed twice with the answer slow, it is sent once.
TEST_P(EitherSoloEventTest, ARankRewardIsClaimedOnceForADoubleTapAndNotAsAPopupOverItCloses) {
  ReachHome();
  Score(twin, twin.TopScore);
  Do(Format("skip {0}", SecondsTo(EndOf(*event.Running()).AddSeconds(60))));
  Open();
  Intercept();
  client->Launch();
  AwaitHome();
  OpenPage(twin);
  Do("tap btnTabGroupRank\nuntil imgRewardClaimable 5\nwait 1");
  const std::string claim = Format("{0}/reward/claim", twin.Path);
  const std::string press = TapAt("btnReward[0]");
  for (const EPopupClose close : EveryPopupClose) {
    for (const int frames : {0, 3}) {
      SCOPED_TRACE(Format("close {0}, {1} frames", ToInt(close), frames));
      Do("tap btnGroupEventDesc\nwait 0.5");
      ASSERT_TRUE(PressAsItCloses(close, "btnClose", press, frames));
      Do("wait 1");
      EXPECT_EQ(Sent(claim).size(), 0u);
      EXPECT_FALSE(event.Standing().Reward.Claimed);
      EXPECT_EQ(Top(), "");
    }
  }
  SetDelay(0.5);
  Do(Format("{0}\nwait {1}\n{0}\nwait 2", press, 2 / 60.0));
  SetDelay(0);
  EXPECT_EQ(Sent(claim).size(), 1u);
  EXPECT_TRUE(event.Standing().Reward.Claimed);
}

TEST_P(EitherSoloEventTest, RankingRulesCountDownToTheEndAndThenSayItIsOver) {
  ReachHome();
  RestartAt(EndOf(*event.Running()).AddSeconds(-90));
  OpenPage(twin);
  const std::string rules = "tap btnGroupEventDesc\nwait 0.5";
  const std::string remaining = "/txtRemainTime";
  Do("tap btnTabGroupRank\nwait 0.5\n" + rules);
  EXPECT_EQ(TextOf(remaining), "2m left");

  Skip(90);
  Do("wait 2");
  EXPECT_EQ(TextOf(remaining), "Event ended");
  // Opened again with no event running, it says so at once.
  Do("back\nwait 0.5\n" + rules);
  EXPECT_EQ(TextOf(remaining), "Event ended");
}

TEST_P(EitherSoloEventTest, FourthPlaceWinsNothing) {
  ReachHome();
  Score(twin, 1);
  RestartAt(EndOf(*event.Running()).AddHours(1));
  ASSERT_GT(event.Group().GetUserRank(), 3);
  EXPECT_FALSE(SoloModeManager::Instance()->HasClaimableReward(event.Type));
  OpenPage(twin);
  Do(Format("tap {0}\nwait 1\ntap btnTabGroupRank\nwait 0.5", twin.StartButton));
  EXPECT_EQ(GameProbe::Status(), "Lobby");
  EXPECT_FALSE(IsVisible("imgRewardClaimable"));
}

TEST_P(EitherSoloEventTest, PageThatWasSetUpWithoutAnEventPlaysALaterOne) {
  Open();
  Enrol();
  client->Launch();
  // The sheets arrive before the lobby is set up.
  ASSERT_TRUE(RunUntil([&] { return Statics::Existing() && event.Running(); }));
  const EventRow edition = event.Running();
  const std::string start = std::exchange(edition->StartDate, edition->EndDate);
  AwaitHome();
  OpenTab();
  EXPECT_EQ(TextOf(Format("txtEvent{0}EventInfo", twin.Name)), "Event ended");

  edition->StartDate = start;
  Do("tap tabHome/btnTab\nwait 0.5");
  OpenPage(twin);
  EXPECT_EQ(TextOf("txtBtnStartPlayCount"), "5 / 5");
  Start(twin);
}

TEST_P(EitherSoloEventTest, TicketsComeBackByAdAndAtMidnight) {
  ReachPage(twin);
  for (int ticket = 0; ticket < 5; ++ticket) Score(twin, 1);
  Reload(twin);
  // The countdown begins a second after its title.
  EXPECT_EQ(TextOf("txtChargeRemainTime"), "");
  Do(Format("tap {0}\nwait 1", twin.StartButton));
  EXPECT_EQ(GameProbe::Status(), "Lobby");
  EXPECT_EQ(TextOf("txtBtnStartPlayCount"), "0 / 5");
  EXPECT_TRUE(TextOf("txtChargeRemainTime").starts_with("11:59:"));

  WatchAd("btnAddTicketByAd");
  EXPECT_EQ(TextOf("txtBtnStartPlayCount"), "1 / 5");
  EXPECT_FALSE(IsVisible("txtChargeRemainTime"));

  Score(twin, 1);
  Reload(twin);
  // Past the one second in which the time to midnight is zero.
  SkipTo(TimeManager::GetServerMidnight().AddSeconds(30));
  Do("wait 4");
  EXPECT_EQ(TextOf("txtBtnStartPlayCount"), "5 / 5");
}

// The day's tickets asked for at midnight, by a page whose hand is empty, while the server fails:
// the ask is told and made again until the server answers, not left with the hand empty.
TEST_P(EitherSoloEventTest, TheDaysTicketsComeOnceTheServerAnswersAgainAfterAFailedAskAtMidnight) {
  ReachPage(twin);
  for (int ticket = 0; ticket < 5; ++ticket) Score(twin, 1);
  Reload(twin);
  Do(Format("net 500 1 {0}", twin.Path));
  SkipTo(TimeManager::GetServerMidnight().AddSeconds(30));
  Do("wait 4");
  while (IsVisible("PopupAlert/btnOk")) Do("tap PopupAlert/btnOk\nwait 1");
  EXPECT_EQ(TextOf("txtBtnStartPlayCount"), "0 / 5");
  Do("wait 70");
  EXPECT_EQ(TextOf("txtBtnStartPlayCount"), "5 / 5");
  EXPECT_TRUE(GameProbe::Popups().empty());
}

// A page with an empty hand kept open over midnights while the server refuses the event's load:
// the load asks again for the latest day alone, not once more for every midnight gone by.
TEST_P(EitherSoloEventTest, AServerThatFailsOverManyMidnightsIsAskedAgainForTheLatestDayAlone) {
  ReachPage(twin);
  for (int ticket = 0; ticket < 5; ++ticket) Score(twin, 1);
  Reload(twin);
  bool isDown = true;
  const auto asks = RefuseTheEventWhile(isDown);

  for (int day = 0; day < 2; ++day) {
    SkipTo(TimeManager::GetServerMidnight().AddSeconds(30));
    Do("wait 4");
    while (IsVisible("PopupAlert/btnOk")) Do("tap PopupAlert/btnOk\nwait 1");
  }
  const auto before = asks();
  Do("wait 130");
  // One ask a minute.
  EXPECT_LE(asks() - before, 2);
  EXPECT_EQ(TextOf("txtBtnStartPlayCount"), "0 / 5");

  isDown = false;
  Do("wait 65");
  EXPECT_EQ(TextOf("txtBtnStartPlayCount"), "5 / 5");
  EXPECT_TRUE(GameProbe::Popups().empty());
}

// The tab open while the event's edition ends and starts again, over and over, as a server whose
// time swings across the end would make it, while the server refuses the event's load: only the
// latest start-over asks again, not one more for every change of status.
TEST_P(EitherSoloEventTest, AServerThatFailsWhileTheEventStartsOverIsAskedAgainForTheLatestAlone) {
  ReachHome();
  OpenTab();
  bool isDown = true;
  const auto asks = RefuseTheEventWhile(isDown);

  const EventRow edition = event.Running();
  const std::string start = edition->StartDate;
  const Ref<LobbyEvent> tab = LobbyMain::Instance()->LobbyEvent();
  for (int change = 0; change < 3; ++change) {
    edition->StartDate = edition->EndDate;
    tab->SetActive(false);
    tab->SetActive(true);
    Do("wait 1");
    edition->StartDate = start;
    tab->SetActive(false);
    tab->SetActive(true);
    Do("wait 4");
    while (IsVisible("PopupAlert/btnOk")) Do("tap PopupAlert/btnOk\nwait 1");
  }
  EXPECT_GE(asks(), 3) << "each start-over asks once";
  const auto before = asks();
  Do("wait 130");
  // One ask a minute, and the latest start-over still asks though the tab was shown again.
  EXPECT_LE(asks() - before, 2);
  EXPECT_GE(asks() - before, 1);

  isDown = false;
  const auto down = asks();
  Do("wait 65");
  const auto answered = asks();
  EXPECT_GT(answered, down);
  Do("wait 130");
  EXPECT_EQ(asks(), answered) << "the asks end once the server answers";
  EXPECT_TRUE(GameProbe::Popups().empty());
}

// A page open with tickets in hand through a sleep past midnight: the backend gave the day's
// tickets, and nothing on the page counts down to them.
TEST_P(EitherSoloEventTest, APageOpenThroughASleepShowsTheDaysTickets) {
  ReachPage(twin);
  for (int ticket = 0; ticket < 2; ++ticket) Score(twin, 1);
  Reload(twin);
  EXPECT_EQ(TextOf("txtBtnStartPlayCount"), "3 / 5");
  Do(Format("skip {0}\nwait 3", SecondsTo(TimeManager::GetServerMidnight().AddSeconds(60))));
  EXPECT_EQ(TextOf("txtBtnStartPlayCount"), "5 / 5");
}

TEST_P(EitherSoloEventTest, GalaxyPowerBonusGoesToTheNextMatch) {
  ReachHome();
  DataSaver::Save(DataSaverKey::TutorialEvents, "201,202");
  OpenPage(twin);
  WatchAd("btnAddGalaxyPowerByAd");
  EXPECT_TRUE(IsVisible("galaxyBadge"));
  EXPECT_FALSE(IsVisible("btnAddGalaxyPowerByAd"));

  Start(twin);
  // The bonus is spent when its banner begins, and the block comes when the banner ends.
  const auto galaxyBlocks = [this] {
    const std::vector<int> types = Do("state")["match"]["boards"][0].GetIntList("types");
    return std::ranges::count(types, ToInt(EBlockType::GalaxyPower));
  };
  ASSERT_TRUE(RunUntil([&] { return galaxyBlocks() > 0; }));
  EXPECT_FALSE(SoloModeManager::Instance()->HasGalaxyPowerBonus(event.Type));
  EXPECT_EQ(galaxyBlocks(), 1);
}

TEST_P(EitherSoloEventTest, BonusOfferIsDecidedOnceADay) {
  ReachHome();
  const Ref<SoloModeManager> manager = SoloModeManager::Instance();
  DataSaver::Delete(DataSaverKey::TutorialEvents);
  EXPECT_FALSE(manager->GalaxyPowerBonusAdAvailable(event.Type)) << "before the tutorial";
  DataSaver::Save(DataSaverKey::TutorialEvents, ToText(ToInt(event.Type)));
  Score(twin, 1);
  Reload(twin);

  const auto ratio = Statics::Instance()->System.First(
      [](const StaticSystem& row) { return row.Key == StaticSystem::SoloGalaxyPowerBonusRatio; });
  const struct {
    const char* Stored;
    const char* Percent;
    bool Offered;
    const char* StoredAfter;
  } cases[] = {{"4:1", "0", true, "4:1"},
               {"4:0", "100", false, "4:0"},
               {"3:1", "0", false, "4:0"},
               {"", "100", true, "4:1"},
               {"4", "100", false, ""}};
  for (const auto& day : cases) {
    SCOPED_TRACE(day.Stored);
    DataSaver::Save(event.BonusOfferKey, day.Stored);
    ratio->Value = day.Percent;
    EXPECT_EQ(manager->GalaxyPowerBonusAdAvailable(event.Type), day.Offered);
    EXPECT_EQ(DataSaver::Load(event.BonusOfferKey, ""), day.StoredAfter);
  }

  manager->SetGalaxyPowerBonus(true, event.Type, event.Running()->Id + 1);
  EXPECT_FALSE(manager->HasGalaxyPowerBonus(event.Type)) << "earned in another edition";
}

TEST_P(EitherSoloEventTest, RefusedMatchLeavesThePageAsItWas) {
  ReachPage(twin);
  for (int ticket = 0; ticket < 5; ++ticket) Score(twin, 1);
  Testing::AllowError("match/create");
  Do(Format("tap {0}\nuntil PopupAlert\nwait 0.5\ntap btnOk\nwait 1", twin.StartButton));
  EXPECT_EQ(Top(), "");
  EXPECT_EQ(GameProbe::Status(), "Lobby");
  EXPECT_FALSE(Match3Config::IsSoloEvent());
}

TEST_P(EitherSoloEventTest, ClimbIsShownOnceEvenIfItsFirstShowingIsCutShort) {
  ReachPage(twin);
  const Ref<SoloModeManager> manager = SoloModeManager::Instance();
  Start(twin);
  Do("wait 5");
  GameManager::Instance()->EndGame(Match3Config::RemoteUserGroupId);
  AwaitResult(twin);
  CloseResult();
  Score(twin, twin.TopScore);
  Skip(300);
  Do("wait 1.5\ntap btnTabGroupRank\nwait 0.4");
  ASSERT_TRUE(manager->RankUpdatedByType(event.Type));
  EXPECT_FALSE(RankList()->ScrollRect->Enabled());

  Do(Format("tap {0}\nwait 2\ntap btnTabGroupRank\nwait 0.2", twin.PlayTab));
  EXPECT_GT(RankList()->ScrollRectYPosition(), 0);
  Do("wait 1.5");
  EXPECT_FALSE(manager->RankUpdatedByType(event.Type));
  EXPECT_EQ(RankList()->ScrollRectYPosition(), 0);
  EXPECT_TRUE(RankList()->ScrollRect->Enabled());
  EXPECT_TRUE(RankList()->GetItemCellByRank(1)->ActiveSelf());
  // One row for each member, and none left over from the first showing. The list also keeps
  // hidden cells beyond the records.
  std::vector<int> ranks;
  for (const auto& row : RankList()->GetNode()->GetComponentsInChildren<LobbyEventRankItem>()) {
    ranks.push_back(row->Rank());
  }
  std::ranges::sort(ranks);
  std::vector<int> members(20);
  std::iota(members.begin(), members.end(), 1);
  EXPECT_EQ(ranks, members);
}

// The rank list shown, left and shown again while a slow server answers the load of a stale
// group: the list keeps one load, whose spinner stays until its answer. Two loads ran side by
// side, and the first to be answered took down every spinner, the other's too, while that one was
// still out.
TEST_P(EitherSoloEventTest, ARankListShownAgainWhileItsLoadIsOutSpinsUntilItIsAnswered) {
  ReachPage(twin);
  Do("tap btnTabGroupRank\nwait 0.5");
  Skip(SoloModeManager::SoloModeModelUpdateAvailableTime);
  // The game's clock follows the server's at the next answer that carries its time.
  ASSERT_TRUE(
      RunUntil([&] { return SoloModeManager::Instance()->ModelUpdateRequired(event.Type); }, 5));
  std::vector<double> asked;
  Testing::FakeHttp& http = PutBeforeTheBackend([&](const HttpRequest& request) {
    if (PathOf(request) == twin.Path) asked.push_back(Time::RealSinceStart());
    return false;
  });
  http.DelaySeconds = 1;
  const auto isOut = [&] {
    return std::ranges::any_of(
        asked, [&](double at) { return Time::RealSinceStart() < at + http.DelaySeconds; });
  };
  const auto spins = [] {
    return !RankList()->GetNode()->GetComponentsInChildren<LoadingEffect>().empty();
  };

  Do(Format("tap {0}\nwait 0.2\ntap btnTabGroupRank\nwait 0.3", twin.PlayTab));
  Do(Format("tap {0}\nwait 0.2\ntap btnTabGroupRank\nwait 0.1", twin.PlayTab));
  int bare = 0;
  RunUntil(
      [&] {
        // The spinner comes a frame or two after its load is asked for.
        if (isOut() && !spins() && Time::RealSinceStart() > asked.back() + 0.1) ++bare;
        return false;
      },
      5);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(bare, 0) << "frames with the group's load out and no spinner over the list";
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_FALSE(spins());
  EXPECT_FALSE(SoloModeManager::Instance()->ModelUpdateRequired(event.Type));
}

/// A claim that the backend carried out but whose answer failed on its way back, with a status
/// that bears no refusal of the game server's or one that nobody could read: the event's record
/// tells that it was paid, and the result shows the gold it paid and a challenge's new record,
/// where it showed no gold and no record over what the backend had paid. One that the game server
/// refused paid nothing, and shows so; so does one that never reached the backend, once the record
/// has been asked for and still holds the match.
TEST_P(EitherSoloEventTest, AResultWhoseClaimsAnswerFailedAfterThePayShowsWhatTheRecordSays) {
  const std::string claimPath = std::string(twin.Path) + "/match/claim";
  const std::string goldLine =
      twin.Event == &SoloEvent::SupportTower ? "txtSoloGold" : "txtChallengeModeRewardGold";
  LaunchIntercepted();
  AwaitHome();
  OpenPage(twin);
  double playSeconds = 5;
  for (const Failure& failure : EveryRequestFailure) {
    SCOPED_TRACE(failure.what);
    Fail(claimPath, failure);
    const int64_t scoreBefore = event.Standing().Score;
    const int64_t goldBefore = Me().Attr.Currency.Gold;
    Start(twin);
    Do(Format("wait {0}", playSeconds += 2));
    GameManager::Instance()->EndGame(Match3Config::RemoteUserGroupId);
    DismissAlert();
    AwaitResult(twin);
    Do("wait 0.5");
    Await(Server::Instance()->AttrCurrency(Me().Token));
    const int64_t paid = Me().Attr.Currency.Gold - goldBefore;
    const bool isPaid = failure.IsCarriedOut();
    EXPECT_EQ(paid > 0, isPaid);
    EXPECT_EQ(IsVisible(goldLine), isPaid);
    if (isPaid) EXPECT_EQ(TextOf(goldLine), ToText(paid));
    if (twin.Event == &SoloEvent::ChallengeMode) {
      // Each run is longer than the one before.
      EXPECT_EQ(TextOf("txtCurrentRecordTitle"), isPaid ? "New record!" : "Your time");
    } else {
      EXPECT_EQ(event.Standing().Score > scoreBefore, isPaid);
    }
    CloseResult();
  }
}

/// So, while gold came to the account from elsewhere between the claim and the look at its record
/// (its other device claimed a mail item): the gold shown is what the claim paid, as its answer
/// kept under its key tells, where it was all that the wallet had grown by since the claim.
TEST_P(EitherSoloEventTest, AResultWhoseClaimsAnswerFailedShowsItsOwnPayThoughGoldCameMeanwhile) {
  const std::string claimPath = std::string(twin.Path) + "/match/claim";
  const std::string goldLine =
      twin.Event == &SoloEvent::SupportTower ? "txtSoloGold" : "txtChallengeModeRewardGold";
  constexpr int64_t Elsewhere = 1000;
  LaunchIntercepted();
  AwaitHome();
  OpenPage(twin);
  bool isClaimOut = false;
  Rewrite(twin.Path, [&](Json answer) {
    if (!std::exchange(isClaimOut, false)) return answer;
    const int64_t held =
        Post("/attr/currency", Json::Object({{"token", Me().Token}}))["currency"].GetLong("gold");
    Post("/test/attr/currency/update",
         Json::Object({{"token", Me().Token}, {"gold", held + Elsewhere}}));
    return answer;
  });
  double playSeconds = 5;
  for (const Failure& failure : EveryRequestFailure) {
    if (!failure.IsCarriedOut()) continue;
    SCOPED_TRACE(failure.what);
    Fail(claimPath, failure);
    const int64_t goldBefore = Me().Attr.Currency.Gold;
    Start(twin);
    Do(Format("wait {0}", playSeconds += 2));
    isClaimOut = true;
    GameManager::Instance()->EndGame(Match3Config::RemoteUserGroupId);
    DismissAlert();
    AwaitResult(twin);
    Do("wait 0.5");
    EXPECT_FALSE(isClaimOut) << "the record was looked at";
    Await(Server::Instance()->AttrCurrency(Me().Token));
    const int64_t paid = Me().Attr.Currency.Gold - goldBefore - Elsewhere;
    ASSERT_GT(paid, 0);
    EXPECT_EQ(TextOf(goldLine), ToText(paid));
    if (twin.Event == &SoloEvent::ChallengeMode) {
      EXPECT_EQ(TextOf("txtCurrentRecordTitle"), "New record!");
    }
    CloseResult();
  }
}

INSTANTIATE_TEST_SUITE_P(, EitherSoloEventTest, testing::Values(Support, Challenge),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace Lumaris
