/*
 * Plays the account popups as a player would: a popup is opened through PopupManager, a script of
 * taps, typing and waits drives it, and the test then reads the screen, the account and the
 * requests that were sent. Counting requests by path is how the tests tell one purchase or report
 * from two. Sheet values are put straight into Statics where a case needs its own, and answers are
 * refused, delayed or garbled to reach the failure paths. The waits let a popup finish moving
 * before it is tapped or another is asked for.
 */
#include <gmock/gmock.h>

#include "engine/host/HeadlessHost.h"
#include "engine/ui/InputField.h"
#include "game/app/WebPageConfig.h"
#include "game/data/statics/Statics.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/app/VelmoraUtils.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupManager.h"
#include "game/popups/account/PopupNoticeNewTower.h"
#include "platform/desktop/WebView.h"
#include "support/InterceptedTest.h"
#include "support/ScreenTree.h"

namespace Lumaris {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr const char* NicknamePath = "/account/profile/nickname/update";

class AccountPopupsTest : public InterceptedTest {
 protected:
  void SetUp() override {
    LaunchIntercepted();
    AwaitHome();
    popups = PopupManager::Instance();
  }

  // The field is emptied first, so that a name left by an earlier attempt does not run into the
  // new one. The text becomes the rest of a script line, so it must not hold a line break.
  void Enter(const std::string& text) {
    Scene::Find<InputField>()->SetText("");
    Do("tap infNickname\ntype " + text);
  }

  // A naming costs 100 diamonds in these tests, so 1000 covers each test's changes with some to
  // spare.
  void GrantDiamonds() {
    Post("/test/attr/currency/update", Json::Object({{"token", Me().Token}, {"dia_free", 1000}}));
  }

  // Writes the row into the Statics already loaded, with no request. It stays there for later
  // reads in the same test, so a case that relies on the default must come before the one that
  // sets the key.
  static void SetSystemValue(const std::string& key, std::string value) {
    const auto row = std::make_shared<StaticSystem>();
    row->Key = key;
    row->Value = std::move(value);
    Statics::Instance()->System.Set(key, row);
  }

  Ref<PopupManager> popups;
};

TEST_F(AccountPopupsTest, TheFirstNicknameIsAskedForUntilAGoodOneIsGiven) {
  GrantDiamonds();
  int closed = 0;
  // Another popup's creation would refuse it.
  popups->ShowPopupCredit();
  popups->ShowPopupNickname(false, [&] { ++closed; });
  // Neither the back key nor a tap outside the panel may close a first naming. The placeholder
  // read next is there only if the popup has survived both.
  Do("until PopupNickname\nwait 0.5\nback\ntap 360 20\nwait 0.5");
  EXPECT_EQ(TextOf("inputPlaceholder"), LocaleUtil::ToLocale("POPUP_NICKNAME_CONTENTS"));

  // A space, a punctuation mark, and U+3164, the Hangul filler: Unicode classes it as a letter
  // though it draws as a blank, so a plain test for letters would let it in, alone or hidden
  // between two visible syllables.
  for (const char* name : {"a b", "no!", "\u3164\u3164", "별\u3164빛"}) {
    Enter(name);
    Do("tap btnSubmit");
    DismissAlert();
  }
  // All four names were turned down before a request was made.
  EXPECT_THAT(Sent(NicknamePath), IsEmpty());

  // Six Hangul syllables and two digits make eight characters but 20 bytes in UTF-8, so this name
  // passes only where the limit of eight counts characters.
  Enter("별똥별여행자12");
  Do("tap btnSubmit\nwait 1");
  EXPECT_EQ(Me().Account.Profile.Nickname, "별똥별여행자12");
  EXPECT_EQ(closed, 1);
}

TEST_F(AccountPopupsTest, TheNicknameFieldTakesNoMoreThanItsHintNames) {
  GrantDiamonds();
  // Each pair is a limit and what is left of "Starlight99", which has 11 characters: the first 8
  // where no limit is set, the first 5 where the sheet says 5.
  const std::pair<const char*, const char*> limits[] = {{"", "Starligh"}, {"5", "Starl"}};
  for (const auto& [limit, kept] : limits) {
    SCOPED_TRACE(limit);
    if (*limit) SetSystemValue("nickname_max_length", limit);
    popups->ShowPopupNickname(false, [] {});
    Do("until PopupNickname\nwait 0.5");
    EXPECT_THAT(TextOf("txtNicknameLengthInfo"), HasSubstr(*limit ? limit : "8"));
    Enter("Starlight99");
    // The field itself cuts the text as it is typed, so what is submitted below is already short
    // enough.
    EXPECT_EQ(Scene::Find<InputField>()->GetText(), kept);
    Do("tap btnSubmit\nwait 1");
    EXPECT_EQ(Me().Account.Profile.Nickname, kept);
  }
}

// The backend took the name, but neither its answer nor the one to the request asked again could
// be read: the account, read after it, has the name, so the request is asked once more under its
// key and the naming is done, with no alert. Sent afresh, the same name is the one the account
// has, which the backend refuses, and another would be a paid change.
TEST_F(AccountPopupsTest, AFirstNicknameThatTheBackendTookIsDoneThoughItsAnswersWereLost) {
  // The player in the test has a name already, so that the backend charges for this one.
  GrantDiamonds();
  // Adds up the free balance and both store balances, so that a charge shows whichever of them it
  // was taken from.
  const auto held = [this] {
    const Json currency = Post("/attr/currency", Json::Object({{"token", Me().Token}}))["currency"];
    return currency.GetLong("dia_free") + currency.GetLong("dia_google") +
           currency.GetLong("dia_ios");
  };
  const int64_t diamonds = held();
  int closed = 0;
  popups->ShowPopupNickname(false, [&] { ++closed; });
  Do("until PopupNickname\nwait 0.5");
  GarbleAnswers(NicknamePath, 2);
  Enter("Nebula7");
  Do("tap btnSubmit\nwait 1");
  EXPECT_FALSE(IsVisible("PopupAlert"));
  // Should the popup still stand, the player's likely next moves are played out as well, so that a
  // second charge would show in the balance below. The alerts are dismissed at most three times,
  // so one that keeps coming back fails the test and does not hang it.
  if (IsVisible("PopupNickname/btnSubmit")) Do("tap PopupNickname/btnSubmit\nwait 1");
  for (int alert = 0; alert < 3 && IsVisible("PopupAlert/btnOk"); ++alert) DismissAlert();

  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(IsVisible("PopupNickname"));
  EXPECT_EQ(Me().Account.Profile.Nickname, "Nebula7");
  // One change costs 100, so a request that was carried out twice would leave 200 less.
  EXPECT_EQ(held(), diamonds - 100);
}

// The toast slides in over the top of whatever popup is open, which keeps its close button.
TEST_F(AccountPopupsTest, AToastOverAPopupsCloseButtonLetsATapOnItThrough) {
  popups->ShowPopupSetting();
  Do("until PopupSetting/btnClose\nwait 0.5");
  popups->ShowNotification("The sign-in failed.\nFailure was chosen in the sign-in window.", 2);
  Do("wait 0.6");
  const auto toast = ScreenProbe::Find("notification/container");
  const auto close = ScreenProbe::Find("PopupSetting/body/Panel/btnClose");
  ASSERT_TRUE(toast && close && toast->rect && close->rect);
  // Without this overlap the tap below would reach the button anyway and prove nothing about the
  // toast.
  ASSERT_TRUE(toast->rect->Contains(close->rect->Center())) << "the toast lies over the button";
  Do("tap PopupSetting/body/Panel/btnClose\nwait 1");
  EXPECT_FALSE(IsVisible("PopupSetting"));
}

TEST_F(AccountPopupsTest, PaidServicesAreBoughtOnce) {
  GrantDiamonds();
  popups->ShowPopupNickname(true);
  Do("wait 0.5");
  EXPECT_EQ(TextOf("txtChangeNicknamePrice"), "100");
  // This try ends in an alert and the next in a new name, yet one request is counted for both, so
  // the first must stop before the backend.
  Enter("Comet");
  Do("tap btnChangeNickname");
  DismissAlert();
  Enter("Nova");
  Do("tap btnChangeNickname\nuntil txtNicknameUpdated\nwait 0.6\ntap btnSubmit\nwait 0.5");
  EXPECT_EQ(Sent(NicknamePath).size(), 1u);

  popups->ShowPopupResetMatchInfo();
  // The same button is tapped twice. The first tap buys the reset; the second comes once
  // txtConfirm is up and must only close the popup, which the single request and the empty stack
  // confirm.
  Do("wait 0.5\ntap btnSubmit\nuntil txtConfirm\nwait 0.6\ntap btnSubmit\nwait 0.5");
  EXPECT_EQ(Sent("/match/statistics/reset").size(), 1u);
  EXPECT_THAT(GameProbe::Popups(), IsEmpty());
}

TEST_F(AccountPopupsTest, AReportIsSentOnceAndThankedForOnlyWhenItArrived) {
  Testing::AllowError("[ServerRequester]");
  // Only the first report is refused; the later one gets the backend's own answer.
  Script("/user/report", {Refused()});
  popups->ShowPopupReport("rival");
  Do("wait 0.5");
  EXPECT_EQ(TextOf("inputPlaceholder"), LocaleUtil::ToLocale("POPUP_REPORT_ADDITIONAL"));
  // The second toggle takes the place of the first, so the report goes out as "manner" and not as
  // "macro".
  Do("tap tglMacro\ntap tglBadManner\ntap btnSubmit");
  DismissAlert();
  // A refused report keeps its popup open, so that the player can send it again.
  EXPECT_THAT(GameProbe::Popups(), ElementsAre("PopupReport"));

  // With the answer held back for half a second, the second tap on the button falls while the
  // first report is still on its way. It must send nothing: the two requests counted below are the
  // refused one and this one.
  SetDelay(0.5);
  Do("tap tglMacro\ntap btnSubmit\ntap btnSubmit");
  DismissAlert();
  Do("wait 1");
  EXPECT_THAT(GameProbe::Popups(), IsEmpty());
  const std::vector<Json> sent = Sent("/user/report");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].GetText("report_type"), "manner");
  EXPECT_EQ(sent[1].GetText("report_type"), "macro");
}

TEST_F(AccountPopupsTest, AnotherLanguageRestartsTheAppInIt) {
  popups->ShowPopupChangeLanguage();
  // The first choice must leave the popup open, as the second tap needs it. Two init requests, one
  // for each launch, show that only the second choice restarted the app.
  Do("wait 0.5\ntap btnEnglish\nwait 1\ntap btnJapanese");
  AwaitRestart();
  AwaitHome();
  EXPECT_EQ(Sent("/user/init/v2").size(), 2u);
  EXPECT_EQ(LocaleUtil::ToLocale("POPUP_TERMS_VIEW"), "見る");
  EXPECT_EQ(LocaleUtil::ToLocale("POPUP_LANGUAGE_TITLE"), "言語");
}

TEST_F(AccountPopupsTest, AMaintenanceNoticeNamesOnlyAnEndThatLiesAhead) {
  // The notice shows a time only for the first case, so the test's clock stands between the 1st
  // and the 20th of March 2026. The others have an end already past, a different keyword, brackets
  // in the wrong order and a date that cannot be read.
  const std::pair<const char*, bool> cases[] = {
      {"maintenance_in(2026-03-20 12:00)", true},
      {"maintenance_in(2026-03-01 12:00)", false},
      {"maintenance(2026-03-20 12:00)", false},
      {"maintenance_in)soon(", false},
      {"maintenance_in(soon)", false},
  };
  for (const auto& [notice, hasTime] : cases) {
    popups->ShowPopupMaintenance(notice);
    Do("wait 0.5");
    EXPECT_EQ(Contains(TextOf("txtContents"), "/2026"), hasTime) << notice;
    // Closed before the next case, so that its popup is not refused as a second of the same kind.
    popups->CloseAllPopup();
    Do("wait 0.5");
  }
}

TEST_F(AccountPopupsTest, NewTowersAreAnnouncedForThisVersionUntilSwitchedOff) {
  // The version must match this app's, 1.0.0. An aos_version alone is enough, but does not rescue
  // a version that differs. One bad entry in the towers, as in "3,x", voids the whole list, while
  // a trailing comma is let pass.
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"nonsense", {}},
      {R"({"version":"1.0.0"})", {}},
      {R"({"version":"2.0.0","aos_version":"1.0.0","towers":"3"})", {}},
      {R"({"version":"1.0.0","towers":"3,x"})", {}},
      {R"({"aos_version":"1.0.0","towers":"3,"})", {3}},
      {R"({"version":"1.0.0","towers":"3,22"})", {3, 22}},
  };
  for (const auto& [notice, towers] : cases) {
    SetSystemValue(StaticSystem::NewTowerNotice, notice);
    EXPECT_EQ(PopupNoticeNewTower::NewTowerNoticeRequired(), towers) << notice;
  }

  // A second, asked for as the first is made, waits for that making and is refused beside it.
  const Task<> shown = PopupNoticeNewTower::DisplayNewTowerNotice({3, 22});
  const Task<> again = PopupNoticeNewTower::DisplayNewTowerNotice({3});
  Do("wait 0.5");
  EXPECT_TRUE(again.IsDone()) << "a refusal must not hang";
  EXPECT_EQ(popups->ActivePopupCount(), 1);
  // Waits for the second card, then ticks the box before closing, as the choice is to be kept.
  Do("until txtSkillType[1] 1\ntap tglDoNotShow\ntap btnOk");
  Await(shown);
  // The last case left a notice for towers 3 and 22 in Statics, so an empty answer here comes from
  // the ticked box.
  EXPECT_THAT(PopupNoticeNewTower::NewTowerNoticeRequired(), IsEmpty());
}

// The notice's towers come with the sheets: a list that names one tower thousands of times made
// a card for each, and held the game as it drew them. Each tower is shown once.
TEST_F(AccountPopupsTest, ANoticeThatNamesATowerManyTimesShowsItOnce) {
  std::vector<int> towers;
  // Towers 3 and 22 take turns, 1000 entries each, so equal entries are never neighbours and
  // dropping only adjacent repeats would not be enough.
  for (int i = 0; i < 2000; ++i) towers.push_back(i % 2 == 0 ? 3 : 22);
  const Task<> shown = PopupNoticeNewTower::DisplayNewTowerNotice(towers);
  Do("wait 0.5\nuntil txtSkillType[1] 1");
  size_t cards = 0;
  const Json nodes = Do("tree")["nodes"];
  for (const Json& node : nodes.Items()) {
    if (node.GetText("path").ends_with("txtSkillType")) ++cards;
  }
  EXPECT_EQ(cards, 2u);
  // Counted again as components under the popups' node, so that cards made but absent from the
  // tree are caught too.
  EXPECT_EQ(popups->GetNode()->GetComponentsInChildren<PopupNoticeNewTowerItem>(true).size(), 2u);
  Do("tap btnOk");
  Await(shown);
}

TEST_F(AccountPopupsTest, EveryCountryHasItsPagesAndBackClosesOnlyThePage) {
  // Lies under every page, so that a back key that closed more than the page would show at the
  // end.
  popups->ShowPopupCredit();
  std::set<std::string> titles;
  for (const char* country : {"KR", "JP", "US"}) {
    VelmoraUtils::CountryCode = country;
    for (const auto show :
         {&PopupManager::ShowPopupCancellation, &PopupManager::ShowPopupRoyalBoxProbability,
          &PopupManager::ShowPopupGameManual}) {
      ((*popups).*show)();
      Do("until WebView 1");
      titles.insert(TextOf("Image/txtTitle"));
      Do("back\nwait 0.3");
    }
  }
  // Three countries with three pages each. The set drops repeats, so two pages that shared a title
  // would bring the count below nine.
  EXPECT_EQ(titles.size(), 9u);
  EXPECT_THAT(GameProbe::Popups(), ElementsAre("PopupCredit"));
}

TEST_F(AccountPopupsTest, OnlyWebAndMailAddressesReachTheSystem) {
  std::string opened;
  // Lines are joined with nothing between them, so the comparison below holds only if exactly one
  // address was passed on.
  const Log::Listener listener([&](ELogLevel, std::string_view line) {
    if (line.starts_with("[Host] Open")) opened += line;
  });
  for (const char* url : {"file:///etc/passwd", "--help", "javascript:1", "https://example.org"}) {
    WebView::Open(url);
  }
  EXPECT_EQ(opened, "[Host] Open https://example.org");
  // Set before the call that logs it: a page name that climbs out of its folder is reported as an
  // error.
  Testing::ExpectError("[WebView]");
  WebView::Open("page:../../packages");
}

// A desktop with nothing that opens addresses: the library behind the window reported the support
// mail as handed over, and the player, told nothing, waited for a mail app that never came.
TEST_F(AccountPopupsTest, ALinkThatNothingOpensIsToldOfAndTheSupportMailNamesItsAddress) {
  // The cast to a reference throws if the client runs on another host, so the test cannot go on
  // without the switch it needs.
  auto& host = dynamic_cast<HeadlessHost&>(client->GetHost());
  for (const bool opens : {true, false}) {
    SCOPED_TRACE(opens);
    host.SetOpensUrls(opens);
    popups->ShowPopupSetting();
    Do("until PopupSetting/btnClose\nwait 0.5\ntap btnCs\nwait 0.5");
    const std::string address = StaticsExtensions::GetSystem(
        StaticSystem::CsEmailAddress, WebPageConfig::Url("supportMail", "other"));
    EXPECT_EQ(ToastIn(Do("tree")),
              opens ? "" : Format(LocaleUtil::ToLocale("POPUP_SETTING_CS_NOT_OPENED"), address));
    // The wait outlasts the toast, which would otherwise still be read by the next check.
    Do("wait 5\ntap PopupSetting/body/Panel/btnClose\nwait 1");

    popups->OpenLink("https://example.org/manual");
    Do("wait 0.5");
    EXPECT_EQ(ToastIn(Do("tree")), opens ? "" : LocaleUtil::ToLocale("COMMON_LINK_NOT_OPENED"));
    Do("wait 5");
  }
}

}  // namespace
}  // namespace Lumaris
