/*
 * Drives the profile, mailbox, settings and season pass popups of a running game with text
 * commands such as "tap" and "until", then checks the screen, the requests sent and the player's
 * data. The launch is intercepted, so a test can lose, fail or script the backend's answers before
 * it acts. Many tests write to the saved data, the static tables or the player's records first and
 * open the popup afterwards, so that the popup meets what was written. Waits between commands give
 * answers and animations time to finish before anything is read.
 */
#include <gmock/gmock.h>

#include <map>

#include "driver/GameProbe.h"
#include "driver/ScreenProbe.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/AdManager.h"
#include "game/app/InviteReward.h"
#include "game/app/PushMessageManager.h"
#include "game/data/records/StaticSystem.h"
#include "game/data/statics/Statics.h"
#include "game/data/store/DataSaver.h"
#include "game/events/LocalPushManager.h"
#include "game/framework/app/VelmoraUtils.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/sound/SoundManager.h"
#include "game/lobby/rewards/RewardEffect.h"
#include "game/popups/PopupManager.h"
#include "game/popups/profile/PopupSetting.h"
#include "game/popups/profile/PopupSnsLink.h"
#include "game/popups/profile/PopupUserInfo.h"
#include "game/popups/profile/PopupUserInfoMessage.h"
#include "game/popups/profile/PopupUserInfoProfile.h"
#include "game/popups/profile/SettingTabHome.h"
#include "game/popups/profile/SettingTabUpdateNote.h"
#include "game/popups/seasonpass/PopupSeasonPass.h"
#include "game/ui/ShownNickname.h"
#include "platform/Platform.h"
#include "platform/device/Device.h"
#include "platform/push/DesktopNotifications.h"
#include "support/ExpectedErrors.h"
#include "support/InterceptedTest.h"

namespace Lumaris {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class ProfilePopupsTest : public InterceptedTest {
 protected:
  // The manager is fetched once home is reached and kept for the test. The match history test,
  // which goes on after a restart, asks for Instance() again instead of using this one.
  void SetUp() override {
    LaunchIntercepted();
    AwaitHome();
    popups = PopupManager::Instance();
  }

  /// The middle of the first visible node whose path ends with `pathEnd` and whose text is `text`.
  std::string PointOf(std::string_view pathEnd, std::string_view text = "") {
    // One snapshot of the tree is searched in its own order. The result is "x y" text that can be
    // put straight after "tap ".
    const Json nodes = Do("tree")["nodes"];
    for (const Json& node : nodes.Items()) {
      const std::string path = node.GetText("path");
      // The path is compared by its ending and the text as a whole. An empty text accepts any node
      // with that path, as for the volume slider.
      if (!path.ends_with(pathEnd) || (!text.empty() && node.GetText("text") != text)) continue;
      // The rectangle is x, y, width, height, halved in whole numbers: 10, 20, 101, 40 gives "60
      // 40".
      const Json rect = node["rect"];
      return Format("{0} {1}", rect[0].AsInt() + rect[2].AsInt() / 2,
                    rect[1].AsInt() + rect[3].AsInt() / 2);
    }
    // Other tests rely on this throw to show that a row has gone, so it must not become an empty
    // result.
    throw std::runtime_error(std::string("no node ") + std::string(pathEnd));
  }

  Ref<PopupManager> popups;
};

TEST_F(ProfilePopupsTest, MailIsAcceptedOnceAndItsRewardArrives) {
  const int64_t diamonds = Me().Attr.Currency.TotalDia();
  popups->ShowPopupUserInfo(PopupUserInfo::TabType::TabMessage);
  // The rows come with the mailbox's answer, without the tab being shown again.
  Do("until PopupUserInfoMessageViewCell[0]\nwait 1");
  // The point is worked out once, so the second tap lands on the same spot whatever the first has
  // done to the row.
  const std::string claim = PointOf("txtBtnConfirm", LocaleUtil::ToLocale("MESSAGE_BTN_KIND_1"));
  Do("tap " + claim + "\ntap " + claim + "\nwait 2");

  // Both taps go out in one batch, yet only one claim may reach the backend.
  EXPECT_EQ(Sent("/message/accept").size(), 1u);
  EXPECT_EQ(Me().Attr.Currency.TotalDia(), diamonds + 100);
  EXPECT_TRUE(std::ranges::none_of(Me().Message, [](const auto& item) { return item.Sid == 1; }));
}

TEST_F(ProfilePopupsTest, MailWhoseAnswerWasLostIsPaidOnceAndLeavesTheMailboxAfterTheRetry) {
  const int64_t diamonds = Me().Attr.Currency.TotalDia();
  popups->ShowPopupUserInfo(PopupUserInfo::TabType::TabMessage);
  Do("until PopupUserInfoMessageViewCell[0]\nwait 1");
  // Set after the mailbox has loaded and before the tap, so that the claim is the request whose
  // answer goes missing.
  LoseAnswers("/message/accept");
  Do("tap " + PointOf("txtBtnConfirm", LocaleUtil::ToLocale("MESSAGE_BTN_KIND_1")));
  // The offer to try again after the time-out.
  DismissAlert();
  EXPECT_TRUE(RunUntil([] { return RewardEffect::IsDisplaying; }, 2)) << "what it gave flies in";
  Do("wait 2");

  const std::vector<std::string> keys = SentKeys("/message/accept");
  // Stops the test here if there was no retry, because both entries are indexed below.
  ASSERT_EQ(keys.size(), 2u);
  // Two empty keys would also be equal, so the comparison below means something only if the first
  // is filled.
  EXPECT_FALSE(keys[0].empty());
  EXPECT_EQ(keys[0], keys[1]);
  // Two requests under one key pay once: the total grows by 100, not 200.
  EXPECT_EQ(Me().Attr.Currency.TotalDia(), diamonds + 100);
  EXPECT_TRUE(std::ranges::none_of(Me().Message, [](const auto& item) { return item.Sid == 1; }));
  // Asks the backend directly, so the game's total is compared with the stored balances and not
  // only with its own sum. The total is the free, Google and iOS diamonds together.
  const Json stored = Post("/attr/currency", Json::Object({{"token", Me().Token}}));
  EXPECT_EQ(Me().Attr.Currency.TotalDia(), stored["currency"].GetLong("dia_free") +
                                               stored["currency"].GetLong("dia_google") +
                                               stored["currency"].GetLong("dia_ios"));
}

TEST_F(ProfilePopupsTest, MailAcceptedElsewhereLeavesTheMailboxOnceItsClaimIsRefused) {
  popups->ShowPopupUserInfo(PopupUserInfo::TabType::TabMessage);
  Do("until PopupUserInfoMessageViewCell[0]\nwait 1");
  const std::string kind = LocaleUtil::ToLocale("MESSAGE_BTN_KIND_1");
  const std::string claim = PointOf("txtBtnConfirm", kind);
  // Another device of the account accepted it, and this one still offers it.
  const Models::MessageItem mail = Me().Message.at(0);
  // Sent after the row is on screen, so the game still offers a mail that the backend has already
  // given out.
  Post("/message/accept", Json::Object({{"token", Me().Token}, {"uid", mail.Uid}}));
  Do("tap " + claim + "\nwait 2");

  // The post made by the test itself is not counted; this one is the claim that the tap sent.
  EXPECT_EQ(Sent("/message/accept").size(), 1u);
  EXPECT_TRUE(
      std::ranges::none_of(Me().Message, [&](const auto& item) { return item.Uid == mail.Uid; }));
  EXPECT_THROW(PointOf("txtBtnConfirm", kind), std::runtime_error) << "its row has gone";
}

// Mail accepted by the backend whose answer a front after its work failed with 500: the player is
// told that it failed, and the row goes and the diamonds are the backend's, where the row stayed
// on offer over diamonds as they were until the mailbox loaded again.
TEST_F(ProfilePopupsTest, MailWhoseAcceptWasAnswered500AfterTheBackendsWorkLeavesTheMailbox) {
  const int64_t diamonds = Me().Attr.Currency.TotalDia();
  popups->ShowPopupUserInfo(PopupUserInfo::TabType::TabMessage);
  Do("until PopupUserInfoMessageViewCell[0]\nwait 1");
  const std::string kind = LocaleUtil::ToLocale("MESSAGE_BTN_KIND_1");
  // The mailbox is loaded by now, so only the claim meets the failure.
  FailAnswers("/message/accept", 500);
  Do("tap " + PointOf("txtBtnConfirm", kind));
  Do("wait 2");

  // The mail gone from the mailbox read after it tells that it was taken: asked again under its
  // key, it is told as taken, with no alert of a failure.
  EXPECT_FALSE(IsVisible("PopupAlert"));
  // The size is asserted first because the next line reads the second entry.
  ASSERT_EQ(SentKeys("/message/accept").size(), 2u);
  EXPECT_EQ(SentKeys("/message/accept")[1], SentKeys("/message/accept")[0]);
  // The repeated claim carries the same key, so the 100 diamonds are counted once.
  EXPECT_EQ(Me().Attr.Currency.TotalDia(), diamonds + 100);
  EXPECT_THROW(PointOf("txtBtnConfirm", kind), std::runtime_error) << "its row has gone";
}

TEST_F(ProfilePopupsTest, AWatchedAdSaysWhatItGaveOnceItHasLandedAsItsRowLeaves) {
  const int64_t diamonds = Me().Attr.Currency.TotalDia();
  popups->ShowPopupUserInfo(PopupUserInfo::TabType::TabMessage);
  Do("until PopupUserInfoMessageViewCell[0]\nwait 1");
  // The ad's row must be the first one, or the tap on button [0] below would claim some other
  // message.
  ASSERT_EQ(TextOf("PopupUserInfoMessageViewCell/txtTitle"),
            LocaleUtil::ToLocale("COMMON_FREE_REWARD"));
  Do("tap PopupUserInfoMessageViewCell/btnConfirm[0]\nuntil NativeDialog\nwait 0.3");
  // Reads the notification anew at each call, so it can be polled while the effect runs.
  const auto toast = [this] { return TextOf("notification/container/txtContents"); };
  Do("tap NativeDialog/btnOk");
  // Without this the loop below could be skipped, and the check for silence during the flight
  // would pass without having looked.
  ASSERT_TRUE(RunUntil([] { return RewardEffect::IsDisplaying; }, 2));
  // The words come down over the counter, and only once the diamonds have flown past them.
  std::string saidInFlight;
  // Looks every 0.05 seconds and stops at the first words or at the end of the effect, whichever
  // comes first.
  while (RewardEffect::IsDisplaying && saidInFlight.empty()) {
    Do("wait 0.05");
    saidInFlight = toast();
  }
  EXPECT_EQ(saidInFlight, "");
  EXPECT_TRUE(RunUntil([&] { return !toast().empty(); }, 1));

  EXPECT_EQ(Me().Attr.Currency.TotalDia(), diamonds + 5);
  const std::string said = toast();
  EXPECT_THAT(said, testing::StartsWith("Ad reward received: "));
  EXPECT_THAT(said, testing::HasSubstr("5"));
  // The first row now has another title, which shows that the ad's row has left its place.
  EXPECT_NE(TextOf("PopupUserInfoMessageViewCell/txtTitle"),
            LocaleUtil::ToLocale("COMMON_FREE_REWARD"));
}

TEST_F(ProfilePopupsTest, ANoticeRowShowsItsEmblemAndNotAnEmptyFrame) {
  // Also guards the front() below, which needs at least one notice.
  ASSERT_FALSE(Me().MsgNotice.empty()) << "a new account reads the starting notice";
  const std::string title = Me().MsgNotice.front().GetTitle();
  popups->ShowPopupUserInfo(PopupUserInfo::TabType::TabMessage);
  Do("until PopupUserInfoMessageViewCell[0]\nwait 1");

  int rows = 0;
  // The mailbox mixes notices with other messages, so the notice's row is picked out by its title.
  for (const auto& cell :
       popups->GetNode()->GetComponentsInChildren<PopupUserInfoMessageViewCell>()) {
    const Ref<Node> row = cell->GetNode();
    if (row->FindDescendant("txtTitle")->GetComponent<Text>()->GetText() != title) continue;
    ++rows;
    EXPECT_TRUE(row->FindDescendant("imgRewardIcon")->GetComponent<Image>()->GetSprite());
  }
  // Without the count the test would pass if no row matched and no sprite was ever looked at.
  EXPECT_EQ(rows, 1);
}

TEST_F(ProfilePopupsTest, TheSeenCacheTellsTheTopBarWhatIsNew) {
  // A saved text that is no valid object must count as nothing seen, not as an error. Showing the
  // message tab then clears the unread state.
  DataSaver::Save(DataSaverKey::NewMessage, Json("{not an object"));
  EXPECT_TRUE(PopupUserInfoMessageView::HasUnreadMessage());

  popups->ShowPopupUserInfo(PopupUserInfo::TabType::TabMessage);
  Do("until PopupUserInfoMessageViewCell[0]\nwait 1");
  EXPECT_FALSE(PopupUserInfoMessageView::HasUnreadMessage());
}

TEST_F(ProfilePopupsTest, TheMailBadgeStaysUntilTheMailboxItselfIsShown) {
  // As though the player had never looked: the starting notice is new.
  DataSaver::Save(DataSaverKey::NewMessage, Json("{}"));
  // The text was written straight to the store, so the observers are notified for the badge to be
  // worked out again.
  ObserverManager::Instance()->Notify(EObserverKey::UnreadMessageUpdated);
  ASSERT_TRUE(IsVisible("imgNewMessage"));

  // Opened by its button, without choosing the message tab. Opening the popup alone must not mark
  // the mail as seen.
  Do("tap btnUserInfo\nuntil PopupUserInfo\nwait 1");
  EXPECT_TRUE(IsVisible("imgNewMessage"));
  EXPECT_TRUE(PopupUserInfoMessageView::HasUnreadMessage());

  Do("tap btnTabMessage\nuntil PopupUserInfoMessageViewCell[0]\nwait 1");
  EXPECT_FALSE(IsVisible("imgNewMessage"));
  EXPECT_FALSE(PopupUserInfoMessageView::HasUnreadMessage());
}

TEST_F(ProfilePopupsTest, AnUpdateNoteIsNewUntilItsTabIsOpened) {
  // The first look on a device takes every note there is as seen.
  DataSaver::Delete(DataSaverKey::NewUpdateNotes);
  // Asked twice because the first call finds no saved entry and the second finds whatever the
  // first left. Neither may report something new.
  EXPECT_FALSE(PopupSetting::CheckNewIconRequired());
  EXPECT_FALSE(PopupSetting::CheckNewIconRequired());

  // As though a note had come since the player last looked.
  DataSaver::Save(DataSaverKey::NewUpdateNotes, Json("0"));
  ObserverManager::Instance()->Notify(EObserverKey::LobbySettingNewIconUpdate);
  EXPECT_TRUE(IsVisible("imgSettingNewIcon"));
  // Goes to another tab first, so that the settings are open while the update notes have not been
  // looked at.
  Do("tap btnSetting\nuntil PopupSetting\nwait 0.5\ntap btnTabMatchHistory\nwait 0.2");
  EXPECT_TRUE(IsVisible("imgUpdateNoteNewIcon"));
  // The marker is still the one saved above: opening the settings does not touch it, only the
  // notes' own tab does.
  EXPECT_EQ(DataSaver::Load(DataSaverKey::NewUpdateNotes, ""), "0");

  // One visit clears both icons, the one on the tab and the one on the lobby's settings button.
  Do("tap btnTabUpdateNote\nwait 0.2");
  EXPECT_FALSE(IsVisible("imgUpdateNoteNewIcon"));
  EXPECT_FALSE(IsVisible("imgSettingNewIcon"));
  EXPECT_FALSE(PopupSetting::CheckNewIconRequired());
}

TEST_F(ProfilePopupsTest, TheMatchHistoryNamesEveryEndingInThePlayersLanguage) {
  // Newest first, as the backend keeps them: a win, a defeat (which a give-up is too), a draw that
  // the backend settled for a link that both players lost at once, and a co-op match.
  const Json histories = Json::Parse(R"([
    {"match_id":"m1","match_type":"pvp","op_nickname":"Ann","match_result":"win"},
    {"match_id":"m2","match_type":"pvp","op_nickname":"Bob","match_result":"lose"},
    {"match_id":"m3","match_type":"pvp","op_nickname":"Cat","match_result":"draw"},
    {"match_id":"m4","match_type":"coop","op_nickname":"Dan","match_result":"lose","max_wave":7},
    {"match_id":"m5","match_type":"pvp","op_nickname":"Eve","match_result":"win"}])");
  // Run once for each language. It feeds the records in again each time, so the second run does
  // not depend on the restart keeping them.
  const auto shown = [&] {
    Me().Match.ParseData(Json::Object({{"histories", histories}}));
    PopupManager::Instance()->ShowPopupSetting();
    Do("until PopupSetting\nwait 0.5\ntap btnTabMatchHistory\nwait 0.5");
    // Each row by the other player's name, which follows the records' order, down to the last
    // that the list scrolls to. A row's title stands level with its name.
    std::map<std::string, std::string> rows;
    // Each turn reads the rows in view and then scrolls on. A row seen twice writes the same entry
    // again, so overlapping turns do no harm.
    for (int turn = 0; turn < 3; ++turn) {
      std::map<int, std::string> titles, names;
      const Json nodes = Do("tree")["nodes"];
      for (const Json& node : nodes.Items()) {
        const std::string path = node.GetText("path");
        // Other nodes may end in the same names, so only those under the history tab are taken.
        if (!Contains(path, "tabMatchHistory/")) continue;
        // The middle height is the key that joins a title to its name: a top of 200 and a height
        // of 30 give 215 for both.
        const int middle = node["rect"][1].AsInt() + node["rect"][3].AsInt() / 2;
        if (path.ends_with("/txtTitle")) titles[middle] = node.GetText("text");
        if (path.ends_with("/txtNickname")) names[middle] = node.GetText("text");
      }
      // A name with no title at its height gets an empty title here, which then fails the
      // comparison.
      for (const auto& [middle, name] : names) rows[name] = titles[middle];
      Do("scroll tabMatchHistory -5\nwait 0.5");
    }
    PopupManager::Instance()->ClosePopupByType<PopupSetting>();
    Do("wait 0.5");
    std::vector<std::string> lines;
    // The map is sorted by name, so the lines come out from Ann to Eve in both languages.
    for (const auto& [name, title] : rows) lines.push_back(name + " " + title);
    return lines;
  };
  // Dan's record says "lose", but a co-op match is told by the wave it reached, hence "Wave 7".
  EXPECT_THAT(shown(),
              testing::ElementsAre("Ann Win", "Bob Defeat", "Cat Draw", "Dan Wave 7", "Eve Win"));

  PopupManager::Instance()->ShowPopupChangeLanguage();
  Do("wait 0.5\ntap btnKorean");
  // The restart is awaited before home, because the home screen of the old run could otherwise be
  // taken for the new one.
  AwaitRestart();
  AwaitHome();
  EXPECT_THAT(shown(), testing::ElementsAre("Ann 승리", "Bob 패배", "Cat 무승부", "Dan 웨이브 7",
                                            "Eve 승리"));
}

TEST_F(ProfilePopupsTest, TheTimeLeftIsToldInItsLargestUnits) {
  struct Case {
    TimeSpan remaining;
    const char* key;
    int first, second;
  };
  // Parts that are zero, or too small beside the largest, are left out. 48 hours is 2 days, and 26
  // hours 30 minutes is 1 day 2 hours without its minutes. Seconds appear only in the case below
  // one hour, as in 4 minutes 10 seconds.
  const Case cases[] = {
      {TimeSpan::FromHours(48), "MESSAGE_REMAIN_TIME_DD", 2, 0},
      {TimeSpan(26, 30, 0), "MESSAGE_REMAIN_TIME_DD_HH", 1, 2},
      {TimeSpan(1, 30, 0), "MESSAGE_REMAIN_TIME_HH_MM", 1, 30},
      {TimeSpan(0, 5, 0), "MESSAGE_REMAIN_TIME_MM", 5, 0},
      {TimeSpan(0, 4, 10), "MESSAGE_REMAIN_TIME_MM_SS", 4, 10},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(PopupUserInfoMessageViewCell::RemainTimeText(each.remaining),
              Format(LocaleUtil::ToLocale(each.key), each.first, each.second))
        << each.key;
  }
  // No time left gives no text at all, not a zero in some unit.
  EXPECT_EQ(PopupUserInfoMessageViewCell::RemainTimeText(TimeSpan::Zero()), "");
}

TEST_F(ProfilePopupsTest, SettingsTextsArePlainAndTheSupportMailIsEscaped) {
  const std::string note = R"({"Korean":"첫 줄\n\"둘째\" 줄","English":"one"})";
  EXPECT_EQ(SettingTabUpdateNote::TextIn(note, "Korean"), "첫 줄\n\"둘째\" 줄");
  // The note has no Japanese text, so the English one is used.
  EXPECT_EQ(SettingTabUpdateNote::TextIn(note, "Japanese"), "one");

  // The plus sign in the address must become %2B, while the @ stays as it is.
  const std::string url = SettingTabHome::SupportMailUrl("help+me@orbitile.example");
  EXPECT_THAT(url, StartsWith("mailto:help%2Bme@orbitile.example?subject="));
  EXPECT_THAT(url, HasSubstr("%0A________________%0APlatform%20Name%20%3A%20"));
  // Spaces have to be written as %20. The next check rules out the form style, which writes them
  // as plus signs.
  EXPECT_THAT(url, Not(HasSubstr(" ")));
  EXPECT_THAT(url, Not(HasSubstr("+")));
}

TEST_F(ProfilePopupsTest, ProfileFiguresAndNamesAreCut) {
  EXPECT_EQ(PopupUserInfoProfile::WinningRateText(7, 3), "70%");
  // 2 wins of 3 is 66.67 percent, cut to 66 and not rounded to 67.
  EXPECT_EQ(PopupUserInfoProfile::WinningRateText(2, 1), "66%");
  EXPECT_EQ(PopupUserInfoProfile::WinningRateText(5, 0), "100%");
  // No match played would mean a division by zero, so this case has its own answer.
  EXPECT_EQ(PopupUserInfoProfile::WinningRateText(0, 0), "0%");
  // A name exactly as long as the bound stays whole; the dots come only beyond it.
  EXPECT_EQ(CutNickname("Comet123", 8), "Comet123");
  // The bound counts characters, not bytes: six Hangul letters remain, though each takes three
  // bytes in UTF-8.
  EXPECT_EQ(CutNickname("별똥별여행자1", 6), "별똥별여행자...");
  // Wherever a screen shows a name from outside, by the system sheet's bound.
  EXPECT_EQ(ShownNickname("WWWWWWWW"), "WWWWWWWW");
  EXPECT_EQ(ShownNickname(std::string(40, 'W')), "WWWWWWWW...");
}

TEST_F(ProfilePopupsTest, DeletingTheAccountIsAskedOnARedButtonThatOnlyThatAlertWears) {
  // Finds the button anew at each call, because one alert closes and another opens between the
  // checks.
  const auto okSprite = [] {
    const Ref<Node> ok = ScreenProbe::Find("PopupAlert/btnOk").value().node;
    return ok->GetComponent<Image>()->GetSprite().Name();
  };
  popups->ShowPopupSetting();
  Do("until btnUnregister\nwait 0.5\ntap btnUnregister\nuntil PopupAlert\nwait 0.5");
  EXPECT_EQ(okSprite(), "button_red");
  Do("tap PopupAlert/btnCancel\nwait 0.5");
  EXPECT_EQ(GameProbe::Popups(), std::vector<std::string>{"PopupSetting"}) << "cancel keeps it";

  // An ordinary alert shown after the red one must have the usual button again, so the colour may
  // not stick.
  popups->ShowAlertTwoButton("Title", "Sure?", nullptr);
  Do("until PopupAlert\nwait 0.5");
  EXPECT_EQ(okSprite(), "button_warm");
  Do("tap PopupAlert/btnOk\nwait 0.5");

  // The settings that asked may be gone by the time the player agrees, which the player's word
  // outlives: the account goes, and the game boots again.
  Do("tap btnUnregister\nuntil PopupAlert\nwait 0.5");
  // Closed while its alert is still open, so the answer arrives when the popup that asked is gone.
  popups->ClosePopupByType<PopupSetting>();
  Do("wait 1\ntap PopupAlert/btnOk");
  EXPECT_NO_THROW(AwaitRestart());
  // The earlier cancel sent nothing: the only request comes from the final agreement.
  EXPECT_EQ(Sent("/user/unregister").size(), 1u);
}

TEST_F(ProfilePopupsTest, TheSettingsAndTheProfileDoNotDarkenAScreenThatIsDarkAlready) {
  // The darkest of the dimmer's images of the open popup of that name.
  const auto dimmerAlpha = [this](const std::string& name) {
    const auto open = std::ranges::find_if(popups->ActivePopups(), [&](const auto& popup) {
      return popup->GetNode()->Name() == name;
    });
    // A popup that is not open gives -1, which fails both checks below; 0 would pass as a clear
    // dimmer.
    if (open == popups->ActivePopups().end()) return -1.0f;
    const Ref<Node> popup = (*open)->GetNode();
    float alpha = 0;
    for (const Ref<Image>& image :
         popup->Find(PopupBase::DimmedContainer)->GetComponentsInChildren<Image>(true)) {
      alpha = std::max(alpha, image->Alpha());
    }
    return alpha;
  };
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"PopupSetting", [this] { popups->ShowPopupSetting(); }},
      {"PopupUserInfo", [this] { popups->ShowPopupUserInfo(PopupUserInfo::TabType::TabProfile); }},
  };
  for (const auto& [name, show] : cases) {
    SCOPED_TRACE(name);
    show();
    Do("wait 1");
    EXPECT_GT(dimmerAlpha(name), 0.5f) << "alone, it dims the lobby";
    // The second half has to start from an undarkened screen, so the popup of the first half goes
    // before the alert is shown.
    popups->CloseAllPopup();

    Do("wait 1");
    // The alert has to be up first, since the popup is expected to leave out its own dimming when
    // it opens.
    popups->ShowAlert("KEY");
    Do("wait 1");
    show();
    Do("wait 1");
    // The alert stays on top, over the popup that opened after it.
    ASSERT_EQ(GameProbe::Popups(), (std::vector<std::string>{name, "PopupAlert"}));
    EXPECT_EQ(dimmerAlpha(name), 0) << "the alert's dimmer is dark enough";
    popups->CloseAllPopup();
    Do("wait 1");
  }
}

TEST_F(ProfilePopupsTest, TheSeasonPassKeepsItsButtonsWhatEverItLacks) {
  // Closes what is open first, so that each call shows the popup afresh with the tables as they
  // are by then.
  const auto open = [this] {
    popups->CloseAllPopup();
    Do("wait 1");
    popups->ShowPopupSeasonPass();
    Do("until PopupSeasonPass\nwait 1");
  };
  const auto isShown = [](const char* name) {
    return ScreenProbe::Find(Format("PopupSeasonPass/{0}", name)).has_value();
  };
  const auto textOf = [](const char* name) {
    return ScreenProbe::Find(Format("PopupSeasonPass/{0}", name))
        .value()
        .node->GetComponent<Text>()
        ->GetText();
  };
  // Outside Korea the notice is empty, but its button still leads to the terms.
  const std::string country = std::exchange(VelmoraUtils::CountryCode, "US");
  open();
  EXPECT_EQ(textOf("txtCancellation"), "");
  Do("tap PopupSeasonPass/btnCancellation\nuntil WebView 1\nback\nwait 0.5");
  VelmoraUtils::CountryCode = country;

  // Without a price the season still shows; without a season the time left says it is over.
  const Ref<Statics> statics = Statics::Instance();
  const auto payments = statics->GetPaymentByType(StaticPayment::PaymentType::SeasonPass);
  // Both lists are gathered before any row is changed, since they are found by the very Type that
  // is overwritten below.
  const auto seasons = statics->GetEnableEventsByType(StaticEvents::EventType::SeasonPass, false);
  // An empty list would leave the loops nothing to change, and the popup would be tested with its
  // data complete.
  ASSERT_FALSE(payments.empty());
  ASSERT_FALSE(seasons.empty());
  for (const auto& payment : payments) payment->Type = 0;
  // Announced before the popup opens, because that is when the error is reported.
  Testing::ExpectError("seasonPassPayment is null");
  open();
  EXPECT_TRUE(isShown("btnBuy"));

  // The payments stay without their type, so this last part lacks both the price and the season.
  for (const auto& season : seasons) season->Type = ToInt(StaticEvents::EventType::NotDefined);
  Testing::ExpectError("targets == 0");
  open();
  EXPECT_EQ(textOf("txtRemainTime"), LocaleUtil::ToLocale("END_OF_EVENT"));
  EXPECT_TRUE(isShown("btnBuy"));
}

TEST_F(ProfilePopupsTest, APriceInAnUnknownCurrencyFallsBackToDiamonds) {
  const auto row = std::make_shared<StaticSystem>();
  row->Key = StaticSystem::ChangeNicknamePrice;
  // The row names a currency and an amount. The currency is not one this price accepts, so the row
  // as a whole is given up.
  row->Value = "coop_ticket=>5";
  // Replaces the row under its key before the popup opens and reads the price.
  Statics::Instance()->System.Set(row->Key, row);
  Testing::ExpectError("coop_ticket=>5");
  popups->ShowPopupUserInfo(PopupUserInfo::TabType::TabProfile);
  Do("until PopupUserInfo\nwait 1");
  // The price shown is 100 and not 5: the amount of the refused row is not carried over to
  // diamonds.
  EXPECT_EQ(
      ScreenProbe::Find("txtChangeNicknamePrice").value().node->GetComponent<Text>()->GetText(),
      "100");
}

TEST_F(ProfilePopupsTest, AMutedVolumeIsStoredAsOff) {
  popups->ShowPopupSetting();
  Do("until sldSfx\nwait 0.5");
  const std::string middle = PointOf("sldSfx");
  // The point is "x y". With "400 300", the part after the space gives 300, and stoi on the whole
  // text stops at the space and gives 400, so the tap lands at 280 300.
  const int y = std::stoi(middle.substr(middle.find(' ') + 1));
  // The slider's left end, below the mute threshold.
  Do(Format("tap {0} {1}\nwait 0.2\ntap PopupSetting/btnClose\nwait 1", std::stoi(middle) - 120,
            y));

  EXPECT_FALSE(SoundManager::SfxOn);
  // The default of 1 makes a value that was never stored fail the check.
  EXPECT_EQ(Platform::Preferences().GetFloat(PreferenceKey::UserSettingSfxOn, 1), 0);
}

TEST_F(ProfilePopupsTest, NightPushesNeedTheNormalOnes) {
  const Ref<PushMessageManager> push = PushMessageManager::Instance();
  // Both start off, so the tap on the night toggle has to turn on the normal pushes as well.
  Await(push->UpdatePushStatus(false, false));
  popups->ShowPopupSetting();
  Do("until tglNightNotification\nwait 0.5\ntap tglNightNotification\nwait 1");
  EXPECT_TRUE(push->NormalPushStatus());
  EXPECT_TRUE(push->NightPushStatus());

  // Each change opens an alert, which must be closed before the next toggle can be tapped. Turning
  // the normal pushes off takes the night ones with it.
  Do("tap PopupPushAlert/btnClose\nwait 0.5\ntap tglNormalNotification\nwait 1");
  EXPECT_FALSE(push->NormalPushStatus());
  EXPECT_FALSE(push->NightPushStatus());
  Do("tap PopupPushAlert/btnClose\nwait 0.5\ntap PopupSetting/btnClose\nwait 1");
  EXPECT_FALSE(Me().Account.Info.AgreePushNight.Agree);
}

TEST_F(ProfilePopupsTest, NightNotificationsWaitForTheMorning) {
  const Ref<PushMessageManager> push = PushMessageManager::Instance();
  // Normal pushes are allowed and night ones are not, which is what makes the late times move.
  Await(push->UpdatePushStatus(true, false));
  // Finds a notification by the "_id" at the end of its identifier and turns its UTC time into the
  // device's local time, so the checks hold in any time zone.
  const auto scheduled = [](int id) {
    for (const LocalNotification& each : DesktopLocalNotifications::Pending()) {
      if (each.Identifier.ends_with(Format("_{0}", id))) {
        return each.UtcTime.AddMinutes(Device::UtcOffsetMinutes());
      }
    }
    // An unscheduled id gives the default date, which matches none of the expected times.
    return DateTime();
  };
  push->AddLocalNotification(1, DateTime(2030, 5, 1, 23, 30), "title", "body");
  push->AddLocalNotification(2, DateTime(2030, 5, 1, 6, 15), "title", "body");
  push->AddLocalNotification(3, DateTime(2030, 5, 1, 12, 0), "title", "body");
  // 23:30 moves nine hours on, into the next day. 6:15 moves only three hours to 9:15 on the same
  // day, and noon stays where it is.
  EXPECT_EQ(scheduled(1), DateTime(2030, 5, 2, 8, 30));
  EXPECT_EQ(scheduled(2), DateTime(2030, 5, 1, 9, 15));
  EXPECT_EQ(scheduled(3), DateTime(2030, 5, 1, 12, 0));
}

TEST_F(ProfilePopupsTest, AnInvitedPlayerClaimsTheTutorialRewardOnce) {
  // Builds one answer of the invite request from the inviter's id and the list of rewards already
  // taken.
  const auto state = [](std::string inviter, Json rewards) {
    const Json self = Json::Object({{"user_id", inviter}, {"created", 1}, {"reward", rewards}});
    return Ok(Json::Object({{"invite", Json::Object({{"invited", true}, {"self", self}})}}).Dump());
  };
  // One answer for each attempt: no inviter yet, an inviter with nothing taken, and reward 1
  // already taken. Only the second may lead to a claim.
  Script("/invite", {state("", Json::Array()), state("u0123456789abcdef", Json::Array()),
                     state("u0123456789abcdef", Json::Array({Json::Object({{"id", 1}})}))});
  Script("/invite/reward", {Ok("{}")});
  for (int attempt = 0; attempt < 3; ++attempt) Await(InviteReward::ClaimAfterTutorials());

  // Asserted before the first entry is read on the next line.
  ASSERT_EQ(Sent("/invite/reward").size(), 1u);
  EXPECT_EQ(Sent("/invite/reward")[0].GetInt("id"), 1);
}

TEST_F(ProfilePopupsTest, ADailyNotificationWithoutAGoodHourIsSkipped) {
  // Both kinds are allowed, so a missing notification cannot be put down to the push settings.
  Await(PushMessageManager::Instance()->UpdatePushStatus(true, true));
  const auto pendingCount = [] { return DesktopLocalNotifications::Pending().size(); };
  // Compared with the count before, since other notifications may already be pending.
  const size_t before = pendingCount();
  const auto row = std::make_shared<StaticSystem>();
  row->Key = StaticSystem::LocalPushTime;
  // Hours of a day run from 0 to 23, so 24 must be refused and not wrapped round to midnight.
  row->Value = "2:24";
  Statics::Instance()->System.Set(row->Key, row);

  // A new manager, which has not read the hours yet.
  LocalPushManager::Instance()->Dispose();
  Testing::ExpectError("has no hour 24");
  LocalPushManager::Instance()->AddCoopTicketRechargedLocalPush();
  EXPECT_EQ(pendingCount(), before);
}

TEST_F(ProfilePopupsTest, TheAdMessageWaitsOutAnyTimeTheServerNames) {
  auto& ad = Me().Attr.Ads.AdMessage;
  ad.DailyCount = 1;
  // Adding any waiting time to the largest value would overflow and could look like the past. It
  // must count as still to come.
  ad.Updated = std::numeric_limits<int64_t>::max();
  EXPECT_FALSE(PopupUserInfoMessageView::CheckAdMessageAvailable());
  // The other end of the range, where a plain subtraction would overflow, must count as long past.
  ad.Updated = std::numeric_limits<int64_t>::min();
  EXPECT_TRUE(PopupUserInfoMessageView::CheckAdMessageAvailable());
}

TEST_F(ProfilePopupsTest, AnAdThatCannotSayItIsNotReadyEndsTheAttempt) {
  const Ref<AdManager> ads = AdManager::Instance();
  constexpr auto Placement = AdManager::EPlacement::AdMessage;
  // The task is kept and not awaited at once, because the dialog it opens has to be answered by
  // the taps below first.
  Task<bool> noFill = ads->Watch(Placement);
  Do("until NativeDialog\nwait 0.3\ntap NativeDialog/btnCancel\nwait 0.5");
  EXPECT_FALSE(Await(std::move(noFill)));

  // The open alert refuses the one that would say that no ad is ready.
  popups->ShowAlertOneButton("title", "contents");
  Do("wait 0.5");
  // Awaited directly: no dialog needs a tap here, and the attempt must end by itself although its
  // message cannot be shown.
  EXPECT_FALSE(Await(ads->Watch(Placement)));

  // The alert has to go before the last attempt, which ends through the dialog's fail button
  // instead of cancel.
  Do("tap PopupAlert/btnOk\nwait 16");
  Task<bool> skipped = ads->Watch(Placement);
  Do("until NativeDialog\nwait 0.3\ntap NativeDialog/btnFail\nwait 0.5");
  EXPECT_FALSE(Await(std::move(skipped)));
}

}  // namespace
}  // namespace Lumaris
