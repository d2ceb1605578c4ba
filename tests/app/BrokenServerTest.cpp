// A game server that breaks at start, in every way a real one does, on every path the boot takes,
// and then comes back. The player must always have something to press, and reach the lobby.
#include <gmock/gmock.h>

#include "base/Numbers.h"
#include "driver/GameProbe.h"
#include "game/app/GameManager.h"
#include "game/data/statics/Statics.h"
#include "game/match/Match3Config.h"
#include "main/EmbeddedHttpTransport.h"
#include "platform/http/HttpTransport.h"
#include "support/BrokenAnswers.h"
#include "support/ExpectedErrors.h"
#include "support/FakeHttp.h"
#include "support/HomeTest.h"
#include "support/ParameterNames.h"

namespace Lumaris {
namespace {

using Testing::Breakage;
using Testing::Ok;
using Testing::ParsedOrNull;

/// The paths that a newcomer's boot takes, up to the lobby.
const char* const StartUpPaths[] = {"/maintenance", "/user/init/v2", "/statik"};

class BrokenServer : public HomeTest {
 protected:
  BrokenServer() {
    // A broken server is told of in the log, and so are the rows and cards that a garbled
    // account names and the game does without.
    for (const char* fragment :
         {"[ServerRequester]", "Fail to UserInit", "[Statics]", "[DataSaver]", "parse", "Parse",
          "[VersionInfo]", "[TokenRefreshManager]", "has no block_skill row", "skillData is null",
          "slotData is null", "유저가 가지고 있지 않는 스킬"}) {
      Testing::AllowError(fragment);
    }
  }

  /// Starts a known player's game whose server breaks the first `times` answers on `path`.
  void LaunchBroken(std::string path, Breakage breakage, int times) {
    Open();
    Enrol();
    Testing::FakeHttp& http = Testing::FakeHttp::Install();
    http.Answer = [this, path, breakage, times,
                   broken = std::make_shared<int>(0)](const HttpRequest& request) {
      const std::string asked = request.Url.substr(EmbeddedHttpTransport::Origin.size());
      const Backend::Answer good = client->EmbeddedServer().Handle(
          request.Method == EHttpMethod::Get ? "GET" : "POST", asked, request.Body);
      if (asked != path || (*broken)++ >= times)
        return HttpResponse::Answer(good.Status, good.Body);
      return breakage(good.Body);
    };
    client->Launch();
  }

  /// Presses whatever way on the screen offers until the lobby, and fails when there is none.
  void ReachLobbyByTheWaysOffered(const std::string& label) {
    constexpr const char* WaysOn[] = {"PopupAlert/btnOk", "PopupMaintenance/btnReset",
                                      "NativeDialog/btnOk", "btnGuestLogin"};
    for (int presses = 0; presses < 12; ++presses) {
      const auto offered = [&]() -> std::string {
        for (const char* way : WaysOn) {
          if (IsVisible(way)) return way;
        }
        return "";
      };
      RunUntil([&] { return GameProbe::Status() != "Boot" || !offered().empty(); }, 60);
      if (GameProbe::Status() != "Boot") return AwaitHome();
      const std::string way = offered();
      ASSERT_FALSE(way.empty()) << label << ": nothing to press on "
                                << Join(GameProbe::Popups(), ", ");
      Do("wait 0.5\ntap " + way + "\nwait 0.5");
    }
    FAIL() << label << ": the lobby is never reached";
  }
};

/// The served sheets with each row's cell of `column` made `cell`.
Breakage WithCells(std::vector<std::string> sheets, std::string column, Json cell) {
  return [=](const std::string& good) {
    const Json answer = ParsedOrNull(good);
    for (const std::string& name : sheets) {
      const Json sheet = answer["statik"][name];
      Json changed = Json::Array({sheet[0]});
      for (int row = 1; row < sheet.Count(); ++row) {
        Json cells = Json::Array();
        for (int at = 0; at < sheet[row].Count(); ++at) {
          cells.Add(sheet[0][at].AsString() == column ? cell : sheet[row][at]);
        }
        changed.Add(std::move(cells));
      }
      Json(answer["statik"]).Set(name, std::move(changed));
    }
    return Ok(answer.Dump());
  };
}

class BrokenServerTest : public BrokenServer, public testing::WithParamInterface<const char*> {};

TEST_P(BrokenServerTest, EveryBreakageAtStartLeavesAWayOnToTheLobby) {
  for (const auto& [name, breakage] : Testing::Breakages()) {
    for (const int times : {1, 3}) {
      const std::string label = Format("{0} {1}, {2} times", GetParam(), name, times);
      SCOPED_TRACE(label);
      LaunchBroken(GetParam(), breakage, times);
      ReachLobbyByTheWaysOffered(label);
      EXPECT_EQ(GameProbe::Status(), "Lobby") << label;
    }
  }
}

TEST_F(BrokenServerTest, ASheetTheGameCannotUseIsFetchedAgainOnceTheServerMendsIt) {
  const std::string_view cells[] = {"9", "2147483647", "-1", "", "nan"};
  for (const std::string_view cell : cells) {
    SCOPED_TRACE(cell);
    const Breakage badRareness = WithCells({"block_skill"}, "rareness", std::string(cell));
    LaunchBroken("/statik", badRareness, 1);
    ReachLobbyByTheWaysOffered(Format("rareness {0}", cell));
    LaunchBroken("", badRareness, 0);
    ReachLobbyByTheWaysOffered("the server mended");
    EXPECT_EQ(Statics::Instance()->GetCachedStaticVersion("block_skill"),
              Statics::Instance()->GetStaticServerVersion("block_skill"));
    EXPECT_EQ(Statics::Instance()->GetBlockSkillRarenessBySkillType(EBlockSkillType::Fire),
              EBlockSkillRareness::Normal);
  }
}

INSTANTIATE_TEST_SUITE_P(StartUp, BrokenServerTest, testing::ValuesIn(StartUpPaths),
                         Testing::LettersAndDigits());

/// What a broken server makes of one sheet's rows, as it serves them: the header first. False
/// when the sheet has no row that it applies to.
using SheetDamage = bool (*)(std::vector<Json>& rows);

bool IsRow(const Json& row) { return row.IsArray() && !row[0].AsString().starts_with('_'); }

/// The indices of the rows that are not comments.
std::vector<size_t> DataRows(const std::vector<Json>& rows) {
  std::vector<size_t> indices;
  for (size_t i = 1; i < rows.size(); ++i) {
    if (IsRow(rows[i])) indices.push_back(i);
  }
  return indices;
}

Json WithKey(const Json& row, const Json& key) {
  Json changed = Json::Array();
  changed.Add(key);
  for (int column = 1; column < row.Count(); ++column) changed.Add(row[column]);
  return changed;
}

const std::pair<const char*, SheetDamage> SheetDamages[] = {
    {"RepeatedKey",
     [](std::vector<Json>& rows) {
       const std::vector<size_t> data = DataRows(rows);
       if (data.size() < 2) return false;
       rows[data[1]] = WithKey(rows[data[1]], rows[data[0]][0]);
       return true;
     }},
    {"NegativeKey",
     [](std::vector<Json>& rows) {
       const std::vector<size_t> data = DataRows(rows);
       const std::optional<int64_t> key =
           data.empty() ? std::nullopt : ParseLong(rows[data[0]][0].AsString());
       if (!key) return false;
       rows[data[0]] = WithKey(rows[data[0]], Json(std::to_string(-*key - 1)));
       return true;
     }},
    {"MissingRow",
     [](std::vector<Json>& rows) {
       const std::vector<size_t> data = DataRows(rows);
       if (data.empty()) return false;
       rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(data[0]));
       return true;
     }},
};

std::vector<std::string> SheetNames() {
  std::vector<std::string> names;
  const VelmoraStatics sheets;
  for (const StaticTableBase* table : sheets.Tables()) names.emplace_back(table->SheetName());
  return names;
}

class BrokenSheetTest : public BrokenServer, public testing::WithParamInterface<std::string> {
 protected:
  // A box that no row gives is told of, and answered with none.
  BrokenSheetTest() { Testing::AllowError("Statics::ClassBox doesn't have type"); }
};

// A newcomer whose first download holds a sheet with a key that the game cannot use has it
// refused, is offered a start over, and finds the good one once the server mends it.
TEST_P(BrokenSheetTest, ASheetWithKeysTheGameCannotUseNeverHoldsTheBoot) {
  const std::string name = GetParam();
  for (const auto& [damageName, damage] : SheetDamages) {
    SCOPED_TRACE(damageName);
    const Breakage broken = [name, damage](const std::string& good) {
      const Json answer = ParsedOrNull(good);
      std::vector<Json> rows = answer["statik"][name].Items();
      if (!damage(rows)) return Ok(good);
      Json sheet = Json::Array();
      for (Json& row : rows) sheet.Add(std::move(row));
      Json(answer["statik"]).Set(name, std::move(sheet));
      return Ok(answer.Dump());
    };
    options.Launch.ProfileFolder = profile.Path() / damageName;
    LaunchBroken("/statik", broken, 1);
    ReachLobbyByTheWaysOffered(damageName);
    LaunchBroken("", broken, 0);
    ReachLobbyByTheWaysOffered("the server mended");
    EXPECT_EQ(Statics::Instance()->GetCachedStaticVersion(name),
              Statics::Instance()->GetStaticServerVersion(name));
  }
}

INSTANTIATE_TEST_SUITE_P(EverySheet, BrokenSheetTest, testing::ValuesIn(SheetNames()),
                         Testing::LettersAndDigits());

class BrokenSheetInAMatch : public BrokenServer {};

// Wave rows whose extra enemies are asked for by the largest number: each wave once tried to
// draw them all up front, and ran out of memory (co-op) or stood still (versus).
TEST_F(BrokenSheetInAMatch, ExtraEnemiesAskedForWithoutEndStillLetTheMatchPlay) {
  const Breakage countless =
      WithCells({"wave_normal", "wave_coop"}, "additional_data",
                R"({"child":[{"type":3,"hp":30,"repeat":2147483647,"point":10}]})");
  for (const EGameType type : {EGameType::Pvp, EGameType::CoOp}) {
    SCOPED_TRACE(EnumName(type));
    options.Launch.ProfileFolder = profile.Path() / EnumName(type);
    LaunchBroken("/statik", countless, 1000);
    ReachLobbyByTheWaysOffered(EnumName(type));
    Do(type == EGameType::Pvp ? "tap btnStartPvPMode" : "tap btnStartCoOpMode");
    Do("until PopupMatchReady\nwait 0.5\ntap btnPlayQuick");
    ASSERT_TRUE(RunUntil(
        [] { return GameManager::Instance()->Status == GameManager::EStatus::InGamePlaying; }, 60));
    Do("autoplay on\nwait 30");
    EXPECT_THAT(GameProbe::Status(), testing::AnyOf("InGamePlaying", "InGameEnd"));
  }
}

}  // namespace
}  // namespace Lumaris
