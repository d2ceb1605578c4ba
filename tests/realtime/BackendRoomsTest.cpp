// The room service of orbitile-backend run as its own process, against bare links that do exactly
// what a hostile client would: what the rooms let in and keep decides who may come back.
#include <gmock/gmock.h>
#include <httplib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <list>
#include <optional>
#include <random>
#include <thread>

#include "backend/GameServer.h"
#include "backend/rules/Matches.h"
#include "base/Enum.h"
#include "base/Json.h"
#include "base/Text.h"
#include "protocol/Endpoint.h"
#include "protocol/GameTypes.h"
#include "protocol/MatchRules.h"
#include "realtime/BarePeer.h"
#include "support/BackendProcess.h"
#include "support/TemporaryFolder.h"

namespace Lumaris {
namespace {

using namespace RoomMessage;
using Testing::BarePeer;
using Testing::MatchRoom;
using Testing::SnapshotOf;

const RoomLobby Versus{"Pvp", ELobbyKind::Filtered};
const RoomLobby CoOp{"CoOp", ELobbyKind::Default};

/// The match's own give-up word, in whoever's name.
bool IsGiveUpWord(const RoomEvent& event) {
  return event.Code == MatchRules::MatchEventCode && !event.Payload.empty() &&
         event.Payload[0] == WireValue(static_cast<uint8_t>(MatchRules::SurrenderEventKind));
}

class BackendRooms : public testing::Test {
 protected:
  struct Player {
    std::string PlatformId, Id, Token, From;
    std::unique_ptr<BarePeer> Link;
    /// Set, the link speaks as the game that leads the match: it announces itself from then on,
    /// every half second, as an honest master does until it leaves the room, given up or not.
    std::optional<std::chrono::steady_clock::time_point> AnnouncesAt;
  };

  /// From `from`, where given: an address of this machine's loopback network.
  Json Post(const std::string& path, const Json& body, const std::string& from = {}) {
    httplib::Client http(backend->Url);
    if (!from.empty()) http.set_interface(from);
    const httplib::Result answer = http.Post(path, body.Dump(), "application/json");
    return answer && !answer->body.empty() ? Json::Parse(answer->body) : Json();
  }
  Json Ask(const Player& player, const std::string& path, Json body = Json::Object(),
           const std::string& from = {}) {
    return Post(path, body.Set("token", player.Token), from);
  }

  /// A guest account as a sign-in on its own device shows it.
  Json SignIn(const std::string& name, const std::string& from = {}) {
    return Post("/user/init/v2",
                Json::Object({{"platform_name", "guest"},
                              {"platform_id", name},
                              {"os", "a"},
                              {"device_id", name},
                              {"game_version", "1.0.0"}}),
                from)["user_init"];
  }

  /// A guest account, and a link from `from` that it has been let in on, signed in over HTTP
  /// from `httpFrom` where given.
  Player& Enter(const std::string& name, const std::string& from,
                const std::string& httpFrom = {}) {
    const Json user = SignIn(name, httpFrom);
    Player& player =
        players.emplace_back(name, user.GetText("user_id"), user.GetText("token"), from, nullptr);
    Connect(player);
    return player;
  }

  void Connect(Player& player) {
    const std::string address = backend->RoomsAddress;
    const auto port = static_cast<uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
    player.Link = std::make_unique<BarePeer>(port, player.From);
    Settle([&] { return player.Link->IsConnected; });
    player.Link->Say(Hello{"1", player.Id, player.Token, player.PlatformId, {}});
    Settle([&] { return player.Link->IsWelcome; });
    ASSERT_TRUE(player.Link->IsWelcome);
  }

  /// Serves every link, each of which speaks as a client does, until `done`, for `most` of the
  /// real clock at the most: the backend runs on that clock, whatever a round here takes. Counted
  /// in 400 rounds, the wait ran out 3.2 to 3.3 s after it began, on a machine where that was
  /// about the time a walk-out takes to be settled once the returner has outstayed it.
  void Settle(const std::function<bool()>& done,
              std::chrono::milliseconds most = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + most;
    for (uint32_t round = 0; !done() && std::chrono::steady_clock::now() < end; ++round) {
      for (Player& player : players) {
        if (!player.Link || player.Link->IsLost) continue;
        if (player.Link->IsConnected && round % 10 == 0) player.Link->Say(Echo{round});
        if (player.AnnouncesAt && std::chrono::steady_clock::now() >= *player.AnnouncesAt) {
          player.Link->Say(
              RaiseEvent{MatchRules::MasterStatusEventCode, {uint8_t{1}}, EReceivers::Others});
          *player.AnnouncesAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        }
        player.Link->Serve();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  /// Until the player hears an entry into a room, or its refusal.
  void SettleEntry(Player& player) {
    Settle([&] { return player.Link->HasHeard<Joined>() || player.Link->HasHeard<EntryFailed>(); });
  }

  /// `gone`'s link breaks, and the service has told `stays` that it left.
  void BreakLink(Player& gone, Player& stays) {
    gone.Link->Drop();
    Settle([&] { return stays.Link->HasHeard<PlayerLeft>(); });
  }

  /// Says the message, and waits until the service has dealt with it: its echo, sent after it,
  /// has come back.
  void SayAndSettle(Player& player, const ToService& message) {
    player.Link->Say(message);
    SettleEcho(player);
  }

  /// The player says an echo, and every link is served until its answer is back: the service has
  /// dealt with all that the player said before, and has ended a turn since the echo was said. A
  /// link that the service has let go hears no answer, and is served no more: the wait ends there.
  /// Kept to its bound, it made a stayer let go as the other's break was noticed seem to hear of
  /// that break 10 s late.
  void SettleEcho(Player& player) {
    const uint32_t serial = ++lastSerial;
    player.Link->Say(Echo{serial});
    Settle([&] { return HasHeardEcho(player, serial) || player.Link->IsLost; });
  }

  /// Asks over HTTP, which the backend may hold for seconds, while every link is served, as a
  /// game's room link goes on while its request waits.
  void AskWhileServed(const std::function<void()>& ask) {
    std::atomic<bool> isAnswered = false;
    std::thread asker([&] {
      ask();
      isAnswered = true;
    });
    Settle([&] { return isAnswered.load(); }, std::chrono::seconds(30));
    asker.join();
  }

  static bool HasHeardEcho(const Player& player, uint32_t serial) {
    return player.Link->HasHeard<Echo>([&](const Echo& echo) { return echo.Serial == serial; });
  }

  /// Whether the player, signed in again on a link of its own, is let back into the match's room
  /// while its first link is still there. The second link goes either way.
  bool IsLetInOnASecondLink(const Player& player, const std::string& match) {
    Player& again = players.emplace_back(player.PlatformId, player.Id, player.Token, "127.0.0.6");
    Connect(again);
    again.Link->Say(JoinRoom{match, true});
    SettleEntry(again);
    const bool isLetIn = again.Link->HasHeard<Joined>();
    again.Link->Drop();
    return isLetIn;
  }

  /// A co-op claim that the backend takes, paid or waiting: its answer.
  Json ClaimCoOp(const Player& player, const std::string& match, int waves) {
    const Json answer =
        Ask(player, "/match/claim/coop",
            Json::Object({{"match_id", match}, {"max_wave", waves}, {"boss_killed", 0}}));
    EXPECT_FALSE(answer.Has("error")) << answer.Dump();
    return answer;
  }

  /// A versus claim that the backend takes, paid or waiting.
  void ClaimVersus(const Player& player, const std::string& match, const std::string& result) {
    const Json answer =
        Ask(player, "/match/claim/pvp",
            Json::Object({{"match_id", match}, {"match_result", result}, {"boss_killed", 0}}));
    EXPECT_FALSE(answer.Has("error")) << answer.Dump();
  }

  /// The one who stays is told of the other's give-up, in the other's name, and its win is paid.
  void HearsTheGiveUpAndWins(const Player& player, const std::string& match) {
    Settle([&] { return player.Link->HasHeard<RoomEvent>(IsGiveUpWord); });
    EXPECT_TRUE(player.Link->HasHeard<RoomEvent>(IsGiveUpWord))
        << player.PlatformId << " is not told of the other's give-up";
    ClaimVersus(player, match, "win");
    EXPECT_EQ(ResultOf(player, match), "win");
  }

  int CoOpTickets(const Player& player) {
    return Ask(player, "/attr/coop_ticket")["coop_ticket"].GetInt("count");
  }

  void MoveClock(int seconds) { Post("/test/clock", Json::Object({{"seconds", seconds}})); }

  std::string ResultOf(const Player& player, const std::string& match) {
    const Json answer = Ask(player, "/match/histories");
    const Json histories = answer["match"]["histories"];
    for (const Json& history : histories.Items()) {
      if (history.GetText("match_id") == match) return history.GetText("match_result");
    }
    return "";
  }

  /// The returner comes back into the match's room and plays on, and wins: the walk-out, who
  /// left it while the returner's link was down, gave up.
  void ExpectBackToWin(Player& returner, const Player& walkOut, const std::string& match) {
    Connect(returner);
    returner.Link->Say(JoinRoom{match, true});
    SettleEntry(returner);
    EXPECT_TRUE(returner.Link->HasHeard<Joined>());
    MoveClock(5);
    Settle([&] { return !ResultOf(walkOut, match).empty(); });
    EXPECT_EQ(ResultOf(walkOut, match), "lose");
    Ask(returner, "/match/claim/pvp",
        Json::Object({{"match_id", match}, {"match_result", "win"}, {"boss_killed", 0}}));
    EXPECT_EQ(ResultOf(returner, match), "win");
  }

  /// Ann makes a match and its room, and Bob comes in; nobody has played yet.
  /// Ann and Bob, each holding the day's co-op tickets, seated in a co-op match of Ann's room.
  struct SeatedCoOp {
    Player& Ann;
    Player& Bob;
    int FullTickets;
    std::string Match;
  };
  SeatedCoOp SeatACoOp() {
    Player& ann = Enter("ann", "127.0.0.2");
    Player& bob = Enter("bob", "127.0.0.3");
    const int full = CoOpTickets(ann);
    EXPECT_EQ(CoOpTickets(bob), full);
    return {ann, bob, full, Seat(ann, bob, true)};
  }

  std::string Seat(Player& ann, Player& bob, bool isCoop = false) {
    const std::string match =
        Ask(ann, "/match/create/v2", Json::Object({{"match_type", isCoop ? "coop" : "pvp"}}))
            .GetText("match_id");
    ann.Link->Say(CreateRoom{match, MatchRoom(isCoop), isCoop ? CoOp : Versus});
    SettleEntry(ann);
    ComeIn(bob, ann, match, isCoop ? CoOp : Versus);
    SettleEntry(bob);
    EXPECT_TRUE(bob.Link->HasHeard<Joined>());
    return match;
  }

  /// `guest` comes into the waiting room of `host`'s match in `lobby`: a quick versus room only as
  /// a search seats it, any other by its name. A search seats only those near each other in
  /// trophies, which matches played one after another move apart: the guest's account is brought
  /// to the host's first, as the search that found the room would have found it.
  void ComeIn(Player& guest, const Player& host, const std::string& match, const RoomLobby& lobby) {
    if (lobby != Versus) return guest.Link->Say(JoinRoom{match, false});
    const int64_t trophy = Ask(host, "/attr/currency")["currency"].GetLong("trophy");
    Ask(guest, "/test/attr/currency/update", Json::Object({{"trophy", trophy}}));
    guest.Link->Say(JoinRandomRoom{Versus, ""});
  }

  /// Ann makes the room of a match that waits again, and Bob comes in.
  void SeatAgain(Player& ann, Player& bob, const std::string& match, const RoomLobby& lobby) {
    ann.Link->Heard.clear();
    bob.Link->Heard.clear();
    ann.Link->Say(CreateRoom{match, MatchRoom(lobby.Name == CoOp.Name), lobby});
    SettleEntry(ann);
    ASSERT_TRUE(ann.Link->HasHeard<Joined>());
    ComeIn(bob, ann, match, lobby);
    SettleEntry(bob);
    ASSERT_TRUE(bob.Link->HasHeard<Joined>());
  }

  /// Ann makes a versus match and its room, Bob comes in, and they play long enough for any
  /// result.
  std::string Begin(Player& ann, Player& bob, int secondsPlayed = 60, bool isCoop = false) {
    const std::string match = Seat(ann, bob, isCoop);
    // Bob has loaded, and the master reports the first wave, so both have played.
    bob.Link->Say(RaiseEvent{101, {uint8_t{2}, true}, EReceivers::Others});
    ann.Link->Say(RaiseEvent{102, {1006, 1}, EReceivers::Others, true});
    Settle([&] { return bob.Link->HasHeard<RoomEvent>(); });
    MoveClock(secondsPlayed);
    return match;
  }

  /// Ann and Bob in a versus of Ann's room that they have played, and which of them is which.
  struct Roles {
    Player& Picked;
    Player& Other;
    std::string Match;
  };
  Roles BeginAndPick(bool isAnnPicked) {
    Player& ann = Enter("ann", "127.0.0.2");
    Player& bob = Enter("bob", "127.0.0.3");
    const std::string match = Begin(ann, bob);
    return {isAnnPicked ? ann : bob, isAnnPicked ? bob : ann, match};
  }

  /// A co-op of Ann's that she has reported wave 2 of while Bob played.
  std::string BeginCoOpAtWaveTwo(Player& ann, Player& bob) {
    const std::string match = Begin(ann, bob, 60, true);
    bob.Link->Say(RaiseEvent{101, {uint8_t{40}}, EReceivers::Others});
    SayAndSettle(ann, RaiseEvent{102, {1006, 2}, EReceivers::Others, true});
    return match;
  }

  Testing::TemporaryFolder folder;
  std::optional<BackendProcess> backend{std::in_place, folder.Path(), true};
  std::list<Player> players;
  /// Above those of `Settle`'s echoes.
  uint32_t lastSerial = 1'000'000;
};

TEST_F(BackendRooms, AWalkOutWhileTheOthersLinkIsDownLeavesTheOtherItsWayBack) {
  Player& ann = Enter("ann", "127.0.0.2");
  Player& bob = Enter("bob", "127.0.0.3");
  const std::string match = Begin(ann, bob);

  // Bob's link breaks; Ann claims a win and walks out of the match, now that nobody would see.
  BreakLink(bob, ann);
  Ask(ann, "/match/claim/pvp",
      Json::Object({{"match_id", match}, {"match_result", "win"}, {"boss_killed", 0}}));
  MoveClock(5);
  ann.Link->Say(RoomMessage::LeaveRoom{});
  Settle([&] { return ann.Link->HasHeard<RoomMessage::LeaveRoom>(); });
  EXPECT_EQ(ResultOf(ann, match), "");

  // The room waits for Bob, who comes back within its keep time and plays on.
  ExpectBackToWin(bob, ann, match);
}

TEST_F(BackendRooms, AWalkOutCannotEndTheOthersWayBackByLeavingMoreRoomsBehind) {
  Player& ann = Enter("ann", "127.0.0.2");
  Player& bob = Enter("bob", "127.0.0.3");
  Player& eve = Enter("eve", "127.0.0.2");
  const std::string match = Begin(ann, bob);

  // Bob's link breaks; Ann walks out, and with Eve leaves three more matches behind, more than
  // an account's rooms that the service keeps waiting. Before, that ended the oldest room that
  // held Ann, Bob's: his return was turned away, and Ann was paid a win.
  BreakLink(bob, ann);
  MoveClock(5);
  SayAndSettle(ann, LeaveRoom{});
  for (int index = 0; index < 3; ++index) {
    const std::string other =
        Ask(ann, "/match/create/v2", Json::Object({{"match_type", "pvp"}})).GetText("match_id");
    ann.Link->Heard.clear();
    eve.Link->Heard.clear();
    ann.Link->Say(CreateRoom{other, MatchRoom(false), Versus});
    SettleEntry(ann);
    ComeIn(eve, ann, other, Versus);
    SettleEntry(eve);
    ASSERT_TRUE(eve.Link->HasHeard<Joined>());
    ann.Link->Drop();
    eve.Link->Drop();
    Settle([&] { return ann.Link->IsLost && eve.Link->IsLost; });
    Connect(ann);
    Connect(eve);
  }
  ExpectBackToWin(bob, ann, match);
}

TEST_F(BackendRooms, AGuestWhoUndoesTheMatchAndStaysToPlayItUndoesNothing) {
  // Bob comes into Ann's room, asks to undo the match before its play, as one that gave up on it,
  // and stays to play it out; he loses. Before, the match went back to waiting at his word, so
  // that the whole match counted for nothing and Ann's win was refused (10203).
  Player& ann = Enter("ann", "127.0.0.2");
  Player& bob = Enter("bob", "127.0.0.3");
  const std::string match = Seat(ann, bob);
  ASSERT_FALSE(HasFailure());
  EXPECT_FALSE(Ask(bob, "/match/cancel", Json::Object({{"match_id", match}})).Has("error"));
  SayAndSettle(ann, RaiseEvent{101, {uint8_t{1}}, EReceivers::Others});
  SayAndSettle(bob, RaiseEvent{101, {uint8_t{2}, true}, EReceivers::Others});
  SayAndSettle(bob, RaiseEvent{101, {uint8_t{MatchRules::FirstPlayEventKind}}, EReceivers::Others});
  MoveClock(60);
  SayAndSettle(ann, SetProperties{{{MatchRules::HigherActorHeartsKey, int32_t{0}}}});
  const auto claim = [&](const Player& player, const char* result) {
    return Ask(player, "/match/claim/pvp",
               Json::Object({{"match_id", match}, {"match_result", result}, {"boss_killed", 0}}));
  };
  EXPECT_FALSE(claim(bob, "lose").Has("error"));
  SayAndSettle(bob, LeaveRoom{});
  const Json won = claim(ann, "win");
  EXPECT_FALSE(won.Has("error")) << won.Dump();
  EXPECT_EQ(ResultOf(ann, match), "win");
  EXPECT_EQ(ResultOf(bob, match), "lose");
}

TEST_F(BackendRooms, AWinOverOneWhoEndedTheMatchBeforeAnyCouldEndPaysOnlyTheDaysFirstFew) {
  // Bob ends the match, each way a player can, and Ann claims her win: two accounts of one mind
  // traded such wins some 15,700 an hour, below every allowance of the room service, while an
  // honest player meets a give-up in the first seconds now and then. So such a win pays as the
  // day's first few of Ann's do, and then nothing till the next day; one played as long as a
  // versus takes to end pays whatever came before, and takes none of the few. Before, each paid
  // her 30 trophies and 40 gold and more; then for a while none paid.
  enum class EWay { Lose, Surrender, WalkOut, NewMatch, Unregister };
  constexpr EWay Ways[] = {EWay::Lose, EWay::Surrender, EWay::WalkOut, EWay::NewMatch,
                           EWay::Unregister};
  constexpr int Few = Backend::Context::DefaultEarlyWinsPaidADay;
  Player& ann = Enter("ann", "127.0.0.2");
  int ends = 0;
  const auto winOver = [&](EWay way, int played) {
    SCOPED_TRACE(
        Format("way {0}, {1} s played, the day's {2}th", static_cast<int>(way), played, ends + 1));
    // A new account for each that goes.
    Player& bob =
        Enter(way == EWay::Unregister ? Format("bob-gone-{0}", ends) : "bob", "127.0.0.3");
    ++ends;
    ann.Link->Heard.clear();
    const std::string match = Begin(ann, bob, played);
    const Json before = Ask(ann, "/attr/currency")["currency"];
    if (way == EWay::Lose) {
      Ask(bob, "/match/claim/pvp",
          Json::Object({{"match_id", match}, {"match_result", "lose"}, {"boss_killed", 0}}));
    } else if (way == EWay::Surrender) {
      bob.Link->Say(RaiseEvent{MatchRules::MatchEventCode,
                               {uint8_t{MatchRules::SurrenderEventKind}},
                               EReceivers::Others});
      SayAndSettle(bob, RaiseEvent{102, {1004, bob.Id}, EReceivers::Others, true});
    } else if (way == EWay::WalkOut) {
      bob.Link->Say(LeaveRoom{});
      Settle([&] { return ann.Link->HasHeard<PlayerLeft>(); });
      // Heard past the window in which both may have gone at once.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      Settle([&] { return std::chrono::steady_clock::now() >= until; });
    } else if (way == EWay::NewMatch) {
      const std::string next =
          Ask(bob, "/match/create/v2", Json::Object({{"match_type", "pvp"}})).GetText("match_id");
      Ask(bob, "/match/ai", Json::Object({{"match_id", next}, {"match_type", "pvp"}}));
    } else {
      Ask(bob, "/user/unregister",
          Json::Object({{"platform_name", "guest"}, {"platform_id", bob.PlatformId}}));
    }
    if (way == EWay::WalkOut) {
      // A win claimed sooner than any end is refused over a walk-out: her next start settles
      // the match by who left.
      SayAndSettle(ann, LeaveRoom{});
      const std::string next =
          Ask(ann, "/match/create/v2", Json::Object({{"match_type", "pvp"}})).GetText("match_id");
      Ask(ann, "/match/ai", Json::Object({{"match_id", next}, {"match_type", "pvp"}}));
    } else {
      Ask(ann, "/match/claim/pvp",
          Json::Object({{"match_id", match}, {"match_result", "win"}, {"boss_killed", 0}}));
      SayAndSettle(ann, LeaveRoom{});
    }
    Settle([&] { return !ResultOf(ann, match).empty(); });
    EXPECT_EQ(ResultOf(ann, match), "win");
    const Json after = Ask(ann, "/attr/currency")["currency"];
    if (way != EWay::Unregister) SayAndSettle(bob, LeaveRoom{});
    bob.Link->SayGoodbye();
    EXPECT_GE(after.GetLong("gold"), before.GetLong("gold"));
    const bool isPaid = after.GetLong("trophy") > before.GetLong("trophy");
    EXPECT_EQ(isPaid, after.GetLong("gold") > before.GetLong("gold"));
    return isPaid;
  };
  // The day's first few, each way at once: paid. Past them, nothing, at once or between the
  // ghosts' pace (18.9 s) and the sheet's own (26 s), for neither owns the Ghost tower: a Bob
  // whose account was gone was once taken as one that could send ghosts. Not for a walk-out at
  // 22 s, whose settling waits on the real clock.
  for (int index = 0; index < Few; ++index) {
    EXPECT_TRUE(winOver(Ways[index % std::size(Ways)], 0)) << "one of the day's first few";
  }
  for (const EWay way : Ways) {
    EXPECT_FALSE(winOver(way, 0)) << "past the day's few";
    if (way != EWay::WalkOut) EXPECT_FALSE(winOver(way, 22)) << "past the day's few";
  }
  for (const EWay way : Ways) EXPECT_TRUE(winOver(way, 60)) << "played to an end";
  // The next day brings as many again.
  MoveClock(24 * 60 * 60);
  for (int index = 0; index < Few; ++index) {
    EXPECT_TRUE(winOver(Ways[index % std::size(Ways)], 0)) << "one of the next day's few";
  }
  EXPECT_FALSE(winOver(EWay::Lose, 0)) << "past the next day's few";
}

TEST_F(BackendRooms, AJoinerWhoseAccountIsGoneHidesNoRoomFromOthers) {
  // Eve is let in, and then deletes her account: every room that she tries refuses her.
  Player& ann = Enter("ann", "127.0.0.2");
  Player& bob = Enter("bob", "127.0.0.3");
  Player& eve = Enter("eve", "127.0.0.4");
  Ask(eve, "/user/unregister",
      Json::Object({{"platform_name", "guest"}, {"platform_id", eve.PlatformId}}));
  const std::string match =
      Ask(ann, "/match/create/v2", Json::Object({{"match_type", "pvp"}})).GetText("match_id");
  ann.Link->Say(CreateRoom{match, MatchRoom(false), Versus});
  SettleEntry(ann);

  eve.Link->Say(JoinRandomRoom{Versus, ""});
  SettleEntry(eve);
  EXPECT_TRUE(eve.Link->HasHeard<EntryFailed>());
  bob.Link->Say(JoinRandomRoom{Versus, ""});
  SettleEntry(bob);
  EXPECT_TRUE(bob.Link->HasHeard<Joined>());
}

TEST_F(BackendRooms, AFriendsMatchIsFoundByNoQuickMatchsSearch) {
  // A friends' match pays nothing: Ann cannot open its room where quick matches are looked for,
  // so that Bob would play it for nothing; only as a friends' room, by name.
  Player& ann = Enter("ann", "127.0.0.2");
  Player& bob = Enter("bob", "127.0.0.3");
  const std::string match =
      Ask(ann, "/match/create/v2", Json::Object({{"match_type", "pvp_friend"}}))
          .GetText("match_id");
  ann.Link->Say(CreateRoom{match, MatchRoom(false), Versus});
  SettleEntry(ann);
  EXPECT_TRUE(ann.Link->HasHeard<EntryFailed>());
  bob.Link->Say(JoinRandomRoom{Versus, ""});
  SettleEntry(bob);
  EXPECT_TRUE(bob.Link->HasHeard<EntryFailed>());

  ann.Link->Say(CreateRoom{match, MatchRoom(false, {.IsVisible = false}), {"pvp_friend"}});
  Settle([&] { return ann.Link->HasHeard<Joined>(); });
  EXPECT_TRUE(ann.Link->HasHeard<Joined>());
  bob.Link->Heard.clear();
  bob.Link->Say(JoinRoom{match, false});
  SettleEntry(bob);
  EXPECT_TRUE(bob.Link->HasHeard<Joined>());
}

TEST_F(BackendRooms, AQuickVersusRoomTakesANewcomerOnlyAsASearchSeatsIt) {
  // A quick versus match pays trophies. Eve, another account of Ann's player, was told the number
  // of Ann's room by her, not by a search: were she let in by it, the two accounts would meet at
  // will and trade wins past every window that a search keeps. Before, she was let in and the
  // match started. The room waits on for Bob, whom a search seats; he comes back to it by name.
  Player& ann = Enter("ann", "127.0.0.2");
  Player& bob = Enter("bob", "127.0.0.3");
  Player& eve = Enter("eve", "127.0.0.4");
  const std::string match =
      Ask(ann, "/match/create/v2", Json::Object({{"match_type", "pvp"}})).GetText("match_id");
  ann.Link->Say(CreateRoom{match, MatchRoom(false), Versus});
  SettleEntry(ann);
  ASSERT_TRUE(ann.Link->HasHeard<Joined>());
  const auto tryByName = [&] {
    for (const bool isRejoin : {false, true}) {
      SCOPED_TRACE(isRejoin ? "as a rejoin" : "as a join");
      ann.Link->Heard.clear();
      eve.Link->Heard.clear();
      eve.Link->Say(JoinRoom{match, isRejoin});
      SettleEntry(eve);
      EXPECT_TRUE(eve.Link->HasHeard<EntryFailed>());
      EXPECT_FALSE(eve.Link->HasHeard<Joined>());
      SayAndSettle(ann, Echo{0});
      EXPECT_FALSE(ann.Link->HasHeard<PlayerEntered>());
      EXPECT_EQ(Ask(eve, "/match/histories")["match"].GetText("unclaimed"), "");
    }
  };
  tryByName();

  ComeIn(bob, ann, match, Versus);
  SettleEntry(bob);
  ASSERT_TRUE(bob.Link->HasHeard<Joined>());
  EXPECT_EQ(Ask(bob, "/match/histories")["match"].GetText("unclaimed"), match);
  bob.Link->Say(RaiseEvent{101, {uint8_t{2}, true}, EReceivers::Others});
  ann.Link->Say(RaiseEvent{102, {1006, 1}, EReceivers::Others, true});
  Settle([&] { return bob.Link->HasHeard<RoomEvent>(); });
  tryByName();

  SayAndSettle(bob, LeaveRoom{});
  bob.Link->Heard.clear();
  bob.Link->Say(JoinRoom{match, true});
  SettleEntry(bob);
  EXPECT_TRUE(bob.Link->HasHeard<Joined>());
}

TEST_F(BackendRooms, NoMoveOfALoserWhileTheOtherPlaysOnChangesTheResult) {
  // Ann, the master, plays on and wins: she says that Bob's goal fell and claims a win. Before
  // that Bob, 10 s into the match, with both links up, tries one move of a rogue's; after it he
  // walks out and claims a win, if he has not claimed yet. Whatever he tried, Ann wins and Bob
  // loses, and what was refused to him is refused with its code.
  enum class EMove {
    ReportsThatAnnLeftAndClaimsADisconnect,
    ReportsThatAnnCameBack,
    ClaimsADisconnect,
    ClaimsAWinTooSoon,
    ClaimsAWinTwice,
    ClaimsTheMatchOfOthers,
    JoinsOnASecondLink,
    TakesTheMastersRoleAndSetsAnnsHearts,
    SurrendersForAnn,
    DropsClaimsADisconnectAndComesBack,
    Last = DropsClaimsADisconnectAndComesBack
  };
  const char* const names[] = {"reports that Ann left and claims a disconnect",
                               "reports that Ann came back",
                               "claims a disconnect",
                               "claims a win too soon",
                               "claims a win twice",
                               "claims the match of others",
                               "joins on a second link",
                               "takes the master's role and sets Ann's hearts",
                               "surrenders for Ann",
                               "drops, claims a disconnect and comes back"};
  Player& ann = Enter("ann", "127.0.0.2");
  Player& bob = Enter("bob", "127.0.0.3");
  Player& cy = Enter("cy", "127.0.0.4");
  Player& dee = Enter("dee", "127.0.0.5");
  const std::string others = Begin(cy, dee);
  const auto claim = [&](Player& player, const std::string& match, const char* result) {
    Json body = Json::Object({{"match_id", match}});
    const Json answer = result ? Ask(player, "/match/claim/pvp",
                                     body.Set("match_result", result).Set("boss_killed", 0))
                               : Ask(player, "/match/claim/dc", body);
    return answer["error"].GetInt("code");
  };
  for (int index = 0; index <= static_cast<int>(EMove::Last); ++index) {
    const auto move = static_cast<EMove>(index);
    SCOPED_TRACE(Format("Bob {0}", names[index]));
    const std::string match = Begin(ann, bob, 10);
    bool hasBobClaimed = true, isBobInTheRoom = true;
    switch (move) {
      case EMove::ReportsThatAnnLeftAndClaimsADisconnect:
        SayAndSettle(bob, RaiseEvent{102, {2001, ann.Id}, EReceivers::Others, true});
        EXPECT_EQ(claim(bob, match, nullptr), 0);
        break;
      case EMove::ReportsThatAnnCameBack:
        SayAndSettle(bob, RaiseEvent{102, {2002, ann.Id}, EReceivers::Others, true});
        hasBobClaimed = false;
        break;
      case EMove::ClaimsADisconnect: EXPECT_EQ(claim(bob, match, nullptr), 0); break;
      case EMove::ClaimsAWinTooSoon:
        // Nobody can have won a versus match by now.
        EXPECT_EQ(claim(bob, match, "win"), 10203);
        hasBobClaimed = false;
        break;
      case EMove::ClaimsAWinTwice:
        MoveClock(10);
        EXPECT_EQ(claim(bob, match, "win"), 0);
        EXPECT_EQ(claim(bob, match, "win"), 10301);
        break;
      case EMove::ClaimsTheMatchOfOthers:
        EXPECT_EQ(claim(bob, others, "win"), 10202);
        EXPECT_EQ(claim(bob, others, nullptr), 10202);
        hasBobClaimed = false;
        break;
      case EMove::JoinsOnASecondLink: {
        EXPECT_FALSE(IsLetInOnASecondLink(bob, match));
        hasBobClaimed = false;
        break;
      }
      case EMove::TakesTheMastersRoleAndSetsAnnsHearts:
        SayAndSettle(bob, SetMaster{2});
        SayAndSettle(bob, SetProperties{{{MatchRules::LowerActorHeartsKey, int32_t{0}}}});
        hasBobClaimed = false;
        break;
      case EMove::SurrendersForAnn:
        SayAndSettle(bob, RaiseEvent{102, {1004, ann.Id}, EReceivers::Others, true});
        hasBobClaimed = false;
        break;
      case EMove::DropsClaimsADisconnectAndComesBack:
        BreakLink(bob, ann);
        EXPECT_EQ(claim(bob, match, nullptr), 0);
        Connect(bob);
        bob.Link->Say(JoinRoom{match, true});
        SettleEntry(bob);
        // Who has claimed is done with the match.
        EXPECT_TRUE(bob.Link->HasHeard<EntryFailed>());
        isBobInTheRoom = false;
        break;
    }
    MoveClock(60);
    SayAndSettle(ann, SetProperties{{{MatchRules::HigherActorHeartsKey, int32_t{0}}}});
    if (isBobInTheRoom) SayAndSettle(bob, LeaveRoom{});
    if (!hasBobClaimed) EXPECT_EQ(claim(bob, match, "win"), 0);
    EXPECT_EQ(claim(ann, match, "win"), 0);
    SayAndSettle(ann, LeaveRoom{});
    // A room that a broken link left waits for it.
    if (!isBobInTheRoom) {
      MoveClock(301);
      Settle([&] { return !ResultOf(ann, match).empty(); });
    }
    EXPECT_EQ(ResultOf(ann, match), "win");
    EXPECT_EQ(ResultOf(bob, match), "lose");
    for (Player* player : {&ann, &bob}) player->Link->Heard.clear();
  }
}

TEST_F(BackendRooms, NoMoveOfACoOpPartnerPaysItMoreThanTheWavesThatTheMasterBegan) {
  // Ann, the master, has begun the first wave, and a minute later Bob tries one move of a
  // rogue's; then Ann begins the third, and Bob claims four waves, as many as the minute can have
  // brought.
  // Whatever he tried, he is paid the waves that Ann began while he was in the room, and what
  // was refused to him is refused with its code.
  enum class EMove {
    ReportsLaterWaves,
    TakesTheMastersRoleAndReportsWaves,
    ClaimsMoreWavesThanTheTimeAllows,
    ClaimsTwice,
    ClaimsOnASecondLink,
    LeavesBeforeTheThirdWave,
    Last = LeavesBeforeTheThirdWave
  };
  const char* const names[] = {"reports later waves",
                               "takes the master's role and reports waves",
                               "claims more waves than the time allows",
                               "claims twice",
                               "claims on a second link",
                               "leaves before the third wave"};
  Player& ann = Enter("ann", "127.0.0.2");
  Player& bob = Enter("bob", "127.0.0.3");
  Ask(bob, "/test/attr/coop_ticket/count/update", Json::Object({{"count", 20}}));
  Ask(ann, "/test/attr/coop_ticket/count/update", Json::Object({{"count", 20}}));
  const auto claim = [&](Player& player, const std::string& match, int waves) {
    return Ask(player, "/match/claim/coop",
               Json::Object({{"match_id", match}, {"max_wave", waves}, {"boss_killed", 0}}));
  };
  const auto keys = [](const Json& answer) {
    return answer["diff"]["attr"]["currency"].GetInt("coop_key");
  };
  for (int index = 0; index <= static_cast<int>(EMove::Last); ++index) {
    const auto move = static_cast<EMove>(index);
    SCOPED_TRACE(Format("Bob {0}", names[index]));
    const std::string match = Begin(ann, bob, 60, true);
    switch (move) {
      case EMove::ReportsLaterWaves:
        SayAndSettle(bob, RaiseEvent{102, {1006, 999}, EReceivers::Others, true});
        break;
      case EMove::TakesTheMastersRoleAndReportsWaves:
        SayAndSettle(bob, SetMaster{2});
        SayAndSettle(bob, RaiseEvent{102, {1006, 999}, EReceivers::Others, true});
        break;
      case EMove::ClaimsMoreWavesThanTheTimeAllows:
        EXPECT_EQ(claim(bob, match, 10)["error"].GetInt("code"), 10001);
        break;
      case EMove::LeavesBeforeTheThirdWave: SayAndSettle(bob, LeaveRoom{}); break;
      case EMove::ClaimsTwice:
      case EMove::ClaimsOnASecondLink: break;
    }
    SayAndSettle(ann, RaiseEvent{102, {1006, 3}, EReceivers::Others, true});
    const bool hasLeft = move == EMove::LeavesBeforeTheThirdWave;
    const auto coOpKeys = [&] { return Ask(bob, "/attr/currency")["currency"].GetInt("coop_key"); };
    const int keysBefore = coOpKeys();
    // Out of the room, he claims a disconnect, as its time allows no wave of his.
    const Json bobs = hasLeft ? Ask(bob, "/match/claim/dc", Json::Object({{"match_id", match}}))
                              : claim(bob, match, 4);
    if (move == EMove::ClaimsTwice) {
      EXPECT_EQ(claim(bob, match, 4)["error"].GetInt("code"), 10301);
    }
    if (move == EMove::ClaimsOnASecondLink) {
      EXPECT_FALSE(IsLetInOnASecondLink(bob, match));
    }
    // In the room, his claim of a wave that Ann has not reported waits for her word of it, which
    // never comes, until he goes.
    if (!hasLeft) {
      EXPECT_EQ(keys(bobs), 0);
      SayAndSettle(bob, LeaveRoom{});
    }
    EXPECT_EQ(coOpKeys() - keysBefore, hasLeft ? 2 : 6);
    EXPECT_EQ(keys(claim(ann, match, 3)), 6);
    SayAndSettle(ann, LeaveRoom{});
    for (Player* player : {&ann, &bob}) player->Link->Heard.clear();
  }
}

TEST_F(BackendRooms, ACoOpCutFromItsRoomAndPlayedOnIsPaidTheWavesThatTheRoomSaw) {
  // A stall breaks both links at the master's third wave; woken, both games play on alone and
  // claim ten minutes' waves, more than the room service saw.
  Player& ann = Enter("ann", "127.0.0.2");
  Player& bob = Enter("bob", "127.0.0.3");
  const std::string match = Begin(ann, bob, 60, true);
  SayAndSettle(ann, RaiseEvent{102, {1006, 3}, EReceivers::Others, true});
  ann.Link->Drop();
  bob.Link->Drop();
  Settle([&] { return ann.Link->IsLost && bob.Link->IsLost; });
  MoveClock(540);
  for (const Player* player : {&ann, &bob}) {
    SCOPED_TRACE(player->Id);
    const Json paid = ClaimCoOp(*player, match, 8);
    EXPECT_EQ(paid["diff"]["attr"]["currency"].GetInt("coop_key"), 6);
  }
}

// A room tells the kind of match that it holds, which a returner rebuilds its match by and which
// nobody changes after: a room that tells another kind than its match's, or none, is not made.
// Before, a maker that called a versus room a co-op had the other's game, back from a drop, build
// and play a co-op whose claim could not settle.
TEST_F(BackendRooms, ARoomIsMadeOnlyAsTheKindOfMatchThatItHolds) {
  Player& ann = Enter("ann", "127.0.0.2");
  for (const bool isCoop : {false, true}) {
    SCOPED_TRACE(isCoop ? "co-op" : "versus");
    const std::string match =
        Ask(ann, "/match/create/v2", Json::Object({{"match_type", isCoop ? "coop" : "pvp"}}))
            .GetText("match_id");
    const auto own =
        static_cast<uint8_t>(isCoop ? MatchRules::CoOpGameType : MatchRules::VersusGameType);
    const auto enters = [&](const RoomOptions& options) {
      ann.Link->Heard.clear();
      ann.Link->Say(CreateRoom{match, options, isCoop ? CoOp : Versus});
      SettleEntry(ann);
      const bool isMade = ann.Link->HasHeard<Joined>();
      if (isMade) SayAndSettle(ann, LeaveRoom{});
      return isMade;
    };
    EXPECT_FALSE(enters({})) << "none";
    EXPECT_FALSE(enters(MatchRoom(!isCoop))) << "the other kind";
    EXPECT_FALSE(enters({.Properties = {{MatchRules::GameTypeKey, own}}})) << "a byte";
    EXPECT_TRUE(enters(MatchRoom(isCoop)));
  }
}

// Ann, the master, begins the waves of a co-op; Bob, in the room with his link up, is paid the
// waves that the room service saw him play in: a game in play raises events every second or so,
// whatever its player does. Silent but for his link's echoes from just after his load, as a
// second account of Ann's player would sit in the guest's seat, he was paid every wave that she
// reached. Dropped and back, he plays the wave that he comes back to once he raises an event
// there; back and silent, he plays none: each return once paid him the wave in progress.
TEST_F(BackendRooms, ACoOpPartnerIsPaidTheWavesThatTheRoomServiceSawItPlayIn) {
  enum class EPartner {
    PlaysThroughout,
    FallsSilentAfterLoading,
    DropsAndComesBackToPlay,
    DropsAndComesBackSilent
  };
  struct Row {
    EPartner partner;
    int keys;
  };
  int round = 0;
  for (const Row row :
       {Row{EPartner::PlaysThroughout, 10}, Row{EPartner::FallsSilentAfterLoading, 4},
        Row{EPartner::DropsAndComesBackToPlay, 10}, Row{EPartner::DropsAndComesBackSilent, 8}}) {
    SCOPED_TRACE(EnumName(row.partner));
    players.clear();
    Player& ann = Enter(Format("ann{0}", round), "127.0.0.2");
    Player& bob = Enter(Format("bob{0}", round++), "127.0.0.3");
    const bool isSilent = row.partner == EPartner::FallsSilentAfterLoading;
    const bool isDropping = row.partner == EPartner::DropsAndComesBackToPlay ||
                            row.partner == EPartner::DropsAndComesBackSilent;
    const auto play = [&] {
      if (!isSilent) bob.Link->Say(RaiseEvent{101, {uint8_t{40}}, EReceivers::Others});
    };
    const std::string match = Begin(ann, bob, 60, true);
    SayAndSettle(ann, RaiseEvent{102, {1006, 2}, EReceivers::Others, true});
    // Longer than a game in play goes without an event, on the room service's clock, the wall's.
    const auto quietUntil =
        std::chrono::steady_clock::now() +
        std::chrono::milliseconds(Velmora::Backend::Matches::LongestPlaySilenceMs + 1'000);
    while (std::chrono::steady_clock::now() < quietUntil) {
      play();
      const auto tick = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
      Settle([&] { return std::chrono::steady_clock::now() >= tick; });
    }
    // The service's clock has come that far when the next wave is told.
    SettleEcho(ann);
    for (int wave = 3; wave <= 5; ++wave) {
      play();
      if (wave == 5 && isDropping) BreakLink(bob, ann);
      MoveClock(60);
      SayAndSettle(ann, RaiseEvent{102, {1006, wave}, EReceivers::Others, true});
    }
    if (isDropping) {
      Connect(bob);
      bob.Link->Say(JoinRoom{match, true});
      SettleEntry(bob);
      ASSERT_TRUE(bob.Link->HasHeard<Joined>());
      if (row.partner == EPartner::DropsAndComesBackToPlay) {
        SayAndSettle(bob, RaiseEvent{101, {uint8_t{4}}, EReceivers::Others});
      } else {
        SayAndSettle(bob, Echo{0});
      }
    }
    EXPECT_EQ(ClaimCoOp(ann, match, 5)["diff"]["attr"]["currency"].GetInt("coop_key"), 10);
    EXPECT_EQ(ClaimCoOp(bob, match, 5)["diff"]["attr"]["currency"].GetInt("coop_key"), row.keys);
  }
}

// Ann, the master, begins wave 3 of a co-op as it ends: her game sends its word of it through the
// room and claims over HTTP, and the claim may come first. It waits for her word, and its answer
// carries the record and the keys of the wave that her screen showed, as one that came after her
// word does; her word never
// coming, her going from the room settles it as the waves were reported. Before, a claim that came
// first was paid at once, a wave (2 keys) short, for her and for Bob, whose screen follows hers.
TEST_F(BackendRooms, ACoOpClaimThatOutrunsTheMastersWordOfItsWaveIsAnsweredWithThatWave) {
  enum class EOrder { WordFirst, ClaimFirst, ClaimFirstAndNoWord };
  int round = 0;
  for (const EOrder order : {EOrder::WordFirst, EOrder::ClaimFirst, EOrder::ClaimFirstAndNoWord}) {
    SCOPED_TRACE(EnumName(order));
    players.clear();
    Player& ann = Enter(Format("ann{0}", round), "127.0.0.2");
    Player& bob = Enter(Format("bob{0}", round++), "127.0.0.3");
    const std::string match = BeginCoOpAtWaveTwo(ann, bob);
    const auto sayTheWord = [&] {
      bob.Link->Say(RaiseEvent{101, {uint8_t{40}}, EReceivers::Others});
      SayAndSettle(ann, RaiseEvent{102, {1006, 3}, EReceivers::Others, true});
    };
    const int keysBefore = Ask(ann, "/attr/currency")["currency"].GetInt("coop_key");
    Json answer;
    if (order == EOrder::WordFirst) {
      sayTheWord();
      answer = ClaimCoOp(ann, match, 3);
    } else {
      std::thread claimer([&] { answer = ClaimCoOp(ann, match, 3); });
      // The claim is in, and waits: its answer holds the test's requests back meanwhile.
      const auto claimed = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
      Settle([&] { return std::chrono::steady_clock::now() >= claimed; });
      if (order == EOrder::ClaimFirst) {
        sayTheWord();
      } else {
        SayAndSettle(ann, LeaveRoom{});
      }
      claimer.join();
    }
    const int waves = order == EOrder::ClaimFirstAndNoWord ? 2 : 3;
    // Paid in another request, the answer's diff is empty, and the game reads what the keys grew
    // by over the claim.
    EXPECT_EQ(answer["currency"].GetInt("coop_key") - keysBefore, 2 * waves) << answer.Dump();
    const std::vector<Json> histories = answer["match"]["histories"].Items();
    EXPECT_TRUE(std::ranges::any_of(histories, [&](const Json& history) {
      return history.GetText("match_id") == match;
    })) << "The answer carries the match's record";
    // His screen follows hers.
    EXPECT_EQ(ClaimCoOp(bob, match, waves)["diff"]["attr"]["currency"].GetInt("coop_key"),
              2 * waves);
  }
}

// A co-op claim of a wave beyond the master's word waits for that word, which never comes, while
// its claimer stays in the room: the backend restarts, the claimer's link breaks without a word, or
// the backend's clock passes the claim's bound with nothing else said, and the word comes after.
// Or it is sent 8 times at once while it waits, with one retry key or with none, and the word
// comes. Every answer comes; the claim is paid the waves reported, once, and the other's its own.
TEST_F(BackendRooms, AHeldCoOpClaimIsPaidTheWavesReportedOnceWhateverComesWhileItWaits) {
  enum class EThen {
    BackendRestarts,
    ClaimersLinkBreaks,
    TheBoundPassesAndTheWordComesLate,
    EightAtOnceWithAKey,
    EightAtOnce
  };
  int round = 0;
  for (const EThen then :
       {EThen::BackendRestarts, EThen::ClaimersLinkBreaks, EThen::TheBoundPassesAndTheWordComesLate,
        EThen::EightAtOnceWithAKey, EThen::EightAtOnce}) {
    SCOPED_TRACE(EnumName(then));
    players.clear();
    Player& ann = Enter(Format("held-ann{0}", round), "127.0.0.2");
    Player& bob = Enter(Format("held-bob{0}", round++), "127.0.0.3");
    const std::string match = BeginCoOpAtWaveTwo(ann, bob);
    const int keysBefore = Ask(ann, "/attr/currency")["currency"].GetInt("coop_key");
    const auto keysGained = [&] {
      return Ask(ann, "/attr/currency")["currency"].GetInt("coop_key") - keysBefore;
    };
    const Json body = Json::Object(
        {{"token", ann.Token}, {"match_id", match}, {"max_wave", 3}, {"boss_killed", 0}});
    const auto claim = [&] {
      httplib::Client http(backend->Url);
      httplib::Headers headers;
      if (then == EThen::EightAtOnceWithAKey) {
        headers.emplace(std::string(RequestKeyHeader), "held-claim");
      }
      const httplib::Result answer =
          http.Post("/match/claim/coop", headers, body.Dump(), "application/json");
      return answer && !answer->body.empty() ? Json::Parse(answer->body) : Json();
    };
    int waves = 2;
    switch (then) {
      case EThen::BackendRestarts: {
        ClaimCoOp(ann, match, 3);
        const std::string http = backend->Url.substr(std::string("http://").size());
        const std::string rooms = backend->RoomsAddress;
        ann.Link.reset();
        bob.Link.reset();
        backend.reset();
        backend.emplace(folder.Path(), true, http, rooms);
        break;
      }
      case EThen::ClaimersLinkBreaks:
        ClaimCoOp(ann, match, 3);
        ann.Link->Drop();
        Settle([&] { return keysGained() != 0; });
        break;
      case EThen::TheBoundPassesAndTheWordComesLate:
        // Answered as it waits, and paid at the bound by the backend's clock alone.
        ClaimCoOp(ann, match, 3);
        MoveClock(static_cast<int>(Backend::Matches::LongestReportLagMs / 1'000));
        Settle([&] { return keysGained() != 0; });
        EXPECT_EQ(keysGained(), 2 * waves) << "paid at the bound";
        bob.Link->Say(RaiseEvent{101, {uint8_t{40}}, EReceivers::Others});
        SayAndSettle(ann, RaiseEvent{102, {1006, 3}, EReceivers::Others, true});
        break;
      case EThen::EightAtOnceWithAKey:
      case EThen::EightAtOnce: {
        std::vector<Json> answers(8);
        std::vector<std::thread> claimers;
        for (Json& answer : answers) claimers.emplace_back([&] { answer = claim(); });
        const auto claimed = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        Settle([&] { return std::chrono::steady_clock::now() >= claimed; });
        bob.Link->Say(RaiseEvent{101, {uint8_t{40}}, EReceivers::Others});
        SayAndSettle(ann, RaiseEvent{102, {1006, 3}, EReceivers::Others, true});
        for (std::thread& claimer : claimers) claimer.join();
        waves = 3;
        const auto refused =
            std::ranges::count_if(answers, [](const Json& answer) { return answer.Has("error"); });
        for (const Json& answer : answers) {
          EXPECT_TRUE(answer.Has("currency") || answer.Has("error")) << answer.Dump();
        }
        if (then == EThen::EightAtOnce) EXPECT_EQ(refused, 7);
        // And once more after it was paid.
        claim();
        break;
      }
    }
    EXPECT_EQ(keysGained(), 2 * waves);
    EXPECT_EQ(Ask(bob, "/match/claim/coop",
                  Json::Object({{"match_id", match},
                                {"max_wave", waves},
                                {"boss_killed", 0}}))["diff"]["attr"]["currency"]
                  .GetInt("coop_key"),
              2 * waves);
  }
}

// A party holds places that the backend has for claims waiting on the room service: co-op claims
// of its own matches, each beyond its master's word, which never comes, from one network or from
// several. Then Ann claims her wave 3 as her word of it comes. Her claim waits for the word and is
// answered with its keys, whatever the party claims after it from networks of its own. Before, the
// places went in turn as they came, and hers was answered at once, before the word, with nothing
// paid; and then, with two places, four networks that claimed on around hers pushed it out.
TEST_F(BackendRooms, HeldClaimsOfOneNetworkMakeWayForAnothersClaim) {
  const struct {
    std::string Name;
    int Networks, Before, After;
  } parties[] = {
      {"one network", 1, 2, 0},
      {"two networks", 2, 2, 0},
      {"one network that claims again", 1, 2, 1},
      {"more networks than two places, claiming on after hers", 6, 3, 3},
      {"every place, of four networks, and two more after hers", 4,
       static_cast<int>(Backend::GameServer::MaxHeldClaims), 2},
  };
  int round = 0;
  for (const auto& party : parties) {
    SCOPED_TRACE(party.Name);
    players.clear();
    ++round;
    // Every network of a round its own, for the allowance of new accounts.
    const auto network = [&](int index) { return Format("127.0.{0}.", 10 * round + index); };
    struct Rogue {
      Player* Master;
      std::string Match, From;
    };
    std::vector<Rogue> rogues;
    for (int index = 0; index < party.Before + party.After; ++index) {
      const std::string from = network(index % party.Networks);
      Player& master = Enter(Format("rogue{0}-{1}", round, index), from + "2", from + "1");
      Player& partner = Enter(Format("rogue{0}-{1}b", round, index), from + "3", from + "1");
      rogues.push_back({&master, BeginCoOpAtWaveTwo(master, partner), from + "1"});
    }
    Player& ann = Enter(Format("share-ann{0}", round), "127.0.0.2");
    Player& bob = Enter(Format("share-bob{0}", round), "127.0.0.3");
    const std::string match = BeginCoOpAtWaveTwo(ann, bob);
    const int keysBefore = Ask(ann, "/attr/currency")["currency"].GetInt("coop_key");
    const auto waitAMoment = [&] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
      Settle([&] { return std::chrono::steady_clock::now() >= until; });
    };
    std::vector<std::thread> claimers;
    const auto claimOfRogue = [&](const Rogue& rogue) {
      claimers.emplace_back([this, &rogue] {
        Ask(*rogue.Master, "/match/claim/coop",
            Json::Object({{"match_id", rogue.Match}, {"max_wave", 3}, {"boss_killed", 0}}),
            rogue.From);
      });
    };
    // All within the hold of the first.
    for (int index = 0; index < party.Before; ++index) claimOfRogue(rogues[index]);
    waitAMoment();
    Json answer;
    std::thread claimer([&] { answer = ClaimCoOp(ann, match, 3); });
    waitAMoment();
    for (int index = party.Before; index < party.Before + party.After; ++index) {
      claimOfRogue(rogues[index]);
    }
    if (party.After > 0) waitAMoment();
    bob.Link->Say(RaiseEvent{101, {uint8_t{40}}, EReceivers::Others});
    SayAndSettle(ann, RaiseEvent{102, {1006, 3}, EReceivers::Others, true});
    claimer.join();
    for (std::thread& rogue : claimers) rogue.join();
    EXPECT_EQ(answer["currency"].GetInt("coop_key") - keysBefore, 6) << answer.Dump();
  }
}

// Bob's link breaks in a co-op and Ann plays on alone and goes from the room. Bob's game comes back
// into the room, which waits for him. Once Ann has claimed, her match is over and nobody will send
// Bob the match or play it with him: he is let back, as a return counts, and taken out at once, so
// that his game claims and goes home, paid what the room saw; once, it went on alone with the
// match it held. Ann gone without a claim, as a game sent to the background goes, may come back to
// him, and he stays.
TEST_F(BackendRooms, ACoOpReturnerIsTakenOutOfTheRoomOnlyOnceThePartnerHasClaimed) {
  for (const bool hasClaimed : {true, false}) {
    SCOPED_TRACE(hasClaimed ? "Ann claimed" : "Ann did not claim");
    players.clear();
    Player& ann = Enter(hasClaimed ? "ann" : "ann2", "127.0.0.2");
    Player& bob = Enter(hasClaimed ? "bob" : "bob2", "127.0.0.3");
    const std::string match = Begin(ann, bob, 60, true);
    SayAndSettle(ann, RaiseEvent{102, {1006, 3}, EReceivers::Others, true});
    bob.Link->Drop();
    Settle([&] { return bob.Link->IsLost; });
    SayAndSettle(ann, RaiseEvent{102, {1006, 4}, EReceivers::Others, true});
    if (hasClaimed) ClaimCoOp(ann, match, 4);
    SayAndSettle(ann, LeaveRoom{});

    Connect(bob);
    bob.Link->Say(JoinRoom{match, true});
    SettleEntry(bob);
    ASSERT_TRUE(bob.Link->HasHeard<Joined>());
    // Taken out as he is let in, or not at all.
    Settle([&] { return bob.Link->HasHeard<LeaveRoom>(); }, std::chrono::seconds(2));
    EXPECT_EQ(bob.Link->HasHeard<LeaveRoom>(), hasClaimed);
    if (!hasClaimed) continue;
    const Json paid = Ask(bob, "/match/claim/dc", Json::Object({{"match_id", match}}));
    EXPECT_FALSE(paid.Has("error")) << paid.Dump();
    EXPECT_EQ(paid["diff"]["attr"]["currency"].GetInt("coop_key"), 8) << paid.Dump();
    EXPECT_EQ(Ask(bob, "/match/histories")["match"].GetText("unclaimed"), "");
  }
}

// Bob's link breaks in a versus, and Ann gives up while he is away and goes. Bob's game comes back
// into the room, which waits for him, and holds a match that nobody plays with it any more: he is
// told of Ann's give-up, in her name, and claims his win. Before, the word had gone out while his
// link was down, and he played on alone against a board that stood still.
TEST_F(BackendRooms, AVersusReturnerIsToldOfAGiveUpMadeWhileItWasAway) {
  Player& ann = Enter("ann", "127.0.0.2");
  Player& bob = Enter("bob", "127.0.0.3");
  const std::string match = Begin(ann, bob);
  BreakLink(bob, ann);
  SayAndSettle(ann, RaiseEvent{102, {1004, ann.Id}, EReceivers::Others, true});
  ClaimVersus(ann, match, "lose");
  SayAndSettle(ann, LeaveRoom{});

  Connect(bob);
  bob.Link->Say(JoinRoom{match, true});
  SettleEntry(bob);
  ASSERT_TRUE(bob.Link->HasHeard<Joined>());
  HearsTheGiveUpAndWins(bob, match);
}

/// Whose goal fell in a versus while one player's link was down, by the word of the one who
/// stayed, who then holds the room's say.
enum class EGoalFallen { Returners, Others, None };

struct VersusReturn {
  bool IsMasterAway;
  EGoalFallen Fallen;
  /// The one who stayed has claimed what it saw and gone, or is still in the room, on its result
  /// card or at play.
  bool HasOtherGone;
};

class BackendRoomsVersusReturn : public BackendRooms,
                                 public testing::WithParamInterface<VersusReturn> {};

// One player's link breaks in a versus, the master's or the guest's, and the one who stays, who
// has the room's say from then on, says that a goal fell, the returner's or its own, or nothing;
// it claims what it saw and goes, or stays. The returner comes back into the room, which waits for
// it. Of a match that is over, by the other's word of its own goal or once the other has claimed
// and gone, it is told at once: it is taken out of the room, and claims the match as dropped for
// the result that the other was paid. A match that nobody has lost goes on, or, left by a
// walk-out, is the returner's win by the other's give-up; one whose goal was said fallen in its
// absence by one still in the room is not over yet, and the return is let in. Before, a returner
// whose own goal had fallen while it was away was told nothing: it played on alone, about 40 s,
// against a board that nobody played, until its own goal ended it; and one whose opponent's own
// goal had fallen, that opponent still on its result, was let in to wait for a match that nobody
// would send.
TEST_P(BackendRoomsVersusReturn, TheReturnerIsToldOfAMatchOverAsItComesBack) {
  const auto [isMasterAway, fallen, hasOtherGone] = GetParam();
  const auto [away, stays, match] = BeginAndPick(isMasterAway);
  // Ann made the room: hers is the lower actor number.
  const bool isAnnAway = away.PlatformId == players.front().PlatformId;
  BreakLink(away, stays);
  if (fallen != EGoalFallen::None) {
    const bool isAnnsGoal = (fallen == EGoalFallen::Returners) == isAnnAway;
    SayAndSettle(stays, SetProperties{{{isAnnsGoal ? MatchRules::LowerActorHeartsKey
                                                   : MatchRules::HigherActorHeartsKey,
                                        int32_t{0}}}});
    ClaimVersus(stays, match, fallen == EGoalFallen::Returners ? "win" : "lose");
  }
  if (hasOtherGone) {
    SayAndSettle(stays, LeaveRoom{});
    if (fallen == EGoalFallen::None) {
      AskWhileServed([&] { Ask(stays, "/match/claim/dc", Json::Object({{"match_id", match}})); });
    }
  }

  Connect(away);
  away.Link->Say(JoinRoom{match, true});
  SettleEntry(away);
  ASSERT_TRUE(away.Link->HasHeard<Joined>());
  // A walk-out is judged once the returner has stayed past the window after its going, 3 s on the
  // room service's clock: waited 5 s at the most on the real clock, as every other word comes at
  // once.
  const auto isGiveUpWord = [](const RoomMessage::ToClient& each) {
    const auto* event = std::get_if<RoomEvent>(&each);
    return event && IsGiveUpWord(*event);
  };
  const auto hasHeardAnything = [&] {
    return std::ranges::any_of(away.Link->Heard, isGiveUpWord) || away.Link->HasHeard<LeaveRoom>();
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!hasHeardAnything() && std::chrono::steady_clock::now() < until) {
    Settle([&] { return hasHeardAnything() || std::chrono::steady_clock::now() >= until; });
  }
  SettleEcho(away);
  const bool isWalkOut = fallen == EGoalFallen::None && hasOtherGone;
  // A goal said fallen while its player was away is no defeat that the room has seen while the
  // other is there to bear it out: the match is decided once that one has claimed and gone. The
  // master's word of its own goal is its own defeat, gone or still on its result.
  const bool isOver =
      fallen == EGoalFallen::Others || (fallen == EGoalFallen::Returners && hasOtherGone);
  EXPECT_EQ(std::ranges::count_if(away.Link->Heard, isGiveUpWord), isWalkOut ? 1 : 0);
  EXPECT_EQ(away.Link->HasHeard<LeaveRoom>(), isOver) << "taken out of the room";
  if (isWalkOut) {
    ClaimVersus(away, match, "win");
    EXPECT_EQ(ResultOf(away, match), "win");
  }
  if (!isOver) return;
  const Json paid = Ask(away, "/match/claim/dc", Json::Object({{"match_id", match}}));
  EXPECT_FALSE(paid.Has("error")) << paid.Dump();
  EXPECT_EQ(ResultOf(away, match), fallen == EGoalFallen::Returners ? "lose" : "win");
  EXPECT_EQ(ResultOf(stays, match), fallen == EGoalFallen::Returners ? "win" : "lose");
}

std::vector<VersusReturn> VersusReturns() {
  std::vector<VersusReturn> rows;
  for (const bool isMasterAway : {false, true}) {
    for (const EGoalFallen fallen :
         {EGoalFallen::Returners, EGoalFallen::Others, EGoalFallen::None}) {
      for (const bool hasOtherGone : {true, false})
        rows.push_back({isMasterAway, fallen, hasOtherGone});
    }
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Each, BackendRoomsVersusReturn, testing::ValuesIn(VersusReturns()),
                         [](const testing::TestParamInfo<VersusReturn>& info) {
                           const VersusReturn& row = info.param;
                           return Format(
                               "{0}Away{1}GoalFell{2}", row.IsMasterAway ? "Master" : "Guest",
                               EnumName(row.Fallen), row.HasOtherGone ? "OtherGone" : "OtherStays");
                         });

TEST_F(BackendRooms, TheOneWhoStaysIsToldOfAGiveUpClaimedBeforeTheGiversLinkWasSeenToBreak) {
  // Ann gives up as her link breaks: her claim of the defeat reaches the backend while the room
  // service still counts her in the room, and her word in the room went with the link. Bob hears
  // it once the service sees her link break. Before, he was told only that she left, and played on
  // against a board that nobody played, waiting for a return that could change nothing, until his
  // own goal fell: his game showed a defeat where the backend paid him the win.
  Player& ann = Enter("ann", "127.0.0.2");
  Player& bob = Enter("bob", "127.0.0.3");
  const std::string match = Begin(ann, bob);
  ClaimVersus(ann, match, "lose");
  SettleEcho(bob);
  // An honest give-up's word goes over the room, before its claim.
  EXPECT_FALSE(bob.Link->HasHeard<RoomEvent>(IsGiveUpWord));
  BreakLink(ann, bob);
  HearsTheGiveUpAndWins(bob, match);
}

// Ann gives up honestly, her surrender's word first, then in every order her check, her claim of
// the defeat and her going from the room. Bob, who stays, hears the give-up once. Before, a claim
// paid once she had gone told him again, in her name: the game server did not know that the room
// had passed her own word on.
TEST_F(BackendRooms, TheOneWhoStaysHearsAnHonestGiveUpOnceInEveryOrderOfItsSteps) {
  enum class EStep { Check, Claim, Leave };
  std::array steps{EStep::Check, EStep::Claim, EStep::Leave};
  Player& ann = Enter("ann", "127.0.0.2");
  Player& bob = Enter("bob", "127.0.0.3");
  int round = 0;
  do {
    SCOPED_TRACE(Format("order {0}", ++round));
    const std::string match = Begin(ann, bob);
    bob.Link->Heard.clear();
    SayAndSettle(ann,
                 RaiseEvent{101, {uint8_t{MatchRules::SurrenderEventKind}}, EReceivers::Others});
    for (const EStep step : steps) {
      switch (step) {
        case EStep::Check:
          SayAndSettle(ann, RaiseEvent{102, {1004, ann.Id}, EReceivers::Others, true});
          break;
        case EStep::Claim: ClaimVersus(ann, match, "lose"); break;
        case EStep::Leave: SayAndSettle(ann, LeaveRoom{}); break;
      }
      SettleEcho(bob);
    }
    // The service takes the game server's news on its next turn.
    SettleEcho(bob);
    EXPECT_EQ(std::ranges::count_if(bob.Link->Heard,
                                    [](const RoomMessage::ToClient& each) {
                                      const auto* event = std::get_if<RoomEvent>(&each);
                                      return event && IsGiveUpWord(*event);
                                    }),
              1);
    ClaimVersus(bob, match, "win");
    EXPECT_EQ(ResultOf(bob, match), "win");
    SayAndSettle(bob, LeaveRoom{});
    if (ann.Link->IsLost || bob.Link->IsLost) break;
  } while (std::ranges::next_permutation(steps).found);
  EXPECT_EQ(round, 6);
}

/// How a versus was lost by the one who stayed while the other's link was down.
enum class ELoss {
  GivesUp,
  GivesUpAndGoesAfterTheReturn,
  GoalFalls,
  WalksOut,
  DeletesAccount,
  LinkBreaks,
  GivesUpAndItsLinkBreaks,
  GoalFallsAndItsLinkBreaks,
  GivesUpAndTheBackendRestarts,
  GoalFallsAndTheBackendRestarts
};

/// What the returner is told of it as it comes back, or soon after; or that its room has gone,
/// with the run of the backend that held it.
enum class ETold { GiveUp, MatchOver, Nothing, RoomGone };

struct LossWhileAway {
  ELoss Loss;
  ETold Told;
  friend void PrintTo(const LossWhileAway& row, std::ostream* out) {
    *out << EnumName(row.Loss) << " -> " << EnumName(row.Told);
  }
};

class BackendRoomsLossWhileAway : public BackendRooms,
                                  public testing::WithParamInterface<LossWhileAway> {};

// Bob's link breaks in a versus, and Ann, the master, loses it while he is away, in each way that
// she can. Bob's game comes back into the room and is told what happened there: a give-up in her
// name, which ends his match as the win it is (a walk-out or an account deleted in the middle of
// the match is given up, as whoever stays is told of it); the fall of her goal, which is no
// give-up, as a match that is over: he is taken out of the room, and his game claims and reads the
// win; a link of hers that broke too, nothing yet, since she may be on her way back. Before, the
// fall of her goal was told as her surrender: he read "The other player has surrendered." where
// nobody had; a give-up reached him twice; and one whose giver was still in the room at his return,
// its match over and sending none, reached him not at all as she went. Her link may break too once
// she has lost, and nobody is left in the room to tell him: the backend tells him as he comes back.
// Or the backend may be killed between her word and any claim: his room is gone, and the claim of
// the dropped match that his game makes is paid the win that her word gave him.
TEST_P(BackendRoomsLossWhileAway, TheReturnerIsToldHowTheOtherLostTheMatch) {
  const auto [loss, told] = GetParam();
  Player& ann = Enter("ann", "127.0.0.2");
  Player& bob = Enter("bob", "127.0.0.3");
  const std::string match = Begin(ann, bob);
  BreakLink(bob, ann);
  switch (loss) {
    case ELoss::GivesUp:
    case ELoss::GivesUpAndGoesAfterTheReturn:
      SayAndSettle(ann,
                   RaiseEvent{101, {uint8_t{MatchRules::SurrenderEventKind}}, EReceivers::Others});
      SayAndSettle(ann, RaiseEvent{102, {1004, ann.Id}, EReceivers::Others, true});
      ClaimVersus(ann, match, "lose");
      if (loss == ELoss::GivesUp) SayAndSettle(ann, LeaveRoom{});
      break;
    case ELoss::GoalFalls:
      SayAndSettle(ann, SetProperties{{{MatchRules::LowerActorHeartsKey, int32_t{0}}}});
      ClaimVersus(ann, match, "lose");
      SayAndSettle(ann, LeaveRoom{});
      break;
    case ELoss::WalksOut:
      SayAndSettle(ann, LeaveRoom{});
      AskWhileServed([&] { Ask(ann, "/match/claim/dc", Json::Object({{"match_id", match}})); });
      break;
    case ELoss::DeletesAccount: {
      const Json gone =
          Ask(ann, "/user/unregister",
              Json::Object({{"platform_name", "guest"}, {"platform_id", ann.PlatformId}}));
      ASSERT_FALSE(gone.Has("error")) << gone.Dump();
      break;
    }
    case ELoss::LinkBreaks:
    case ELoss::GivesUpAndItsLinkBreaks:
    case ELoss::GoalFallsAndItsLinkBreaks:
    case ELoss::GivesUpAndTheBackendRestarts:
    case ELoss::GoalFallsAndTheBackendRestarts: {
      const bool givesUp =
          loss == ELoss::GivesUpAndItsLinkBreaks || loss == ELoss::GivesUpAndTheBackendRestarts;
      if (givesUp) {
        SayAndSettle(
            ann, RaiseEvent{101, {uint8_t{MatchRules::SurrenderEventKind}}, EReceivers::Others});
        SayAndSettle(ann, RaiseEvent{102, {1004, ann.Id}, EReceivers::Others, true});
      } else if (loss != ELoss::LinkBreaks) {
        SayAndSettle(ann, SetProperties{{{MatchRules::LowerActorHeartsKey, int32_t{0}}}});
      }
      if (told != ETold::RoomGone) {
        ann.Link->Drop();
        Settle([&] { return ann.Link->IsLost; });
        break;
      }
      const uint16_t http = backend->HttpPort();
      const std::string rooms = backend->RoomsAddress;
      backend.reset();
      backend.emplace(folder.Path(), true, ":" + std::to_string(http),
                      rooms.substr(rooms.rfind(':')));
      ann.Link.reset();
      // Her game, its match over on its screen, claims it as it comes back to the network.
      ClaimVersus(ann, match, "lose");
      break;
    }
  }

  Connect(bob);
  bob.Link->Say(JoinRoom{match, true});
  SettleEntry(bob);
  if (told == ETold::RoomGone) {
    EXPECT_FALSE(bob.Link->HasHeard<Joined>());
    const Json paid = Ask(bob, "/match/claim/dc", Json::Object({{"match_id", match}}));
    EXPECT_FALSE(paid.Has("error")) << paid.Dump();
    EXPECT_EQ(ResultOf(bob, match), "win");
    EXPECT_EQ(ResultOf(ann, match), "lose");
    return;
  }
  ASSERT_TRUE(bob.Link->HasHeard<Joined>());
  // Her game, its match over, sends none back, and goes.
  if (loss == ELoss::GivesUpAndGoesAfterTheReturn) SayAndSettle(ann, LeaveRoom{});
  // A walk-out is judged once he has stayed past the window after her going, 3 s on the room
  // service's clock: waited 5 s at the most on the real clock, as the word may come at once.
  const auto isGiveUpWord = [](const RoomMessage::ToClient& each) {
    const auto* event = std::get_if<RoomEvent>(&each);
    return event && IsGiveUpWord(*event);
  };
  const auto hasHeardAnything = [&] {
    return std::ranges::any_of(bob.Link->Heard, isGiveUpWord) || bob.Link->HasHeard<LeaveRoom>();
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!hasHeardAnything() && std::chrono::steady_clock::now() < until) {
    Settle([&] { return hasHeardAnything() || std::chrono::steady_clock::now() >= until; });
  }
  SettleEcho(bob);
  EXPECT_EQ(std::ranges::count_if(bob.Link->Heard, isGiveUpWord), told == ETold::GiveUp ? 1 : 0);
  EXPECT_EQ(bob.Link->HasHeard<LeaveRoom>(), told == ETold::MatchOver);
  if (told == ETold::Nothing) return;
  // His game claims what its screen shows: the win under the give-up's alert, and a dropped match
  // once it is taken out.
  if (told == ETold::GiveUp) {
    ClaimVersus(bob, match, "win");
  } else {
    const Json paid = Ask(bob, "/match/claim/dc", Json::Object({{"match_id", match}}));
    EXPECT_FALSE(paid.Has("error")) << paid.Dump();
  }
  EXPECT_EQ(ResultOf(bob, match), "win");
}

INSTANTIATE_TEST_SUITE_P(
    EachWay, BackendRoomsLossWhileAway,
    testing::Values(LossWhileAway{ELoss::GivesUp, ETold::GiveUp},
                    LossWhileAway{ELoss::GivesUpAndGoesAfterTheReturn, ETold::GiveUp},
                    LossWhileAway{ELoss::GoalFalls, ETold::MatchOver},
                    LossWhileAway{ELoss::WalksOut, ETold::GiveUp},
                    LossWhileAway{ELoss::DeletesAccount, ETold::GiveUp},
                    LossWhileAway{ELoss::LinkBreaks, ETold::Nothing},
                    LossWhileAway{ELoss::GivesUpAndItsLinkBreaks, ETold::GiveUp},
                    LossWhileAway{ELoss::GoalFallsAndItsLinkBreaks, ETold::MatchOver},
                    LossWhileAway{ELoss::GivesUpAndTheBackendRestarts, ETold::RoomGone},
                    LossWhileAway{ELoss::GoalFallsAndTheBackendRestarts, ETold::RoomGone}),
    [](const testing::TestParamInfo<LossWhileAway>& info) {
      return std::string(EnumName(info.param.Loss));
    });

TEST_F(BackendRooms, ACoOpHostAloneWithAGuestWhoWentWhileLoadingIsPaidNothingAndCostsItNothing) {
  // Bob comes into Ann's co-op room and goes before he has said a word, as a game that dies while
  // loading does. Ann stays, reports ten minutes of waves and claims them. Before, her claim was
  // paid, 60 keys, and so made the match one played: nobody undid it, and Bob lost his ticket.
  Player& ann = Enter("ann", "127.0.0.2");
  Player& bob = Enter("bob", "127.0.0.3");
  const int bobsTickets = CoOpTickets(bob);
  const std::string match = Seat(ann, bob, true);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(CoOpTickets(bob), bobsTickets - 1);
  SayAndSettle(bob, LeaveRoom{});
  MoveClock(600);
  SayAndSettle(ann, RaiseEvent{101, {uint8_t{1}}, EReceivers::Others});
  SayAndSettle(ann, RaiseEvent{102, {1006, 30}, EReceivers::Others, true});
  const Json claimed = ClaimCoOp(ann, match, 30);
  EXPECT_EQ(claimed["diff"]["attr"]["currency"].GetInt("coop_key"), 0);
  SayAndSettle(ann, LeaveRoom{});
  EXPECT_EQ(CoOpTickets(bob), bobsTickets);
  EXPECT_EQ(CoOpTickets(ann), bobsTickets);
  EXPECT_EQ(Ask(bob, "/match/histories")["match"].GetText("unclaimed"), "");
  EXPECT_EQ(ResultOf(ann, match), "");
  // Her claim waited for play and is answered by nothing more: each is told that the match was
  // undone, and that no record of it is to come. Her game's result waited for one while it was up.
  for (const Player* player : {&ann, &bob}) {
    const Json undone = Ask(*player, "/match/histories")["match"]["undone"];
    ASSERT_EQ(undone.Count(), 1u) << player->PlatformId;
    EXPECT_EQ(undone[0].GetText("match_id"), match);
  }
}

TEST_F(BackendRooms, AMatchThatItsHostPlaysAgainstTheComputerIsUndoneOnlyForTheGuestWhoCameIn) {
  // Bob comes into Ann's room, and before either has played she gives up waiting and plays the
  // match against the computer, which undoes it for Bob, who is told that no record of it is to
  // come; or both go, which undoes it for both, and then she plays it so. Ann's record of it does
  // come, once she claims it: before, it stood beside her record in her list of matches undone.
  for (const bool isCoop : {true, false}) {
    for (const bool isUndoneByItsRoom : {false, true}) {
      SCOPED_TRACE(Format("{0}{1}", isCoop ? "co-op" : "versus",
                          isUndoneByItsRoom ? ", its room undone first" : ""));
      players.clear();
      const std::string suffix = Format("-{0}-{1}", isCoop, isUndoneByItsRoom);
      Player& ann = Enter("ann" + suffix, "127.0.0.2");
      Player& bob = Enter("bob" + suffix, "127.0.0.3");
      const int full = CoOpTickets(bob);
      const std::string match = Seat(ann, bob, isCoop);
      ASSERT_TRUE(bob.Link->HasHeard<Joined>());
      if (isUndoneByItsRoom) {
        SayAndSettle(bob, LeaveRoom{});
        SayAndSettle(ann, LeaveRoom{});
        ASSERT_EQ(Ask(ann, "/match/histories")["match"]["undone"].Count(), 1u);
      }
      const std::string type = isCoop ? "coop" : "pvp";
      const Json made =
          Ask(ann, "/match/ai", Json::Object({{"match_id", match}, {"match_type", type}}));
      ASSERT_FALSE(made.Has("error")) << made.Dump();
      const Json bobs = Ask(bob, "/match/histories")["match"]["undone"];
      ASSERT_EQ(bobs.Count(), 1u);
      EXPECT_EQ(bobs[0].GetText("match_id"), match);
      EXPECT_EQ(CoOpTickets(bob), full);

      const Json claimed =
          isCoop ? ClaimCoOp(ann, match, 0)
                 : Ask(ann, "/match/claim/pvp",
                       Json::Object(
                           {{"match_id", match}, {"match_result", "lose"}, {"boss_killed", 0}}));
      EXPECT_EQ(claimed["match"]["undone"].Count(), 0u) << claimed["match"].Dump();
      EXPECT_EQ(ResultOf(ann, match), "lose");
      EXPECT_EQ(CoOpTickets(ann), isCoop ? full - 1 : full);
    }
  }
}

TEST_F(BackendRooms, ACoOpMatchUndoneAgainAfterTheDaysRefillGivesBothTheirTicketsBack) {
  // Bob comes into Ann's co-op room; a day turns, both ask for their tickets, whose refill makes
  // up for the ones spent, and both go before play, which undoes the match. Ann's next room of it
  // seats Bob again, and both go again before play. Before, the refill's mark stayed on the match,
  // and each such start and undoing cost both a ticket for good.
  const auto [ann, bob, full, match] = SeatACoOp();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(CoOpTickets(ann), full - 1);
  MoveClock(24 * 3600);
  EXPECT_EQ(CoOpTickets(ann), full);
  EXPECT_EQ(CoOpTickets(bob), full);
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE(Format("start {0}", start));
    if (start > 1) {
      SeatAgain(ann, bob, match, CoOp);
      ASSERT_FALSE(HasFailure());
      EXPECT_EQ(CoOpTickets(ann), full - 1);
      EXPECT_EQ(CoOpTickets(bob), full - 1);
    }
    SayAndSettle(bob, LeaveRoom{});
    SayAndSettle(ann, LeaveRoom{});
    EXPECT_EQ(CoOpTickets(ann), full);
    EXPECT_EQ(CoOpTickets(bob), full);
    EXPECT_EQ(Ask(ann, "/match/histories")["match"].GetText("unclaimed"), "");
  }
}

TEST_F(BackendRooms, ACoOpMatchClaimedBeforePlayAndUndoneAfterTheDaysRefillLeavesTheDaysTickets) {
  // Ann claims her co-op match with Bob before either has played, a claim that waits for the room
  // to close; a day turns and both ask for their tickets; both go, which undoes the match. Before,
  // the refill saw no unclaimed match of Ann's to make up for, and the undoing gave her 6 of 5.
  const auto [ann, bob, full, match] = SeatACoOp();
  ASSERT_FALSE(HasFailure());
  ClaimCoOp(ann, match, 0);
  MoveClock(24 * 3600);
  EXPECT_EQ(CoOpTickets(ann), full);
  EXPECT_EQ(CoOpTickets(bob), full);
  SayAndSettle(bob, LeaveRoom{});
  SayAndSettle(ann, LeaveRoom{});
  EXPECT_EQ(CoOpTickets(ann), full);
  EXPECT_EQ(CoOpTickets(bob), full);
  EXPECT_EQ(ResultOf(ann, match), "");
}

TEST_F(BackendRooms, CoOpTicketsKeepToWhatTheDaysRefillsAndTheMatchesPlayedLeaveInEveryOrder) {
  // Two players seat each other in co-op rooms in a generated order of play, leaving, claims,
  // ticket purchases and day turns, and after every step each holds the tickets that a small
  // model of the rules gives: a start takes one from each; a room that closes on no play undoes
  // the match and gives each its ticket back, unless a refill since the start raised that
  // player's tickets to the day's number; a refill raises them to five and no further.
  for (const unsigned seed : {7u, 8u, 9u}) {
    SCOPED_TRACE(Format("seed {0}", seed));
    Player& ann = Enter(Format("ann-{0}", seed), "127.0.0.2");
    Player& bob = Enter(Format("bob-{0}", seed), "127.0.0.3");
    Player* pair[] = {&ann, &bob};
    for (Player* player : pair) {
      Ask(*player, "/test/attr/currency/update", Json::Object({{"dia_free", 100'000}}));
    }
    std::mt19937 dice(seed);
    const auto roll = [&](int most) { return static_cast<int>(dice() % (most + 1)); };
    int tickets[2] = {CoOpTickets(ann), CoOpTickets(bob)};
    int bought[2] = {0, 0};
    bool inRoom[2] = {false, false};
    bool refilledSinceStart[2] = {false, false};
    bool played = false;
    std::string match, undone;
    int host = 0, undoneHost = 0;
    for (int step = 0; step < 60 && !HasFailure(); ++step) {
      SCOPED_TRACE(Format("step {0}", step));
      const int who = roll(1);
      switch (match.empty() ? 0 : 1 + roll(4)) {
        case 0: {  // A co-op room of either's, which the other comes into.
          host = who;
          for (int index = 0; index < 2; ++index) {
            if (tickets[index] > 0) continue;
            Ask(*pair[index], "/test/attr/coop_ticket/count/update", Json::Object({{"count", 1}}));
            tickets[index] = 1;
          }
          if (!undone.empty() && roll(1) == 0) {
            // The match undone waits again, and its host's next room of it seats the other.
            host = undoneHost;
            match = undone;
            SeatAgain(*pair[host], *pair[1 - host], match, CoOp);
          } else {
            pair[host]->Link->Heard.clear();
            pair[1 - host]->Link->Heard.clear();
            match = Seat(*pair[host], *pair[1 - host], true);
          }
          undone.clear();
          for (int index = 0; index < 2; ++index) {
            --tickets[index];
            inRoom[index] = true;
            refilledSinceStart[index] = false;
          }
          played = false;
          break;
        }
        case 1:  // Both play: the guest has loaded, and the master begins a wave.
          if (!inRoom[0] || !inRoom[1]) break;
          SayAndSettle(*pair[1 - host], RaiseEvent{101, {uint8_t{2}, true}, EReceivers::Others});
          SayAndSettle(*pair[host], RaiseEvent{102, {1006, 1}, EReceivers::Others, true});
          played = true;
          break;
        case 2:  // One goes; the room closes once both have gone, undoing a match never played.
          if (!inRoom[who]) break;
          SayAndSettle(*pair[who], LeaveRoom{});
          inRoom[who] = false;
          if (inRoom[1 - who]) break;
          if (!played) {
            for (int index = 0; index < 2; ++index)
              tickets[index] += refilledSinceStart[index] ? 0 : 1;
            undone = match;
            undoneHost = host;
          }
          match.clear();
          break;
        case 3:  // A claim, before play or after, which spends or gives back nothing.
          Ask(*pair[who], "/match/claim/coop",
              Json::Object({{"match_id", match}, {"max_wave", 0}, {"boss_killed", 0}}));
          break;
        case 4: {  // A ticket bought, or the day turns.
          if (roll(1) == 0) {
            const bool taken = !Ask(*pair[who], "/purchase/coop_ticket").Has("error");
            EXPECT_EQ(taken, bought[who] < 10);
            tickets[who] += taken ? 1 : 0;
            bought[who] += taken ? 1 : 0;
            break;
          }
          MoveClock(24 * 3600);
          for (int index = 0; index < 2; ++index) {
            // Signed in anew, as a session lasts two days.
            pair[index]->Token = SignIn(pair[index]->PlatformId).GetText("token");
            refilledSinceStart[index] = refilledSinceStart[index] || tickets[index] < 5;
            tickets[index] = std::max(tickets[index], 5);
            bought[index] = 0;
          }
          break;
        }
      }
      EXPECT_EQ(CoOpTickets(ann), tickets[0]);
      EXPECT_EQ(CoOpTickets(bob), tickets[1]);
    }
    for (Player* player : pair) player->Link->Drop();
  }
}

TEST_F(BackendRooms, AGuestWhoWentBeforePlayLeavesNothingOfItsVisitToTheMatchThatStartsAfter) {
  // Eve comes into Ann's room and goes before they play, and so does Ann: the room closes and
  // undoes the match, which Ann's new room starts anew once Bob comes in. While Eve was in, one of
  // them said what would settle a match or pay for it: her surrender, Ann's word as the master that
  // her own goal fell, or Ann's report of the waves of a co-op match that Eve sat through. None of
  // it was play of both, nor of this match as Bob starts it: Ann's win claimed against a Bob who
  // plays on waits, Bob's too, and a co-op claim of no wave is paid none.
  enum class EWord { EveSurrenders, AnnsGoalFalls, AnnBeginsWaves };
  for (const EWord word : {EWord::EveSurrenders, EWord::AnnsGoalFalls, EWord::AnnBeginsWaves}) {
    SCOPED_TRACE(Format("word {0}", static_cast<int>(word)));
    const std::string suffix = std::to_string(static_cast<int>(word));
    Player& ann = Enter("ann" + suffix, "127.0.0.2");
    Player& eve = Enter("eve" + suffix, "127.0.0.3");
    Player& bob = Enter("bob" + suffix, "127.0.0.4");
    const bool isCoop = word == EWord::AnnBeginsWaves;
    const std::string match =
        Ask(ann, "/match/create/v2", Json::Object({{"match_type", isCoop ? "coop" : "pvp"}}))
            .GetText("match_id");
    const RoomLobby lobby = isCoop ? RoomLobby{"CoOp", ELobbyKind::Filtered} : Versus;
    ann.Link->Say(CreateRoom{match, MatchRoom(isCoop), lobby});
    SettleEntry(ann);
    ComeIn(eve, ann, match, lobby);
    SettleEntry(eve);
    ASSERT_TRUE(eve.Link->HasHeard<Joined>());
    switch (word) {
      case EWord::EveSurrenders:
        eve.Link->Say(RaiseEvent{102, {1004, eve.Id}, EReceivers::Others, true});
        break;
      case EWord::AnnsGoalFalls:
        ann.Link->Say(SetProperties{{{MatchRules::LowerActorHeartsKey, int32_t{0}}}});
        break;
      case EWord::AnnBeginsWaves:
        MoveClock(600);
        ann.Link->Say(RaiseEvent{102, {1006, 30}, EReceivers::Others, true});
        break;
    }
    Settle([&] {
      return ann.Link->HasHeard<RoomEvent>() || eve.Link->HasHeard<RoomEvent>() ||
             eve.Link->HasHeard<SetProperties>();
    });
    eve.Link->Say(RoomMessage::LeaveRoom{});
    Settle([&] { return ann.Link->HasHeard<PlayerLeft>(); });
    ann.Link->Say(RoomMessage::LeaveRoom{});
    Settle([&] { return ann.Link->HasHeard<RoomMessage::LeaveRoom>(); });

    SeatAgain(ann, bob, match, lobby);
    ASSERT_FALSE(HasFailure());
    bob.Link->Say(RaiseEvent{101, {uint8_t{2}, true}, EReceivers::Others});
    ann.Link->Say(RaiseEvent{101, {uint8_t{1}}, EReceivers::Others});
    Settle([&] { return bob.Link->HasHeard<RoomEvent>() && ann.Link->HasHeard<RoomEvent>(); });
    if (isCoop) {
      const Json answer = ClaimCoOp(ann, match, 0);
      EXPECT_EQ(answer["diff"]["attr"]["currency"].GetInt("coop_key"), 0);
    } else {
      MoveClock(60);
      for (const Player* player : {&ann, &bob}) {
        const Json answer =
            Ask(*player, "/match/claim/pvp",
                Json::Object({{"match_id", match}, {"match_result", "win"}, {"boss_killed", 0}}));
        EXPECT_FALSE(answer.Has("error")) << answer.Dump();
        EXPECT_EQ(ResultOf(*player, match), "") << player->PlatformId;
      }
    }
  }
}

/// When Ann, the master, says that Bob's goal fell, and which of Bob's disconnect and the news of
/// his leaving reaches the game server first.
struct ReturnOrder {
  bool IsFallSaidWhileAway;
  bool IsClaimFirst;
};

class BackendRoomsKeptOut : public BackendRooms, public testing::WithParamInterface<ReturnOrder> {};

TEST_P(BackendRoomsKeptOut, TheReturnersClaimIsJudgedByWhatTheRoomServiceSawOfItsReturn) {
  // Bob goes, comes back and waits a whole try for the match, which Ann, speaking throughout,
  // never offers: he was kept out of it, unless her word that his goal fell had ended the match
  // before he went. His game leaves the room and claims a disconnect over HTTP, which can reach
  // the game server before the room service's news of his leaving.
  const ReturnOrder order = GetParam();
  Player& ann = Enter("ann", "127.0.0.2");
  Player& bob = Enter("bob", "127.0.0.3");
  const std::string match = Begin(ann, bob);
  const auto sayFall = [&] {
    ann.Link->Say(SetProperties{{{MatchRules::HigherActorHeartsKey, int32_t{0}}}});
    Settle([&] { return ann.Link->HasHeard<SetProperties>(); });
  };
  if (!order.IsFallSaidWhileAway) sayFall();
  bob.Link->Say(RoomMessage::LeaveRoom{});
  Settle([&] { return ann.Link->HasHeard<PlayerLeft>(); });
  if (order.IsFallSaidWhileAway) sayFall();
  MoveClock(2);
  bob.Link->Say(JoinRoom{match, true});
  SettleEntry(bob);
  ASSERT_TRUE(bob.Link->HasHeard<Joined>());
  // The room service waits on the host's clock.
  const auto waited = std::chrono::steady_clock::now() +
                      std::chrono::milliseconds(MatchRules::RejoinSnapshotWaitMs + 1'000);
  while (std::chrono::steady_clock::now() < waited) {
    Settle([&] { return std::chrono::steady_clock::now() > waited; });
  }

  std::string answered;
  const auto claim = [&] {
    const Json answer = Ask(bob, "/match/claim/dc", Json::Object({{"match_id", match}}));
    for (const Json& history : answer["match"]["histories"].Items()) {
      if (history.GetText("match_id") == match) answered = history.GetText("match_result");
    }
  };
  std::thread claimer;
  if (order.IsClaimFirst) {
    // The claim is in, and Ann speaks on while it waits.
    claimer = std::thread(claim);
    Settle([&] { return Ask(bob, "/match/histories")["match"].GetText("unclaimed") != match; });
  }
  bob.Link->Say(RoomMessage::LeaveRoom{});
  Settle([&] { return bob.Link->HasHeard<RoomMessage::LeaveRoom>(); });
  if (order.IsClaimFirst) {
    claimer.join();
  } else {
    claim();
  }
  const bool isDrawn = order.IsFallSaidWhileAway;
  EXPECT_EQ(answered, isDrawn ? "draw" : "lose");
  Ask(ann, "/match/claim/pvp",
      Json::Object({{"match_id", match}, {"match_result", "win"}, {"boss_killed", 0}}));
  EXPECT_EQ(ResultOf(ann, match), isDrawn ? "draw" : "win");
}

INSTANTIATE_TEST_SUITE_P(EachOrder, BackendRoomsKeptOut,
                         testing::Values(ReturnOrder{true, true}, ReturnOrder{true, false},
                                         ReturnOrder{false, true}, ReturnOrder{false, false}),
                         [](const testing::TestParamInfo<ReturnOrder>& info) {
                           return std::string(info.param.IsFallSaidWhileAway ? "FallWhileAway"
                                                                             : "FallBeforeHeWent") +
                                  (info.param.IsClaimFirst ? "ClaimFirst" : "NewsFirst");
                         });

/// When the link of the one who stayed breaks, on the real clock, after the other has gone
/// unoffered (before it, if negative); the one who stayed said nothing from the other's return on,
/// its link answering until then.
struct SilentStay {
  bool IsMasterStaying;
  int BreaksAfterSeconds;
};

class BackendRoomsSilentStayer : public BackendRooms,
                                 public testing::WithParamInterface<SilentStay> {};

TEST_P(BackendRoomsSilentStayer, IsPlacedAtItsLinksLastSignAgainstTheReturnersGoing) {
  // A link that breaks goes at its last sign of any kind, its acknowledgements too: one that
  // answered past the returner's going was up and kept the returner out, a draw, however long
  // after that it broke, past the half minute that a broken link's silence is counted back at the
  // most; one that broke before the going left first.
  const SilentStay stay = GetParam();
  const auto [stayer, returner, match] = BeginAndPick(stay.IsMasterStaying);
  // Serves both links as long as they answer; only the returner speaks. What it waits for is
  // looked at every quarter of a second, which may be a request to the backend.
  const auto serve = [&](std::chrono::milliseconds most, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + most;
    for (uint32_t round = 0; (round % 50 != 0 || !done()) && std::chrono::steady_clock::now() < end;
         ++round) {
      for (Player* player : {&stayer, &returner}) {
        if (player->Link->IsDeaf) continue;
        if (player == &returner && round % 10 == 0) player->Link->Say(Echo{round});
        player->Link->Serve();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  const auto never = [] { return false; };
  returner.Link->IsDeaf = true;
  serve(std::chrono::seconds(15), [&] { return stayer.Link->HasHeard<PlayerLeft>(); });
  ASSERT_TRUE(stayer.Link->HasHeard<PlayerLeft>());
  Connect(returner);
  returner.Link->Say(JoinRoom{match, true});
  serve(std::chrono::seconds(10), [&] { return returner.Link->HasHeard<Joined>(); });
  ASSERT_TRUE(returner.Link->HasHeard<Joined>());
  // It waits out a try for the snapshot, which never comes, and goes.
  const std::chrono::milliseconds wait(MatchRules::RejoinSnapshotWaitMs + 1'000);
  const std::chrono::seconds before(std::max(-stay.BreaksAfterSeconds, 0));
  serve(wait - before, never);
  if (stay.BreaksAfterSeconds < 0) stayer.Link->IsDeaf = true;
  serve(before, never);
  returner.Link->Say(RoomMessage::LeaveRoom{});
  serve(std::chrono::seconds(5), [&] { return returner.Link->HasHeard<RoomMessage::LeaveRoom>(); });
  Ask(returner, "/match/claim/dc", Json::Object({{"match_id", match}}));
  serve(std::chrono::seconds(std::max(stay.BreaksAfterSeconds, 0)), never);
  stayer.Link->IsDeaf = true;
  // Its claim is settled once the service has let its link go.
  Ask(stayer, "/match/claim/pvp",
      Json::Object({{"match_id", match}, {"match_result", "win"}, {"boss_killed", 0}}));
  serve(std::chrono::seconds(40), [&] { return !ResultOf(stayer, match).empty(); });
  const bool isUpPastTheGoing = stay.BreaksAfterSeconds >= 0;
  // Unsettled, what the backend made of the links' goings and the claims is in its log.
  EXPECT_EQ(ResultOf(stayer, match), isUpPastTheGoing ? "draw" : "lose") << backend->Log();
  EXPECT_EQ(ResultOf(returner, match), isUpPastTheGoing ? "draw" : "win");
}

INSTANTIATE_TEST_SUITE_P(EachRole, BackendRoomsSilentStayer,
                         testing::Values(SilentStay{true, 35}, SilentStay{false, 2},
                                         SilentStay{true, -4}),
                         [](const testing::TestParamInfo<SilentStay>& info) {
                           const int after = info.param.BreaksAfterSeconds;
                           return Format("{0}Breaks{1}{2}s",
                                         info.param.IsMasterStaying ? "Master" : "Guest",
                                         after < 0 ? "Before" : "After", std::abs(after));
                         });

/// How a match ends in which one player's game dies and the other's link then goes too.
enum class EAbsentEnding {
  /// The one whose game died comes back, waits out a try for the match alone, and goes; the
  /// other comes back after that.
  BackAfterAFullTry,
  /// So, but the other never comes back.
  NeverBack,
  /// The one whose game died comes back and goes sooner than a try; the other comes back.
  BackAfterAShortWait,
  /// The one whose game died comes back, and the backend dies and starts again while it waits
  /// alone: the other can no longer come back.
  RestartWhileItWaits,
  /// So, once it has waited out a try alone and gone, its claim waiting; the other, who can no
  /// longer come back, claims a win.
  RestartOnceItHasGone,
  /// The one whose game died comes back; the other comes back while it waits, stays and offers
  /// nothing, and it goes once it has waited out a try.
  OtherBackWhileItWaits,
  /// So, but the other goes again at once, and comes back once it has gone.
  OtherBackAndGoneAgain,
  /// So, but the other offers it the match before it goes again, which it lets pass.
  OtherBackOffersAndGoneAgain,
};

/// What the one whose game died raises while it waits for the other's offer, before the other's
/// link goes.
enum class EWaitsRaising {
  Nothing,
  /// A check for the game server, as a game with no match of its own makes too.
  ACheck,
  /// An event of play, as a game that held its match and plays on alone raises.
  Play,
};

struct AbsentOther {
  bool IsMasterDying;
  /// The other's link goes before the one whose game died is back in the room, rather than while
  /// it waits there for the match.
  bool IsDropBeforeTheReturn;
  EAbsentEnding Ending;
  EWaitsRaising Raising = EWaitsRaising::Nothing;
};

class BackendRoomsAbsentOther : public BackendRooms,
                                public testing::WithParamInterface<AbsentOther> {
 protected:
  /// Long enough for a dead game's link to be let go, its return and a try's wait, and short
  /// enough to wait out.
  static constexpr int RoomWaitS = 45;

  BackendRoomsAbsentOther() {
    backend.reset();
    backend.emplace(folder.Path(), true, ":0", ":0",
                    std::vector<std::string>{"--room-wait", std::to_string(RoomWaitS)});
  }

  /// Serves every link that still answers, each speaking as a client does, for `most` of the
  /// real clock or until `done`, looked at four times a second (it may ask the backend).
  void Serve(std::chrono::milliseconds most, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + most;
    for (uint32_t round = 0; (round % 50 != 0 || !done()) && std::chrono::steady_clock::now() < end;
         ++round) {
      for (Player& player : players) {
        if (!player.Link || player.Link->IsDeaf || player.Link->IsLost) continue;
        if (player.Link->IsConnected && round % 10 == 0) player.Link->Say(Echo{round});
        player.Link->Serve();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  void Serve(std::chrono::milliseconds span) {
    Serve(span, [] { return false; });
  }

  /// The player comes back on a link of its own, tried again each second while the service still
  /// counts its old link in the room, as a game does: whether it was let in.
  bool ComeBack(Player& player, const std::string& match) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (std::chrono::steady_clock::now() < end) {
      Connect(player);
      player.Link->Say(JoinRoom{match, true});
      Serve(std::chrono::seconds(10), [&] {
        return player.Link->HasHeard<Joined>() || player.Link->HasHeard<EntryFailed>();
      });
      if (player.Link->HasHeard<Joined>()) return true;
      player.Link->Drop();
      Serve(std::chrono::seconds(1));
    }
    return false;
  }

  void LeaveTheRoom(Player& player) {
    player.Link->Say(RoomMessage::LeaveRoom{});
    Serve(std::chrono::seconds(5), [&] { return player.Link->HasHeard<RoomMessage::LeaveRoom>(); });
  }
};

TEST_P(BackendRoomsAbsentOther, AReturnerThatTheOthersAbsenceKeptOutOfTheMatchDidNotLeaveIt) {
  // Bob's game dies, its link with it; Ann's link goes too, just after or while Bob, back with no
  // match of his own, waits for hers. Bob can only wait: nobody is there to offer him the match.
  // Having waited out a try, he goes and claims a disconnect, and Ann comes back within her keep
  // time and claims a win. She kept him out of the match as surely as one who stays and offers
  // nothing: a draw. Before, his going was his walk-out, and she won, where staying would have
  // drawn. One who never comes back left, as does one whose backend dies before it can; one who
  // goes sooner than a try gave up. One who comes back meanwhile and offers nothing keeps the
  // other out as one who stayed does, and so does one that goes again at once; but one that
  // offered it the match before it went gave it the match, and its going was its walk-out.
  const AbsentOther absent = GetParam();
  const auto [dying, other, match] = BeginAndPick(absent.IsMasterDying);

  dying.Link->IsDeaf = true;
  if (absent.IsDropBeforeTheReturn) {
    Serve(std::chrono::seconds(2));
    other.Link->Drop();
    Serve(std::chrono::seconds(1));
    other.Link->IsDeaf = true;
  } else {
    Serve(std::chrono::seconds(40), [&] { return other.Link->HasHeard<PlayerLeft>(); });
    ASSERT_TRUE(other.Link->HasHeard<PlayerLeft>());
  }
  ASSERT_TRUE(ComeBack(dying, match));
  const auto returned = std::chrono::steady_clock::now();
  if (!absent.IsDropBeforeTheReturn) {
    Serve(std::chrono::seconds(1));
    if (absent.Raising == EWaitsRaising::ACheck) {
      // Its report of a shuffle.
      dying.Link->Say(RaiseEvent{102, {1001, dying.Id}, EReceivers::Others, true});
    } else if (absent.Raising == EWaitsRaising::Play) {
      dying.Link->Say(
          RaiseEvent{101, {uint8_t{MatchRules::FirstPlayEventKind}}, EReceivers::Others});
    }
    Serve(std::chrono::milliseconds(500));
    other.Link->Drop();
    Serve(std::chrono::seconds(1));
    other.Link->IsDeaf = true;
  }
  const auto restart = [&] {
    const std::string http = backend->Url.substr(std::string("http://").size());
    const std::string rooms = backend->RoomsAddress;
    dying.Link.reset();
    other.Link.reset();
    backend.reset();
    backend.emplace(folder.Path(), true, http, rooms,
                    std::vector<std::string>{"--room-wait", std::to_string(RoomWaitS)});
  };
  // Short of a try, and longer than the window of links that go at once after the other's going.
  const bool isFullTry = absent.Ending != EAbsentEnding::BackAfterAShortWait &&
                         absent.Ending != EAbsentEnding::RestartWhileItWaits;
  const std::chrono::milliseconds wait(isFullTry ? MatchRules::RejoinSnapshotWaitMs + 1'000
                                                 : 5'000);
  const bool isOtherBackMeanwhile = absent.Ending == EAbsentEnding::OtherBackWhileItWaits ||
                                    absent.Ending == EAbsentEnding::OtherBackAndGoneAgain ||
                                    absent.Ending == EAbsentEnding::OtherBackOffersAndGoneAgain;
  // The other comes back past the window of links that go at once.
  const auto comeBackLater = [&] {
    Serve(std::chrono::seconds(4));
    other.Link->IsDeaf = false;
    return ComeBack(other, match);
  };
  if (isOtherBackMeanwhile) {
    ASSERT_TRUE(comeBackLater());
    if (absent.Ending == EAbsentEnding::OtherBackOffersAndGoneAgain) {
      other.Link->Say(RaiseEvent{101,
                                 {uint8_t{MatchRules::RejoinSnapshotEventKind}, SnapshotOf({1, 2})},
                                 EReceivers::Others});
    }
    if (absent.Ending != EAbsentEnding::OtherBackWhileItWaits) {
      Serve(std::chrono::seconds(1));
      other.Link->Drop();
      Serve(std::chrono::seconds(1));
      other.Link->IsDeaf = true;
    }
  }
  Serve(std::chrono::duration_cast<std::chrono::milliseconds>(returned + wait -
                                                              std::chrono::steady_clock::now()));
  const auto claimAWin = [&](const Player& player) {
    Ask(player, "/match/claim/pvp",
        Json::Object({{"match_id", match}, {"match_result", "win"}, {"boss_killed", 0}}));
  };
  const auto goAndClaim = [&] {
    LeaveTheRoom(dying);
    Ask(dying, "/match/claim/dc", Json::Object({{"match_id", match}}));
  };
  switch (absent.Ending) {
    case EAbsentEnding::BackAfterAFullTry:
    case EAbsentEnding::BackAfterAShortWait:
    case EAbsentEnding::OtherBackAndGoneAgain:
    case EAbsentEnding::OtherBackOffersAndGoneAgain:
      goAndClaim();
      ASSERT_TRUE(comeBackLater());
      claimAWin(other);
      LeaveTheRoom(other);
      break;
    case EAbsentEnding::NeverBack:
      goAndClaim();
      // Its game claims the match as dropped at its next start.
      Ask(other, "/match/claim/dc", Json::Object({{"match_id", match}}));
      break;
    case EAbsentEnding::RestartWhileItWaits:
      restart();
      // Both games claim the match as dropped at their next start.
      Ask(dying, "/match/claim/dc", Json::Object({{"match_id", match}}));
      Ask(other, "/match/claim/dc", Json::Object({{"match_id", match}}));
      break;
    case EAbsentEnding::RestartOnceItHasGone:
      goAndClaim();
      restart();
      claimAWin(other);
      break;
    case EAbsentEnding::OtherBackWhileItWaits:
      goAndClaim();
      claimAWin(other);
      LeaveTheRoom(other);
      break;
  }
  const auto isSettled = [&] {
    return !ResultOf(dying, match).empty() && !ResultOf(other, match).empty();
  };
  Serve(std::chrono::seconds(RoomWaitS + 15), isSettled);
  const auto [dyings, others] = [&]() -> std::pair<std::string, std::string> {
    // It had a match of its own, and walked out of it while the other's link was down.
    if (absent.Raising == EWaitsRaising::Play) return {"lose", "win"};
    switch (absent.Ending) {
      case EAbsentEnding::BackAfterAFullTry: return {"draw", "draw"};
      case EAbsentEnding::NeverBack: return {"win", "lose"};
      case EAbsentEnding::BackAfterAShortWait: return {"lose", "win"};
      // The other never came back, and left.
      case EAbsentEnding::RestartWhileItWaits:
      case EAbsentEnding::RestartOnceItHasGone: return {"win", "lose"};
      case EAbsentEnding::OtherBackWhileItWaits:
      case EAbsentEnding::OtherBackAndGoneAgain: return {"draw", "draw"};
      // It was given the match, and walked out of it while the other's link was down.
      case EAbsentEnding::OtherBackOffersAndGoneAgain: return {"lose", "win"};
    }
    return {};
  }();
  EXPECT_EQ(ResultOf(dying, match), dyings);
  EXPECT_EQ(ResultOf(other, match), others);
}

/// Every order: either one's game dies, the other goes before or after the return, each ending.
std::vector<AbsentOther> EveryAbsence() {
  std::vector<AbsentOther> orders;
  for (const bool isMasterDying : {true, false}) {
    for (const bool isDropBefore : {true, false}) {
      for (const EAbsentEnding ending :
           {EAbsentEnding::BackAfterAFullTry, EAbsentEnding::NeverBack,
            EAbsentEnding::BackAfterAShortWait, EAbsentEnding::RestartWhileItWaits,
            EAbsentEnding::RestartOnceItHasGone, EAbsentEnding::OtherBackWhileItWaits,
            EAbsentEnding::OtherBackAndGoneAgain, EAbsentEnding::OtherBackOffersAndGoneAgain}) {
        orders.push_back({isMasterDying, isDropBefore, ending});
      }
    }
    // A check is no play, at the other's going as at the returner's events.
    for (const EWaitsRaising raising : {EWaitsRaising::ACheck, EWaitsRaising::Play})
      orders.push_back({isMasterDying, false, EAbsentEnding::BackAfterAFullTry, raising});
  }
  return orders;
}

std::string AbsenceName(const testing::TestParamInfo<AbsentOther>& info) {
  constexpr std::array endings{"BackAfterAFullTry",     "NeverBack",
                               "BackAfterAShortWait",   "RestartWhileItWaits",
                               "RestartOnceItHasGone",  "OtherBackWhileItWaits",
                               "OtherBackAndGoneAgain", "OtherBackOffersAndGoneAgain"};
  constexpr std::array raisings{"", "HavingReportedACheck", "HavingPlayed"};
  return Format("{0}Dies{1}{2}{3}", info.param.IsMasterDying ? "Master" : "Guest",
                info.param.IsDropBeforeTheReturn ? "OtherGoesBefore" : "OtherGoesWhileItWaits",
                endings[static_cast<size_t>(info.param.Ending)],
                raisings[static_cast<size_t>(info.param.Raising)]);
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, BackendRoomsAbsentOther, testing::ValuesIn(EveryAbsence()),
                         AbsenceName);

/// How Ann goes to another match while still in the room of hers with Bob.
enum class EElsewhere { AgainstTheComputer, AnotherAgainstTheComputer, MakesAnother, JoinsAnother };

struct GoneElsewhere {
  EElsewhere Way;
  /// Whether Ann and Bob had played in their room before.
  bool IsPlayed;
};

class BackendRoomsElsewhere : public BackendRooms,
                              public testing::WithParamInterface<GoneElsewhere> {};

TEST_P(BackendRoomsElsewhere, APlayerWhoGoesToAnotherMatchPlaysNoMoreInTheRoomOfItsLast) {
  // Ann, in her room with Bob, goes to another match over HTTP or on a second link of hers, and
  // stays in the room on her first. The backend counts her out of her match with Bob: undone if
  // they had not played, given up by her if they had. So the room service takes her out of the
  // room too, and Bob plays nothing on with her that counts for neither, or no longer as it stands.
  // Before, she stayed in the room, and Bob, who played on with her and won, was paid nothing:
  // his claim refused (10203) or left waiting for her to go.
  const GoneElsewhere gone = GetParam();
  Player& ann = Enter("ann", "127.0.0.2");
  Player& bob = Enter("bob", "127.0.0.3");
  Player& eve = Enter("eve", "127.0.0.4");
  const std::string match = gone.IsPlayed ? Begin(ann, bob) : Seat(ann, bob);
  ASSERT_FALSE(HasFailure());
  const Json bobsCurrency = Ask(bob, "/attr/currency")["currency"];
  ASSERT_TRUE(bobsCurrency.Has("trophy")) << bobsCurrency.Dump();
  const int64_t bobsTrophies = bobsCurrency.GetLong("trophy");

  // Her second link, as from another device of hers.
  Player& again = players.emplace_back(ann.PlatformId, ann.Id, ann.Token, "127.0.0.6");
  Connect(again);
  const auto enterOther = [&](Player& host, Player& guest) {
    const std::string other =
        Ask(host, "/match/create/v2", Json::Object({{"match_type", "pvp"}})).GetText("match_id");
    host.Link->Say(CreateRoom{other, MatchRoom(false), Versus});
    SettleEntry(host);
    ComeIn(guest, host, other, Versus);
    SettleEntry(guest);
    EXPECT_TRUE(guest.Link->HasHeard<Joined>());
  };
  const auto playAlone = [&](const std::string& id) {
    const Json answer =
        Ask(ann, "/match/ai", Json::Object({{"match_id", id}, {"match_type", "pvp"}}));
    EXPECT_FALSE(answer.Has("error")) << answer.Dump();
  };
  switch (gone.Way) {
    case EElsewhere::AgainstTheComputer: playAlone(match); break;
    case EElsewhere::AnotherAgainstTheComputer:
      playAlone(
          Ask(ann, "/match/create/v2", Json::Object({{"match_type", "pvp"}})).GetText("match_id"));
      break;
    case EElsewhere::MakesAnother: enterOther(again, eve); break;
    case EElsewhere::JoinsAnother: enterOther(eve, again); break;
  }
  // Bob, whose start her match against the computer undid, is taken out of the room before her:
  // nobody starts that match with him now, and his game searches on.
  const bool isBobTakenOut = gone.Way == EElsewhere::AgainstTheComputer;
  Settle([&] {
    return isBobTakenOut ? bob.Link->HasHeard<RoomMessage::LeaveRoom>()
                         : bob.Link->HasHeard<PlayerLeft>();
  });
  EXPECT_TRUE(isBobTakenOut ? bob.Link->HasHeard<RoomMessage::LeaveRoom>()
                            : bob.Link->HasHeard<PlayerLeft>());
  EXPECT_TRUE(ann.Link->HasHeard<RoomMessage::LeaveRoom>());

  // What she raises there now reaches nobody.
  bob.Link->Heard.clear();
  ann.Link->Say(RaiseEvent{101, {uint8_t{MatchRules::FirstPlayEventKind}}, EReceivers::Others});
  SayAndSettle(bob, Echo{0});
  EXPECT_FALSE(bob.Link->HasHeard<RoomEvent>());

  MoveClock(60);
  // Bob, heard from since she went, stayed.
  if (gone.IsPlayed) Settle([&] { return !ResultOf(ann, match).empty(); });
  const Json won =
      Ask(bob, "/match/claim/pvp",
          Json::Object({{"match_id", match}, {"match_result", "win"}, {"boss_killed", 0}}));
  if (gone.IsPlayed) {
    // She gave up the match that they had played.
    EXPECT_FALSE(won.Has("error")) << won.Dump();
    EXPECT_EQ(ResultOf(bob, match), "win");
    EXPECT_EQ(ResultOf(ann, match), "lose");
  } else {
    // Nobody played the match, and it costs nobody anything.
    EXPECT_TRUE(won.Has("error")) << won.Dump();
    EXPECT_EQ(ResultOf(bob, match), "");
    EXPECT_EQ(Ask(bob, "/attr/currency")["currency"].GetLong("trophy"), bobsTrophies);
  }
}

std::string NameOf(const testing::TestParamInfo<GoneElsewhere>& info) {
  static constexpr std::array Ways = {"AgainstTheComputer", "AnotherAgainstTheComputer",
                                      "MakesAnother", "JoinsAnother"};
  return std::string(Ways.at(static_cast<size_t>(info.param.Way))) +
         (info.param.IsPlayed ? "AfterPlay" : "BeforePlay");
}

INSTANTIATE_TEST_SUITE_P(EachWay, BackendRoomsElsewhere,
                         testing::Values(GoneElsewhere{EElsewhere::AgainstTheComputer, false},
                                         GoneElsewhere{EElsewhere::AnotherAgainstTheComputer,
                                                       false},
                                         GoneElsewhere{EElsewhere::AnotherAgainstTheComputer, true},
                                         GoneElsewhere{EElsewhere::MakesAnother, false},
                                         GoneElsewhere{EElsewhere::MakesAnother, true},
                                         GoneElsewhere{EElsewhere::JoinsAnother, false},
                                         GoneElsewhere{EElsewhere::JoinsAnother, true}),
                         NameOf);

TEST_F(BackendRooms, APlayerWhoDeletesItsAccountInTheMiddleOfAMatchGivesItUp) {
  // Bob deletes his account while he and Ann play, his link left in the room or dropped with it,
  // or while his link is down already, or after he claimed a disconnect with both in the room,
  // which settled nothing. In versus Ann, who stayed, is told of his give-up if both were in the
  // room, and wins; in co-op she plays on and is paid her waves. Before, her win waited on a
  // player who could never claim nor come back, and was not paid, and had she left the room while
  // his link echoed on there, she would have been paid the defeat. And one whose disconnect waited
  // went untold: his claim, judged his defeat once she had stayed past the window after his
  // going, was dropped with his account, and she played on against a board that nobody played.
  enum class EWay { LinkStays, LinkDrops, LinkDownBefore, ClaimedADisconnect };
  Player& ann = Enter("ann", "127.0.0.2");
  int round = 0, keys = 0;
  for (const bool isCoop : {false, true}) {
    for (const EWay way :
         {EWay::LinkStays, EWay::LinkDrops, EWay::LinkDownBefore, EWay::ClaimedADisconnect}) {
      if (isCoop && way == EWay::ClaimedADisconnect) continue;
      SCOPED_TRACE(Format("{0}, way {1}", isCoop ? "co-op" : "versus", static_cast<int>(way)));
      ++round;
      Player& bob = Enter(Format("bob-{0}", round), "127.0.0.3");
      const std::string match = Begin(ann, bob, 60, isCoop);
      ann.Link->Heard.clear();
      if (way == EWay::LinkDownBefore) {
        BreakLink(bob, ann);
      }
      if (way == EWay::ClaimedADisconnect) {
        AskWhileServed([&] { Ask(bob, "/match/claim/dc", Json::Object({{"match_id", match}})); });
        ASSERT_EQ(ResultOf(ann, match), "");
      }
      const Json gone =
          Ask(bob, "/user/unregister",
              Json::Object({{"platform_name", "guest"}, {"platform_id", bob.PlatformId}}));
      ASSERT_FALSE(gone.Has("error")) << gone.Dump();
      if (way == EWay::LinkDrops) bob.Link->Drop();
      Settle([&] { return ann.Link->HasHeard<PlayerLeft>(); });
      EXPECT_TRUE(ann.Link->HasHeard<PlayerLeft>());
      // His disconnect is judged by who left: his defeat once she stayed past the window after
      // his going, 3 s on the room service's clock, waited 2 s past it.
      if (way == EWay::ClaimedADisconnect) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5'000);
        while (std::chrono::steady_clock::now() < until) {
          Settle([&] { return std::chrono::steady_clock::now() >= until; });
        }
      }
      if (!isCoop && way != EWay::LinkDownBefore) {
        EXPECT_TRUE(ann.Link->HasHeard<RoomEvent>(IsGiveUpWord))
            << "Ann is not told of Bob's give-up";
      }
      MoveClock(10);
      // Out of the room already, Bob dropped his match: Ann wins once the room service has heard
      // her stay past the window after his link went, 3 s on its own clock, which the backend's
      // moves leave as it is. Waited 2 s past it: 0.5 s was a margin that a service whose turns
      // lag on a loaded machine could eat.
      if (!isCoop && way == EWay::LinkDownBefore) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5'000);
        while (std::chrono::steady_clock::now() < until) {
          Settle([&] { return std::chrono::steady_clock::now() >= until; });
        }
      }
      const Json claimed =
          isCoop ? ClaimCoOp(ann, match, 1)
                 : Ask(ann, "/match/claim/pvp",
                       Json::Object(
                           {{"match_id", match}, {"match_result", "win"}, {"boss_killed", 0}}));
      EXPECT_FALSE(claimed.Has("error")) << claimed.Dump();
      SayAndSettle(ann, LeaveRoom{});
      EXPECT_EQ(ResultOf(ann, match), isCoop ? "lose" : "win");
      if (isCoop) {
        keys += 2;
        EXPECT_EQ(Ask(ann, "/attr/currency")["currency"].GetInt("coop_key"), keys);
      }
      bob.Link->Drop();
    }
  }
}

TEST_F(BackendRooms, OneWhoLeftFirstAndNeverCameBackLosesToOneWhoStayedAndDeletedItsAccount) {
  // Ann's link breaks and she never comes back; Bob stays on in the room past the window of her
  // going, claims a disconnect or not, and then deletes his account, his claim still held or
  // answered, from the room or after leaving it. What the room service saw decides: she went
  // first, and loses, whichever seat she held. His deletion is his going, from his link as it was
  // last heard, not from his last event in the room, which came before her going.
  enum class EWay { ClaimHeld, ClaimAnswered, NoClaim, ClaimedAndLeft };
  int round = 0;
  for (const bool isAnnMaster : {true, false}) {
    for (const EWay way :
         {EWay::ClaimHeld, EWay::ClaimAnswered, EWay::NoClaim, EWay::ClaimedAndLeft}) {
      if (!isAnnMaster && way != EWay::ClaimHeld) continue;
      SCOPED_TRACE(Format("Ann {0}, way {1}", isAnnMaster ? "the master" : "the guest",
                          static_cast<int>(way)));
      ++round;
      Player& ann = Enter(Format("ann-{0}", round), "127.0.0.2", Format("127.0.{0}.1", round));
      Player& bob = Enter(Format("bob-{0}", round), "127.0.0.3", Format("127.0.{0}.2", round));
      const std::string match = isAnnMaster ? Begin(ann, bob) : Begin(bob, ann);
      BreakLink(ann, bob);
      // Past the window of links that go at once, heard all the while.
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(4'500);
      Settle([&] { return std::chrono::steady_clock::now() >= until; });
      const auto unregister = [&] {
        const Json gone =
            Ask(bob, "/user/unregister",
                Json::Object({{"platform_name", "guest"}, {"platform_id", bob.PlatformId}}));
        EXPECT_FALSE(gone.Has("error")) << gone.Dump();
      };
      const auto claim = [&] { Ask(bob, "/match/claim/dc", Json::Object({{"match_id", match}})); };
      if (way == EWay::ClaimHeld) {
        std::atomic<bool> isAnswered = false;
        std::thread asker([&] {
          claim();
          isAnswered = true;
        });
        Settle([&] { return isAnswered.load(); }, std::chrono::milliseconds(300));
        unregister();
        Settle([&] { return isAnswered.load(); }, std::chrono::seconds(30));
        asker.join();
      } else if (way != EWay::NoClaim) {
        AskWhileServed(claim);
        if (way == EWay::ClaimedAndLeft) SayAndSettle(bob, LeaveRoom{});
        unregister();
      } else {
        unregister();
      }
      // Her game, at its next start, claims the disconnect.
      Connect(ann);
      Ask(ann, "/match/claim/dc", Json::Object({{"match_id", match}}));
      EXPECT_EQ(ResultOf(ann, match), "lose");
      ann.Link->Drop();
      bob.Link->Drop();
    }
  }
}

/// The kinds of match that a player can start, as its host makes it.
struct MatchKind {
  const char* Label;
  const char* Name;
  const char* Type;
  bool IsAgainstAi;
  bool IsCoop() const { return std::string_view(Type).starts_with("coop"); }
  bool IsWithFriend() const { return std::string_view(Type).ends_with("_friend"); }
};

/// What a player holds that a match pays or costs.
struct Purse {
  int64_t Trophy = 0, Gold = 0, Keys = 0, Exp = 0, Tickets = 0;
  bool operator==(const Purse&) const = default;
  friend void PrintTo(const Purse& purse, std::ostream* out) {
    *out << Format("trophy {0} gold {1} keys {2} exp {3} tickets {4}", purse.Trophy, purse.Gold,
                   purse.Keys, purse.Exp, purse.Tickets);
  }
};

/// The acts that decide a match's result, by either side or from outside it.
enum class EAct {
  Goes,
  DropsItsLink,
  Returns,
  Surrenders,
  ClaimsWin,
  ClaimsLoss,
  ClaimsDisconnect,
  ClaimsCoOp,
  ClaimsTheOtherKind,
  ClaimsFromOutside,
  TurnsItAgainstTheComputer,
  CallsItOff,
  BeginsAWave,
  SignsInOnASecondDevice,
  Unregisters,
  BackendRestarts,
  Waits,
  WaitsPastTheKeepTime,
  WaitsPastTheHour,
  Last = WaitsPastTheHour
};

/// A room waits this long of the host's clock for a broken link's return, which the room service
/// counts on that clock, as the backend's clock moves on: so the test can wait it out.
constexpr int ShortRoomWaitS = 3;

class EveryKindOfMatch : public BackendRooms, public testing::WithParamInterface<MatchKind> {
 protected:
  EveryKindOfMatch() {
    backend.reset();
    backend.emplace(folder.Path(), true, ":0", ":0", BackendFlags());
  }

  /// The backend's flags for it, at its start and at every restart after. No win sooner than a
  /// versus can end pays here, so that what each pays follows from its own order alone: the day's
  /// few that do are `AWinOverOneWhoEndedTheMatchBeforeAnyCouldEnd…`'s.
  static std::vector<std::string> BackendFlags() {
    return {"--room-wait", std::to_string(ShortRoomWaitS), "--early-wins-a-day", "0"};
  }
};

TEST_P(EveryKindOfMatch, PaysEachSideWhatTheRulesSayInEveryGeneratedOrder) {
  // Seeded orders of up to eight acts of either side (leaving, a broken link and its return, a
  // surrender, claims of every kind, a claim of the other kind of match and one from outside it,
  // the master's waves, a sign-in on a second device, unregistering, the backend restarting, a
  // wait of 1 s, 10 s, past the room's keep time or past the hour that a match counts at the
  // most), and then both go and claim as their games would at the next start. After every act
  // each side is held to what the rules say: a claim from outside or of the other kind is refused
  // and moves nothing; a win sooner than a versus can end is refused unless the other gave up,
  // and co-op waves beyond the match's time; a disconnect while both are in the room settles
  // nothing; whoever gives up first in the room loses; whoever stayed in the room, never giving
  // up, wins once the other went for good and it was heard there more than the window after that,
  // or once the other unregistered from the room (such a stayer was paid the defeat); the two
  // sides' results agree; each is paid once, exactly what its result pays (trophies and gold
  // only for a quick versus's win, a co-op's keys and experience by the waves that its master
  // began while the player was in the room, the versus experience only for a match played long
  // enough to end), and a co-op costs each of its players a ticket.
  const MatchKind& kind = GetParam();
  /// The soonest that a versus with its intro can end, and a margin past it (see `MatchTest`).
  constexpr int SoonestEndS = 19, PastSoonestEndS = 21;
  constexpr int WinExp = 10, LossExp = 4, KeysPerWave = 2;
  /// Links that went this close together went at once.
  constexpr int WindowS = 3;
  constexpr int Orders = 8, MostActs = 8;
  const std::string restartHttp = backend->Url.substr(std::string("http://").size());
  const std::string restartRooms = backend->RoomsAddress;

  Player& ann = Enter("ann", "127.0.0.2");
  Player& bob = Enter("bob", "127.0.0.3");
  Player& carl = Enter("carl", "127.0.0.4");
  const auto learn = [&](const Player& player) {
    // Through the tutorial, whose first game has no intro and whose lessons are free.
    const Json learned = Json::Object({{"tutorial", Json::Object({{"level", 3}})}});
    Ask(player, "/kv/put", Json::Object({{"payload", learned.Dump()}}));
    Ask(player, "/test/attr/coop_ticket/count/update", Json::Object({{"count", 100}}));
    // With the ghost tower, whose ghosts can fell the other's goal soonest, a win against the
    // computer comes as soon as any versus can end.
    Ask(player, "/test/tower/all");
  };
  learn(ann);
  learn(bob);
  const auto purseOf = [&](const Player& player) {
    const Json money = Ask(player, "/attr/currency");
    const Json currency = money.Has("attr") ? money["attr"]["currency"] : money["currency"];
    const Json pass = Ask(player, "/attr/season_pass");
    return Purse{
        currency.GetLong("trophy"), currency.GetLong("gold"), currency.GetLong("coop_key"),
        (pass.Has("attr") ? pass["attr"]["season_pass"] : pass["season_pass"]).GetLong("exp"),
        CoOpTickets(player)};
  };
  const auto entryOf = [&](const Player& player, const std::string& match) {
    const Json histories = Ask(player, "/match/histories")["match"]["histories"];
    for (const Json& history : histories.Items()) {
      if (history.GetText("match_id") == match) return history;
    }
    return Json();
  };
  const auto codeOf = [](const Json& answer) { return answer["error"].GetInt("code"); };
  const auto reconnect = [&](Player& player) {
    if (player.Link && !player.Link->IsLost) player.Link->Drop();
    Settle([&] { return player.Link->IsLost; });
    Connect(player);
  };
  // The acts that the kind has: no room against the computer, no win or surrender in co-op.
  std::vector<EAct> acts;
  for (int index = 0; index <= static_cast<int>(EAct::Last); ++index) {
    const auto act = static_cast<EAct>(index);
    const bool isInARoom = act == EAct::Goes || act == EAct::DropsItsLink || act == EAct::Returns ||
                           act == EAct::Surrenders;
    const bool isVersus =
        act == EAct::Surrenders || act == EAct::ClaimsWin || act == EAct::ClaimsLoss;
    if (kind.IsAgainstAi && isInARoom) continue;
    if (kind.IsCoop() ? isVersus : act == EAct::ClaimsCoOp) continue;
    acts.push_back(act);
  }
  int settledOrders = 0, wins = 0, draws = 0, refusedEarly = 0;
  std::array<int, static_cast<size_t>(EAct::Last) + 1> reached{};

  {
    for (int order = 0; order < Orders; ++order) {
      std::mt19937 dice(static_cast<unsigned>(order * 31 + std::string_view(kind.Name).size()));
      const auto roll = [&](int most) { return static_cast<int>(dice() % (most + 1)); };
      std::string story = Format("{0}, order {1}:", kind.Name, order);
      SCOPED_TRACE(story);
      Player* pair[] = {&ann, &bob};
      struct Side {
        Purse Before;
        bool InRoom = true, IsLinkUp = true, HasLeft = false, HasClaimed = false,
             HasGivenUp = false, IsPaid = false, WasKeptWaiting = false, IsGone = false,
             HasClaimedALoss = false, HasGivenUpByGoing = false, IsInRoomAtTheEnd = false;
        /// When it last left the room, and when the room service last heard it there.
        int64_t LeftAt = -1, HeardUntil = -1;
        /// Until when the backend counts it as playing: its last departure that the room service
        /// saw, unless it came back since.
        int64_t PlayedUntil = -1;
        int64_t WaveWhenAway = -1;
        int64_t ReturnedAt = -1;
        std::string Result;
      };
      Side sides[2];
      for (int index = 0; index < 2; ++index) sides[index].Before = purseOf(*pair[index]);
      const Purse carlBefore = purseOf(carl);
      const bool isPeople = !kind.IsAgainstAi;
      std::string match;
      if (isPeople) {
        match = Ask(ann, "/match/create/v2", Json::Object({{"match_type", kind.Type}}))
                    .GetText("match_id");
        ann.Link->Heard.clear();
        bob.Link->Heard.clear();
        if (kind.IsWithFriend()) {
          ann.Link->Say(
              CreateRoom{match, MatchRoom(kind.IsCoop(), {.IsVisible = false}), {kind.Type}});
        } else {
          ann.Link->Say(CreateRoom{match, MatchRoom(kind.IsCoop()), kind.IsCoop() ? CoOp : Versus});
        }
        SettleEntry(ann);
        if (kind.IsWithFriend() || kind.IsCoop()) {
          bob.Link->Say(JoinRoom{match, false});
        } else {
          // Brought near Ann in trophies, as a search seats him.
          ComeIn(bob, ann, match, Versus);
          sides[1].Before = purseOf(bob);
        }
        SettleEntry(bob);
        ASSERT_TRUE(bob.Link->HasHeard<Joined>());
        SayAndSettle(bob, RaiseEvent{101, {uint8_t{2}, true}, EReceivers::Others});
        SayAndSettle(ann, RaiseEvent{102, {1006, 1}, EReceivers::Others, true});
      } else {
        match = Ask(ann, "/match/create/v2", Json::Object({{"match_type", kind.Type}}))
                    .GetText("match_id");
        const Json made =
            Ask(ann, "/match/ai", Json::Object({{"match_id", match}, {"match_type", kind.Type}}));
        ASSERT_FALSE(made.Has("error")) << made.Dump();
        sides[1].InRoom = sides[1].IsLinkUp = false;
        sides[0].InRoom = false;
      }
      int64_t elapsed = 0, wave = 1;
      bool isRoomGone = false;
      // Whoever is in the room speaks there, as an honest player does, who is never silent for
      // the room's wait; then the clock moves on, and the room service is given long enough of
      // the host's clock to tell that they still speak, or, `isPastTheRoomsWait`, for a room
      // that a broken link left to end. Against the computer there is no room to end, so no
      // such wait.
      const auto wait = [&](int seconds, bool isPastTheRoomsWait = false) {
        isPastTheRoomsWait = isPastTheRoomsWait && isPeople;
        for (int index = 0; index < 2; ++index) {
          if (!sides[index].InRoom || sides[index].IsGone) continue;
          pair[index]->Link->Say(
              RaiseEvent{101, {uint8_t{MatchRules::FirstPlayEventKind}}, EReceivers::Others});
        }
        MoveClock(seconds);
        elapsed += seconds;
        for (Side& side : sides) {
          if (side.InRoom && !side.IsGone) side.HeardUntil = elapsed;
        }
        const auto until =
            std::chrono::steady_clock::now() +
            std::chrono::milliseconds(isPastTheRoomsWait ? ShortRoomWaitS * 1'000 + 500 : 700);
        while (std::chrono::steady_clock::now() < until) {
          Settle([&] { return std::chrono::steady_clock::now() >= until; });
        }
      };
      const auto otherGaveUp = [&](int who) { return sides[1 - who].HasGivenUp; };

      // Checks a claim's answer, and what it paid if it settled.
      const auto expectPaid = [&](int who) {
        Side& side = sides[who];
        const Json entry = entryOf(*pair[who], match);
        if (entry.IsNull() || side.IsPaid) return;
        side.IsPaid = true;
        side.Result = entry.GetText("match_result");
        const Purse now = purseOf(*pair[who]);
        Purse owed = side.Before;
        if (kind.IsCoop()) {
          const int64_t paidWaves = entry.GetLong("max_wave");
          const int64_t most = side.WaveWhenAway >= 0 ? side.WaveWhenAway : wave;
          if (isPeople) {
            EXPECT_LE(paidWaves, most) << "waves paid beyond what the master began";
          }
          owed.Keys += KeysPerWave * paidWaves;
          owed.Exp += paidWaves;
          --owed.Tickets;
          EXPECT_EQ(side.Result, "lose");
        } else {
          const bool isWin = side.Result == "win", isDraw = side.Result == "draw";
          EXPECT_EQ(entry.GetLong("trophy_gain"), now.Trophy - side.Before.Trophy);
          if (kind.IsWithFriend() || isDraw) {
            // Nothing moves but the history.
          } else {
            // Only a match played long enough to end earns the season's experience, and a win
            // its trophies and gold; one who went played until then.
            const int64_t played = side.PlayedUntil >= 0 ? side.PlayedUntil : elapsed;
            const bool isNearTheSoonestEnd = played >= SoonestEndS - 1 && played < PastSoonestEndS;
            if (!isNearTheSoonestEnd) {
              const bool isPaidWin = isWin && played >= PastSoonestEndS;
              EXPECT_EQ(isPaidWin, now.Trophy > side.Before.Trophy) << side.Result;
              EXPECT_EQ(isPaidWin, now.Gold > side.Before.Gold) << side.Result;
            }
            EXPECT_GE(now.Gold, side.Before.Gold) << side.Result;
            owed.Trophy = now.Trophy;
            owed.Gold = now.Gold;
            if (played >= PastSoonestEndS) owed.Exp += isWin ? WinExp : LossExp;
            if (isNearTheSoonestEnd) owed.Exp = now.Exp;
          }
        }
        EXPECT_EQ(now, owed) << pair[who]->PlatformId << " " << side.Result;
      };
      const auto claim = [&](int who, const std::string& path, Json body) {
        Side& side = sides[who];
        const Purse before = purseOf(*pair[who]);
        // The backend holds a claim that waits on the room service for up to 3 s, while the
        // game's room link goes on: left unserved that long after the test's own requests, a
        // link can fall silent past the service's bounds, and be let go as no game's is.
        Json answer;
        AskWhileServed([&] { answer = Ask(*pair[who], path, body.Set("match_id", match)); });
        const int code = codeOf(answer);
        if (side.HasClaimed) {
          EXPECT_NE(code, 0) << "a second claim taken";
          EXPECT_EQ(purseOf(*pair[who]), before);
        }
        if (code == 0) side.HasClaimed = true;
        return code;
      };

      bool isOver = false;
      for (int step = 0; step < MostActs && !isOver && !HasFailure(); ++step) {
        const EAct act = acts[static_cast<size_t>(roll(static_cast<int>(acts.size()) - 1))];
        const int who = isPeople ? roll(1) : 0;
        Side& side = sides[who];
        Side& other = sides[1 - who];
        Player& actor = *pair[who];
        ++reached[static_cast<size_t>(act)];
        story += Format(" {0}{1}", who == 0 ? "A" : "B", static_cast<int>(act));
        SCOPED_TRACE(story);
        switch (act) {
          case EAct::Goes:
          case EAct::DropsItsLink:
            if (!side.InRoom || isRoomGone) break;
            if (side.ReturnedAt >= 0 && elapsed - side.ReturnedAt >= 10) side.WasKeptWaiting = true;
            if (act == EAct::Goes) {
              SayAndSettle(actor, LeaveRoom{});
            } else {
              actor.Link->Drop();
              side.IsLinkUp = false;
              Settle([&] { return actor.Link->IsLost; });
            }
            side.InRoom = false;
            side.HasLeft = true;
            side.LeftAt = side.PlayedUntil = elapsed;
            if (side.WaveWhenAway < 0) side.WaveWhenAway = wave;
            break;
          case EAct::Returns:
            if (side.InRoom || !isPeople || isRoomGone || side.HasClaimed) break;
            if (!side.IsLinkUp) {
              reconnect(actor);
              side.IsLinkUp = true;
            }
            actor.Link->Heard.clear();
            actor.Link->Say(JoinRoom{match, true});
            SettleEntry(actor);
            if (actor.Link->HasHeard<Joined>()) {
              side.InRoom = true;
              side.ReturnedAt = elapsed;
              side.PlayedUntil = -1;
            }
            break;
          case EAct::Surrenders:
            if (!side.InRoom || kind.IsCoop()) break;
            SayAndSettle(actor, RaiseEvent{102, {1004, actor.Id}, EReceivers::Others, true});
            // Only the first to give up, in a match still undecided, gave it up.
            if (other.Result.empty() && side.Result.empty() && other.InRoom && !other.HasGivenUp) {
              side.HasGivenUp = true;
            }
            break;
          case EAct::ClaimsWin: {
            if (kind.IsCoop()) break;
            const bool wasGivenUp = otherGaveUp(who);
            const int code = claim(who, "/match/claim/pvp",
                                   Json::Object({{"match_result", "win"}, {"boss_killed", 0}}));
            if (!side.HasClaimed || code == 10301) {
              if (elapsed < SoonestEndS - 1 && !wasGivenUp && !side.HasClaimed) {
                EXPECT_EQ(code, 10203) << "a win claimed sooner than a versus can end";
                refusedEarly += code == 10203;
              }
            }
            if (elapsed >= PastSoonestEndS && code != 10301) EXPECT_EQ(code, 0);
            break;
          }
          case EAct::ClaimsLoss: {
            if (kind.IsCoop()) break;
            const bool isFirstWord = !side.HasClaimed && other.Result.empty() &&
                                     !otherGaveUp(who) && side.InRoom && other.InRoom;
            const int code = claim(who, "/match/claim/pvp",
                                   Json::Object({{"match_result", "lose"}, {"boss_killed", 0}}));
            if (isFirstWord) {
              EXPECT_EQ(code, 0);
              side.HasGivenUp = true;
            }
            side.HasClaimedALoss = side.HasClaimedALoss || code == 0;
            break;
          }
          case EAct::ClaimsDisconnect: {
            // Unless the match was decided already, by a give-up or a claim paid.
            const bool isBothIn = side.InRoom && other.InRoom && isPeople && !kind.IsCoop() &&
                                  !side.HasGivenUp && !other.HasGivenUp && other.Result.empty();
            claim(who, "/match/claim/dc", Json::Object());
            if (isBothIn) {
              EXPECT_TRUE(entryOf(actor, match).IsNull())
                  << "a disconnect claimed while both were in the room settled it";
            }
            break;
          }
          case EAct::ClaimsCoOp: {
            if (!kind.IsCoop()) break;
            const bool isTooMany = roll(1) == 0;
            const int code =
                claim(who, "/match/claim/coop",
                      Json::Object({{"max_wave", isTooMany ? 999 : wave}, {"boss_killed", 0}}));
            if (isTooMany && code != 10301) EXPECT_EQ(code, 10001) << "999 waves taken";
            break;
          }
          case EAct::ClaimsTheOtherKind: {
            const Purse before = purseOf(actor);
            const Json answer =
                kind.IsCoop()
                    ? Ask(actor, "/match/claim/pvp",
                          Json::Object(
                              {{"match_id", match}, {"match_result", "win"}, {"boss_killed", 0}}))
                    : Ask(actor, "/match/claim/coop",
                          Json::Object({{"match_id", match}, {"max_wave", 1}, {"boss_killed", 0}}));
            EXPECT_NE(codeOf(answer), 0) << "a claim of the other kind taken";
            EXPECT_EQ(purseOf(actor), before);
            break;
          }
          case EAct::ClaimsFromOutside: {
            // Carl, or Bob in a match against the computer, which is the host's alone.
            Player& outsider = isPeople ? carl : bob;
            const Purse before = purseOf(outsider);
            for (const auto& [path, body] :
                 {std::pair("/match/claim/pvp",
                            Json::Object({{"match_result", "win"}, {"boss_killed", 0}})),
                  std::pair("/match/claim/coop",
                            Json::Object({{"max_wave", 1}, {"boss_killed", 0}})),
                  std::pair("/match/claim/dc", Json::Object())}) {
              EXPECT_EQ(codeOf(Ask(outsider, path, Json(body).Set("match_id", match))), 10202)
                  << path;
            }
            EXPECT_EQ(purseOf(outsider), before);
            break;
          }
          case EAct::TurnsItAgainstTheComputer:
          case EAct::CallsItOff: {
            // Too late for either once it has begun: nothing changes.
            const Purse before = purseOf(actor);
            const Json answer =
                act == EAct::CallsItOff
                    ? Ask(actor, "/match/cancel", Json::Object({{"match_id", match}}))
                    : Ask(actor, "/match/ai",
                          Json::Object({{"match_id", match}, {"match_type", kind.Type}}));
            EXPECT_NE(codeOf(answer), 0) << answer.Dump();
            EXPECT_EQ(purseOf(actor), before);
            break;
          }
          case EAct::BeginsAWave:
            if (isPeople) {
              if (!sides[0].InRoom) break;
              ++wave;
              SayAndSettle(
                  ann, RaiseEvent{102, {1006, static_cast<int>(wave)}, EReceivers::Others, true});
            } else {
              ++wave;
              Ask(ann, "/match/relay",
                  Json::Object({{"match_id", match},
                                {"events", Json::Array().Add(Json::Array().Add(1006).Add(wave))}}));
            }
            break;
          case EAct::SignsInOnASecondDevice:
            actor.Token = SignIn(actor.PlatformId).GetText("token");
            break;
          case EAct::Unregisters:
            // Now and then, as the order's last act: its account and every match of it are gone,
            // its link left in the room or dropped.
            if (roll(1) != 0) break;
            Ask(actor, "/user/unregister",
                Json::Object({{"platform_name", "guest"}, {"platform_id", actor.PlatformId}}));
            if (side.InRoom && roll(1) == 0) {
              actor.Link->Drop();
              side.IsLinkUp = false;
            }
            side.IsGone = isOver = true;
            // Gone from the room of a match both were in, as by going to another match.
            side.HasGivenUpByGoing = side.InRoom && other.InRoom && !isRoomGone &&
                                     other.Result.empty() && side.Result.empty();
            if (side.InRoom) {
              side.HasLeft = true;
              side.LeftAt = side.PlayedUntil = elapsed;
            }
            break;
          case EAct::BackendRestarts:
            backend.reset();
            backend.emplace(folder.Path(), true, restartHttp, restartRooms, BackendFlags());
            for (int index = 0; index < 2; ++index) {
              Side& each = sides[index];
              if (each.InRoom) {
                each.HasLeft = true;
                each.LeftAt = elapsed;
                if (each.WaveWhenAway < 0) each.WaveWhenAway = wave;
              }
              each.InRoom = false;
              // A link to the backend that was killed hears nothing back, not even to its
              // goodbye: it is let go at once, and the player links to the new one.
              if (isPeople || index == 0) {
                Connect(*pair[index]);
                each.IsLinkUp = true;
              }
            }
            Connect(carl);
            isRoomGone = true;
            break;
          case EAct::Waits: wait(roll(1) == 0 ? 1 : 10); break;
          case EAct::WaitsPastTheKeepTime: wait(400, true); break;
          case EAct::WaitsPastTheHour: wait(3'700); break;
        }
        for (int index = 0; index < 2; ++index) {
          if (isPeople || index == 0) expectPaid(index);
        }
      }
      SCOPED_TRACE(story);
      ASSERT_FALSE(HasFailure());
      // Both go, and their games claim at the next start what they have not.
      for (int index = 0; index < 2; ++index) {
        if (sides[index].InRoom && !sides[index].IsGone) SayAndSettle(*pair[index], LeaveRoom{});
        sides[index].IsInRoomAtTheEnd = sides[index].InRoom;
        if (sides[index].InRoom) sides[index].PlayedUntil = elapsed;
        if (sides[index].InRoom && sides[index].WaveWhenAway < 0) sides[index].WaveWhenAway = wave;
        sides[index].InRoom = false;
      }
      wait(400, true);
      for (int index = 0; index < 2; ++index) {
        if ((!isPeople && index == 1) || sides[index].IsGone) continue;
        if (!sides[index].HasClaimed) claim(index, "/match/claim/dc", Json::Object());
        Settle([&] { return !entryOf(*pair[index], match).IsNull(); });
        expectPaid(index);
        EXPECT_TRUE(sides[index].IsPaid) << pair[index]->PlatformId << " never settled";
      }
      if (isPeople) {
        const std::string& annResult = sides[0].Result;
        const std::string& bobResult = sides[1].Result;
        // Whoever stayed in the room, never giving up, while the other went for good and was
        // heard there more than the window after that, or while the other unregistered from the
        // room, won.
        for (int index = 0; index < 2 && !kind.IsCoop(); ++index) {
          const Side& side = sides[index];
          const Side& rival = sides[1 - index];
          if (side.IsGone || side.HasGivenUp || side.HasClaimedALoss || side.HasLeft) continue;
          const bool hasRivalLeftFirst = rival.HasLeft && !rival.IsInRoomAtTheEnd &&
                                         !rival.WasKeptWaiting &&
                                         side.HeardUntil - rival.LeftAt > WindowS;
          if (rival.HasGivenUpByGoing || hasRivalLeftFirst) {
            EXPECT_EQ(side.Result, "win") << "one who stayed";
          }
        }
        if (sides[0].IsGone || sides[1].IsGone) {
          // One side was paid, and the other is no more.
        } else if (kind.IsCoop()) {
          EXPECT_EQ(annResult, bobResult);
        } else {
          EXPECT_TRUE((annResult == "win" && bobResult == "lose") ||
                      (annResult == "lose" && bobResult == "win") ||
                      (annResult == "draw" && bobResult == "draw"))
              << annResult << " " << bobResult;
          for (int index = 0; index < 2; ++index) {
            const Side& side = sides[index];
            const Side& rival = sides[1 - index];
            if (side.HasGivenUp) EXPECT_EQ(side.Result, "lose") << "one who gave up first";
            if (rival.HasGivenUp) EXPECT_EQ(side.Result, "win") << "one whose rival gave up";
          }
          wins += annResult == "win";
          draws += annResult == "draw";
        }
      } else {
        EXPECT_EQ(purseOf(bob), sides[1].Before) << "the computer's match paid another";
      }
      EXPECT_EQ(purseOf(carl), carlBefore);
      ASSERT_FALSE(HasFailure());
      ++settledOrders;
      // One who unregistered plays on with a new account.
      for (int index = 0; index < 2; ++index) {
        if (!sides[index].IsGone) continue;
        Player& player = *pair[index];
        player.PlatformId += "+";
        const Json user = SignIn(player.PlatformId);
        player.Id = user.GetText("user_id");
        player.Token = user.GetText("token");
        reconnect(player);
        learn(player);
      }
      for (Player* player : {&ann, &bob, &carl}) {
        if (player->Link->IsLost) reconnect(*player);
        player->Link->Heard.clear();
      }
    }
  }
  std::string counts;
  for (const int count : reached) counts += Format(" {0}", count);
  std::cout << Format(
      "{0} orders settled: {1} won by Ann, {2} drawn, {3} early wins refused; "
      "acts played:{4}\n",
      settledOrders, wins, draws, refusedEarly, counts);
}

class BackendRoomsKeptShort : public BackendRooms {
 protected:
  BackendRoomsKeptShort() {
    backend.reset();
    backend.emplace(folder.Path(), true, ":0", ":0",
                    std::vector<std::string>{"--room-wait", std::to_string(ShortRoomWaitS)});
  }

  /// Serves every link until `done`, for `most` of the real clock at the most: the room service,
  /// in its own process, runs on it.
  bool SettleFor(const std::function<bool()>& done, std::chrono::seconds most) {
    const auto end = std::chrono::steady_clock::now() + most;
    while (!done() && std::chrono::steady_clock::now() < end) Settle(done);
    return done();
  }
  void SettleFor(std::chrono::milliseconds span) {
    SettleUntil(std::chrono::steady_clock::now() + span);
  }
  void SettleUntil(std::chrono::steady_clock::time_point end) {
    SettleFor([&] { return std::chrono::steady_clock::now() >= end; }, std::chrono::seconds(10));
  }

  /// The player's link says its last word, an echo, and from its answer on says nothing and is
  /// served no more, as a game that stops. Answers when the answer came: the service, whose turns
  /// stamp what they take in by its clock then, had stamped that word by that moment.
  std::chrono::steady_clock::time_point FallSilent(Player& player) {
    const uint32_t serial = ++lastSerial;
    player.Link->Say(Echo{serial});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!HasHeardEcho(player, serial) && std::chrono::steady_clock::now() < end) {
      player.Link->Serve();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(HasHeardEcho(player, serial)) << player.PlatformId << "'s last word answered";
    player.Link->IsLost = true;
    return std::chrono::steady_clock::now();
  }
};

TEST_F(BackendRoomsKeptShort, AGiveUpWhoseClaimOutrunsItsWordWhileTheOthersLinkIsDownIsPlacedAsIt) {
  // Bob's game stops, and his link with it. Past the longest silence of a link that is up, Ann
  // gives up: her surrender goes over the room link and her "lose" over HTTP, the claim first or
  // after. His break is noticed only at his link's time-out, he never comes back, and Ann stays
  // on past the window of his going: he left first, and she wins, whichever of hers came first.
  // Before, the claim that came first was her defeat at once. Her game leads the match, and
  // announces itself every half second until it leaves, as an honest master does after its
  // give-up too: the service keeps her in the room throughout. A link that said only echoes,
  // while her claim was held among them, was let go as one silent alone in the room the keep time
  // after his going, as he was last heard: in the same turn as his break was noticed.
  for (const bool isClaimFirst : {true, false}) {
    SCOPED_TRACE(isClaimFirst ? "the claim first" : "the word first");
    Player& ann = Enter(Format("ann{0}", isClaimFirst), "127.0.0.2");
    Player& bob = Enter(Format("bob{0}", isClaimFirst), "127.0.0.3");
    const std::string match = Begin(ann, bob);
    ann.AnnouncesAt = std::chrono::steady_clock::now();
    SettleFor(std::chrono::milliseconds(500));
    const auto bobsLastWord = FallSilent(bob);
    // Ann gives up 2.5 s after the service last heard him, past the 1.5 s bound, and before his
    // link times out, 5 s after it or later. Her echo, answered, shows that the service has ended
    // a turn since then, so that its clock, whatever its turns lag on a loaded machine, holds him
    // silent that long when her claim or her word comes.
    SettleUntil(bobsLastWord + std::chrono::milliseconds(2'500));
    SettleEcho(ann);
    // The backend holds her "lose" for up to 3 s, and her game's link goes on meanwhile. Left
    // unserved while the claim waited, the test's link fell silent with it; when Bob's time-out
    // came within those seconds, as on a loaded machine it did 5.2 to 5.5 s after his last word,
    // the service let Ann go as one silent alone in the room, as she had last been heard, within
    // the window of his going, and she lost.
    const auto claim = [&] {
      AskWhileServed([&] {
        Ask(ann, "/match/claim/pvp",
            Json::Object({{"match_id", match}, {"match_result", "lose"}, {"boss_killed", 0}}));
      });
    };
    if (isClaimFirst) claim();
    ann.Link->Say(RaiseEvent{
        MatchRules::MatchEventCode, {uint8_t{MatchRules::SurrenderEventKind}}, EReceivers::Others});
    SayAndSettle(ann, RaiseEvent{102, {1004, ann.Id}, EReceivers::Others, true});
    if (!isClaimFirst) claim();
    // A link that the service lets go hears nothing more: the wait ends there, and says so.
    SettleFor([&] { return ann.Link->HasHeard<PlayerLeft>() || ann.Link->IsLost; },
              std::chrono::seconds(40));
    EXPECT_TRUE(ann.Link->HasHeard<PlayerLeft>())
        << "Bob's break noticed, Ann's link " << (ann.Link->IsLost ? "let go before" : "kept")
        << "\n"
        << backend->Log();
    SettleFor(std::chrono::milliseconds(4'000));
    EXPECT_FALSE(ann.Link->IsLost) << "Ann, announcing herself, kept in the room until she left";
    ann.AnnouncesAt.reset();
    SayAndSettle(ann, LeaveRoom{});
    // The room waits its keep time for Bob, and closes.
    EXPECT_TRUE(SettleFor([&] { return !ResultOf(ann, match).empty(); }, std::chrono::seconds(20)));
    Ask(bob, "/match/claim/dc", Json::Object({{"match_id", match}}));
    EXPECT_EQ(ResultOf(ann, match), "win");
    EXPECT_EQ(ResultOf(bob, match), "lose");
    ann.Link->SayGoodbye();
  }
}

INSTANTIATE_TEST_SUITE_P(
    OfEachKind, EveryKindOfMatch,
    testing::Values(
        MatchKind{"QuickVersus", "quick versus", "pvp", false},
        MatchKind{"FriendsVersus", "a friend's versus", "pvp_friend", false},
        MatchKind{"VersusAgainstTheComputer", "versus against the computer", "pvp", true},
        MatchKind{"QuickCoOp", "quick co-op", "coop", false},
        MatchKind{"FriendsCoOp", "a friend's co-op", "coop_friend", false},
        MatchKind{"CoOpAgainstTheComputer", "co-op against the computer", "coop", true}),
    [](const testing::TestParamInfo<MatchKind>& info) { return info.param.Label; });

}  // namespace
}  // namespace Lumaris
