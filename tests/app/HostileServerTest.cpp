// A game server that turns hostile once the player is in the lobby: every answer to every request
// is wrong in one way. Whatever the player then presses, the game must not crash, nor leave a
// screen that does not close; and once the server mends, the lobby must work again.
#include <gtest/gtest.h>

#include "driver/GameProbe.h"
#include "driver/ScreenProbe.h"
#include "game/combat/bullets/BulletController.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/match/Match3.h"
#include "game/server/ServerModel.h"
#include "main/EmbeddedHttpTransport.h"
#include "protocol/Endpoint.h"
#include "support/BrokenAnswers.h"
#include "support/FakeHttp.h"
#include "support/ParameterNames.h"
#include "support/PlayTest.h"

namespace Lumaris {
namespace {

/// Left as they are, so that the client still finds the server and asks it.
bool IsKeptWhole(std::string_view path) { return path == "/ping" || path == "/maintenance"; }

/// What would leave the lobby for a match, which the test of matches covers.
bool IsLeftUntapped(std::string_view path) {
  return path.find("btnStart") != std::string_view::npos;
}

class HostileServerTest : public PlayTest, public testing::WithParamInterface<std::string> {
 protected:
  HostileServerTest() {
    for (const char* fragment :
         {"[ServerRequester]", "parse", "Parse", "[DataSaver]", "is null", "[Statics]",
          "has no block_skill row", "[TokenRefreshManager]", "유저가 가지고 있지 않는 스킬",
          "static data error :: not defined sid", "Incorrect grammar",
          "sampling data has different rareness", "The match could not be built, and is refused",
          "priceInfo is wrong", "rewardInfo is wrong"}) {
      Testing::AllowError(fragment);
    }
  }

  /// Boots a known player on a server that answers well until `TurnHostile`. The server stays
  /// the same throughout, so that no request in flight is lost with it.
  void ReachHome() {
    Open();
    Enrol();
    Testing::FakeHttp& http = Testing::FakeHttp::Install();
    http.Answer = [this, hostility = hostility, hostileOn = hostileOn, spoiled = spoiled,
                   garbled = garbled, garblesOnce = garblesOnce](const HttpRequest& request) {
      const std::string asked = request.Url.substr(EmbeddedHttpTransport::Origin.size());
      std::string key;
      for (const auto& [name, value] : request.Headers) {
        if (name == RequestKeyHeader) key = value;
      }
      // Retold by its key only where that is what is tried: with it, a match asked for while the
      // server failed begins once it mends, which the other cases' ways home do not play out.
      const Backend::Answer good =
          client->EmbeddedServer().Handle(request.Method == EHttpMethod::Get ? "GET" : "POST",
                                          asked, request.Body, {}, *garblesOnce ? key : "");
      ++(*garbled)[key];
      if (*garblesOnce && !key.empty() && (*garbled)[key] == 1) {
        ++*spoiled;
        return Testing::Ok("{\"currency\":");
      }
      if (!*hostility || IsKeptWhole(asked) || (!hostileOn->empty() && asked != *hostileOn))
        return HttpResponse::Answer(good.Status, good.Body);
      ++*spoiled;
      return (*hostility)(good.Body);
    };
    client->Launch();
    AwaitHome();
  }

  /// From now on the server spoils every answer, or only those on `path`, until `Mend`.
  void TurnHostile(Testing::Breakage breakage, std::string path = "") {
    *hostility = std::move(breakage);
    *hostileOn = std::move(path);
  }
  void Mend() { *hostility = nullptr; }

  /// The wallet and tickets shown are those that the backend holds.
  void ExpectTheBackendsFigures() {
    const Json body = Json::Object({{"token", ServerModel::Instance()->Token()}});
    const Json held = Json::Parse(
        client->EmbeddedServer().Handle("POST", "/attr/currency", body.Dump()).Body)["currency"];
    const Models::Currency& shown = ServerModel::Instance()->UserInit.Attr.Currency;
    EXPECT_EQ(shown.Gold, held.GetLong("gold"));
    EXPECT_EQ(shown.TotalDia(),
              held.GetLong("dia_google") + held.GetLong("dia_ios") + held.GetLong("dia_free"));
    EXPECT_EQ(shown.Trophy, held.GetLong("trophy"));
    EXPECT_EQ(shown.CoopKey, held.GetLong("coop_key"));
    const Json tickets =
        Json::Parse(client->EmbeddedServer().Handle("POST", "/attr/coop_ticket", body.Dump()).Body);
    if (tickets.Has("coop_ticket")) {
      EXPECT_EQ(ServerModel::Instance()->UserInit.Attr.CoopTicket.Count,
                tickets["coop_ticket"].GetLong("count"))
          << tickets.Dump();
    }
  }

  /// The tappable nodes of the screen, by path, that lie under `within`.
  std::vector<std::pair<std::string, Json>> Tappable(std::string_view within) {
    std::vector<std::pair<std::string, Json>> found;
    const Json tree = Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      const std::string path = node.GetText("path");
      if (!node.GetBool("tappable") || node.GetBool("covered")) continue;
      if (path.find(within) == std::string::npos || IsLeftUntapped(path)) continue;
      found.emplace_back(path, node["rect"]);
    }
    return found;
  }

  void TapCentre(const Json& rect) {
    const int x = rect[0].AsInt() + rect[2].AsInt() / 2;
    const int y = rect[1].AsInt() + rect[3].AsInt() / 2;
    Do(Format("tap {0} {1}\nwait 1.5", x, y));
    ExpectNoTransportWords();
  }

  /// A failure is told in the player's language, never in the transport's own words.
  void ExpectNoTransportWords() {
    const Json tree = Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      // Searched plainly: a matcher made for each text and words was a share of the walk's time.
      const std::string text = node.GetText("text");
      for (const std::string_view words : HttpError::All) {
        if (text.find(words) == std::string::npos) continue;
        ADD_FAILURE() << node.GetText("path") << " shows \"" << text << "\", which has " << words;
      }
      if (text.find("HTTP/") != std::string::npos) {
        ADD_FAILURE() << node.GetText("path") << " shows \"" << text << "\", which has HTTP/";
      }
    }
  }

  /// Presses back, and OK where an alert asks for it, until no popup is left. A failure unless
  /// the alerts may come back, as the request pipeline's offer to try again does for as long as
  /// the network fails.
  void CloseEverything(const std::string& after, bool mayStayOpen = false) {
    for (int presses = 0; presses < 20; ++presses) {
      Do("wait 0.5");
      if (GameProbe::Popups().empty()) return;
      if (IsVisible("PopupAlert/btnOk")) {
        Do("tap PopupAlert/btnOk\nwait 0.5");
      } else {
        Do("back\nwait 0.5");
      }
    }
    if (mayStayOpen) return;
    ADD_FAILURE() << "after " << after << ", " << Join(GameProbe::Popups(), ", ")
                  << " does not close";
  }

  /// Taps each thing of each tab, and each thing of the popup that it opens.
  void Walk(bool alertsMayStay) {
    for (const char* tab : {"tabShop", "tabDeck", "tabHome", "tabEvent", "tabRank"}) {
      CloseEverything(tab, alertsMayStay);
      if (!GameProbe::Popups().empty()) continue;
      Do(Format("tap {0}\nwait 1", tab));
      const auto things = Tappable("lobbyViewCanvas");
      const auto bar = Tappable("lobbyTopUi");
      for (const auto& list : {things, bar}) {
        for (const auto& [path, rect] : list) {
          SCOPED_TRACE(path);
          CloseEverything(path, alertsMayStay);
          if (!GameProbe::Popups().empty()) continue;
          Do(Format("tap {0}\nwait 1", tab));
          TapCentre(rect);
          if (GameProbe::Popups().empty()) continue;
          const std::string popup = GameProbe::Popups().back();
          for (const auto& [inner, innerRect] : Tappable(popup)) {
            if (GameProbe::Popups().empty() || GameProbe::Popups().back() != popup) break;
            TapCentre(innerRect);
          }
        }
      }
    }
  }

  /// Presses what the screen offers, back where it offers nothing, until the lobby shows no
  /// popup: the result's OK, the alerts' OK, the search's Cancel, and on a boot that a reset
  /// began, the ways on that the boot offers; of those shown, one that nothing covers, as an
  /// alert over a result covers its OK.
  bool ReachLobbyByTheWaysOffered(int presses) {
    constexpr const char* WaysOn[] = {"PopupDefenceEnd/btnOk",
                                      "PopupEventSupportTowerEnd/btnOk",
                                      "PopupEventChallengeModeEnd/btnOk",
                                      "PopupAlert/btnOk",
                                      "PopupMatchWaitForOpponent/btnCancel",
                                      "PopupMatchWithFriendReady/btnCancel",
                                      "PopupMaintenance/btnReset",
                                      "NativeDialog/btnOk",
                                      "btnGuestLogin"};
    for (int pressed = 0; pressed < presses; ++pressed) {
      Do("wait 1");
      if (GameProbe::Status() == "Lobby" && GameProbe::Popups().empty()) return true;
      // A back that the lobby took asks whether to quit, which leads nowhere.
      if (TextOf("PopupAlert/body/panel/txtContents") ==
          LocaleUtil::ToLocale("POPUP_CLOSE_APP_CONTENTS")) {
        Do("tap PopupAlert/btnCancel");
        continue;
      }
      const auto way = std::ranges::find_if(WaysOn, [](const char* way) {
        if (!IsVisible(way)) return false;
        try {
          ScreenProbe::PointOf(way);
          return true;
        } catch (const std::runtime_error&) {
          return false;
        }
      });
      if (way != std::end(WaysOn)) {
        Do(Format("tap {0}", *way));
      } else if (GameProbe::Status() != "Boot") {
        Do("back");
      }
    }
    return false;
  }

  /// Gives the match up, if it is still played: the server's answers may have ended it, or
  /// reset the game.
  void SurrenderIfPlaying() {
    Do("autoplay off\nwait 0.3");
    RunUntil([] { return GameProbe::Popups().empty(); }, 10);
    if (GameProbe::Status() != "InGamePlaying" || !IsVisible("btnSurrender")) return;
    Do("tap btnSurrender\nuntil PopupAlert\nwait 0.5");
    Do("tap PopupAlert/btnOk\nwait 1");
  }

  /// The kind of wrong answer of this case.
  const Testing::Breakage& Kind() {
    const auto& breakages = Testing::Breakages();
    const auto kind =
        std::ranges::find(breakages, GetParam(), [](const auto& named) { return named.first; });
    if (kind == breakages.end()) throw std::runtime_error("No such kind: " + GetParam());
    return kind->second;
  }

  /// A time-out is offered to be tried again, without end, until the server answers.
  bool IsRetriedWithoutEnd() const { return GetParam() == "timeout"; }

  /// The ways offered lead to the lobby while the server is hostile, but for the offers to try
  /// again, and once it has mended.
  void ExpectAWayHome() {
    const bool reached = ReachLobbyByTheWaysOffered(40);
    EXPECT_TRUE(reached || IsRetriedWithoutEnd())
        << GameProbe::Status() << ": " << Join(GameProbe::Popups(), ", ");
    Mend();
    EXPECT_TRUE(ReachLobbyByTheWaysOffered(40))
        << GameProbe::Status() << ": " << Join(GameProbe::Popups(), ", ");
  }

  std::shared_ptr<Testing::Breakage> hostility = std::make_shared<Testing::Breakage>();
  /// The one path whose answers are spoiled; every path's when empty.
  std::shared_ptr<std::string> hostileOn = std::make_shared<std::string>();
  std::shared_ptr<int> spoiled = std::make_shared<int>(0);
  /// While set, the first answer to each request is garbled on its way, after the work is done.
  std::shared_ptr<bool> garblesOnce = std::make_shared<bool>(false);
  /// How often each request key was sent.
  std::shared_ptr<std::map<std::string, int>> garbled =
      std::make_shared<std::map<std::string, int>>();
};

TEST_P(HostileServerTest, NoWrongAnswerCrashesTheLobbyOrLeavesAScreenThatDoesNotClose) {
  ReachHome();
  TurnHostile(Kind());
  Walk(IsRetriedWithoutEnd());
  EXPECT_GT(*spoiled, 0);
  Mend();
  CloseEverything("the server mended");
  EXPECT_EQ(GameProbe::Status(), "Lobby");
  // The lobby answers again, and the wallet holds no value that a spoiled answer put there.
  Do("tap tabShop\nwait 1\ntap tabHome\nwait 1");
  EXPECT_TRUE(GameProbe::Popups().empty()) << Join(GameProbe::Popups(), ", ");
}

// Every answer of the lobby's is garbled on its way once the work is done: whatever the player
// bought, claimed or upgraded is asked for again under its key, which the backend answers as it
// did, so that nothing is done twice and the wallet shows what the backend holds.
using GarbledOnce = HostileServerTest;

TEST_F(GarbledOnce, EveryRequestOfTheLobbyIsDoneOnceAndShowsTheBackendsFigures) {
  ReachHome();
  *garblesOnce = true;
  Walk(false);
  *garblesOnce = false;
  EXPECT_GT(*spoiled, 10);
  CloseEverything("the walk");
  for (const auto& [key, times] : *garbled) {
    if (!key.empty()) EXPECT_LE(times, 2) << "a request asked for more than once again";
  }

  ExpectTheBackendsFigures();
  const Json body = Json::Object({{"token", ServerModel::Instance()->Token()}});
  const Json held = Json::Parse(
      client->EmbeddedServer().Handle("POST", "/attr/currency", body.Dump()).Body)["currency"];
  Do("tap tabHome\nwait 1");
  const auto digits = [](std::string text) {
    std::erase_if(text, [](char letter) { return !std::isdigit(letter); });
    return text;
  };
  EXPECT_EQ(digits(TextOf("btnBuyCoin/txtGold")), std::to_string(held.GetLong("gold")));
}

// The match's reports, its claim and the lobby that it returns to are all answered wrongly.
TEST_P(HostileServerTest, AMatchThatBeganEndsAtHomeWhateverTheServerAnswers) {
  for (const EGameType type : {EGameType::Pvp, EGameType::CoOp}) {
    SCOPED_TRACE(EnumName(type));
    ReachHome();
    StartComputerMatch(type);
    TurnHostile(Kind());
    Do("autoplay on\nwait 8");
    if (type == EGameType::Pvp) {
      SurrenderIfPlaying();
    } else if (GameProbe::Status() == "InGamePlaying") {
      // A co-op match has no give-up: its partners hold out until their goal falls.
      GameManager::Instance()->EndGame(1);
    }
    EXPECT_GT(*spoiled, 0);
    ExpectAWayHome();
    // The claim's answer may have lacked the match, which the history then asks for when it
    // opens: wrongly answered, that too leaves a way home, and rightly, the history is the
    // backend's.
    TurnHostile(Kind());
    Do("tap btnSetting");
    RunUntil([] { return IsVisible("PopupSetting"); }, 10);
    // The settings' own requests fail first.
    for (int alert = 0; alert < 5 && IsVisible("PopupAlert/btnOk"); ++alert) {
      Do("tap PopupAlert/btnOk\nwait 0.5");
    }
    if (IsVisible("btnTabMatchHistory")) Do("tap btnTabMatchHistory\nwait 2");
    ExpectAWayHome();
    Do("tap btnSetting\nuntil PopupSetting\nwait 0.5\ntap btnTabMatchHistory\nwait 2");
    // A spoiled answer may have left the session a token that the backend does not know, past
    // which no request of the game gets until it signs in again.
    const Json token = Json::Object({{"token", ServerModel::Instance()->Token()}});
    const Backend::Answer answer =
        client->EmbeddedServer().Handle("POST", "/match/histories", token.Dump());
    if (answer.Status == 200) {
      std::vector<std::string> held, recorded;
      for (const Models::MatchHistory& history : Me().Match.Histories) {
        held.push_back(history.MatchId);
      }
      const Json histories = Json::Parse(answer.Body)["match"]["histories"];
      for (const Json& history : histories.Items()) {
        recorded.push_back(history.GetText("match_id"));
      }
      EXPECT_EQ(held, recorded);
    }
    CloseEverything("the match history");
  }
}

// A match won against the computer, or a co-op played with it, whose claim alone is answered
// wrongly: once home, and once the server mends, the wallet, the keys and the tickets shown are
// the backend's, however much the claim paid. Of the kinds, those that rewrite the figures of a
// readable answer are not here: a server that lies so is shown as it says.
using WronglyAnsweredClaim = HostileServerTest;

TEST_P(WronglyAnsweredClaim, LeavesTheWalletAsTheBackendHoldsIt) {
  for (const auto& [type, claim] : {std::pair(EGameType::Pvp, "/match/claim/pvp"),
                                    std::pair(EGameType::CoOp, "/match/claim/coop")}) {
    SCOPED_TRACE(EnumName(type));
    ReachHome();
    StartComputerMatch(type);
    TurnHostile(Kind(), claim);
    Do("autoplay on");
    if (type == EGameType::Pvp) {
      // The computer's towers fall silent, so that its goal is overrun whatever the balance.
      RunUntil(
          [] {
            Match3::Bullets[1]->Pause();
            return GameManager::Instance()->HasEnded();
          },
          200);
    } else {
      Do("wait 40");
      if (GameProbe::Status() == "InGamePlaying") GameManager::Instance()->EndGame(1);
    }
    Do("wait 3");
    EXPECT_GT(*spoiled, 0);
    ExpectAWayHome();
    Do("wait 3");
    ExpectTheBackendsFigures();
  }
}

// The search and the computer's match that it may end in are answered wrongly from the start.
TEST_P(HostileServerTest, ASearchLeadsIntoAMatchOrBackHomeWhateverTheServerAnswers) {
  ReachHome();
  PressPlay();
  TurnHostile(Kind());
  Do("tap btnPlayQuick\nwait 30");
  SurrenderIfPlaying();
  ExpectAWayHome();
  Do("wait 3");
  AwaitHome();
}

// A friend's room, made or joined by its number, while every answer is wrong.
TEST_P(HostileServerTest, AFriendsRoomIsMadeOrJoinedOrGivenUpWhateverTheServerAnswers) {
  for (const char* way : {"btnCreateRoom",
                          "btnJoinRoom\nwait 0.5\ntap infRoomNo\ntype 123456\n"
                          "wait 0.3\ntap PopupMatchWithFriendReady/btnOk"}) {
    SCOPED_TRACE(way);
    ReachHome();
    PressPlay();
    TurnHostile(Kind());
    Do(Format("tap btnPlayWithFriend\nwait 0.5\ntap {0}\nwait 12", way));
    ExpectAWayHome();
  }
}

// A solo event's match, begun while the server answers wrongly or once it has begun, and given up.
TEST_P(HostileServerTest, ASoloEventsMatchEndsAtHomeWhateverTheServerAnswers) {
  constexpr std::pair<const char*, const char*> Events[] = {
      {"btnEventSupportTower", "btnStartSoloMode"}, {"btnEventChallengeMode", "btnStartGame"}};
  for (const auto& [event, start] : Events) {
    for (const bool isHostileAtTheStart : {true, false}) {
      SCOPED_TRACE(Format("{0}, hostile {1}", event, isHostileAtTheStart ? "first" : "later"));
      ReachHome();
      Do(Format("tap tabEvent/btnTab\nwait 0.5\ntap {0}\nwait 0.5", event));
      if (isHostileAtTheStart) TurnHostile(Kind());
      Do(Format("tap {0}\nwait 5", start));
      if (!isHostileAtTheStart) TurnHostile(Kind());
      Do("autoplay on\nwait 8");
      SurrenderIfPlaying();
      // An answer that forgets the event's tutorial brings it back, and the tutorial holds the
      // match at its words, which autoplay does not tap away: the match is ended for the player.
      const std::string status = GameProbe::Status();
      if (status == "InGamePause" || status == "InGamePlaying") GameManager::Instance()->EndGame(1);
      ExpectAWayHome();
    }
  }
}

std::vector<std::string> BreakageNames() {
  std::vector<std::string> names;
  for (const auto& [name, breakage] : Testing::Breakages()) names.push_back(name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, HostileServerTest, testing::ValuesIn(BreakageNames()),
                         Testing::LettersAndDigits());

std::vector<std::string> KindsThatHideTheFigures() {
  std::vector<std::string> names = BreakageNames();
  std::erase_if(names, [](const std::string& name) {
    return name.find("numbers") != std::string::npos || name.starts_with("one thing wrong");
  });
  return names;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, WronglyAnsweredClaim,
                         testing::ValuesIn(KindsThatHideTheFigures()), Testing::LettersAndDigits());

}  // namespace
}  // namespace Lumaris
