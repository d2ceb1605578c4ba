// The figures that a player is shown after a match ends, on the result and in the lobby, against
// what orbitile-backend, in its own process, paid: each way of ending is played by the real games.
#include <gmock/gmock.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "backend/store/Calendar.h"
#include "backend/store/Database.h"
#include "backend/store/Player.h"
#include "base/Text.h"
#include "protocol/RoomMessages.h"
#include "realtime/DrivenClient.h"
#include "support/BackendDoor.h"
#include "support/BackendProcess.h"
#include "support/GuestSignIn.h"
#include "support/SheetRows.h"
#include "support/TemporaryFolder.h"
#include "support/WaitBound.h"

namespace Lumaris {
namespace {

constexpr double Turn = 0.25;

/// What an account holds, as the lobby shows it or as the backend keeps it.
struct Holdings {
  int64_t gold = 0, dia = 0, trophies = 0, keys = 0, tickets = 0, passExp = 0;
  bool operator==(const Holdings&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Holdings& held) {
  return out << Format("gold {0}, dia {1}, trophies {2}, keys {3}, tickets {4}, pass {5}",
                       held.gold, held.dia, held.trophies, held.keys, held.tickets, held.passExp);
}

/// The totals of a result's reward view, as they read once counted up.
struct Reward {
  std::string trophies, gold;
  /// The title of the result.
  bool isVictory = false;
  bool operator==(const Reward&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reward& reward) {
  return out << Format("{0}: trophies {1}, gold {2}", reward.isVictory ? "victory" : "defeat",
                       reward.trophies, reward.gold);
}

/// A player's trophies and versus win rate, as the backend holds them and a panel shows them.
struct Standing {
  std::string trophies, winningRate;
  bool operator==(const Standing&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Standing& standing) {
  return out << Format("trophies {0}, win rate {1}", standing.trophies, standing.winningRate);
}

/// How the reward view writes a change: with a plus unless it is negative.
std::string Signed(int64_t change) { return change < 0 ? ToText(change) : Format("+{0}", change); }

class ResultFigures : public testing::Test {
 protected:
  /// `backendFlags` go to the backend.
  explicit ResultFigures(const std::vector<std::string>& backendFlags = {})
      : backend(folder.Path(), true, ":0", ":0", backendFlags) {}

  struct Player {
    std::string name;
    std::unique_ptr<DrivenClient> client;
  };

  void SetUp() override {
    for (Player* player : {&alpha, &beta}) {
      player->client = std::make_unique<DrivenClient>(folder.Path() / player->name, backend,
                                                      std::vector<std::string>{});
    }
    Both("until PopupTermsPrivacy\nwait 0.5\ntap tglAgreeAll\ntap btnAgree");
    for (Player* player : {&alpha, &beta}) CloseGreetings(*player->client);
  }

  void Both(std::string_view script) {
    alpha.client->Do(script);
    beta.client->Do(script);
  }

  /// Both games, a turn at a time. Nothing holds them to the wall clock, so the backend's clock is
  /// moved on with theirs: the claims of a match must have had its time on them.
  void Play(double seconds) {
    for (double played = 0; played < seconds - 1e-6; played += Turn) {
      Both(Format("wait {0}", Turn));
      MoveTheBackendsClock(Turn);
    }
  }

  /// Beyond the soonest end of a versus on the backend's clock, which the games' turns do not
  /// reach: a win over one who gave up sooner pays only as one of the day's few.
  static constexpr double PastTheSoonestEndSeconds = 30;

  void MoveTheBackendsClock(double seconds) {
    unclockedSeconds += seconds;
    if (unclockedSeconds < 1) return;
    const Json body = Json::Object({{"seconds", static_cast<int>(unclockedSeconds)}});
    ASSERT_TRUE(httplib::Client(backend.Url).Post("/test/clock", body.Dump(), "application/json"));
    unclockedSeconds -= static_cast<int>(unclockedSeconds);
  }

  /// A wait of `seconds` of the games' clock, counted in turns, and as many of the wall's, which
  /// the backend's room service goes by: its links' time-outs, its reports of who stays, its keep
  /// time.
  static Testing::WaitBound Bound(double seconds) {
    return Testing::WaitBound::OfPlay(seconds, Turn);
  }

  /// Plays until `done`, for `seconds` of the games' clock and as many of the wall's (`Bound`).
  bool PlayUntil(const std::function<bool()>& done, double seconds) {
    for (Testing::WaitBound bound = Bound(seconds); !done();) {
      if (bound.IsSpent()) return false;
      Play(Turn);
    }
    return true;
  }

  static Json State(const Player& player) { return player.client->Do("state"); }
  static bool IsMaster(const Player& player) { return State(player)["match"].GetBool("master"); }
  static std::string Status(const Player& player) { return State(player).GetText("status"); }

  /// The texts on the player's screen, by the end of their node's path.
  static std::map<std::string, std::string> Texts(const Player& player, std::string_view under) {
    std::map<std::string, std::string> texts;
    const Json tree = player.client->Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      const std::string path = node.GetText("path");
      if (path.find(under) == std::string::npos) continue;
      texts[path.substr(path.rfind('/') + 1)] = node.GetText("text");
    }
    return texts;
  }

  /// The lobby's figures, once its deliveries have landed.
  static Holdings Shown(const Player& player) {
    player.client->Do("wait 4");
    std::map<std::string, std::string> texts = Texts(player, "LobbyMain");
    const std::vector<std::string> tickets = Split(texts["txtBtnStartCoOpPlayCount"], '/');
    return {.gold = ToInt(texts["txtGold"]),
            .dia = ToInt(texts["txtDia"]),
            .trophies = ToInt(texts["txtExp"]),
            .keys = ToInt(Split(texts["txtCoOpKey"], '/').front()),
            .tickets = tickets.empty() ? -1 : ToInt(tickets.front()),
            .passExp = ToInt(texts["txtExpCurrent"])};
  }

  /// The player's account as the backend keeps it.
  /// The player's entries in the event's standings, as the backend's store holds them.
  std::vector<Json> EventEntriesOf(const Json& event, const Player& player) const {
    Backend::Database database(folder.Path() / "remote.db");
    return database.Run("SELECT score, updated FROM event_entries WHERE event = ? AND player = ?",
                        {event["id"], AccountOf(player).Id});
  }

  Backend::Player AccountOf(const Player& player) const {
    return AccountNamed(folder.Path() / "remote.db", player.name);
  }

  /// What the backend holds for the player.
  Holdings Held(const Player& player) const {
    const Backend::Player account = AccountOf(player);
    const Json currency = account.Currency();
    return {.gold = currency.GetLong("gold"),
            .dia = currency.GetLong("dia_free") + currency.GetLong("dia_google") +
                   currency.GetLong("dia_ios"),
            .trophies = currency.GetLong("trophy"),
            .keys = currency.GetLong("coop_key"),
            .tickets = account.CoopTicket().GetLong("count"),
            .passExp = account.SeasonPass().GetLong("exp")};
  }

  /// The reward view that shows what the backend has changed for the player since `was`.
  Reward Paid(const Player& player, const Holdings& was, bool isVictory) const {
    const Holdings now = Held(player);
    return {Signed(now.trophies - was.trophies), Signed(now.gold - was.gold), isVictory};
  }

  /// The share of versus matches won, as a player is shown it, by the backend's statistics.
  static std::string WinningRate(const Json& versus) {
    const int64_t played = versus.GetLong("win") + versus.GetLong("lose");
    return Format("{0}%", played ? versus.GetLong("win") * 100 / played : 0);
  }

  /// The record of the player's profile, against the backend's statistics of their versus matches.
  void ExpectTheProfileAsHeld(const Player& player) const {
    player.client->Do("tap btnUserInfo\nuntil txtWinningRate\nwait 1");
    std::map<std::string, std::string> texts = Texts(player, "PopupUserInfo");
    player.client->Do("back\nwait 1");
    const Json versus = AccountOf(player).Statistics()["pvp"];
    EXPECT_EQ(std::vector({texts["txtWin"], texts["txtLose"], texts["txtWinningRate"],
                           texts["txtHighestPvpTrophy"]}),
              std::vector({ToText(versus.GetLong("win")), ToText(versus.GetLong("lose")),
                           WinningRate(versus), ToText(versus.GetLong("max_trophy"))}))
        << player.name;
  }

  using Standings = std::map<const Player*, Standing>;

  Standing StandingOf(const Player& player) const {
    const Backend::Player account = AccountOf(player);
    return {ToText(account.Currency().GetLong("trophy")), WinningRate(account.Statistics()["pvp"])};
  }

  Standings StandingsOfBoth() const {
    return {{&alpha, StandingOf(alpha)}, {&beta, StandingOf(beta)}};
  }

  /// The two panels of a result, the player's own and the other's, as they read now.
  static std::pair<Standing, Standing> Panels(const Player& player) {
    const auto panel = [&](const char* item) {
      std::map<std::string, std::string> texts =
          Texts(player, Format("PopupDefenceEnd/{0}/", item));
      return Standing{texts["txtTrophy"], texts["txtWinningRate"]};
    };
    return {panel("userItem"), panel("opponentItem")};
  }

  /// Both panels of the player's result show each player as the match found them, the player's
  /// own too, so that the two results of one match agree: the reward row tells what it changed.
  /// A versus result's as `ShownReward` read them, before the other's made way for the reward.
  void ExpectTheResultsPanelsAsTheMatchBegan(const Player& player, const Standings& began) const {
    const auto read = _panels.find(&player);
    const auto [own, others] = read != _panels.end() ? read->second : Panels(player);
    EXPECT_EQ(own, began.at(&player)) << player.name << "'s own panel";
    const Player& other = &player == &alpha ? beta : alpha;
    if (began.contains(&other)) {
      EXPECT_EQ(others, began.at(&other)) << player.name << "'s panel of " << other.name;
    }
  }

  /// Both press the same quick match a turn apart, and play until both are in it.
  void StartQuickMatch(const char* mode) {
    Both(Format("tap {0}\nuntil PopupMatchReady\nwait 0.5", mode));
    alpha.client->Do("tap btnPlayQuick");
    beta.client->Do(Format("wait {0}\ntap btnPlayQuick", Turn));
    ASSERT_TRUE(PlayUntil(
        [&] { return Status(alpha) == "InGamePlaying" && Status(beta) == "InGamePlaying"; }, 90));
  }

  /// Alpha makes a friends' room, Beta joins it by its number, and both play until both are in it.
  void StartFriendsMatch() {
    alpha.client->Do(
        "tap btnStartPvPMode\nuntil PopupMatchReady\nwait 0.5\ntap btnPlayWithFriend\nwait 0.5\n"
        "tap btnCreateRoom\nuntil txtRoomNo\nwait 0.5");
    const std::string number = Texts(alpha, "PopupMatch")["txtRoomNo"];
    ASSERT_EQ(number.size(), 6u);
    beta.client->Do(
        "tap btnStartPvPMode\nuntil PopupMatchReady\nwait 0.5\ntap btnPlayWithFriend\nwait 0.5\n"
        "tap btnJoinRoom\nwait 0.5\ntap infRoomNo\ntype " +
        number + "\ntap PopupMatchWithFriendReady/btnOk");
    ASSERT_TRUE(PlayUntil(
        [&] { return Status(alpha) == "InGamePlaying" && Status(beta) == "InGamePlaying"; }, 90));
  }

  /// Beta's game stands still, and Alpha plays on alone, at the real clock's pace, by which the
  /// room service times Beta's silence, until `seconds` after `Freeze` has passed.
  void PlayAloneWhileBetaStandsStill(double seconds) {
    if (!betaStoodStillAt) {
      beta.client->Freeze();
      betaStoodStillAt = std::chrono::steady_clock::now();
    }
    for (double played = 0; played < seconds; played += Turn) {
      std::this_thread::sleep_until(*betaStoodStillAt + std::chrono::duration<double>(played));
      alpha.client->Do(Format("wait {0}", Turn));
      MoveTheBackendsClock(Turn);
    }
  }

  /// The title over the player's own panel of the result, in English.
  static std::string OwnTitle(const Player& player) {
    return Texts(player, "PopupDefenceEnd/userItem/")["images"];
  }

  /// OK to an alert on the player's screen, once it takes the press; the match may also close it
  /// first, as it ends.
  static void PressOk(const Player& player) { Press(player, "PopupAlert", "btnOk"); }

  /// The button of `popup` if it is on screen and takes the press.
  static void Press(const Player& player, const std::string& popup, const std::string& button) {
    if (State(player)["popups"].Dump().find(popup) == std::string::npos) return;
    const Json tree = player.client->Do("wait 0.5\ntree");
    for (const Json& node : tree["nodes"].Items()) {
      const std::string path = node.GetText("path");
      if (path.find("/" + popup + "/") != std::string::npos && path.ends_with("/" + button) &&
          node.GetBool("tappable") && !node.GetBool("covered")) {
        player.client->Do(Format("tap {0}/{1}", popup, button));
        return;
      }
    }
  }

  /// The player gives the match up; the other is told, and presses OK.
  void GiveUp(Player& giver) {
    Player& other = &giver == &alpha ? beta : alpha;
    giver.client->Do("tap btnSurrender\nuntil PopupAlert\nwait 0.5\ntap PopupAlert/btnOk");
    for (Testing::WaitBound bound = Bound(20); Status(other) == "InGamePlaying";) {
      ASSERT_FALSE(bound.IsSpent()) << "The other is never told";
      Play(Turn);
      PressOk(other);
    }
  }

  /// The totals of the player's reward view, which a touch brings forward.
  Reward ShownReward(const Player& player) const {
    const bool isVictory = OpenReward(player);
    return ReadReward(player, isVictory);
  }

  /// Brings the player's reward view forward once the result is up, after the panels are read;
  /// whether the result's title is the win.
  bool OpenReward(const Player& player) const {
    for (int turn = 0; State(player)["popups"].Dump().find("PopupDefenceEnd") == std::string::npos;
         ++turn) {
      if (turn > 4000) throw std::runtime_error(player.name + " is shown no result");
      // What the match says on its way to the result, that the other has gone say.
      PressOk(player);
      player.client->Do(Format("wait {0}", Turn));
    }
    player.client->Do("autoplay off\nuntil PopupDefenceEnd/btnScreenTouch 60\nwait 0.2");
    // The title of the player's own panel, in English.
    const bool isVictory = OwnTitle(player) == "VICTORY";
    _panels[&player] = Panels(player);
    player.client->Do("tap PopupDefenceEnd/btnScreenTouch\nuntil PopupDefenceEnd/btnOk 30");
    return isVictory;
  }

  /// The totals of the reward view that `OpenReward` brought forward, once they are known.
  static Reward ReadReward(const Player& player, bool isVictory) {
    // A claim answered before its match was settled shows its figures once its record comes. The
    // room service that settles it goes by the wall's clock, which a game at its result may outrun:
    // so the wait is a minute of the game's clock and half a minute of the wall's at the least.
    for (Testing::WaitBound bound(240, std::chrono::seconds(30));
         Texts(player, "PopupDefenceEnd/userItem/")["txtTrophyDefault"].empty();) {
      if (bound.IsSpent()) throw std::runtime_error(player.name + " is shown no figures");
      player.client->Do(Format("wait {0}", Turn));
    }
    player.client->Do("wait 2");
    std::map<std::string, std::string> texts = Texts(player, "PopupDefenceEnd");
    return {texts["txtTrophyTotal"], texts["txtGoldTotal"], isVictory};
  }

  static void ReturnHome(const Player& player) {
    player.client->Do("until PopupDefenceEnd/btnOk 60\nwait 0.7\ntap PopupDefenceEnd/btnOk");
    for (int turn = 0; Status(player) != "Lobby"; ++turn) {
      ASSERT_LT(turn, 200) << "The player never gets home";
      player.client->Do(Format("wait {0}", Turn));
    }
  }

  /// The player's hand rests, alerts answered, until the solo event's `result` is up.
  /// Moves the backend's clock to 20 s before the end of the running event of `type` and has
  /// Alpha begin its match from the event tab; the event's row.
  Json BeginAMatchAsItsEventEnds(int type) {
    httplib::Client server(backend.Url);
    const auto post = [&](const std::string& path, const Json& body) {
      const auto answer = server.Post(path, body.Dump(), "application/json");
      return answer ? Json::Parse(answer->body) : Json();
    };
    const Json reader = post("/user/init/v2", Testing::GuestSignIn("calendar"));
    const Json sheet =
        post("/statik/get",
             Json::Object({{"token", reader["user_init"]["token"]}, {"statiks", "events"}}));
    const int64_t now = reader.GetLong("time");
    Json event;
    for (const Json& row : Testing::SheetRows(sheet["statik"]["events"])) {
      if (row.GetInt("type") == type && Backend::Calendar::IsRunning(row, now)) event = row;
    }
    EXPECT_TRUE(event) << "No event of type " << type << " runs";
    if (!event) return event;
    const int64_t end = Backend::Calendar::DateOf(event, "end_date");
    MoveTheBackendsClock(static_cast<double>(end - now) / 1000 - 20);
    alpha.client->Do(type == Backend::Calendar::SupportTower
                         ? "tap tabEvent/btnTab\nwait 0.5\ntap btnEventSupportTower\nwait 0.2\n"
                           "tap btnStartSoloMode"
                         : "tap tabEvent/btnTab\nwait 0.5\ntap btnEventChallengeMode\nwait 0.2\n"
                           "tap btnStartGame");
    for (int turn = 0; Status(alpha) != "InGamePlaying"; ++turn) {
      if (turn == 200) {
        ADD_FAILURE() << "The match does not start";
        return {};
      }
      PressOk(alpha);
      alpha.client->Do(Format("wait {0}", Turn));
      MoveTheBackendsClock(Turn);
    }
    return event;
  }

  void PlayUntilTheResult(const Player& player, const std::string& result) {
    for (int turn = 0; State(player)["popups"].Dump().find(result) == std::string::npos; ++turn) {
      ASSERT_LT(turn, 1600) << "The player is shown no result";
      PressOk(player);
      player.client->Do(Format("wait {0}", Turn));
      MoveTheBackendsClock(Turn);
    }
    player.client->Do(Format("until {0}/btnOk 30\nwait 1", result));
  }

  /// From the solo event's `result` to the home screen, which shows what the backend holds.
  void GoHomeFrom(const Player& player, const std::string& result) {
    player.client->Do(Format("wait 0.3\ntap {0}/btnOk", result));
    for (int turn = 0; Status(player) != "Lobby"; ++turn) {
      ASSERT_LT(turn, 200) << "The player never gets home";
      player.client->Do(Format("wait {0}", Turn));
    }
    CloseArrivals(player);
    player.client->Do("tap tabHome/btnTab\nwait 1");
    EXPECT_EQ(Shown(player), Held(player));
  }

  /// What the arrival opens, a new class say, is closed as a player would.
  static void CloseArrivals(const Player& player) {
    player.client->Do("wait 3");
    for (int presses = 0; State(player)["popups"].Count() > 0; ++presses) {
      ASSERT_LT(presses, 10) << "The home screen keeps a popup";
      player.client->Do("back\nwait 1");
    }
  }

  /// Sets one of the player's currencies on the backend, and starts the game again to show it.
  void GiveCurrency(Player& player, const char* currency, int64_t amount) {
    {
      BackendDoor door(folder.Path() / "remote.db");
      door.Post("/test/attr/currency/update",
                Json::Object({{"token", door.LogIn(player.name)}, {currency, amount}}));
    }
    player.client->Restart();
    CloseGreetings(*player.client);
  }

  /// Of the second class, whose defeat costs trophies.
  void RaiseToTheSecondClass(Player& player) { GiveCurrency(player, "trophy", 100); }

  /// The player buys a pack of gold with diamonds the backend gives it, and is home again.
  void BuyAGoldPack(Player& player) {
    GiveCurrency(player, "dia_free", 1000);
    const int64_t gold = Held(player).gold;
    player.client->Do(
        "tap tabShop/btnTab\nwait 1.5\nscroll lobbyShop -22\nwait 1\ntap GoldGoodsItem[0]\nwait 1\n"
        "tap PopupGoldGoods/btnBuy\nwait 3");
    ASSERT_GT(Held(player).gold, gold) << "the pack was not bought";
    CloseArrivals(player);
    player.client->Do("tap tabHome/btnTab\nwait 1");
  }

  /// A versus match that `giver` gives up, at once or once the backend's clock has passed the
  /// soonest end of a match (sooner, its win pays only as one of the day's few): both results show
  /// the change of their trophies and gold on the backend, and both lobbies all that the backend
  /// holds.
  void ExpectAGiveUpShownAsPaid(Player& giver, bool isPastTheSoonestEnd = true) {
    const std::map<const Player*, Holdings> before = {{&alpha, Held(alpha)}, {&beta, Held(beta)}};
    const Standings began = StandingsOfBoth();
    StartQuickMatch("btnStartPvPMode");
    Play(3);
    if (isPastTheSoonestEnd) MoveTheBackendsClock(PastTheSoonestEndSeconds);
    GiveUp(giver);
    for (const Player* player : {&alpha, &beta}) {
      const Reward reward = ShownReward(*player);
      ExpectTheResultsPanelsAsTheMatchBegan(*player, began);
      EXPECT_EQ(reward, Paid(*player, before.at(player), player != &giver))
          << player->name << (player == &giver ? ", who gave up" : ", whose opponent gave up");
    }
    for (const Player* player : {&alpha, &beta}) {
      ReturnHome(*player);
      EXPECT_EQ(Shown(*player), Held(*player)) << player->name;
      CloseArrivals(*player);
    }
  }

  const Testing::TemporaryFolder folder;
  BackendProcess backend;
  /// Played since the backend's clock was last moved on.
  double unclockedSeconds = 0;
  Player alpha{"Alpha"}, beta{"Beta"};
  /// Each player's two result panels, as `ShownReward` last read them.
  mutable std::map<const Player*, std::pair<Standing, Standing>> _panels;
  std::optional<std::chrono::steady_clock::time_point> betaStoodStillAt;
};

/// A versus match against the computer, played by Alpha alone, and how it ends.
struct ComputerEnding {
  const char* name;
  /// Alpha gives up as soon as play begins, or plays it out on autoplay; else Alpha's hand rests
  /// until its goal falls.
  bool givesUp;
  bool plays = false;
};

class ResultFiguresAgainstTheComputer : public ResultFigures,
                                        public testing::WithParamInterface<ComputerEnding> {};

// Nobody else searches, so the search ends in a match against the computer. Its result shows the
// trophies and gold that the claim paid, and the lobby what the backend holds.
TEST_P(ResultFiguresAgainstTheComputer, ShowsWhatTheBackendPaidOnTheResultAndInTheLobby) {
  const ComputerEnding& ending = GetParam();
  RaiseToTheSecondClass(alpha);
  const Holdings was = Held(alpha);
  const Standings began = {{&alpha, StandingOf(alpha)}};
  alpha.client->Do("tap btnStartPvPMode\nuntil PopupMatchReady\nwait 0.5\ntap btnPlayQuick");
  for (int turn = 0; Status(alpha) != "InGamePlaying"; ++turn) {
    ASSERT_LT(turn, 2000) << "The computer is never offered";
    alpha.client->Do(Format("wait {0}", Turn));
  }
  if (ending.givesUp) {
    alpha.client->Do("wait 3\ntap btnSurrender\nuntil PopupAlert\nwait 0.5\ntap PopupAlert/btnOk");
  }
  if (ending.plays) {
    // The backend's clock goes with the game's, so that the win comes no sooner than it allows.
    alpha.client->Do("autoplay on");
    for (int turn = 0; Status(alpha) == "InGamePlaying"; ++turn) {
      ASSERT_LT(turn, 4000) << "The match does not end";
      alpha.client->Do(Format("wait {0}", Turn));
      MoveTheBackendsClock(Turn);
    }
  }
  const Reward reward = ShownReward(alpha);
  ExpectTheResultsPanelsAsTheMatchBegan(alpha, began);
  const Holdings paid = Held(alpha);
  // Autoplay most often beats the computer, but not always: a match played out shows the title
  // of how the backend settled it.
  const bool hasWon = paid.trophies > was.trophies;
  if (!ending.plays) EXPECT_LT(paid.trophies, was.trophies);
  EXPECT_EQ(reward,
            (Reward{Signed(paid.trophies - was.trophies), Signed(paid.gold - was.gold), hasWon}));
  ReturnHome(alpha);
  EXPECT_EQ(Shown(alpha), Held(alpha));
}

INSTANTIATE_TEST_SUITE_P(, ResultFiguresAgainstTheComputer,
                         testing::Values(ComputerEnding{"GivenUp", true},
                                         ComputerEnding{"Lost", false},
                                         ComputerEnding{"PlayedOut", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

/// A solo event, played from the event tab, and the text of its result that shows the gold paid.
struct SoloEnding {
  const char* name;
  const char* startButton;
  const char* goldText;
  /// The path of the event's claim, whose answer the network loses once, if it does: the game
  /// tries the claim again, and the backend answers the second try as it answered the first.
  const char* lostClaim = nullptr;
  /// The path of the event's claim, if the game server refuses it: the session still holds the
  /// change of gold of the purchase before, which the result must not take for the claim's.
  const char* refusedClaim = nullptr;
};

class ResultFiguresOfASoloEvent : public ResultFigures,
                                  public testing::WithParamInterface<SoloEnding> {};

// Alpha's hand rests until the event's match ends: its result shows the gold that the claim paid,
// and the lobby, back home, what the backend holds.
TEST_P(ResultFiguresOfASoloEvent, ShowsWhatTheBackendPaidOnTheResultAndInTheLobby) {
  const SoloEnding& event = GetParam();
  if (event.refusedClaim) BuyAGoldPack(alpha);
  const Holdings was = Held(alpha);
  if (event.lostClaim) alpha.client->Do(Format("net lose 1 {0}", event.lostClaim));
  if (event.refusedClaim) alpha.client->Do(Format("net 500 1 {0}", event.refusedClaim));
  alpha.client->Do(Format("tap tabEvent/btnTab\nwait 0.5\ntap btnEvent{0}\nwait 0.2\ntap {1}",
                          event.name, event.startButton));
  const std::string result = Format("PopupEvent{0}End", event.name);
  ASSERT_NO_FATAL_FAILURE(PlayUntilTheResult(alpha, result));
  const Holdings paid = Held(alpha);
  if (event.refusedClaim) {
    EXPECT_EQ(paid.gold, was.gold);
    EXPECT_EQ(Texts(alpha, result)[event.goldText], "") << "a figure that nothing paid";
  } else {
    EXPECT_GT(paid.gold, was.gold);
    EXPECT_EQ(Texts(alpha, result)[event.goldText], ToText(paid.gold - was.gold));
  }
  GoHomeFrom(alpha, result);
}

INSTANTIATE_TEST_SUITE_P(
    , ResultFiguresOfASoloEvent,
    testing::Values(SoloEnding{"SupportTower", "btnStartSoloMode", "txtSoloGold"},
                    SoloEnding{"ChallengeMode", "btnStartGame", "txtChallengeModeRewardGold"},
                    SoloEnding{"SupportTower", "btnStartSoloMode", "txtSoloGold",
                               "/solomode/match/claim"},
                    SoloEnding{"ChallengeMode", "btnStartGame", "txtChallengeModeRewardGold",
                               "/challenge/match/claim"},
                    SoloEnding{"SupportTower", "btnStartSoloMode", "txtSoloGold", nullptr,
                               "/solomode/match/claim"},
                    SoloEnding{"ChallengeMode", "btnStartGame", "txtChallengeModeRewardGold",
                               nullptr, "/challenge/match/claim"}),
    [](const auto& info) {
      return std::string(info.param.name) + (info.param.lostClaim ? "AnswerLost" : "") +
             (info.param.refusedClaim ? "ClaimRefused" : "");
    });

// Alpha begins a support-tower match at the event's last seconds and leaves it in the background
// past the end, as a player called away: back, its hand rests until the match ends, and the claim,
// sent after the end, is paid, shown on the result and counted in the closed standings.
TEST_F(ResultFigures, ASupportTowerMatchBegunAsItsEventEndsIsPaidWhenItEndsAfter) {
  const Json event = BeginAMatchAsItsEventEnds(Backend::Calendar::SupportTower);
  ASSERT_TRUE(event);
  const int64_t end = Backend::Calendar::DateOf(event, "end_date");
  const Holdings was = Held(alpha);
  alpha.client->Do("background\nwait 40");
  MoveTheBackendsClock(40);
  alpha.client->Do("foreground");
  ASSERT_NO_FATAL_FAILURE(PlayUntilTheResult(alpha, "PopupEventSupportTowerEnd"));
  const Holdings paid = Held(alpha);
  EXPECT_GT(paid.gold, was.gold);
  EXPECT_EQ(Texts(alpha, "PopupEventSupportTowerEnd")["txtSoloGold"], ToText(paid.gold - was.gold));
  const Json solo = AccountOf(alpha).Private()["solomode"];
  EXPECT_EQ(solo.GetText("unclaimed"), "");
  EXPECT_LT(solo.GetLong("created"), end);
  const std::vector<Json> entries = EventEntriesOf(event, alpha);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_GT(entries[0].GetLong("score"), 0);
  EXPECT_GE(entries[0].GetLong("updated"), end) << "claimed before the end";
  GoHomeFrom(alpha, "PopupEventSupportTowerEnd");
}

// Alpha begins a challenge at the event's last seconds and its device sleeps three days in the
// first wave. Woken, the match ends long after its event, and its claim no longer counts: the
// result calls it no record and shows no gold nor a best, since the backend holds none, the
// backend holds what it held before, and the refusal is told over the event page, not over the
// ended board.
TEST_F(ResultFigures, AChallengeThatEndsDaysAfterItsEventShowsItDidNotCount) {
  const Json event = BeginAMatchAsItsEventEnds(Backend::Calendar::ChallengeMode);
  ASSERT_TRUE(event);
  const Holdings was = Held(alpha);
  alpha.client->Do("background\nskip 259200\nwait 1");
  MoveTheBackendsClock(259'200);
  alpha.client->Do("foreground");
  const std::string result = "PopupEventChallengeModeEnd";
  for (int turn = 0; State(alpha)["popups"].Dump().find(result) == std::string::npos; ++turn) {
    ASSERT_LT(turn, 1600) << "The player is shown no result";
    ASSERT_THAT(State(alpha)["popups"].Dump(), testing::Not(testing::HasSubstr("PopupAlert")))
        << "an alert over the ended board";
    alpha.client->Do(Format("wait {0}", Turn));
    MoveTheBackendsClock(Turn);
  }
  alpha.client->Do(Format("until {0}/btnOk 30\nwait 1", result));
  EXPECT_EQ(Held(alpha).gold, was.gold);
  std::map<std::string, std::string> texts = Texts(alpha, result);
  EXPECT_NE(texts["txtCurrentRecord"], "00:00:00") << "the run's own time";
  EXPECT_THAT(texts["txtCurrentRecordTitle"],
              testing::Not(testing::AnyOf("New record!", "신기록!", "新記録！")));
  const Json tree = alpha.client->Do("tree");
  for (const Json& node : tree["nodes"].Items()) {
    EXPECT_THAT(node.GetText("text"),
                testing::Not(testing::AnyOf("Gold won", "획득한 골드", "獲得したゴールド")))
        << "a gold line that nothing paid";
    // The account had no time before this one.
    EXPECT_NE(node.GetText("text"), "Previous best") << "a best that nobody played";
  }
  const std::vector<Json> entries = EventEntriesOf(event, alpha);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].GetLong("score"), 0);
  // Back on the event page, which says that the event has ended, the player is told why.
  alpha.client->Do(Format("wait 0.3\ntap {0}/btnOk", result));
  // The lobby that it comes home to asks the backend, which goes by the wall's clock.
  bool isTold = false;
  for (Testing::WaitBound bound = Bound(50); !isTold && !bound.IsSpent();) {
    alpha.client->Do(Format("wait {0}", Turn));
    isTold = Status(alpha) == "Lobby" &&
             State(alpha)["popups"].Dump().find("PopupAlert") != std::string::npos;
  }
  EXPECT_TRUE(isTold) << "not told why the run did not count";
  CloseArrivals(alpha);
  alpha.client->Do("tap tabHome/btnTab\nwait 1");
  EXPECT_EQ(Shown(alpha), Held(alpha));
}

// The master plays and the other does not, until the other's goal falls: the master's win waits
// for the other's word, which comes at the same moment, and each result shows what its claim paid.
TEST_F(ResultFigures, AGoalThatFallsShowsBothWhatTheBackendPaid) {
  const std::map<const Player*, Holdings> before = {{&alpha, Held(alpha)}, {&beta, Held(beta)}};
  const Standings began = StandingsOfBoth();
  StartQuickMatch("btnStartPvPMode");
  Player& winner = IsMaster(alpha) ? alpha : beta;
  winner.client->Do("autoplay on");
  ASSERT_TRUE(
      PlayUntil([&] { return Status(alpha) == "InGameEnd" && Status(beta) == "InGameEnd"; }, 2000));
  for (const Player* player : {&alpha, &beta}) {
    const Reward reward = ShownReward(*player);
    ExpectTheResultsPanelsAsTheMatchBegan(*player, began);
    EXPECT_EQ(reward, Paid(*player, before.at(player), player == &winner)) << player->name;
  }
  EXPECT_GT(Held(winner).trophies, before.at(&winner).trophies);
  for (const Player* player : {&alpha, &beta}) {
    ReturnHome(*player);
    EXPECT_EQ(Shown(*player), Held(*player)) << player->name;
  }
}

// The loser's game dies in the middle of the match. Its win is borne out only once the winner, the
// master, has gone from the room, which it does as its result opens; so the winner's claim is
// answered as the account stood, and the result waits for the record of the match and then shows
// what the win brought, where it once showed "+0" for a win that the backend paid. Back home, the
// lobby shows what the backend paid; so does the loser's lobby when its game starts again.
TEST_F(ResultFigures, AWinOverAPlayerWhoseGameDiedShowsThePayOnceItsClaimIsSettled) {
  // Of a class whose defeat costs trophies, so that the loser's alert has a figure to get wrong.
  RaiseToTheSecondClass(beta);
  StartQuickMatch("btnStartPvPMode");
  Play(3);
  const Holdings was = Held(alpha), betaWas = Held(beta);
  const Json versusWas = AccountOf(alpha).Statistics()["pvp"];
  beta.client->Kill();
  // Alpha plays on alone, as the master, and beats Beta's board. The backend's clock goes with
  // Alpha's game, so that the win comes no sooner than it allows: else it was refused as too soon
  // on a quick machine, and the claim never waited.
  alpha.client->Do("autoplay on");
  for (int turn = 0; Status(alpha) == "InGamePlaying"; ++turn) {
    ASSERT_LT(turn, 4000) << "The match does not end";
    alpha.client->Do(Format("wait {0}", Turn));
    MoveTheBackendsClock(Turn);
  }
  const Reward reward = ShownReward(alpha);
  std::map<std::string, std::string> standing = Texts(alpha, "PopupDefenceEnd/userItem/");
  const Holdings paid = Held(alpha);
  EXPECT_GT(paid.trophies, was.trophies) << "The win is not paid while its result is up";
  EXPECT_EQ(reward,
            (Reward{Signed(paid.trophies - was.trophies), Signed(paid.gold - was.gold), true}));
  EXPECT_EQ(std::pair(standing["txtTrophy"], standing["txtWinningRate"]),
            std::pair(ToText(was.trophies), WinningRate(versusWas)))
      << "Alpha's result";
  ReturnHome(alpha);
  // The win is paid as the room service sees Alpha go from the room, which may come after Alpha's
  // lobby first asked for the account; the lobby asks again until its record holds the match. The
  // room service goes by the wall's clock, which a game at home outruns: so the looks go on until
  // the win is paid and shown, or a while of the wall's clock has passed, and not only while the
  // lobby and the backend differ, as they do not while neither holds the win yet.
  for (Testing::WaitBound bound(8, std::chrono::seconds(30)); !bound.IsSpent();) {
    const Holdings shown = Shown(alpha), held = Held(alpha);
    if (held.trophies > was.trophies && shown == held) break;
  }
  EXPECT_EQ(Shown(alpha), Held(alpha));
  EXPECT_GT(Held(alpha).trophies, was.trophies) << "The win is never paid";

  // Beta's game starts again after the match and finds its room gone: its alert tells the defeat
  // with the trophies that the store took, and its lobby, too, shows the account as the backend
  // holds it.
  beta.client->Restart();
  std::string told;
  // Its way back to the room is the room service's to answer, on the wall's clock.
  for (Testing::WaitBound bound = Bound(100);
       Status(beta) != "Lobby" || State(beta)["popups"].Count() > 0;) {
    ASSERT_FALSE(bound.IsSpent()) << "Beta never gets home";
    for (const auto& [name, text] : Texts(beta, "PopupAlert/")) {
      if (text.find("already ended") != std::string::npos) told = text;
    }
    PressOk(beta);
    Press(beta, "PopupServiceShutDown", "btnOk");
    beta.client->Do(Format("wait {0}", Turn));
  }
  const int64_t taken = Held(beta).trophies - betaWas.trophies;
  EXPECT_LT(taken, 0) << "The defeat costs nothing";
  EXPECT_EQ(told, Format("The match has already ended.\nDefeat  {0}", taken));
  EXPECT_EQ(Shown(beta), Held(beta));
}

/// How the network fails a claim once, if it does: before the claim reaches the backend, or after,
/// losing its answer.
struct FailedClaim {
  const char* name;
  const char* fault;
};

class ResultFiguresOfACoOpMatch : public ResultFigures,
                                  public testing::WithParamInterface<FailedClaim> {};

// Neither player moves, and the waves overrun their goal: each result shows the keys that its claim
// paid, and each lobby the keys and tickets that the backend holds. So it does when the network
// loses the answer to Alpha's claim, which the backend paid, and Alpha tries it again.
TEST_P(ResultFiguresOfACoOpMatch, ShowsTheKeysThatItsClaimPaid) {
  const std::map<const Player*, Holdings> before = {{&alpha, Held(alpha)}, {&beta, Held(beta)}};
  const Standings began = StandingsOfBoth();
  StartQuickMatch("btnStartCoOpMode");
  if (*GetParam().fault) alpha.client->Do(Format("net {0} 1", GetParam().fault));
  ASSERT_TRUE(
      PlayUntil([&] { return Status(alpha) == "InGameEnd" && Status(beta) == "InGameEnd"; }, 2000));
  for (const Player* player : {&alpha, &beta}) {
    for (int turn = 0; State(*player)["popups"].Dump().find("PopupDefenceEnd") == std::string::npos;
         ++turn) {
      ASSERT_LT(turn, 400) << player->name << " is shown no result";
      PressOk(*player);
      player->client->Do(Format("wait {0}", Turn));
    }
    player->client->Do("until PopupDefenceEnd/btnOk 60\nwait 1");
    ExpectTheResultsPanelsAsTheMatchBegan(*player, began);
    const Holdings paid = Held(*player);
    EXPECT_GT(paid.keys, before.at(player).keys) << player->name;
    EXPECT_EQ(Texts(*player, "PopupDefenceEnd")["txtCoOpKeys"],
              Format("Co-op Key x{0}", paid.keys - before.at(player).keys))
        << player->name;
  }
  for (const Player* player : {&alpha, &beta}) {
    ReturnHome(*player);
    EXPECT_EQ(Shown(*player), Held(*player)) << player->name;
  }
}

INSTANTIATE_TEST_SUITE_P(, ResultFiguresOfACoOpMatch,
                         testing::Values(FailedClaim{"Answered", ""},
                                         FailedClaim{"AnswerLost", "lose"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Between friends a give-up moves no trophies and pays no gold, and the result shows no reward:
// both lobbies show the account as the backend holds it.
TEST_F(ResultFigures, AGiveUpBetweenFriendsShowsTheAccountAsTheBackendHoldsIt) {
  ASSERT_NO_FATAL_FAILURE(StartFriendsMatch());
  Play(3);
  GiveUp(beta);
  for (const Player* player : {&alpha, &beta}) {
    for (int turn = 0; Status(*player) != "Lobby"; ++turn) {
      ASSERT_LT(turn, 400) << player->name << " never gets home";
      PressOk(*player);
      // The result of a match between friends closes at a touch once the lobby is ready.
      Press(*player, "PopupDefenceEnd", "btnScreenTouch");
      player->client->Do(Format("wait {0}", Turn));
    }
    EXPECT_EQ(Shown(*player), Held(*player)) << player->name;
  }
}

// Beta's game stands still in a friends' match, and Alpha gives it up once Beta's link has been
// silent for longer than a live one is: the backend holds the give-up, and answers Alpha's claim
// before it settles the match. Beta's game never comes back, its link breaks for good, and so Beta
// is the one who left first: the backend records Alpha's win, and Alpha's result, which opened on
// the defeat that its screen saw, turns its title to it once the record comes, as a quick match's
// reward view does. A friends' result has no such view, and kept the defeat.
/// A room with nobody in it waits for a player whose link broke for 3 s, not 300.
class ResultFiguresOfARoomKeptShort : public ResultFigures {
 protected:
  ResultFiguresOfARoomKeptShort() : ResultFigures({"--room-wait", ToText(KeepSeconds)}) {}

  static constexpr int KeepSeconds = 3;
};

TEST_F(ResultFiguresOfARoomKeptShort,
       AGiveUpBetweenFriendsThatTheOthersBrokenLinkMadeAWinTurnsItsTitle) {
  ASSERT_NO_FATAL_FAILURE(StartFriendsMatch());
  Play(3);
  PlayAloneWhileBetaStandsStill(2.5);
  alpha.client->Do("tap btnSurrender\nuntil PopupAlert\nwait 0.5\ntap PopupAlert/btnOk\nwait 0.5");
  ASSERT_EQ(Status(alpha), "InGameEnd") << "The give-up did not take";
  alpha.client->Do("until PopupDefenceEnd/btnScreenTouch 60\nwait 0.2");
  EXPECT_EQ(OwnTitle(alpha), "DEFEAT")
      << "The backend settled the give-up before Beta's link broke";
  beta.client->Kill();
  // The room service lets Beta's link go at its time-out and closes the room once it has waited
  // out its keep time, both on the real clock, and the result then asks for the record on the
  // game's: the wait is a minute of the game's clock, and the time-out, the keep time and half a
  // minute more of the wall's, at the least.
  for (Testing::WaitBound bound(240, std::chrono::milliseconds(RoomLinkTimeoutMs) +
                                         std::chrono::seconds(KeepSeconds + 30));
       OwnTitle(alpha) != "VICTORY" && !bound.IsSpent();) {
    alpha.client->Do(Format("wait {0}", Turn));
  }
  EXPECT_EQ(OwnTitle(alpha), "VICTORY") << "The title never tells the backend's result";
  const Json histories = AccountOf(alpha).Match()["histories"];
  ASSERT_EQ(histories.Count(), 1u);
  EXPECT_EQ(histories[0].GetText("match_result"), "win");
}

// The network fails the winner's claim, which so pays nothing: its result shows nothing won, and
// the match stays for the backend to settle at the next start.
TEST_F(ResultFigures, AWinWhoseClaimFailsShowsNothingWon) {
  StartQuickMatch("btnStartPvPMode");
  Play(3);
  const Holdings was = Held(alpha);
  const Standings began = StandingsOfBoth();
  alpha.client->Do("net 500 1");
  GiveUp(beta);
  const Reward reward = ShownReward(alpha);
  ExpectTheResultsPanelsAsTheMatchBegan(alpha, began);
  EXPECT_EQ(Held(alpha), was);
  EXPECT_EQ(reward, (Reward{"+0", "+0", true}));
  ReturnHome(alpha);
  EXPECT_EQ(Shown(alpha), Held(alpha));
}

class ResultFiguresOfAClaimTriedAgain : public ResultFigures,
                                        public testing::WithParamInterface<FailedClaim> {};

// The network fails the winner's claim once, and the winner tries it again from the alert. Either
// the second try is paid, or the first was and the backend answers the second as it answered the
// first: either way the result and the lobby show the pay.
TEST_P(ResultFiguresOfAClaimTriedAgain, ShowsWhatTheBackendPaid) {
  StartQuickMatch("btnStartPvPMode");
  Play(3);
  MoveTheBackendsClock(PastTheSoonestEndSeconds);
  const Holdings was = Held(alpha);
  const Standings began = StandingsOfBoth();
  alpha.client->Do(Format("net {0} 1", GetParam().fault));
  GiveUp(beta);
  for (int turn = 0; Texts(alpha, "PopupAlert")["txtOk"] != "Retry"; ++turn) {
    ASSERT_LT(turn, 80) << "The failed claim offers no second try";
    alpha.client->Do(Format("wait {0}", Turn));
  }
  const Reward reward = ShownReward(alpha);
  ExpectTheResultsPanelsAsTheMatchBegan(alpha, began);
  const Holdings paid = Held(alpha);
  EXPECT_GT(paid.trophies, was.trophies);
  EXPECT_EQ(reward,
            (Reward{Signed(paid.trophies - was.trophies), Signed(paid.gold - was.gold), true}));
  ReturnHome(alpha);
  EXPECT_EQ(Shown(alpha), Held(alpha));
}

INSTANTIATE_TEST_SUITE_P(, ResultFiguresOfAClaimTriedAgain,
                         testing::Values(FailedClaim{"Unsent", "down"},
                                         FailedClaim{"AnswerLost", "lose"}),
                         [](const auto& info) { return std::string(info.param.name); });

/// How long the other's game stands still, on the real clock, by which its link times out or not.
struct StandStill {
  const char* name;
  double seconds;
};

class ResultFiguresOfAGiveUpWhileTheOtherStandsStill
    : public ResultFigures,
      public testing::WithParamInterface<StandStill> {};

// Beta's game stands still, and Alpha gives the match up once Beta's link has been silent for
// longer than a live one is: the backend holds Alpha's defeat until Beta is heard again, or comes
// back to the room once its link has timed out, and answers Alpha's claim before it has settled
// the match. Alpha's result waits for the figures and shows what the backend took, where it once
// showed "+0" while the backend took 5 trophies; Beta, told of the give-up once its game goes on,
// is shown its win as paid.
TEST_P(ResultFiguresOfAGiveUpWhileTheOtherStandsStill, ShowsWhatTheBackendTookOnceSettled) {
  for (Player* player : {&alpha, &beta}) RaiseToTheSecondClass(*player);
  const std::map<const Player*, Holdings> before = {{&alpha, Held(alpha)}, {&beta, Held(beta)}};
  const Standings began = StandingsOfBoth();
  StartQuickMatch("btnStartPvPMode");
  Play(3);
  MoveTheBackendsClock(PastTheSoonestEndSeconds);
  PlayAloneWhileBetaStandsStill(2.5);
  alpha.client->Do("tap btnSurrender\nuntil PopupAlert\nwait 0.5\ntap PopupAlert/btnOk\nwait 0.5");
  EXPECT_EQ(Status(alpha), "InGameEnd") << "The give-up did not take";
  // Beta is away for longer than Alpha's result waits before it shows its reward by itself: Alpha
  // brings it forward meanwhile, and it shows no figure while the backend holds the defeat.
  const bool isBackByARejoin = GetParam().seconds > RoomLinkTimeoutMs / 1000.0;
  std::optional<bool> isAlphasVictory;
  if (isBackByARejoin) {
    isAlphasVictory = OpenReward(alpha);
    std::map<std::string, std::string> waiting = Texts(alpha, "PopupDefenceEnd");
    EXPECT_EQ(std::pair(waiting["txtTrophyTotal"], waiting["txtTrophyDefault"]),
              std::pair(std::string(), std::string()));
  }
  PlayAloneWhileBetaStandsStill(GetParam().seconds);
  beta.client->Thaw();
  // By a link that the room service kept, or by a rejoin once it let it go on the wall's clock.
  for (Testing::WaitBound bound = Bound(60); Status(beta) != "InGameEnd";) {
    ASSERT_FALSE(bound.IsSpent()) << "Beta is never told";
    Play(Turn);
    PressOk(beta);
  }
  for (const Player* player : {&alpha, &beta}) {
    const Reward reward = player == &alpha && isAlphasVictory ? ReadReward(alpha, *isAlphasVictory)
                                                              : ShownReward(*player);
    ExpectTheResultsPanelsAsTheMatchBegan(*player, began);
    EXPECT_EQ(reward, Paid(*player, before.at(player), player == &beta)) << player->name;
  }
  EXPECT_LT(Held(alpha).trophies, before.at(&alpha).trophies) << "The defeat cost nothing";
  for (const Player* player : {&alpha, &beta}) {
    ReturnHome(*player);
    EXPECT_EQ(Shown(*player), Held(*player)) << player->name;
  }
}

// Heard again well within its link's time-out, or back by a rejoin once it has timed out.
INSTANTIATE_TEST_SUITE_P(, ResultFiguresOfAGiveUpWhileTheOtherStandsStill,
                         testing::Values(StandStill{"HeardAgain", 3},
                                         StandStill{"BackByARejoin",
                                                    RoomLinkTimeoutMs / 1000.0 + 3}),
                         [](const auto& info) { return std::string(info.param.name); });

/// Of the wins sooner than any versus can end, the backend pays one a day here.
class ResultFiguresOfOneEarlyWinADay : public ResultFigures {
 protected:
  ResultFiguresOfOneEarlyWinADay() : ResultFigures({"--early-wins-a-day", "1"}) {}
};

TEST_F(ResultFiguresOfOneEarlyWinADay,
       EachGiveUpOfAVersusMatchShowsWhatTheBackendPaidOnTheResultAndInTheLobby) {
  // A give-up at once pays the winner as the day's first such win, and past it nothing, which its
  // result shows too: no gold won either.
  for (const char* trace : {"Beta gives up at once", "Beta gives up at once again"}) {
    SCOPED_TRACE(trace);
    ExpectAGiveUpShownAsPaid(beta, false);
  }
  // The second win of each in a row is a streak, whose bonus the result shows too.
  for (Player* giver : {&beta, &beta, &alpha, &alpha}) {
    SCOPED_TRACE(giver->name + " gives up");
    ExpectAGiveUpShownAsPaid(*giver);
  }
  for (const Player* player : {&alpha, &beta}) ExpectTheProfileAsHeld(*player);
}

}  // namespace
}  // namespace Lumaris
