/*
 * Checks the texts a player reads, the clock that follows the server, and the rule for when an
 * absence ends a session. The clock tests write a timestamp into ServerModel, directly or through
 * a parsed answer, and let frames run so that TimeManager picks it up and raises OnDayTurned when
 * the date moves on. These objects are singletons shared by the whole process, so the fixture
 * disposes of them after each test.
 */
#include "engine/Time.h"
#include "game/data/statics/Statics.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/time/SessionUtil.h"
#include "game/framework/time/TimeManager.h"
#include "game/server/ServerModel.h"
#include "platform/Platform.h"
#include "support/EngineTest.h"

namespace Lumaris {
namespace {

class LocaleAndClockTest : public Testing::EngineTest {
 protected:
  void TearDown() override {
    // The singletons go first, while the platform is still up.
    SingletonDisposer::DisposeAll();
    Platform::Shutdown();
  }
};

TEST_F(LocaleAndClockTest, BuiltInTextsArePlainAndFallBackOnEnglish) {
  LocaleUtil::CurrentLanguage = "Korean";
  // The first row of a key wins, and gives its text to its sharing keys too. The second "A" is
  // dropped whole, so "A3" is never known, and "B" cannot take "A" over by sharing it.
  LocaleUtil::LoadFromJson(Json::Parse(R"({"data": [
      {"key": "A", "English": "a", "Korean": "가", "sharingKey": ["A2"]},
      {"key": "A", "Korean": "again", "sharingKey": ["A3"]},
      {"key": "B", "English": "\"b\" \\ c\\nd", "sharingKey": ["A"]}]})"));
  // Data that is not a list is passed over, and the texts loaded before stay.
  LocaleUtil::LoadFromJson(Json::Parse(R"({"data": 1})"));

  EXPECT_EQ(LocaleUtil::ToLocale("A"), "가");
  EXPECT_EQ(LocaleUtil::ToLocale("A2"), "가");
  // A key without a text comes back as itself.
  EXPECT_EQ(LocaleUtil::ToLocale("A3"), "A3");
  // "B" has no Korean, so its English is used. A backslash followed by n turns into a line break,
  // while the lone backslash stays.
  EXPECT_EQ(LocaleUtil::ToLocale("B"), "\"b\" \\ c\nd");
}

TEST_F(LocaleAndClockTest, TheSheetIsLaidOverTheShippedTexts) {
  // Set before the load, which takes the language from the preferences.
  Platform::Preferences().SetString(PreferenceKey::PlayingLanguage, "Japanese");
  LocaleUtil::LoadLocalLocaleFile();
  ASSERT_TRUE(RunUntil([] { return LocaleUtil::Initialized; }));
  EXPECT_EQ(LocaleUtil::ToLocale("POPUP_BTN_CANCEL"), "キャンセル");

  // The first row names the columns. This sheet has English only and says nothing of the cancel
  // button.
  Statics::Instance()->ParseStatics(
      "locale", Json::Parse(R"([["key", "English"], ["POPUP_BTN_OK", "Fine\\nthen"]])"));
  LocaleUtil::UpdateLocale();
  // The sheet's English is shown even to a Japanese player, as it has no Japanese for this key.
  EXPECT_EQ(LocaleUtil::ToLocale("POPUP_BTN_OK"), "Fine\nthen");
  EXPECT_EQ(LocaleUtil::ToLocale("POPUP_BTN_CANCEL"), "キャンセル");
  // UpdateLocale empties the sheet's rows once it has taken them over.
  EXPECT_TRUE(Statics::Instance()->Locale.AllRows().empty());
}

TEST_F(LocaleAndClockTest, ServerTimeRunsOnFromTheLastNewTimestamp) {
  const DateTime noon(2026, 3, 4, 12);
  const Ref<TimeManager> clock = TimeManager::Instance();
  const auto model = ServerModel::Instance();
  model->Time = noon.UnixMilliseconds();
  clock->UpdateData();
  // A timestamp is ignored until the model is marked as initialized.
  EXPECT_EQ(clock->ServerTime(), DateTime::MinValue());

  model->Initialized = true;
  model->UserInit.Account.Device.TimezoneOffset = -570;
  clock->Initialize();
  // The offset is in minutes and negative to the east. Noon moved on by nine whole hours is
  // 21:00:00, and the day is counted up to 23:59:59, which leaves 2:59:59.
  EXPECT_EQ(TimeManager::GetRemainTimeToMidnight(), TimeSpan(2, 59, 59));

  Time::SetScale(0);
  // Neither a stopped time scale nor a jump of the device's clock by an hour may move the server's
  // time.
  host.SkipWallTime(3600);
  RunFor(2.5);
  // The clock goes on in whole seconds, so 2.5 seconds show as 2.
  EXPECT_NEAR((clock->ServerTime() - noon).TotalSeconds(), 2, 0.05);

  // A timestamp that differs from the last is followed even when it is earlier.
  model->Time -= 60'000;
  RunFor(1);
  EXPECT_EQ(clock->ServerTime(), noon.AddMinutes(-1));
  clock->Stop();
  RunFor(2);
  EXPECT_EQ(clock->ServerTime(), noon.AddMinutes(-1));
}

// Servers whose clocks differ by a second, answering in turn across midnight, turn the day once
// and not at every answer; the next midnight turns it again.
TEST_F(LocaleAndClockTest, TheDayTurnsOnceWhateverTheServersTimeDoesAcrossMidnight) {
  const Ref<TimeManager> clock = TimeManager::Instance();
  const auto model = ServerModel::Instance();
  const int64_t midnight = DateTime(2026, 3, 5).UnixMilliseconds();
  // Starts two seconds before midnight, so the first answer in the loop, one second after it,
  // already turns the day.
  model->Time = midnight - 2'000;
  model->Initialized = true;
  clock->Initialize();
  int turns = 0;
  clock->OnDayTurned.Subscribe(&owner, [&turns] { ++turns; });

  Time::SetScale(0);
  // Four of the seven answers lie past midnight and three before it, so counting each crossing
  // would give 4 turns.
  for (const int64_t aside : {1'000, -1'000, 1'500, -500, 2'000, -1'000, 3'000}) {
    model->Time = midnight + aside;
    RunFor(1);
  }
  EXPECT_EQ(turns, 1);
  // Exactly one day later, to the millisecond, already belongs to the new day.
  model->Time = midnight + 24 * 3600'000;
  RunFor(1);
  EXPECT_EQ(turns, 2);
  clock->Stop();
}

// An answer whose time is no time leaves the clock where the last readable one set it: the lobby's
// timers and events neither fall back to 1970 nor leap to the end of time, which would hold the
// day from turning again in this run, and the next midnight still turns it.
TEST_F(LocaleAndClockTest, AnAnswerWhoseTimeIsNoTimeLeavesTheClockAndItsDaysAsTheyWere) {
  const Ref<TimeManager> clock = TimeManager::Instance();
  const auto model = ServerModel::Instance();
  const DateTime evening(2026, 3, 4, 23);
  const int64_t midnight = DateTime(2026, 3, 5).UnixMilliseconds();
  model->Time = evening.UnixMilliseconds();
  model->Initialized = true;
  clock->Initialize();
  int turns = 0;
  clock->OnDayTurned.Subscribe(&owner, [&turns] { ++turns; });

  Time::SetScale(0);
  // A proper number in quotes or in a list is refused as well: the type has to be right, not just
  // the digits.
  for (const char* time :
       {"null", "\"1772625600000\"", "true", "[1772625600000,1772625600000]", "{}", "0", "-1",
        "-9223372036854775808", "9223372036854775807", "1e300", "253402300800000"}) {
    SCOPED_TRACE(time);
    model->ParseServerData(EServerApi::Account, std::string(R"({"time":)") + time + "}");
    RunFor(1);
    EXPECT_EQ(model->Time, evening.UnixMilliseconds());
    // Eleven answers, a second each, carry the clock about 11 seconds on, well within 60.
    EXPECT_LT((clock->ServerTime() - evening).TotalSeconds(), 60);
  }
  EXPECT_EQ(turns, 0);
  // A good answer is taken again at once, and its date turns the day that the bad ones left alone.
  model->ParseServerData(EServerApi::Account, Format(R"({{"time":{0}}})", midnight + 1'000));
  RunFor(1);
  EXPECT_EQ(turns, 1);
  clock->Stop();
}

// The bound lies between the two absences: the check at the start of the second round shows that 4
// seconds made no data, while 6.5 seconds do.
TEST_F(LocaleAndClockTest, OnlyALongAbsenceEndsASession) {
  const auto session = SessionUtil::Instance();
  session->Initialize("app");
  for (const double away : {4.0, 6.5}) {
    EXPECT_FALSE(session->GetSessionData());
    session->OnApplicationFocus(false);
    RunFor(away);
    session->OnApplicationFocus(true);
  }
  // No time runs between the return and this line, so the key, the wall time on return, can be
  // compared exactly.
  EXPECT_EQ(session->GetSessionData().Dump(), fmt::format(R"({{"{}":"9"}})", Time::WallMs()));
}

}  // namespace
}  // namespace Lumaris
