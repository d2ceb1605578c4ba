#include <gmock/gmock.h>

#include "data/DataTest.h"
#include "game/app/UserTokenManager.h"
#include "game/data/store/DataSaver.h"
#include "game/framework/network/NetworkHelper.h"
#include "game/server/ServerModel.h"
#include "platform/Platform.h"
#include "platform/http/HttpTransport.h"
#include "protocol/sheets/SheetBook.h"

namespace Lumaris {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Serves sheets and notes what was asked for: "/statik", or the names.
class SheetServer : public HttpTransport {
 public:
  // Sheets are taken from Book before Tamper runs, so a Tamper that edits the argument changes
  // this answer, while one that publishes to Book changes only later answers. A request without
  // names gets the whole book.
  void Send(HttpRequest request, Completion done) override {
    Json sheets;
    if (Contains(request.Url, "/statik")) {
      const std::string names = Json::Parse(request.Body).GetText("statiks");
      Asked.push_back(request.Url.ends_with("/statik") ? "/statik" : names);
      sheets = Book.ToJson(names.empty() ? Book.Names() : Split(names, ','));
      if (Tamper) Tamper(sheets);
    }
    _due.emplace_back(std::move(done), Json::Object({{"statik", sheets}}).Dump());
  }

  void Poll() override {
    // The queue is emptied before the callbacks run, so a callback that sends another request adds
    // to a new queue and not to the one being walked. Its answer comes with a later Poll.
    for (const auto& [done, body] : std::exchange(_due, {})) done(HttpResponse::Answer(200, body));
  }

  SheetBook Book;
  std::vector<std::string> Asked;
  std::function<void(Json& sheets)> Tamper;

 private:
  std::vector<std::pair<Completion, std::string>> _due;
};

class StaticsSyncTest : public DataTest {
 protected:
  StaticsSyncTest() {
    Platform::Install<HttpTransport>(server);
    NetworkHelper::Initialize();
    ServerModel::Instance()->UserInit.Token = "token";
    Publish("ads", 1);
    Publish("enemy", 1);
    server->Book.Set("locale", Sheet::Parse("key\tEnglish\nOK\tOkay", ""));
  }

  void Publish(const std::string& name, int rowId) {
    server->Book.Set(name, Sheet::Parse(Format("id\n{0}", rowId), ""));
  }

  // Sends the book's present versions the way a refreshed token brings them. Publish alone tells
  // the registry nothing.
  void Announce() {
    UserTokenManager::Instance()->OnTokenRefreshed.Emit(
        Json::Object({{"version", server->Book.Versions()}}), EServerApi::UserInitV2);
  }

  std::vector<std::string> AskedBy(Task<> task) {
    Await(task);
    // Taking the notes also clears them, so each check sees only the requests made since the last
    // one.
    return std::exchange(server->Asked, {});
  }

  std::vector<std::string> Restart(bool force = false) {
    Sheets().Dispose();
    Sheets().WarmUp();
    Announce();
    return AskedBy(Sheets().Init(force));
  }

  std::shared_ptr<SheetServer> server = std::make_shared<SheetServer>();
};

TEST_F(StaticsSyncTest, AsksOnlyForWhatChanged) {
  EXPECT_THAT(Restart(), ElementsAre("/statik"));
  EXPECT_THAT(Restart(), IsEmpty());
  Publish("ads", 2);
  EXPECT_THAT(Restart(), ElementsAre("ads"));
  EXPECT_THAT(Sheets().Ads.Keys(), ElementsAre(2));
  EXPECT_THAT(Sheets().Enemy.Keys(), ElementsAre(1));
  EXPECT_THAT(Restart(true), ElementsAre("/statik"));
}

TEST_F(StaticsSyncTest, APendingMatchKeepsItsSheetsUntilTheRejoinFails) {
  ServerModel::Instance()->UserInit.Match.Unclaimed = "match";
  EXPECT_THAT(Restart(), ElementsAre("/statik"));
  Publish("ads", 2);
  Publish("enemy", 2);
  // Both sheets have changed, yet nothing is asked for while a match is unclaimed.
  EXPECT_THAT(Restart(), IsEmpty());
  EXPECT_THAT(AskedBy(Sheets().UpdateStaticAfterRejoinFail()), ElementsAre("enemy"));
  // A forced start is held back as well, but not forgotten: the next failed rejoin asks for the
  // full set and not just for changes.
  EXPECT_THAT(Restart(true), IsEmpty());
  EXPECT_THAT(AskedBy(Sheets().UpdateStaticAfterRejoinFail()), ElementsAre("/statik"));
}

TEST_F(StaticsSyncTest, AVersionRisesOnlyWithItsRows) {
  Testing::ExpectError("is refused, and the last good one kept");
  Restart();
  Publish("ads", 2);
  Publish("enemy", 2);
  // The answer lacks ads altogether, so its version must not rise and the next start must ask for
  // it again.
  server->Tamper = [](Json& sheets) { sheets.Remove("ads"); };
  Restart();
  // A refused sheet keeps the last good one and its version, and the rest of the answer holds.
  for (const char* bad : {R"([["id","id[i]"],[2,2]])", R"([["id","interval"],[2,-1]])"}) {
    server->Tamper = [bad](Json& sheets) { sheets.Set("ads", Json::Parse(bad)); };
    Restart();
    EXPECT_THAT(Sheets().Ads.Keys(), ElementsAre(1));
    EXPECT_THAT(Sheets().Enemy.Keys(), ElementsAre(2));
    EXPECT_THAT(Sheets().GetAllStaticsToUpdate(false), ElementsAre("ads"));
  }

  // The sheet changes again while its download is on the way.
  server->Tamper = [this](Json&) {
    Publish("ads", 3);
    Announce();
  };
  Restart();
  EXPECT_THAT(Restart(), ElementsAre("ads"));
  EXPECT_THAT(Sheets().Ads.Keys(), ElementsAre(3));
}

TEST_F(StaticsSyncTest, TheLocaleStaysCachedAfterItsTableIsEmptied) {
  // The second round starts from a cache that was written while the table was empty, so a locale
  // lost in the first round would show here.
  for (int edition = 2; edition <= 3; ++edition) {
    Restart();
    Sheets().Locale.Clear();
    Publish("enemy", edition);
    Announce();
    EXPECT_THAT(AskedBy(Sheets().UpdateStatic(true, false)), ElementsAre("enemy"));
    EXPECT_THAT(Restart(), IsEmpty());
    EXPECT_THAT(Sheets().Locale.Keys(), ElementsAre("OK"));
  }
}

TEST_F(StaticsSyncTest, ADamagedCacheIsDownloadedAgain) {
  Testing::ExpectError("cached sheets are damaged");
  DataSaver::Save(DataSaverKey::StaticData, "QlpoOQ==");
  EXPECT_THAT(Restart(), ElementsAre("/statik"));
  // The second start asks for nothing, which shows that the download replaced the damaged cache.
  EXPECT_THAT(Restart(), IsEmpty());
}

TEST_F(StaticsSyncTest, TheMatchVersionJoinsTheMatchSheetsVersions) {
  server->Book.Set("system", Sheet::Parse("key\tvalue\nmatch_sheets\tenemy,ads", ""));
  Restart();
  const Json versions = server->Book.Versions();
  // The versions are joined in the order that match_sheets names them, with nothing between, and
  // then hashed.
  EXPECT_EQ(Sheets().GetMatchStaticVersionString(),
            TextHash(versions.GetText("enemy") + versions.GetText("ads")));
}

}  // namespace
}  // namespace Lumaris
