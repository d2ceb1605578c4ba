// A player whom the game server turns away at the door of a room, over real links to the room
// service and the backend's real handlers: they are told, and nothing else happens. And one let
// in: as its account, whatever its client says of it.
#include <gmock/gmock.h>

#include <list>

#include "base/Bytes.h"
#include "base/DateTime.h"
#include "base/Text.h"
#include "protocol/GameTypes.h"
#include "protocol/MatchRules.h"
#include "protocol/MatchingRange.h"
#include "protocol/sheets/SheetBook.h"
#include "realtime/InProcessBackend.h"
#include "realtime/RoomTestTools.h"

namespace Velmora::Testing {
namespace {

using testing::ElementsAre;

const RoomLobby Versus{"Pvp", ELobbyKind::Filtered};
const RoomLobby CoOp{"CoOp"};

class RefusedEntry : public testing::Test {
 protected:
  struct Player {
    std::string Id;
    std::string Token;
    std::unique_ptr<RecordingClient> Client;
  };

  Json Post(std::string_view path, const Player& player, Json body = Json::Object()) {
    return PostTo(server, path, body.Set("token", player.Token));
  }

  /// A guest of its own, connected to the room service. It lasts as long as the test.
  Player& Enter(const std::string& name, WireTable published = {}) {
    auto [id, token] = SignInAsGuest(server, name);
    auto client = std::make_unique<RecordingClient>(id, std::make_unique<ServedTransport>(rooms));
    client->Identity.Token = token;
    client->Identity.Properties = std::move(published);
    Player& player = players.emplace_back(std::move(id), std::move(token), std::move(client));
    clients.push_back(player.Client.get());
    player.Client->Connect();
    Settle(*player.Client);
    EXPECT_THAT(player.Client->Heard(), ElementsAre("connected"));
    return player;
  }

  /// What `sender` sent has reached the service, and its answers the clients.
  void Settle(RecordingClient& sender) {
    sender.RoundTrip();
    for (RecordingClient* client : clients) client->Poll(0);
  }

  /// A match that `host` waits in, in a room of its own.
  std::string Open(const Player& host, const char* type, const RoomLobby& lobby) {
    const std::string match =
        Post("/match/create/v2", host, Json::Object({{"match_type", type}})).GetText("match_id");
    const int32_t kind = std::string_view(type).starts_with("coop") ? MatchRules::CoOpGameType
                                                                    : MatchRules::VersusGameType;
    host.Client->CreateRoom(match, {.Properties = {{"RN", "1"}, {MatchRules::GameTypeKey, kind}}},
                            lobby);
    Settle(*host.Client);
    EXPECT_THAT(host.Client->Heard(), ElementsAre("created", Format("joined {0} as 1", match)));
    return match;
  }

  /// The quick versus match that `host` waits in, its account at `trophy`, in a room that lists
  /// `listed` for the search. The host connects for its match with the trophies it has now, as the
  /// game does.
  std::string OpenQuickVersus(Player& host, int trophy, int listed) {
    Post("/test/attr/currency/update", host, Json::Object({{"trophy", trophy}}));
    host.Client->Disconnect();
    host.Client->Poll(0);
    host.Client->Connect();
    Settle(*host.Client);
    host.Client->Heard();
    const std::string match =
        Post("/match/create/v2", host, Json::Object({{"match_type", "pvp"}})).GetText("match_id");
    host.Client->CreateRoom(match,
                            {.Properties = {{"RN", "1"},
                                            {MatchRules::GameTypeKey, MatchRules::VersusGameType},
                                            {TrophyLobbyKey, int32_t{listed}},
                                            {StaticLobbyKey, int32_t{0}}},
                             .LobbyKeys = {TrophyLobbyKey, StaticLobbyKey}},
                            Versus);
    Settle(*host.Client);
    return match;
  }

  void SetTickets(const Player& player, int count) {
    Post("/test/attr/coop_ticket/count/update", player, Json::Object({{"count", count}}));
  }

  /// What the backend keeps of a player that an entry could change.
  Json Record(const Player& player) {
    const Json match = Post("/match/histories", player)["match"];
    return Json::Object(
        {{"unclaimed", match["unclaimed"]},
         {"histories", match["histories"].Count()},
         {"tickets", Post("/attr/coop_ticket", player)["coop_ticket"].GetInt("count")}});
  }

  /// `enter` is refused with `code`, and neither the room nor anyone's record changes for it.
  void ExpectTurnedAway(Player& host, Player& guest, int code, const std::function<void()>& enter,
                        const char* refusal = "no join 32752") {
    const RoomInfo before = *host.Client->CurrentRoom();
    const Json hostBefore = Record(host), guestBefore = Record(guest);
    enter();
    Settle(*guest.Client);
    EXPECT_THAT(guest.Client->Heard(), ElementsAre(Format("ResultCode='{0}'", code), refusal));
    EXPECT_EQ(guest.Client->CurrentRoom(), nullptr);

    // The room goes on as it was: the host hears of nobody, and what it sends reaches nobody new.
    host.Client->RaiseEvent(101, {uint8_t{1}}, EReceivers::All);
    host.Client->SetRoomProperties({{"RS", 1}});
    Settle(*host.Client);
    EXPECT_THAT(host.Client->Heard(), ElementsAre("event 101 from 1", "set 1"));
    EXPECT_THAT(guest.Client->Heard(), ElementsAre());
    const RoomInfo& after = *host.Client->CurrentRoom();
    EXPECT_EQ(after.Players.size(), before.Players.size());
    EXPECT_EQ(after.Properties.GetOr<std::string>("RN", ""), "1");
    EXPECT_EQ(Record(host), hostBefore);
    EXPECT_EQ(Record(guest), guestBefore);
  }

  Backend::GameServer server{{.Content = SheetBook::ShippedFolder(),
                              .IsDev = true,
                              .Clock = [] { return DateTime(2031, 5, 17, 12).UnixMilliseconds(); },
                              .Seed = 1}};
  Backend::RoomService service{server};
  Backend::EnetRoomServer rooms{service, "127.0.0.1", 0, [] { return 0.0; }};
  std::vector<RecordingClient*> clients;
  std::list<Player> players;
};

TEST_F(RefusedEntry, AJoinOrRejoinThatTheGameServerRefusesSeatsNobody) {
  struct Case {
    const char* name;
    int code;
    /// Makes the room and the refusal; then enters as the guest.
    std::function<void(Player& host, Player& guest)> play;
  };
  const Case cases[] = {
      {"a co-op guest without a ticket", 26,
       [&](Player& host, Player& guest) {
         const std::string match = Open(host, "coop", CoOp);
         SetTickets(guest, 0);
         ExpectTurnedAway(host, guest, 26, [&] { guest.Client->JoinRoom(match); });
       }},
      {"a co-op host without a ticket", 25,
       [&](Player& host, Player& guest) {
         const std::string match = Open(host, "coop_friend", {"coop_friend"});
         SetTickets(host, 0);
         ExpectTurnedAway(host, guest, 25, [&] { guest.Client->JoinRoom(match); });
       }},
      {"a match that its host has given up", 21,
       [&](Player& host, Player& guest) {
         const std::string match = Open(host, "pvp_friend", {"pvp_friend"});
         Post("/match/create/v2", host, Json::Object({{"match_type", "pvp"}}));
         ExpectTurnedAway(host, guest, 21, [&] { guest.Client->JoinRoom(match); });
       }},
      {"the rejoin of a player who has claimed the match", 22,
       [&](Player& host, Player& guest) {
         const std::string match = Open(host, "pvp", Versus);
         guest.Client->JoinRandomRoom(Versus, "");
         Settle(*guest.Client);
         guest.Client->LeaveRoom();
         Settle(*guest.Client);
         EXPECT_THAT(Post("/match/claim/dc", guest, Json::Object({{"match_id", match}}))["error"],
                     Json());
         host.Client->Heard();
         guest.Client->Heard();
         ExpectTurnedAway(host, guest, 22, [&] { guest.Client->RejoinRoom(match); });
       }},
  };
  int round = 0;
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    Player& host = Enter(Format("host-{0}", round));
    Player& guest = Enter(Format("guest-{0}", round++));
    each.play(host, guest);
  }
}

TEST_F(RefusedEntry, ARandomJoinPassesOverARoomThatRefusesItForOneThatTakesIt) {
  Player& stale = Enter("stale");
  Player& host = Enter("host");
  Player& guest = Enter("guest");
  // The oldest room's match was given up, so the game server refuses whoever comes in.
  Open(stale, "pvp", Versus);
  Post("/match/create/v2", stale, Json::Object({{"match_type", "pvp"}}));
  const std::string match = Open(host, "pvp", Versus);

  guest.Client->JoinRandomRoom(Versus, "");
  Settle(*guest.Client);
  EXPECT_THAT(guest.Client->Heard(), ElementsAre(Format("joined {0} as 2", match)));
  EXPECT_THAT(host.Client->Heard(), ElementsAre(Format("{0} in", guest.Id)));
  EXPECT_THAT(stale.Client->Heard(), ElementsAre());
  EXPECT_EQ(Record(guest).GetText("unclaimed"), match);

  // What no room takes is told to the joiner at once.
  Player& coopHost = Enter("co-op host");
  Player& poor = Enter("poor");
  Open(coopHost, "coop", CoOp);
  SetTickets(poor, 0);
  ExpectTurnedAway(
      coopHost, poor, 26, [&] { poor.Client->JoinRandomRoom(CoOp, ""); }, "no match 32752");
}

// The other client builds a player's towers from the card that the player published when it
// connected, and a master reckons their hits by it: a card of towers at levels that the account
// has not reached makes no room and enters none, and hides no room from anyone else.
TEST_F(RefusedEntry, AClientWhoseCardIsNotItsAccountsEntersNoRoom) {
  const Bytes starterDeck{1, 2, 5, 8, 9};
  Player& host = Enter("host");
  Player& cheat = Enter("cheat", {{"skill_types", starterDeck},
                                  {"skill_levels", Bytes(starterDeck.size(), 13)},
                                  {"critical_damage", 100}});
  const std::string match = Open(host, "pvp", Versus);
  ExpectTurnedAway(host, cheat, 24, [&] { cheat.Client->JoinRoom(match); });
  cheat.Client->JoinRandomRoom(Versus, "");
  Settle(*cheat.Client);
  EXPECT_THAT(cheat.Client->Heard(), ElementsAre("no match 32760"));

  const std::string own =
      Post("/match/create/v2", cheat, Json::Object({{"match_type", "pvp"}})).GetText("match_id");
  cheat.Client->CreateRoom(own, {}, Versus);
  Settle(*cheat.Client);
  EXPECT_THAT(cheat.Client->Heard(), ElementsAre("ResultCode='14'", "no create 32752"));

  // The host's room still takes a player whose card is its own.
  const Json towers = Post("/tower", host)["tower"];
  Bytes levels;
  for (const uint8_t id : starterDeck) {
    for (const Json& tower : towers["blocks"].Items()) {
      if (tower.GetInt("id") == id) levels.push_back(static_cast<uint8_t>(tower.GetInt("lv")));
    }
  }
  Player& guest = Enter(
      "guest", {{"skill_types", starterDeck}, {"skill_levels", levels}, {"critical_damage", 100}});
  guest.Client->JoinRandomRoom(Versus, "");
  Settle(*guest.Client);
  EXPECT_THAT(guest.Client->Heard(), ElementsAre(Format("joined {0} as 2", match)));
}

// The other player is shown a player's nickname, emoticons and standing, which the account holds,
// so a client that says it is another, or of a class it never reached, is shown as what it is.
TEST_F(RefusedEntry, APlayerIsShownToTheOtherAsItsAccountWhateverItsClientSays) {
  Player& cheat = Enter("cheat", {{"user_id", "u0000000000000001"},
                                  {"trophy", 9999},
                                  {"level", 20},
                                  {"winning_rate", 100},
                                  {"emoticons", Bytes{201, 202, 203, 204, 205}}});
  Post("/account/profile/nickname/update", cheat, Json::Object({{"nickname", "Ann"}}));
  // Two wins and a defeat against the computer, at the pace that a match can have.
  for (const char* result : {"win", "lose", "win"}) {
    const std::string match =
        Post("/match/create/v2", cheat, Json::Object({{"match_type", "pvp"}})).GetText("match_id");
    Post("/match/ai", cheat, Json::Object({{"match_id", match}, {"match_type", "pvp"}}));
    PostTo(server, "/test/clock", Json::Object({{"seconds", 60}}));
    const Json claim =
        Json::Object({{"match_id", match}, {"match_result", result}, {"boss_killed", 0}});
    ASSERT_FALSE(Post("/match/claim/pvp", cheat, claim).Has("error")) << result;
  }
  Post("/test/attr/currency/update", cheat, Json::Object({{"trophy", 500}}));
  Post("/emoticon/enabled/update", cheat,
       Json::Object({{"enabled", Json::ArrayOf(std::vector<int>{3, 1})}}));

  // It connects again for its next match, as the game does, and says it is another.
  cheat.Client->Identity.NickName = "Admin";
  cheat.Client->Disconnect();
  cheat.Client->Poll(0);
  cheat.Client->Heard();
  cheat.Client->Connect();
  Settle(*cheat.Client);
  ASSERT_THAT(cheat.Client->Heard(), ElementsAre("connected"));
  const std::string match = Open(cheat, "pvp", Versus);
  // Near the cheat's account in trophies, as a search seats them.
  Player& guest = Enter("guest");
  Post("/test/attr/currency/update", guest, Json::Object({{"trophy", 500}}));
  guest.Client->JoinRandomRoom(Versus, "");
  Settle(*guest.Client);
  ASSERT_THAT(guest.Client->Heard(), ElementsAre(Format("joined {0} as 2", match)));

  const RoomPlayer* shown = guest.Client->OtherPlayer();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->UserId, cheat.Id);
  EXPECT_EQ(shown->NickName, "Ann");
  EXPECT_EQ(shown->Properties.GetOr<int32_t>("trophy", 0), 500);
  EXPECT_EQ(shown->Properties.GetOr<int32_t>("level", 0), 5);
  EXPECT_EQ(shown->Properties.GetOr<int32_t>("winning_rate", 0), 66);
  EXPECT_EQ(shown->Properties.GetOr<std::string>("user_id", ""), cheat.Id);
  EXPECT_EQ(shown->Properties.GetOr<Bytes>("emoticons", {}), (Bytes{3, 1, 0, 0, 0}));
}

// Who meets whom in a quick versus match follows from the trophies that the host lists for the
// search and the window that a joiner asks for, both their clients' word. The room service lists
// the host's account's trophies, which nobody in the room changes, and the game server holds both
// accounts to the widest window that the joiner's class searches (class 1: 200 trophies, and 40
// more that one match can move each account's by), whatever either client said. A room joined by
// its name is one that its host told the joiner of, which no search does.
TEST_F(RefusedEntry, AQuickVersusMeetsOnlyThoseWhomTheMatchmakingCouldHaveBroughtTogether) {
  struct Case {
    const char* name;
    int hostTrophy;
    int guestTrophy;
    /// What the host lists when it makes the room, and then sets, and the window that the guest
    /// searches with, by their clients.
    int listed;
    std::optional<int> setLater;
    std::string filter;
    bool meets;
  };
  const auto honest = [](int trophy, double widening) {
    return MatchingRange{50, 200}.ToFilter(trophy, widening, 0);
  };
  const Case cases[] = {
      {"a high class that searches every room", 2000, 0, 2000, {}, "", false},
      {"a high class that searches the lowest window", 2000, 0, 2000, {}, honest(0, 1), false},
      {"a high class that lists itself among the lowest", 2000, 0, 0, {}, honest(0, 1), false},
      {"a high class that moves itself among the lowest", 2000, 0, 2000, 0, honest(0, 1), false},
      {"a low class that searches the highest window", 0, 2000, 0, {}, honest(0, 1), false},
      {"neighbours at the widest window", 280, 0, 280, {}, "C0 <= 280 AND C1 == 0", true},
      {"just beyond it", 281, 0, 281, {}, "C0 <= 281 AND C1 == 0", false},
      {"neighbours at the first window", 60, 0, 60, {}, honest(0, 1 / 3.0), true},
      {"neighbours, the host listing itself far off", 100, 0, 2000, {}, honest(0, 1), true},
      {"neighbours, the host moving itself far off", 100, 0, 100, 2000, honest(0, 1), true},
  };
  int round = 0;
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    Player& host = Enter(Format("host-{0}", round));
    Player& guest = Enter(Format("guest-{0}", round++));
    Post("/test/attr/currency/update", guest, Json::Object({{"trophy", each.guestTrophy}}));
    const std::string match = OpenQuickVersus(host, each.hostTrophy, each.listed);
    if (each.setLater) {
      host.Client->SetRoomProperties({{TrophyLobbyKey, int32_t{*each.setLater}}});
      Settle(*host.Client);
    }
    host.Client->Heard();

    guest.Client->JoinRandomRoom(Versus, each.filter);
    Settle(*guest.Client);
    if (each.meets) {
      EXPECT_THAT(guest.Client->Heard(), ElementsAre(Format("joined {0} as 2", match)));
      EXPECT_EQ(Record(guest).GetText("unclaimed"), match);
      ASSERT_NE(guest.Client->CurrentRoom(), nullptr);
      EXPECT_EQ(guest.Client->CurrentRoom()->Properties.GetOr<int32_t>(TrophyLobbyKey, -1),
                each.hostTrophy);
      continue;
    }
    EXPECT_THAT(guest.Client->Heard(), ElementsAre(testing::StartsWith("no match")));
    EXPECT_EQ(Record(guest).GetText("unclaimed"), "");
    host.Client->LeaveRoom();
    Settle(*host.Client);
  }
}

// A joiner's client searches with the window of the class that its last word of the account puts
// it in, and the last match's pay may not have reached it yet: a loss it has not heard of leaves
// it a class above its account, whose window may be wider. Generated at each step between two
// windows of the shipped sheet (class 4 from 300 trophies: 200 to 300; class 9 from 1600: 300 to
// 500), from a client at the first trophies of the wider class and at the last that such a loss
// takes below it, with the host at either end of that client's widest search.
TEST_F(RefusedEntry, AJoinerWhoseClientHasNotHeardOfItsLastLossYetMeetsWhomItsSearchFinds) {
  struct Step {
    int first;
    /// The wider class's window, and what a loss there takes.
    int window;
    int loss;
  };
  int round = 0;
  for (const Step step : {Step{300, 300, 12}, Step{1600, 500, 19}}) {
    for (const int believed : {step.first, step.first + step.loss - 1}) {
      for (const int host : {believed + step.window, believed - step.window + 1}) {
        SCOPED_TRACE(Format("client at {0}, account at {1}, host at {2}", believed,
                            believed - step.loss, host));
        Player& hostPlayer = Enter(Format("stale-host-{0}", round));
        Player& guest = Enter(Format("stale-guest-{0}", round++));
        Post("/test/attr/currency/update", guest, Json::Object({{"trophy", believed - step.loss}}));
        const std::string match = OpenQuickVersus(hostPlayer, host, host);
        hostPlayer.Client->Heard();
        const std::string filter = MatchingRange{0, step.window}.ToFilter(believed, 1, 0);
        guest.Client->JoinRandomRoom(Versus, filter);
        Settle(*guest.Client);
        EXPECT_THAT(guest.Client->Heard(), ElementsAre(Format("joined {0} as 2", match)));
        EXPECT_EQ(Record(guest).GetText("unclaimed"), match);
      }
    }
  }
}

// The room service lists a host's trophies as it was told them at the host's sign-in, and the
// account may have moved far since: older matches claimed after it, here stood in for by the test
// door. More such rooms than one search asks about, older than any that waits, refused every
// joiner of those trophies, as the accounts are too far apart, and each of them, finding nobody,
// made a room of its own behind them, so that nobody there met anybody.
TEST_F(RefusedEntry, RoomsListingTrophiesTheirHostsNoLongerHaveKeepNoSearchFromOneThatWaits) {
  for (int index = 0; index <= Backend::RoomService::MaxRandomJoinTries; ++index) {
    Player& moved = Enter(Format("moved-{0}", index));
    Post("/test/attr/currency/update", moved, Json::Object({{"trophy", 2000}}));
    const std::string match =
        Post("/match/create/v2", moved, Json::Object({{"match_type", "pvp"}})).GetText("match_id");
    moved.Client->CreateRoom(match,
                             {.Properties = {{"RN", "1"},
                                             {MatchRules::GameTypeKey, MatchRules::VersusGameType},
                                             {TrophyLobbyKey, int32_t{2000}},
                                             {StaticLobbyKey, int32_t{0}}},
                              .LobbyKeys = {TrophyLobbyKey, StaticLobbyKey}},
                             Versus);
    Settle(*moved.Client);
    ASSERT_EQ(moved.Client->CurrentRoom()->Properties.GetOr<int32_t>(TrophyLobbyKey, -1), 0);
  }
  const std::string filter = MatchingRange{50, 200}.ToFilter(0, 1, 0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Player& host = Enter(Format("host-{0}", round));
    Player& guest = Enter(Format("guest-{0}", round));
    const std::string match = OpenQuickVersus(host, 0, 0);
    guest.Client->JoinRandomRoom(Versus, filter);
    Settle(*guest.Client);
    EXPECT_THAT(guest.Client->Heard(), ElementsAre(Format("joined {0} as 2", match)));
  }
}

// A friends' match pays nothing, so a host that lays its room among the quick matches would have
// strangers play for trophies that never come. Nor may a quick match hide in a friends' lobby.
TEST_F(RefusedEntry, AMatchsRoomIsMadeOnlyInTheLobbyOfItsType) {
  const std::tuple<const char*, RoomLobby> cases[] = {{"pvp_friend", Versus},
                                                      {"coop_friend", CoOp},
                                                      {"pvp", {"pvp_friend"}},
                                                      {"coop", {"coop_friend"}}};
  int round = 0;
  for (const auto& [type, lobby] : cases) {
    SCOPED_TRACE(type);
    Player& host = Enter(Format("host-{0}", round));
    Player& stranger = Enter(Format("stranger-{0}", round++));
    const std::string match =
        Post("/match/create/v2", host, Json::Object({{"match_type", type}})).GetText("match_id");
    host.Client->CreateRoom(match, {}, lobby);
    Settle(*host.Client);
    EXPECT_THAT(host.Client->Heard(), ElementsAre("ResultCode='14'", "no create 32752"));
    stranger.Client->JoinRandomRoom(lobby, "");
    Settle(*stranger.Client);
    EXPECT_THAT(stranger.Client->Heard(), ElementsAre("no match 32760"));
    EXPECT_EQ(Record(stranger).GetText("unclaimed"), "");
  }
}

TEST_F(RefusedEntry, RoomsThatTakeNobodyKeepNoRandomJoinFromARoomThatTakesIt) {
  // More rooms than one random join asks about, older than any that waits: versus rooms of
  // matches given up, and co-op rooms whose hosts have no ticket left.
  for (int index = 0; index <= Backend::RoomService::MaxRandomJoinTries; ++index) {
    Player& stale = Enter(Format("stale-{0}", index));
    Open(stale, "pvp", Versus);
    Post("/match/create/v2", stale, Json::Object({{"match_type", "pvp"}}));
    Player& poor = Enter(Format("poor-{0}", index));
    Open(poor, "coop", CoOp);
    SetTickets(poor, 0);
  }
  for (int round = 0; round < 2; ++round) {
    for (const auto& [type, lobby] : {std::pair("pvp", Versus), std::pair("coop", CoOp)}) {
      SCOPED_TRACE(Format("{0} {1}", type, round));
      Player& host = Enter(Format("{0}-host-{1}", type, round));
      Player& guest = Enter(Format("{0}-guest-{1}", type, round));
      const std::string match = Open(host, type, lobby);
      guest.Client->JoinRandomRoom(lobby, "");
      Settle(*guest.Client);
      EXPECT_THAT(guest.Client->Heard(), ElementsAre(Format("joined {0} as 2", match)));
    }
  }
}

}  // namespace
}  // namespace Velmora::Testing
