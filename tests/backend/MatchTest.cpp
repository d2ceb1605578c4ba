#include "FillableDisk.h"
#include "GameServerFixture.h"
#include "backend/rooms/RoomService.h"
#include "backend/store/Calendar.h"
#include "backend/store/Database.h"
#include "backend/store/Player.h"
#include "base/Bytes.h"
#include "base/Text.h"
#include "protocol/GameTypes.h"
#include "protocol/MatchRules.h"
#include "support/ExpectedErrors.h"
#include "support/TemporaryFolder.h"

#include <sqlite3.h>

#include <random>
#include <set>
#include <thread>
#include <tuple>

namespace Velmora::Backend {
namespace {

/// The making of a room as the game asks for it: the kind of match that the room tells is the one
/// of its lobby.
RoomHookCall Making(std::string matchId, std::string userId, std::string lobby) {
  static const WireTable versus{{MatchRules::GameTypeKey, MatchRules::VersusGameType}};
  static const WireTable coOp{{MatchRules::GameTypeKey, MatchRules::CoOpGameType}};
  const bool isCoop = ToLower(lobby).starts_with("coop");
  return {.MatchId = std::move(matchId),
          .UserId = std::move(userId),
          .Lobby = std::move(lobby),
          .RoomProperties = isCoop ? &coOp : &versus};
}

class MatchTest : public GameServerTest {
 protected:
  /// A store on a disk that the test fills, by `IsDiskFull`, for as long as this lives.
  struct OnAFillableDisk {
    FillableDisk Disk;
    Testing::TemporaryFolder Folder;
  };

  /// Starts the game server on `disk`, whose filling is logged.
  void StartOn(const OnAFillableDisk& disk) {
    Testing::AllowError("database or disk is full");
    options.Database = disk.Folder.Path() / "backend.db";
    Start();
  }

  std::string Create(const User& host, std::string type) {
    const std::string id =
        Ask(host, "/match/create/v2", {{"match_type", type}}).GetText("match_id");
    EXPECT_EQ(server->OnRoomCreated(Making(id, host.Id, type)), 0);
    return id;
  }

  /// Of a match that both players have spoken in, as the room service tells, the other a moment
  /// ago.
  static RoomHookCall InPlay(const std::string& id, const User& player) {
    return {.MatchId = id, .UserId = player.Id, .OtherSinceRaisedMs = 0, .HasEveryoneSpoken = true};
  }

  /// A guest seated as a search of the lobby seats one, the only way that a newcomer comes into a
  /// quick match; a friends' match is let in alike, found or named.
  static RoomHookCall BySearch(const std::string& id, const User& guest) {
    return {.MatchId = id, .UserId = guest.Id, .IsRandomJoin = true};
  }

  /// Ann made the room, so she is its master until she leaves it.
  static RoomHookCall ByMaster(const std::string& id, const User& master) {
    RoomHookCall call = InPlay(id, master);
    call.IsMaster = true;
    return call;
  }

  /// A search seats only those near each other in trophies, which matches played one after another
  /// move apart: Bob's account is brought to Ann's first, as the search that found her would have
  /// found it.
  std::string Begin(std::string type) {
    if (type == "pvp") SetCurrency(bob, {{"trophy", Balance(ann, "trophy")}});
    const std::string id = Create(ann, type);
    EXPECT_EQ(server->OnRoomJoined(BySearch(id, bob), false), 0);
    EXPECT_EQ(server->OnEvent(ByMaster(id, ann), 102, {1006, 1}), 0);
    return id;
  }

  /// The master sets the hearts of the loser's goal to none, which ends the match on both screens.
  void Fall(const std::string& id, const User& loser, const User& master) {
    server->OnPropertiesSet(ByMaster(id, master), {{loser.Id == ann.Id ? "RHL" : "RHH", 0}});
  }

  /// `leaver` goes from the room, and the room service goes on hearing `stayer` past the window
  /// in which both may have gone at once.
  void LeaveWhileTheOtherPlaysOn(const std::string& id, const User& leaver, const User& stayer) {
    server->OnRoomLeft({id, leaver.Id});
    now += 4'000;
    server->OnStayingHeard({id, stayer.Id});
  }

  std::string BeginAgainstAi(const std::string& type = "pvp") {
    const std::string id = Create(ann, type);
    server->OnRoomClosed(id);
    const Json ai = Ask(ann, "/match/ai", {{"match_id", id}, {"match_type", type}})["ai"];
    EXPECT_EQ(ai["match_deck"].Count(), 5);
    return id;
  }

  /// A claim once the match has run long enough for its result.
  Json Claim(const User& user, const std::string& id, const char* result) {
    now += PlayedMs;
    return Post("/match/claim/pvp", Json::Object({{"token", user.Token},
                                                  {"match_id", id},
                                                  {"match_result", result},
                                                  {"boss_killed", 1}}));
  }

  static int Gain(const Json& answer, const char* key) {
    return answer["diff"]["attr"]["currency"].GetInt(key);
  }
  static std::string Result(const Json& answer) {
    return answer["match"]["histories"][0].GetText("match_result");
  }
  /// "" while the claim waits.
  static std::string ResultOf(const Json& answer, const std::string& id) {
    for (const Json& history : answer["match"]["histories"].Items()) {
      if (history.GetText("match_id") == id) return history.GetText("match_result");
    }
    return "";
  }
  std::string Unclaimed(const User& user) { return Snapshot(user)["match"].GetText("unclaimed"); }
  int Tickets(const User& user) { return Snapshot(user)["attr"]["coop_ticket"].GetInt("count"); }

  /// Longer than any match needs for a result with a boss killed.
  static constexpr int64_t PlayedMs = 5 * 60'000;

  const User ann = LogIn("ann");
  const User bob = LogIn("bob");
};

TEST_F(MatchTest, WinsPayTheClassRateAndTheStreakBonusOnce) {
  SetCurrency(ann, {{"trophy", 700}, {"gold", 0}});
  const Json rates = Rows(ann, "user_class")[5];
  for (int streak = 1; streak <= 3; ++streak) {
    const std::string id = BeginAgainstAi();
    const Json paid = Claim(ann, id, "win");
    EXPECT_EQ(Gain(paid, "trophy"), rates.GetInt("win") + rates.GetInt("win_bonus") * (streak - 1));
    EXPECT_EQ(paid["diff"]["tower"]["blocks"], Json::Array());
    EXPECT_EQ(Claim(ann, id, "win")["error"].GetInt("code"), 10301);
    EXPECT_EQ(Balance(ann, "gold"), paid["currency"].GetLong("gold"));
  }
  const Json lost = Claim(ann, BeginAgainstAi(), "lose");
  EXPECT_EQ(Gain(lost, "trophy"), rates.GetInt("lose"));
  const Json statistics = lost["match"]["statistics"]["pvp"];
  EXPECT_EQ(statistics.GetInt("current_win_streak"), 0);
  EXPECT_EQ(statistics.GetInt("max_win_streak"), 3);

  const Json board = Ask(bob, "/ranking")["ranking"]["pvp_ranking"];
  EXPECT_TRUE(std::ranges::is_sorted(board.Items(), std::greater(),
                                     [](const Json& row) { return row.GetLong("trophy"); }));
  EXPECT_EQ(std::ranges::count(board.Items(), ann.Id,
                               [](const Json& row) { return row.GetText("user_id"); }),
            1);
}

TEST_F(MatchTest, TheBoardShowsARankedPlayerAsItsAccountStandsWhoeverAsks) {
  Claim(ann, BeginAgainstAi(), "win");
  // What the card shows changes after the board took the player in: name, trophies, a level.
  Ask(ann, "/account/profile/nickname/update", {{"nickname", "Annie"}});
  SetCurrency(ann, {{"trophy", 4000}, {"gold", 100'000}});
  const int64_t first = Ask(ann, "/tower")["tower"]["blocks"][0].GetLong("id");
  Ask(ann, "/test/tower/exp", {{"block_id", first}, {"exp", 1000}});
  EXPECT_EQ(CodeOf(ann, "/tower/blocks/levelup", {{"block_id", first}}), 0);

  const auto annsRow = [&](const Json& board) {
    for (const Json& row : board["pvp_ranking"].Items()) {
      if (row.GetText("user_id") == ann.Id) return row;
    }
    return Json();
  };
  // Asked by the player, its account is read whole; asked by another, only its card is.
  const Json own = annsRow(Ask(ann, "/ranking")["ranking"]);
  EXPECT_EQ(own.GetText("nickname"), "Annie");
  EXPECT_EQ(own.GetLong("trophy"), 4000);
  EXPECT_EQ(own["match_deck"].Count(), 5);
  EXPECT_TRUE(std::ranges::any_of(own["match_deck"].Items(), [&](const Json& tower) {
    return tower.GetLong("id") == first && tower.GetLong("lv") == 2;
  }));
  EXPECT_EQ(annsRow(Ask(bob, "/ranking")["ranking"]), own);
  EXPECT_EQ(annsRow(Snapshot(bob)["ranking"]), own);
}

// The game picks the computer's strength by the class of its trophies, and a player of a class
// brings the towers that it owns: at the edge of a class the computer stood a class above, the
// stronger one past the third, and its towers, rolled for the class, outranked a newcomer's own.
TEST_F(MatchTest, TheComputerOfEachClassIsOfThatClassWithTowersOfThePlayersOwnCollection) {
  Ask(ann, "/kv/put",
      {{"payload", Json::Object({{"tutorial", Json::Object({{"level", 3}})}}).Dump()}});
  SetCurrency(ann, {{"gold", 100'000}});
  const Json owned = Ask(ann, "/tower")["tower"]["blocks"];
  const int64_t raised = owned[0].GetLong("id");
  Ask(ann, "/test/tower/exp", {{"block_id", raised}, {"exp", 1000}});
  ASSERT_EQ(CodeOf(ann, "/tower/blocks/levelup", {{"block_id", raised}}), 0);
  const Json collection = Ask(ann, "/tower")["tower"]["blocks"];

  const std::vector<Json> classes = Rows(ann, "user_class");
  std::set<int64_t> drawn;
  for (int64_t low = 0; const Json& row : classes) {
    const int64_t high = row.GetLong("trophy");
    if (row.GetInt("id") > 12) break;  // past them the computer is offered to nobody
    for (const int64_t trophy : {low, low + 1, (low + high) / 2, high - 1, high}) {
      for (int draw = 0; draw < 3; ++draw) {
        SCOPED_TRACE(testing::Message() << "class " << row.GetInt("id") << ", " << trophy
                                        << " trophies, draw " << draw);
        SetCurrency(ann, {{"trophy", trophy}});
        const std::string id = Create(ann, "pvp");
        server->OnRoomClosed(id);
        const Json ai = Ask(ann, "/match/ai", {{"match_id", id}, {"match_type", "pvp"}})["ai"];
        EXPECT_GE(ai.GetLong("trophy"), low);
        EXPECT_LE(ai.GetLong("trophy"), high);
        ASSERT_EQ(ai["match_deck"].Count(), 5);
        std::set<int64_t> ids;
        for (const Json& tower : ai["match_deck"].Items()) {
          const Json own = FindItem(collection, "id", tower.GetLong("id"));
          ASSERT_FALSE(own.IsNull()) << tower.Dump();
          EXPECT_EQ(tower.GetLong("lv"), own.GetLong("lv")) << tower.Dump();
          ids.insert(tower.GetLong("id"));
          drawn.insert(tower.GetLong("id"));
        }
        EXPECT_EQ(ids.size(), 5u);
        Claim(ann, id, "win");
      }
    }
    low = high + 1;
  }
  // Drawn afresh each match, from the whole collection.
  EXPECT_EQ(drawn.size(), collection.Count());
}

TEST_F(MatchTest, AMatchHasOneWinner) {
  std::string id = Begin("pvp");
  EXPECT_EQ(Unclaimed(bob), id);
  EXPECT_EQ(Claim(LogIn("eve"), id, "win")["error"].GetInt("code"), 10202);
  Fall(id, ann, ann);
  const Json first = Claim(bob, id, "win");
  EXPECT_EQ(Result(first), "win");
  EXPECT_EQ(first["match"]["unclaimed"], Json(""));
  EXPECT_EQ(Result(Claim(ann, id, "win")), "lose");

  id = Begin("pvp");
  server->OnEvent(InPlay(id, bob), 102, {1004, ann.Id});
  EXPECT_EQ(Result(Claim(bob, id, "win")), "lose") << "a surrender counts against its sender";
  EXPECT_EQ(Result(Ask(ann, "/match/claim/dc", {{"match_id", id}})), "win");

  id = Begin("pvp");
  server->OnRoomLeft({id, ann.Id});
  EXPECT_EQ(ResultOf(Ask(ann, "/match/claim/dc", {{"match_id", id}}), id), "")
      << "Bob may have gone in the same instant";
  now += 4'000;
  server->OnStayingHeard({id, bob.Id});
  EXPECT_EQ(ResultOf(Snapshot(ann), id), "lose");
  EXPECT_EQ(server->OnRoomJoined({id, ann.Id}, true), RoomHookResult::JoinRoomFailByMatchId);
  EXPECT_EQ(server->OnRoomJoined({id, bob.Id}, true), 0);

  id = BeginAgainstAi();
  EXPECT_EQ(Result(Ask(ann, "/match/claim/dc", {{"match_id", id}})), "lose")
      << "the computer stays and plays on";
}

TEST_F(MatchTest, ASurrenderMayArriveAfterTheClaim) {
  const std::string id = BeginAgainstAi();
  Claim(ann, id, "lose");
  Ask(ann, "/match/relay", {{"match_id", id}, {"events", Json::Array({1004, ann.Id})}});
  EXPECT_EQ(Snapshot(ann)["match"]["statistics"]["pvp"].GetInt("played"), 1);
}

TEST_F(MatchTest, AMatchThatNeverBeganCostsNothing) {
  const int tickets = Tickets(ann);
  const std::string abandoned = Create(ann, "coop");
  server->OnRoomClosed(abandoned);
  EXPECT_EQ(Unclaimed(ann), "");
  EXPECT_EQ(CodeOf(ann, "/match/claim/coop",
                   {{"match_id", abandoned}, {"max_wave", 9}, {"boss_killed", 0}}),
            10203);

  const std::string brief = Create(ann, "coop");
  server->OnRoomJoined(BySearch(brief, bob), false);
  EXPECT_EQ(Tickets(bob), tickets - 1);
  Ask(ann, "/match/ai", {{"match_id", brief}, {"match_type", "coop"}});
  EXPECT_EQ(Unclaimed(bob), "");
  EXPECT_EQ(Tickets(bob), tickets);
  EXPECT_EQ(Tickets(ann), tickets - 1);
}

// What the room service tells of a match (who went, who stays and is heard, the master's word of a
// goal, a give-up passed on, the room's closing) is told once and decides who won. Told while the
// store could take nothing, each is taken once it can again, in the order told: before, each was
// dropped, so that a player who stayed and played on was counted as the one who left once it went
// after the match.
TEST_F(MatchTest, WhatTheRoomServiceToldWhileTheDiskWasFullCountsOnceItHasRoomAgain) {
  const OnAFillableDisk disk;
  StartOn(disk);
  const User host = LogIn("host");
  const User guest = LogIn("guest");
  const auto begin = [&](const char* type) {
    const std::string id = Create(host, type);
    EXPECT_EQ(server->OnRoomJoined(BySearch(id, guest), false), 0);
    EXPECT_EQ(server->OnEvent(ByMaster(id, host), 102, {1006, 1}), 0);
    now += PlayedMs;
    return id;
  };

  // The guest's link breaks while the disk is full; the host plays on and is heard.
  const std::string left = begin("pvp");
  IsDiskFull = true;
  server->OnRoomLeft({left, guest.Id});
  IsDiskFull = false;
  now += 4'000;
  server->OnStayingHeard({.MatchId = left, .UserId = host.Id, .SinceOtherWentMs = 4'000});
  server->OnRoomLeft({left, host.Id});
  server->OnRoomClosed(left);
  EXPECT_EQ(Result(Ask(host, "/match/claim/dc", {{"match_id", left}})), "win");
  EXPECT_EQ(Result(Ask(guest, "/match/claim/dc", {{"match_id", left}})), "lose");

  // The master says that the guest's goal fell, and then both links break at once.
  const std::string fell = begin("pvp");
  IsDiskFull = true;
  EXPECT_TRUE(server->OnPropertiesSet(ByMaster(fell, host), {{"RHH", 0}}));
  IsDiskFull = false;
  server->OnRoomLeft({fell, host.Id});
  server->OnRoomLeft({.MatchId = fell, .UserId = guest.Id, .SinceOtherWentMs = 0});
  server->OnRoomClosed(fell);
  EXPECT_EQ(Result(Claim(host, fell, "win")), "win");
  EXPECT_EQ(Result(Ask(guest, "/match/claim/dc", {{"match_id", fell}})), "lose");

  // The guest gives up while the disk is full, and its check is refused: the host, whose screen
  // shows the win, claims it and leaves, while the guest stays in the room and is heard.
  const std::string gaveUp = begin("pvp");
  IsDiskFull = true;
  server->OnGiveUp(InPlay(gaveUp, guest));
  EXPECT_NE(server->OnEvent(InPlay(gaveUp, guest), 102, {1004, guest.Id}), 0);
  IsDiskFull = false;
  EXPECT_EQ(Result(Claim(host, gaveUp, "win")), "win");
  server->OnRoomLeft({gaveUp, host.Id});
  now += 4'000;
  server->OnStayingHeard({.MatchId = gaveUp, .UserId = guest.Id, .SinceOtherWentMs = 4'000});
  EXPECT_EQ(Result(Ask(guest, "/match/claim/dc", {{"match_id", gaveUp}})), "lose");

  // The co-op master begins its last wave while the disk is full, and its check is refused: both
  // screens showed that wave, and both claim it.
  const std::string waves = begin("coop");
  const auto keys = [&](const User& user) {
    return Snapshot(user)["attr"]["currency"].GetInt("coop_key");
  };
  const int hostKeys = keys(host), guestKeys = keys(guest);
  IsDiskFull = true;
  EXPECT_NE(server->OnEvent(ByMaster(waves, host), 102, {1006, 4}), 0);
  IsDiskFull = false;
  for (const User* player : {&host, &guest}) {
    Ask(*player, "/match/claim/coop", {{"match_id", waves}, {"max_wave", 4}, {"boss_killed", 0}});
  }
  EXPECT_EQ(keys(host) - hostKeys, 8);
  EXPECT_EQ(keys(guest) - guestKeys, 8);

  // A co-op match that nobody played in its room closes while the disk is full: it is undone, and
  // gives its players their tickets back.
  const int tickets = Tickets(guest);
  const std::string unplayed = Create(host, "coop");
  EXPECT_EQ(server->OnRoomJoined(BySearch(unplayed, guest), false), 0);
  IsDiskFull = true;
  server->OnRoomLeft({unplayed, guest.Id});
  server->OnRoomLeft({unplayed, host.Id});
  server->OnRoomClosed(unplayed);
  IsDiskFull = false;
  EXPECT_EQ(Unclaimed(guest), "");
  EXPECT_EQ(Tickets(guest), tickets);
}

// On a full disk every request and every hook that writes fails alike, as fast as a crowd sends
// them: the fault is told once in a while, with how many went untold, and each is still refused.
// Told of each, the log took a line a request, on what may be the very disk that is full.
TEST_F(MatchTest, AFullDiskIsToldOnceInAWhileHoweverManyRequestsAndHooksItFails) {
  const OnAFillableDisk disk;
  StartOn(disk);
  const User host = LogIn("host");
  const User guest = LogIn("guest");
  const std::string id = Create(host, "pvp");
  std::vector<std::string> told;
  const Log::Listener log([&](ELogLevel, std::string_view line) {
    if (line.find("disk is full") != std::string_view::npos) told.emplace_back(line);
  });
  IsDiskFull = true;
  for (int round = 0; round < 3; ++round) {
    for (int index = 0; index < 50; ++index) {
      EXPECT_EQ(CodeOf(host, "/account"), 10000);
      EXPECT_NE(server->OnRoomJoined(BySearch(id, guest), false), 0);
    }
    now += 10'000;
  }
  IsDiskFull = false;
  ASSERT_EQ(told.size(), 3u) << Join(told, "\n");
  EXPECT_THAT(told[0], testing::Not(testing::HasSubstr("more since")));
  EXPECT_THAT(told[1], testing::HasSubstr("(99 more since the last word of it)"));
  EXPECT_THAT(told[2], testing::HasSubstr("(99 more since the last word of it)"));
  EXPECT_EQ(server->OnRoomJoined(BySearch(id, guest), false), 0) << "the disk has room again";
}

// Nobody can be losing a match that the room service saw no play in; from the first event of
// play on, neither player undoes it, by withdrawing it or by turning it into a match against the
// computer, however it goes.
TEST_F(MatchTest, AMatchInWhichPlayWasSeenIsUndoneByNobody) {
  const std::string id = Create(ann, "pvp");
  server->OnRoomJoined(BySearch(id, bob), false);
  // The loading's own events are no play.
  server->OnRelayed({id, ann.Id}, 101, {uint8_t{1}});
  EXPECT_EQ(CodeOf(bob, "/match/cancel", {{"match_id", id}}), 0);
  // As the honest client does, he leaves the room then, which undoes the match.
  server->OnRoomLeft({id, bob.Id});
  EXPECT_EQ(Unclaimed(ann), "");

  // Nor is what one player says alone, before the other has said anything: a client leaves a
  // room whose other player has a card that it cannot play against before it speaks.
  const std::string alone = Create(ann, "pvp");
  server->OnRoomJoined(BySearch(alone, bob), false);
  server->OnRelayed({alone, bob.Id}, 101, {uint8_t{11}});
  server->OnEvent({alone, bob.Id}, 102, {1001});
  server->OnRoomLeft({alone, ann.Id});
  EXPECT_EQ(CodeOf(ann, "/match/cancel", {{"match_id", alone}}), 0);
  EXPECT_EQ(Unclaimed(bob), "");

  const std::string played = Create(ann, "pvp");
  server->OnRoomJoined(BySearch(played, bob), false);
  server->OnRelayed(InPlay(played, bob), 101, {uint8_t{11}});
  EXPECT_EQ(CodeOf(bob, "/match/cancel", {{"match_id", played}}), 10203);
  EXPECT_EQ(CodeOf(ann, "/match/cancel", {{"match_id", played}}), 10203);
  EXPECT_EQ(CodeOf(ann, "/match/ai", {{"match_id", played}, {"match_type", "pvp"}}), 10203);
  EXPECT_EQ(Unclaimed(ann), played);
  EXPECT_EQ(Unclaimed(bob), played);
}

// One who undoes a match before its play and stays in its room to play it all the same undoes
// nothing: before, the match went back to waiting at once, so that the whole match that the two
// then played counted for neither, and the winner's claim was refused. It is undone as its
// player goes from the room, if play has not been seen by then.
TEST_F(MatchTest, AMatchUndoneByAPlayerWhoStaysInItsRoomStandsOnceTheyPlay) {
  for (const bool isByTheHost : {false, true}) {
    SCOPED_TRACE(isByTheHost ? "the host undoes it" : "the guest undoes it");
    const std::string id = Create(ann, "pvp");
    server->OnRoomJoined(BySearch(id, bob), false);
    EXPECT_EQ(CodeOf(isByTheHost ? ann : bob, "/match/cancel", {{"match_id", id}}), 0);
    EXPECT_EQ(Unclaimed(ann), id);
    server->OnRelayed(InPlay(id, bob), 101, {uint8_t{11}});
    now += PlayedMs;
    Fall(id, bob, ann);
    server->OnRoomLeft({id, isByTheHost ? ann.Id : bob.Id});
    EXPECT_EQ(ResultOf(Claim(ann, id, "win"), id), isByTheHost ? "win" : "");
    EXPECT_EQ(Result(Claim(bob, id, "lose")), "lose");
    EXPECT_EQ(ResultOf(Snapshot(ann), id), "win");
  }
  // A co-op match whose undoing came from a player out of the room is undone at once, and its
  // tickets go back.
  const int tickets = Tickets(bob);
  const std::string coop = Create(ann, "coop");
  server->OnRoomJoined(BySearch(coop, bob), false);
  server->OnRoomLeft({coop, bob.Id});
  EXPECT_EQ(CodeOf(bob, "/match/cancel", {{"match_id", coop}}), 0);
  EXPECT_EQ(Tickets(bob), tickets);
  EXPECT_EQ(Unclaimed(ann), "");
}

TEST_F(MatchTest, OnlyTheAccountsOwnTutorialPlaysCoopForFree) {
  const auto playAlone = [&](bool saysTutorial) {
    const std::string id = Create(ann, "coop");
    server->OnRoomClosed(id);
    Ask(ann, "/match/ai",
        {{"match_id", id}, {"match_type", "coop"}, {"is_tutorial", saysTutorial}});
    return Tickets(ann);
  };
  const auto reachLevel = [&](int level) {
    const Json entry = Json::Object({{"tutorial", Json::Object({{"level", level}})}});
    return CodeOf(ann, "/kv/put", {{"payload", entry.Dump()}});
  };
  const int tickets = Tickets(ann);
  EXPECT_EQ(playAlone(true), tickets - 1) << "the first game is a versus one";
  ASSERT_EQ(reachLevel(2), 0);
  EXPECT_EQ(playAlone(false), tickets - 1) << "the galaxy power is taught in co-op";
  ASSERT_EQ(reachLevel(3), 0);
  EXPECT_EQ(playAlone(true), tickets - 2);
  EXPECT_EQ(reachLevel(2), 10001) << "the tutorials are not played again";
  EXPECT_EQ(playAlone(true), tickets - 3);
}

// The matchmaking gives a player the computer only up to a class, and the class follows from the
// account's trophies, so a client of a higher class that asks for it is refused; a lesson is
// played against the computer whatever the class, once a step.
TEST_F(MatchTest, TheComputerStandsInOnlyForAClassThatTheMatchmakingOffersItTo) {
  const auto againstAi = [&](const User& user, const std::string& type) {
    const std::string id = Create(user, type);
    server->OnRoomClosed(id);
    return CodeOf(user, "/match/ai", {{"match_id", id}, {"match_type", type}});
  };
  const Json done = Json::Object({{"tutorial", Json::Object({{"level", 3}})}});
  Ask(ann, "/kv/put", {{"payload", done.Dump()}});
  // The twelfth class ends at 3,359 trophies.
  for (const auto& [trophies, code] : {std::pair(3359, 0), std::pair(3360, 10203)}) {
    for (const char* type : {"pvp", "coop"}) {
      SCOPED_TRACE(Format("{0} trophies, {1}", trophies, type));
      SetCurrency(ann, {{"trophy", trophies}});
      EXPECT_EQ(againstAi(ann, type), code);
    }
  }
  EXPECT_EQ(Snapshot(ann)["attr"]["coop_ticket"].GetInt("count"), 4) << "a refusal takes nothing";

  const User newcomer = LogIn("newcomer");
  SetCurrency(newcomer, {{"trophy", 5000}});
  EXPECT_EQ(againstAi(newcomer, "pvp"), 0) << "the first game";
  EXPECT_EQ(againstAi(newcomer, "pvp"), 10203);
}

TEST_F(MatchTest, AMatchAgainstTheComputerIsOfTheTypeItWasMadeAs) {
  const std::string types[] = {"pvp", "coop", "pvp_friend", "coop_friend"};
  for (const std::string& made : types) {
    for (const std::string& named : types) {
      SCOPED_TRACE(made + " named " + named);
      const User host = LogIn(made + "-" + named);
      const std::string id =
          Ask(host, "/match/create/v2", {{"match_type", made}}).GetText("match_id");
      const int tickets = Tickets(host);
      const bool isTaken = made == named && !made.ends_with("_friend");
      EXPECT_EQ(CodeOf(host, "/match/ai", {{"match_id", id}, {"match_type", named}}) == 0, isTaken);
      EXPECT_EQ(Tickets(host), tickets - (isTaken && made == "coop"));
      // A refused room still waits for the friend it was made for.
      if (!isTaken) EXPECT_EQ(server->OnRoomJoined(BySearch(id, bob), false), 0);
    }
  }
}

TEST_F(MatchTest, TheChecksOfAMatchInARoomComeOnlyThroughTheRoomService) {
  for (const int check : {1004, 1006, 2001}) {
    for (const bool isAgainstAi : {false, true}) {
      SCOPED_TRACE(Format("{0}{1}", check, isAgainstAi ? " against the computer" : ""));
      const std::string id = isAgainstAi ? BeginAgainstAi() : Begin("pvp");
      const Json events = Json::Array({check, check == 1006 ? Json(9) : Json(ann.Id)});
      EXPECT_EQ(CodeOf(bob, "/match/relay", {{"match_id", id}, {"events", events}}),
                isAgainstAi ? 10202 : 10203);
      EXPECT_EQ(CodeOf(ann, "/match/relay", {{"match_id", id}, {"events", events}}),
                isAgainstAi ? 0 : 10203);
      if (isAgainstAi) continue;
      // Nothing of it counted: Ann neither gave up nor went, so Bob's win waits.
      EXPECT_EQ(ResultOf(Claim(bob, id, "win"), id), "");
    }
  }
}

TEST_F(MatchTest, StartingAnotherMatchSettlesTheLastAsDropped) {
  const std::string left = Begin("pvp");
  now += PlayedMs;
  LeaveWhileTheOtherPlaysOn(left, ann, bob);
  const std::string next = Begin("pvp");
  EXPECT_EQ(Unclaimed(ann), next);
  EXPECT_EQ(Snapshot(ann)["match"]["statistics"]["pvp"].GetInt("lose"), 1);
  EXPECT_EQ(Snapshot(bob)["match"]["statistics"]["pvp"].GetInt("win"), 1);
}

// Once the backend has named one player of a versus the loser, the other won, whatever its own
// screen came to after that: the board of one whose account went to another match plays on with
// nobody at it, and may outlast the stayer's. A "lose" claimed then was paid a defeat as well.
TEST_F(MatchTest, OneWhoseOtherWasNamedTheLoserFirstWinsWhateverItClaims) {
  const std::map<std::string, std::function<void(const std::string&)>> ways{
      {"went to a match against the computer", [&](const std::string&) { BeginAgainstAi(); }},
      {"claimed its defeat", [&](const std::string& id) { Claim(ann, id, "lose"); }},
      {"surrendered",
       [&](const std::string& id) { server->OnEvent(InPlay(id, ann), 102, {1004, ann.Id}); }},
  };
  const std::map<std::string, std::function<Json(const std::string&)>> claims{
      {"win", [&](const std::string& id) { return Claim(bob, id, "win"); }},
      {"lose", [&](const std::string& id) { return Claim(bob, id, "lose"); }},
      {"dc",
       [&](const std::string& id) { return Ask(bob, "/match/claim/dc", {{"match_id", id}}); }},
  };
  for (const char* type : {"pvp", "pvp_friend"}) {
    for (const auto& [way, loses] : ways) {
      for (const auto& [claimed, claim] : claims) {
        SCOPED_TRACE(Format("{0}: Ann {1}, Bob claims {2}", type, way, claimed));
        const std::string id = Begin(type);
        now += PlayedMs;
        loses(id);
        EXPECT_EQ(ResultOf(claim(id), id), "win");
        // Ann's side, whatever settled it, is the defeat.
        if (Unclaimed(ann) == id) Ask(ann, "/match/claim/dc", {{"match_id", id}});
        EXPECT_EQ(ResultOf(Snapshot(ann), id), "lose");
      }
    }
  }
}

// Ann's account starts a match against the computer elsewhere while her link to the versus is up
// (S; the room service then takes her out of its room), Bob's goal falls by the word of whoever is
// the master then (F), and Bob claims what his screen shows then (C), in every order. Whichever
// ended first decides: Ann's going, or the word of Bob's goal.
TEST_F(MatchTest, OneWhoGoesToAnotherMatchOrWhoseGoalFellFirstLosesInEveryOrder) {
  std::string order = "CFS";
  do {
    SCOPED_TRACE(order);
    const std::string id = Begin("pvp");
    now += PlayedMs;
    bool hasGone = false, hasFallen = false;
    for (const char step : order) {
      if (step == 'S') {
        BeginAgainstAi();
        server->OnRoomLeft({id, ann.Id});
        hasGone = true;
      } else if (step == 'F') {
        Fall(id, bob, hasGone ? bob : ann);
        hasFallen = true;
      } else {
        Claim(bob, id, hasFallen ? "lose" : "win");
      }
    }
    now += 4'000;
    server->OnStayingHeard({id, bob.Id});
    server->OnRoomLeft({id, bob.Id});
    const bool isAnnFirst = order.find('S') < order.find('F');
    EXPECT_EQ(ResultOf(Snapshot(bob), id), isAnnFirst ? "win" : "lose");
    EXPECT_EQ(ResultOf(Snapshot(ann), id), isAnnFirst ? "lose" : "win");
  } while (std::ranges::next_permutation(order).found);
}

// A master's word that the other's goal fell stands no sooner than its own towers could have felled
// it, counted from when the room service saw both speak: a newcomer's sends no ghost, so the
// sheet's own enemies must walk the road (26.0 s without the loading). Past the ghosts' pace alone,
// a newcomer's rogue that said so at 19 s and left was paid the win over Bob, who played on.
TEST_F(MatchTest, AMastersWordOfTheOthersGoalStandsNoSoonerThanItsOwnTowersCouldHaveFelledIt) {
  struct Case {
    const char* name;
    /// When the room service told that both had spoken, after the match's start.
    int64_t spokenAtMs;
    /// When Ann said Bob's goal fell, after that.
    int64_t saidAtMs;
    /// Bob's result, who plays on after Ann claims her win and leaves, and claims his own.
    const char* bobGets;
    /// Whether Ann owns every tower, the Ghost among them, from this case on.
    bool hasGhosts = false;
  };
  const Case cases[] = {
      {"a newcomer's word sooner than the sheet's enemies", 0, 24'000, "win"},
      {"a newcomer's word once they can have walked the road", 0, 27'000, "lose"},
      {"a newcomer's word counted from the late word of both", 10'000, 24'000, "win"},
      {"a newcomer's word, late, once they can have", 10'000, 27'000, "lose"},
      {"a ghost owner's word once its ghosts can have walked the road", 0, 20'000, "lose", true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    if (test.hasGhosts) Ask(ann, "/test/tower/all");
    const std::string id = Begin("pvp");
    now += test.spokenAtMs;
    if (test.spokenAtMs) server->OnEveryoneSpoken(InPlay(id, ann));
    now += test.saidAtMs;
    Fall(id, bob, ann);
    // Refused where it is sooner than any win; what Bob gets follows from the word and who left.
    CodeOf(ann, "/match/claim/pvp",
           {{"match_id", id}, {"match_result", "win"}, {"boss_killed", 0}});
    LeaveWhileTheOtherPlaysOn(id, ann, bob);
    // Bob saw her go and claims his win; a word that stands makes it his defeat all the same.
    CodeOf(bob, "/match/claim/pvp",
           {{"match_id", id}, {"match_result", "win"}, {"boss_killed", 0}});
    server->OnRoomLeft({id, bob.Id});
    EXPECT_EQ(ResultOf(Snapshot(bob), id), test.bobGets);
  }
}

// Matches are kept for a month. One that a loser never claimed, nor settled by starting another,
// was forgotten with its defeat unpaid: the winner had its trophies, and the loser kept its own.
TEST_F(MatchTest, ADefeatThatItsLoserNeverClaimedIsPaidWhenTheMatchIsForgotten) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> lose;
    bool hasWinnerClaimed = true;
  };
  const auto fall = [&](const std::string& id) { Fall(id, bob, ann); };
  const auto walkOut = [&](const std::string& id) { LeaveWhileTheOtherPlaysOn(id, bob, ann); };
  const Case cases[] = {
      {"its goal fell", fall},
      {"it walked out", walkOut},
      {"it walked out, and neither claimed", walkOut, false},
      {"against the computer", nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A month on, the sessions of the last case are long over.
    const User winner = LogIn("ann");
    const User loser = LogIn("bob");
    // Near each other, as a search seats them.
    SetCurrency(winner, {{"trophy", 700}});
    SetCurrency(loser, {{"trophy", 700}});
    const int lost = -Rows(loser, "user_class")[5].GetInt("lose");
    std::string id;
    if (test.lose) {
      id = Create(winner, "pvp");
      ASSERT_EQ(server->OnRoomJoined(BySearch(id, loser), false), 0);
      server->OnEvent(ByMaster(id, winner), 102, {1006, 1});
      now += PlayedMs;
      test.lose(id);
      if (test.hasWinnerClaimed) Claim(winner, id, "win");
      server->OnRoomLeft({id, loser.Id});
      server->OnRoomLeft({id, winner.Id});
      server->OnRoomClosed(id);
    } else {
      id = Create(loser, "pvp");
      server->OnRoomClosed(id);
      Ask(loser, "/match/ai", {{"match_id", id}, {"match_type", "pvp"}});
    }
    now += 31 * Day;
    Ask(LogIn("eve"), "/match/create/v2", {{"match_type", "pvp"}});
    const Json account = Snapshot(loser);
    EXPECT_EQ(account["match"].GetText("unclaimed"), "");
    EXPECT_EQ(account["attr"]["currency"].GetInt("trophy"), 700 - lost);
    EXPECT_EQ(ResultOf(account, id), "lose");
    if (test.lose) EXPECT_EQ(ResultOf(Snapshot(winner), id), "win");
  }
}

TEST_F(MatchTest, AMatchAgainstTheComputerIsOneAtATimeLikeAnyOther) {
  const std::function<std::string()> starts[] = {[&] { return BeginAgainstAi(); },
                                                 [&] { return Begin("pvp"); }};
  for (int first = 0; first < 2; ++first) {
    for (int second = 0; second < 2; ++second) {
      SCOPED_TRACE(Format("{0} then {1}", first, second));
      const std::string left = starts[first]();
      EXPECT_EQ(Unclaimed(ann), left);
      const std::string next = starts[second]();
      EXPECT_EQ(Unclaimed(ann), next);
      EXPECT_EQ(Claim(ann, left, "win")["error"].GetInt("code"), 10301);
      // Bob's screen shows the master's word of his goal, and he bears it out.
      if (second == 1) Fall(next, bob, ann);
      if (second == 1) Claim(bob, next, "lose");
      EXPECT_EQ(Result(Claim(ann, next, "win")), "win");
    }
  }
}

TEST_F(MatchTest, ADisconnectIsSettledAlikeWhicheverClaimArrivesFirst) {
  SetCurrency(ann, {{"trophy", 700}});
  SetCurrency(bob, {{"trophy", 700}});
  struct Case {
    const char* name;
    /// What the room service sees, in order: "ann" or "bob" goes, "ann back", "wait", "close",
    /// "ann falls" as Bob, the master once she has gone, sets her goal's hearts to none, which
    /// stands once she can no longer come back to say otherwise.
    std::vector<std::string> seen;
    /// What Bob claims; Ann claims a disconnect.
    const char* bobClaims;
    const char* annGets;
    const char* bobGets;
  };
  const Case cases[] = {
      {"both links broke at once", {"ann", "bob", "close"}, nullptr, "draw", "draw"},
      {"Ann went first", {"ann", "wait", "bob", "close"}, nullptr, "lose", "win"},
      {"Ann came back before both broke",
       {"ann", "wait", "ann back", "bob", "ann", "close"},
       nullptr,
       "draw",
       "draw"},
      {"Bob went first and never came back",
       {"bob", "wait", "ann", "close"},
       nullptr,
       "win",
       "lose"},
      {"Bob played on and won", {"ann", "ann falls", "close"}, "win", "lose", "win"},
  };
  for (const Case& test : cases) {
    for (const bool annFirst : {true, false}) {
      SCOPED_TRACE(Format("{0}, {1} first", test.name, annFirst ? "Ann" : "Bob"));
      const std::string id = Begin("pvp");
      now += PlayedMs;
      for (const std::string& seen : test.seen) {
        if (seen == "wait") now += 10'000;
        if (seen == "close") server->OnRoomClosed(id);
        if (seen == "ann back") server->OnRoomJoined({id, ann.Id}, true);
        if (seen == "ann falls") Fall(id, ann, bob);
        if (seen == "ann" || seen == "bob")
          server->OnRoomLeft({id, (seen == "ann" ? ann : bob).Id});
      }
      const auto annClaims = [&] { return Ask(ann, "/match/claim/dc", {{"match_id", id}}); };
      const auto bobClaims = [&] {
        return test.bobClaims ? Claim(bob, id, test.bobClaims)
                              : Ask(bob, "/match/claim/dc", {{"match_id", id}});
      };
      const Json first = annFirst ? annClaims() : bobClaims();
      const Json second = annFirst ? bobClaims() : annClaims();
      const Json& annAnswer = annFirst ? first : second;
      const Json& bobAnswer = annFirst ? second : first;
      EXPECT_EQ(Result(annAnswer), test.annGets);
      EXPECT_EQ(Result(bobAnswer), test.bobGets);
      for (const Json* answer : {&annAnswer, &bobAnswer}) {
        const int trophies = Gain(*answer, "trophy");
        const std::string result = Result(*answer);
        EXPECT_EQ(trophies > 0, result == "win") << result;
        EXPECT_EQ(trophies < 0, result == "lose") << result;
      }
    }
  }
  const Json record = Snapshot(ann)["match"]["statistics"]["pvp"];
  EXPECT_EQ(record.GetInt("played"), 6) << "a draw is no game on the record";
}

TEST_F(MatchTest, AResetRecordStartsOverFromTheTrophiesHeld) {
  SetCurrency(ann, {{"trophy", 700}, {"dia_free", 100}});
  Claim(ann, BeginAgainstAi(), "win");
  const int64_t held = Balance(ann, "trophy");
  ASSERT_GT(held, 700);
  EXPECT_EQ(Snapshot(ann)["match"]["statistics"]["pvp"].GetLong("max_trophy"), held);

  EXPECT_FALSE(Ask(ann, "/match/statistics/reset").Has("error"));
  const Json record = Snapshot(ann)["match"]["statistics"]["pvp"];
  EXPECT_EQ(record.GetInt("played"), 0);
  EXPECT_EQ(record.GetInt("win"), 0);
  EXPECT_EQ(record.GetInt("max_win_streak"), 0);
  EXPECT_EQ(record.GetLong("max_trophy"), held);
  EXPECT_EQ(Balance(ann, "dia_free"), 0);
}

TEST_F(MatchTest, ADefeatCostsTheLosersClassRateAgainstAPersonAsAgainstTheComputer) {
  // The first class, up to 59 trophies, loses none; the second loses 5.
  for (const auto& [trophies, lost] : {std::pair(30, 0), std::pair(100, -5)}) {
    for (const char* how : {"computer", "goal", "left"}) {
      SCOPED_TRACE(Format("{0} trophies, {1}", trophies, how));
      SetCurrency(ann, {{"trophy", trophies}});
      const bool isAgainstAi = std::string_view(how) == "computer";
      const std::string id = isAgainstAi ? BeginAgainstAi() : Begin("pvp");
      if (std::string_view(how) == "goal") Fall(id, ann, ann);
      if (std::string_view(how) == "left") server->OnRoomLeft({id, ann.Id});
      const Json answer = std::string_view(how) == "left"
                              ? Ask(ann, "/match/claim/dc", {{"match_id", id}})
                              : Claim(ann, id, "lose");
      EXPECT_EQ(Result(answer), "lose");
      EXPECT_EQ(answer["match"]["histories"][0].GetInt("trophy_gain"), lost);
      if (!isAgainstAi) Claim(bob, id, "win");
    }
  }
}

TEST_F(MatchTest, ClaimsThatWaitedOnARoomThatEndedWithTheBackendAreSettledWhenItStartsAgain) {
  const Testing::TemporaryFolder folder;
  options.Database = folder.Path() / "backend.db";
  Start();
  const User carl = LogIn("carl"), dana = LogIn("dana");
  const std::string id = Ask(carl, "/match/create/v2", {{"match_type", "pvp"}}).GetText("match_id");
  server->OnRoomCreated(Making(id, carl.Id, "pvp"));
  server->OnRoomJoined(BySearch(id, dana), false);
  server->OnEvent(ByMaster(id, carl), 102, {1006, 1});
  now += PlayedMs;
  // Both in the room: neither claim is borne out by anything, and both wait.
  EXPECT_EQ(ResultOf(Ask(carl, "/match/claim/dc", {{"match_id", id}}), id), "");
  EXPECT_EQ(ResultOf(Claim(dana, id, "win"), id), "");
  // Nobody touches the match again, but its room ended with that run: both left it at once.
  Start();
  EXPECT_EQ(ResultOf(Ask(carl, "/match/histories"), id), "draw");
  EXPECT_EQ(ResultOf(Ask(dana, "/match/histories"), id), "draw");
}

// A match forgotten after a month is settled as its room's close would have settled it: a co-op
// player who never claimed it is paid the waves begun while it was in the room, as its dropped
// claim would have been; a match whose room saw no play gives its tickets back; and claims that
// still wait, as both do that were made while both were in the room and nothing was heard of it
// since, are settled as a draw.
TEST_F(MatchTest, AForgottenMatchPaysWhatItsRoomsCloseWouldHave) {
  const auto keys = [&] { return Snapshot(ann)["attr"]["currency"].GetInt("coop_key"); };
  const int keysBefore = keys();
  const std::string coop = Begin("coop");
  now += PlayedMs;
  server->OnEvent(ByMaster(coop, ann), 102, {1006, 3});
  LeaveWhileTheOtherPlaysOn(coop, ann, bob);
  server->OnRoomLeft({coop, bob.Id});
  Ask(bob, "/match/claim/coop", {{"match_id", coop}, {"max_wave", 3}, {"boss_killed", 0}});
  now += 31 * Calendar::DayMs;
  Create(LogIn("carl"), "pvp");
  EXPECT_EQ(Unclaimed(ann), "");
  EXPECT_EQ(keys() - keysBefore, 6);

  const User dana = LogIn("dana"), eve = LogIn("eve");
  const int ticketsBefore = Tickets(dana);
  const std::string unplayed = Create(dana, "coop");
  ASSERT_EQ(server->OnRoomJoined(BySearch(unplayed, eve), false), 0);
  EXPECT_EQ(Tickets(dana), ticketsBefore - 1);

  const User fresh = LogIn("ann"), other = LogIn("bob");
  const std::string waiting = Create(other, "pvp");
  ASSERT_EQ(server->OnRoomJoined(BySearch(waiting, fresh), false), 0);
  server->OnEvent(ByMaster(waiting, other), 102, {1006, 1});
  now += PlayedMs;
  EXPECT_EQ(ResultOf(Ask(fresh, "/match/claim/dc", {{"match_id", waiting}}), waiting), "");
  EXPECT_EQ(ResultOf(Claim(other, waiting, "win"), waiting), "");
  now += 31 * Calendar::DayMs;
  Create(LogIn("carl"), "pvp");
  EXPECT_EQ(Tickets(LogIn("dana")), ticketsBefore);
  EXPECT_EQ(Unclaimed(LogIn("eve")), "");
  EXPECT_EQ(ResultOf(Snapshot(ann), waiting), "draw");
  EXPECT_EQ(ResultOf(Snapshot(bob), waiting), "draw");
}

TEST_F(MatchTest, TheHistoryListsMatchesByWhenTheyBeganWhenEverTheyWereSettled) {
  const User carl = LogIn("carl");
  // Ann's win waits on the room, which Bob left for good, and she plays on elsewhere meanwhile.
  const std::string first = Begin("pvp");
  LeaveWhileTheOtherPlaysOn(first, bob, ann);
  EXPECT_EQ(ResultOf(Claim(ann, first, "win"), first), "");
  server->OnRoomLeft({first, ann.Id});
  const std::string second = Create(ann, "pvp");
  EXPECT_EQ(server->OnRoomJoined(BySearch(second, carl), false), 0);
  EXPECT_EQ(server->OnEvent(ByMaster(second, ann), 102, {1006, 1}), 0);
  EXPECT_EQ(ResultOf(Claim(ann, second, "lose"), second), "lose");
  const std::string third = BeginAgainstAi();
  EXPECT_EQ(ResultOf(Claim(ann, third, "win"), third), "win");
  server->OnRoomClosed(first);

  std::vector<std::string> listed;
  const Json histories = Ask(ann, "/match/histories")["match"]["histories"];
  for (const Json& history : histories.Items()) {
    listed.push_back(history.GetText("match_id") + " " + history.GetText("match_result"));
  }
  EXPECT_THAT(listed, testing::ElementsAre(third + " win", second + " lose", first + " win"));
}

TEST_F(MatchTest, QuestionsOfTheRoomServiceThatChangeNothingWriteNothing) {
  // The room service asks on every entry and check, a crowd as fast as each may: each question
  // stored the time all the same, a commit to the log apiece under the game server's lock.
  const Testing::TemporaryFolder folder;
  options.Database = folder.Path() / "backend.db";
  Start();
  const User carl = LogIn("carl");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((folder.Path() / "backend.db").c_str(), &other), SQLITE_OK);
  // Moves whenever another connection commits a change.
  const auto written = [other] {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(other, "PRAGMA data_version", -1, &statement, nullptr);
    sqlite3_step(statement);
    const int64_t version = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return version;
  };
  const int64_t before = written();
  for (int question = 0; question < 20; ++question) {
    now += 1000;
    EXPECT_NE(server->OnRoomCreated(Making("m00000000000000ff", carl.Id, "pvp")), 0);
    EXPECT_FALSE(server->Authenticate(carl.Id, "forged"));
    EXPECT_TRUE(server->HasAccount(carl.Id));
  }
  EXPECT_EQ(written(), before);
  // One that does change something is stored.
  Create(carl, "pvp");
  EXPECT_NE(written(), before);
  sqlite3_close(other);
}

// Match after match against the computer is a request or two each, and each was kept for a month.
TEST_F(MatchTest, TheStoreKeepsOfAHostItsLatestMatchesAndThoseSomeoneMayStillClaim) {
  const Testing::TemporaryFolder folder;
  options.Database = folder.Path() / "backend.db";
  Start();
  const User carl = LogIn("carl"), dana = LogIn("dana");
  const auto stored = [&] {
    return Database(options.Database).Value("SELECT count(*) FROM matches").AsLong();
  };
  const auto playAgainstAi = [&] {
    const std::string id =
        Ask(carl, "/match/create/v2", {{"match_type", "pvp"}}).GetText("match_id");
    Ask(carl, "/match/ai", {{"match_id", id}, {"match_type", "pvp"}});
    return id;
  };
  // Dana has not claimed this one yet, nor has Carl, until his next match settles it.
  const std::string owed =
      Ask(carl, "/match/create/v2", {{"match_type", "pvp"}}).GetText("match_id");
  server->OnRoomCreated(Making(owed, carl.Id, "pvp"));
  server->OnRoomJoined(BySearch(owed, dana), false);
  server->OnEvent(ByMaster(owed, carl), 102, {1006, 1});
  const std::string first = playAgainstAi();
  std::string last;
  for (int match = 0; match < 100; ++match) last = playAgainstAi();
  EXPECT_LE(stored(), 22);
  EXPECT_EQ(CodeOf(carl, "/match/claim/pvp",
                   {{"match_id", first}, {"match_result", "lose"}, {"boss_killed", 0}}),
            10201);
  // A claim sent again of a recent one still hears that it was claimed.
  now += PlayedMs;
  Ask(carl, "/match/claim/pvp", {{"match_id", last}, {"match_result", "lose"}, {"boss_killed", 0}});
  EXPECT_EQ(CodeOf(carl, "/match/claim/pvp",
                   {{"match_id", last}, {"match_result", "lose"}, {"boss_killed", 0}}),
            10301);
  // Carl gave it up by starting another while he was still in its room.
  EXPECT_EQ(ResultOf(Claim(dana, owed, "lose"), owed), "win");
}

TEST_F(MatchTest, AClaimGetsNoMoreThanTheMatchsTimeOnTheBackendsClockAllows) {
  struct Case {
    const char* name;
    /// "win" or "lose" of a versus match; null for co-op.
    const char* result;
    /// The bosses of a versus claim, the waves of a co-op one.
    int count;
    bool isAgainstAi;
    /// How long the match has run when it is claimed.
    int64_t playedMs;
    /// What the other player did first: "surrender" or "lose".
    const char* otherDid;
    int code;
    /// When the claimer left the room, if they did.
    int64_t leftAtMs = 0;
    /// Whether the claimer is through the tutorial, whose first game has no intro. Once it is,
    /// it stays so for the cases after it.
    bool hasLearned = false;
    /// Whether the claimer owns the ghost tower, whose merge sends ghosts to the other's road.
    /// Once it does, it does for the cases after it.
    bool ownsGhosts = false;
  };
  const Case cases[] = {
      // A newcomer owns no ghost tower, so the computer's goal falls only to the wave sheet's
      // enemies: the third of the first wave (a mite, 90 px/s, three seconds after the second)
      // reaches it 24.4 s after the wave's start, which comes after 1.5 s of loading at the
      // least. Less the margins, the tutorial's first game (here), which has no intro, can end
      // after 23.4 s; it is taken for one once.
      {"the tutorial's first game, once they can have", "win", 0, true, 23'500, nullptr, 0},
      {"a win against the computer again, before the intro", "win", 0, true, 23'500, nullptr,
       10203},
      {"a win a second in", "win", 0, true, 1'000, nullptr, 10203},
      // With the intro's 4.2 s, 27.5 s.
      {"a win against the computer before its own enemies can have walked the road", "win", 0, true,
       27'000, nullptr, 10203},
      {"a win against the computer once they can have", "win", 0, true, 28'000, nullptr, 0},
      // Every other versus match first shows its intro for 4.2 s: 18.9 s (18.4 s without the
      // gap).
      {"a win over one who plays on, before the intro and the ghosts", "win", 0, false, 18'500,
       nullptr, 10203},
      {"a win over one who plays on, after them", "win", 0, false, 19'500, nullptr, 0},
      {"a win when a match can end", "win", 0, true, 60'000, nullptr, 0},
      {"a loss a second in", "lose", 0, true, 1'000, nullptr, 0},
      {"bosses before any came", "lose", 2, true, 30'000, nullptr, 10001},
      {"a win over one who gave up", "win", 0, false, 1'000, "surrender", 0},
      {"a win over one who claimed a loss", "win", 0, false, 1'000, "lose", 0},
      {"a win over one who plays on", "win", 0, false, 1'000, nullptr, 10203},
      // Too soon, whatever it names.
      {"a win with a boss over one who plays on, a second in", "win", 1, false, 1'000, nullptr,
       10203},
      {"a win with a boss over one who gave up, a second in", "win", 1, false, 1'000, "surrender",
       10001},
      {"999 waves in a minute", nullptr, 999, true, 60'000, nullptr, 10001},
      {"the waves of a minute", nullptr, 4, true, 60'000, nullptr, 0},
      {"999 waves in ten minutes", nullptr, 999, false, 600'000, nullptr, 10001},
      {"the waves of ten minutes", nullptr, 8, false, 600'000, nullptr, 0},
      // Paid only the waves begun before it went, which the room's master reported.
      {"the waves of ten minutes, gone after a second", nullptr, 8, false, 600'000, nullptr, 0,
       1'000},
      {"bosses after leaving before any came", "lose", 2, false, 600'000, nullptr, 10001, 1'000},
      // The backend sees a match against the computer only when it is made and claimed: one
      // left standing for three hours claims what an hour allows, some 300 waves.
      {"the waves of three hours against the computer", nullptr, 400, true, 3 * Hour, nullptr,
       10001},
      {"the waves of an hour against the computer", nullptr, 250, true, 3 * Hour, nullptr, 0},
      // Nor does a room's, whose waves are its master's word.
      {"the waves of three hours in a room", nullptr, 400, false, 3 * Hour, nullptr, 10001},
      {"a win against the computer before the intro and the ghosts", "win", 0, true, 18'500,
       nullptr, 10203, 0, true},
      // A ghost walks the road in 15.1 s, after 1.5 s of loading at the least; the third that a
      // merge sends, 0.6 s after the first: with the intro and less the margins, 18.9 s.
      {"a win against the computer with ghosts, before they can have walked the road", "win", 0,
       true, 18'500, nullptr, 10203, 0, true, true},
      {"a win against the computer with ghosts, after", "win", 0, true, 19'500, nullptr, 0, 0, true,
       true},
  };
  for (const User& user : {ann, bob}) {
    Ask(user, "/test/attr/coop_ticket/count/update", {{"count", std::ssize(cases)}});
  }
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    if (test.hasLearned) {
      const Json entry = Json::Object({{"tutorial", Json::Object({{"level", 3}})}});
      Ask(ann, "/kv/put", {{"payload", entry.Dump()}});
    }
    if (test.ownsGhosts) Ask(ann, "/test/tower/all");
    const char* type = test.result ? "pvp" : "coop";
    const std::string id = test.isAgainstAi ? BeginAgainstAi(type) : Begin(type);
    if (test.otherDid && std::string_view(test.otherDid) == "surrender") {
      server->OnEvent(InPlay(id, bob), 102, {1004, bob.Id});
    } else if (test.otherDid) {
      Ask(bob, "/match/claim/pvp",
          {{"match_id", id}, {"match_result", "lose"}, {"boss_killed", 0}});
    }
    if (test.leftAtMs) {
      now += test.leftAtMs;
      server->OnRoomLeft({id, ann.Id});
    }
    now += test.playedMs - test.leftAtMs;
    const int code =
        test.result
            ? CodeOf(ann, "/match/claim/pvp",
                     {{"match_id", id}, {"match_result", test.result}, {"boss_killed", test.count}})
            : CodeOf(ann, "/match/claim/coop",
                     {{"match_id", id}, {"max_wave", test.count}, {"boss_killed", 0}});
    EXPECT_EQ(code, test.code);
    if (code != 0) Ask(ann, "/match/claim/dc", {{"match_id", id}});
  }
}

TEST_F(MatchTest, AVersusMatchEarnsTheSeasonsExperienceOnlyForTheTimeThatItWasPlayed) {
  struct Case {
    const char* name;
    bool isAgainstAi;
    /// How long the match has run when Ann claims it, or "dc" when she claims a disconnect.
    int64_t playedMs;
    const char* annClaims;
    /// What Bob claims first, in a match between the two.
    const char* bobClaims;
    int annGains;
    int bobGains;
    /// When Ann left the room while Bob played on, if she did.
    int64_t annLeftAtMs = 0;
    /// Whether Ann is through the tutorial, whose first game has no intro. Once she is, she stays
    /// so for the cases after it.
    bool hasLearned = false;
  };
  // A versus match can end after 18.9 s, the tutorial's first game after 14.8 s.
  const Case cases[] = {
      {"the tutorial's first game, once it can end", true, 15'000, "win", nullptr, 10, 0},
      {"a loss against the computer a second in", true, 1'000, "lose", nullptr, 0, 0, 0, true},
      {"a disconnect from the computer a second in", true, 1'000, "dc", nullptr, 0, 0},
      {"a loss against the computer once a match can end", true, 19'500, "lose", nullptr, 4, 0},
      {"a disconnect from the computer once a match can end", true, 19'500, "dc", nullptr, 4, 0},
      {"a win against the computer once a match can end", true, 19'500, "win", nullptr, 10, 0},
      {"a win over one who gave up a second in", false, 1'000, "win", "lose", 0, 0},
      {"a win over one who gave up once a match can end", false, 19'500, "win", "lose", 10, 4},
      {"a loss claimed ten minutes after leaving a second in", false, 600'000, "lose", "win", 0, 10,
       1'000},
  };
  const auto exp = [&](const User& user) {
    return Snapshot(user)["attr"]["season_pass"].GetLong("exp");
  };
  // With the ghost tower, a win against the computer comes as soon as any versus can end.
  Ask(ann, "/test/tower/all");
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    if (test.hasLearned) {
      const Json entry = Json::Object({{"tutorial", Json::Object({{"level", 3}})}});
      Ask(ann, "/kv/put", {{"payload", entry.Dump()}});
    }
    const int64_t annBefore = exp(ann);
    const int64_t bobBefore = exp(bob);
    const std::string id = test.isAgainstAi ? BeginAgainstAi() : Begin("pvp");
    if (test.annLeftAtMs) {
      now += test.annLeftAtMs;
      LeaveWhileTheOtherPlaysOn(id, ann, bob);
      now -= 4'000;
    }
    now += test.playedMs - test.annLeftAtMs;
    const auto claim = [&](const User& user, const char* result) {
      if (std::string_view(result) == "dc") {
        return CodeOf(user, "/match/claim/dc", {{"match_id", id}});
      }
      return CodeOf(user, "/match/claim/pvp",
                    {{"match_id", id}, {"match_result", result}, {"boss_killed", 0}});
    };
    if (test.bobClaims) EXPECT_EQ(claim(bob, test.bobClaims), 0);
    EXPECT_EQ(claim(ann, test.annClaims), 0);
    EXPECT_EQ(exp(ann) - annBefore, test.annGains);
    EXPECT_EQ(exp(bob) - bobBefore, test.bobGains);
  }
}

// Where neither side owns a ghost tower, as between a newcomer and the computer of its class, the
// match can end no sooner than the wave sheet's own enemies take three hearts: 27.5 s. A script
// that lost each such match once 18.9 s had passed earned the experience of play without any.
TEST_F(MatchTest, AVersusAgainstTheComputerWithoutGhostsEarnsExperienceOnlyOnceItsWavesCouldEndIt) {
  const Json entry = Json::Object({{"tutorial", Json::Object({{"level", 3}})}});
  Ask(bob, "/kv/put", {{"payload", entry.Dump()}});
  const auto exp = [&] { return Snapshot(bob)["attr"]["season_pass"].GetLong("exp"); };
  for (const auto& [playedMs, result, gains] : {std::tuple{19'500, "lose", 0},
                                                {27'000, "lose", 0},
                                                {28'000, "lose", 4},
                                                {28'000, "win", 10}}) {
    SCOPED_TRACE(testing::Message() << result << " after " << playedMs << " ms");
    const std::string id = Create(bob, "pvp");
    server->OnRoomClosed(id);
    const Json ai = Ask(bob, "/match/ai", {{"match_id", id}, {"match_type", "pvp"}})["ai"];
    ASSERT_TRUE(FindItem(ai["match_deck"], "id", MatchRules::GhostTowerId).IsNull());
    const int64_t before = exp();
    now += playedMs;
    EXPECT_EQ(CodeOf(bob, "/match/claim/pvp",
                     {{"match_id", id}, {"match_result", result}, {"boss_killed", 0}}),
              0);
    EXPECT_EQ(exp() - before, gains);
  }
}

// Between two people of whom neither owns the Ghost tower, each goal falls only to the wave
// sheet's own enemies, as the computer's does: two newcomers, one giving up at once, earned their
// experience on the ghosts' pace, every 18.9 s. One of them owning the tower keeps that pace.
TEST_F(MatchTest, AVersusBetweenPeopleWithoutGhostsEarnsExperienceOnlyOnceItsWavesCouldEndIt) {
  const Json entry = Json::Object({{"tutorial", Json::Object({{"level", 3}})}});
  int round = 0;
  for (const auto& [playedMs, isGhostOwned, winnerGains, loserGains] :
       {std::tuple{20'000, false, 0, 0}, std::tuple{27'000, false, 10, 4},
        std::tuple{20'000, true, 10, 4}}) {
    SCOPED_TRACE(testing::Message() << playedMs << " ms, ghost owned " << isGhostOwned);
    const User host = LogIn(Format("sheet-host-{0}", round));
    const User guest = LogIn(Format("sheet-guest-{0}", round++));
    for (const User& user : {host, guest}) Ask(user, "/kv/put", {{"payload", entry.Dump()}});
    if (isGhostOwned) Ask(guest, "/test/tower/all");
    const auto exp = [&](const User& user) {
      return Snapshot(user)["attr"]["season_pass"].GetLong("exp");
    };
    const int64_t hostBefore = exp(host), guestBefore = exp(guest);
    const std::string id = Create(host, "pvp");
    ASSERT_EQ(server->OnRoomJoined(BySearch(id, guest), false), 0);
    server->OnEvent(ByMaster(id, host), 102, {1006, 1});
    now += playedMs;
    EXPECT_EQ(CodeOf(guest, "/match/claim/pvp",
                     {{"match_id", id}, {"match_result", "lose"}, {"boss_killed", 0}}),
              0);
    EXPECT_EQ(CodeOf(host, "/match/claim/pvp",
                     {{"match_id", id}, {"match_result", "win"}, {"boss_killed", 0}}),
              0);
    server->OnRoomLeft({id, guest.Id});
    server->OnRoomLeft({id, host.Id});
    server->OnRoomClosed(id);
    EXPECT_EQ(exp(host) - hostBefore, winnerGains);
    EXPECT_EQ(exp(guest) - guestBefore, loserGains);
  }
}

// A win claimed in a season's last seconds waits for the other's word, which comes after the turn:
// its experience is paid into the season that runs, not into the one that is over, which the
// player's next request would wipe.
TEST_F(MatchTest, ExperiencePaidToAPlayerByAnothersClaimAfterTheSeasonTurnedIsKept) {
  int64_t end = 0;
  for (const Json& row : Rows(ann, "events")) {
    if (row.GetInt("type") == Calendar::SeasonPass && Calendar::IsRunning(row, now)) {
      end = Calendar::DateOf(row, "end_date");
    }
  }
  ASSERT_GT(end, now);
  now = end - 60'000;
  const User host = LogIn("ann"), guest = LogIn("bob");
  const std::string id = Create(host, "pvp");
  EXPECT_EQ(server->OnRoomJoined(BySearch(id, guest), false), 0);
  EXPECT_EQ(server->OnEvent(ByMaster(id, host), 102, {1006, 1}), 0);
  now = end - 5'000;
  Fall(id, guest, host);
  EXPECT_EQ(CodeOf(host, "/match/claim/pvp",
                   {{"match_id", id}, {"match_result", "win"}, {"boss_killed", 0}}),
            0);
  now = end + 1'000;
  EXPECT_EQ(CodeOf(guest, "/match/claim/pvp",
                   {{"match_id", id}, {"match_result", "lose"}, {"boss_killed", 0}}),
            0);
  const Json pass = Snapshot(host)["attr"]["season_pass"];
  EXPECT_EQ(pass.GetLong("season"), Snapshot(guest)["attr"]["season_pass"].GetLong("season"));
  EXPECT_EQ(pass.GetLong("exp"), 10);
  EXPECT_EQ(Snapshot(guest)["attr"]["season_pass"].GetLong("exp"), 4);
}

// A co-op match begun in the day's last seconds and undone, unplayed, after the turn gives each
// player back no more than the day's refill left of its ticket: the refill fills up to five, so
// that a ticket spent from five and given back after it was a ticket more than either had.
TEST_F(MatchTest, ACoOpMatchUndoneAfterTheDayTurnedGivesBackNoMoreThanTheRefillLeft) {
  // Whether each player asks for anything after the turn, before the match is undone; and whether
  // the host claimed it before the turn, a claim that waits for the room to close, as nobody
  // played. Before, such a claim left nothing that the refill made up for, and the match undone
  // after it gave its host 6 tickets of 5.
  for (const bool hasAskedSince : {false, true}) {
    for (const bool hasClaimed : {false, true}) {
      SCOPED_TRACE(hasAskedSince ? "they asked after the turn" : "they asked nothing since");
      SCOPED_TRACE(hasClaimed ? "the host claimed it" : "nobody claimed it");
      now = (now / Day + 1) * Day - 10'000;
      // Each day's pair, as sessions last two days.
      const User host = LogIn(Format("refill-host-{0}-{1}", hasAskedSince, hasClaimed));
      const User guest = LogIn(Format("refill-guest-{0}-{1}", hasAskedSince, hasClaimed));
      ASSERT_EQ(Tickets(host), 5);
      ASSERT_EQ(Tickets(guest), 5);
      const std::string id = Create(host, "coop");
      EXPECT_EQ(server->OnRoomJoined(BySearch(id, guest), false), 0);
      EXPECT_EQ(Tickets(host), 4);
      if (hasClaimed) {
        EXPECT_EQ(CodeOf(host, "/match/claim/coop",
                         {{"match_id", id}, {"max_wave", 0}, {"boss_killed", 0}}),
                  0);
        EXPECT_EQ(Unclaimed(host), "");
      }
      now += 20'000;
      if (hasAskedSince) {
        EXPECT_EQ(Tickets(host), 5);
        EXPECT_EQ(Tickets(guest), 5);
      }
      server->OnRoomClosed(id);
      EXPECT_EQ(Unclaimed(host), "");
      EXPECT_EQ(Tickets(host), 5);
      EXPECT_EQ(Tickets(guest), 5);
    }
  }
}

// The refill makes up for the ticket of the start that it saw, and for no later start of the same
// match: once undone, the match waits again, and the next guest's start takes the ticket anew.
TEST_F(MatchTest, ACoOpMatchStartedAgainAfterTheRefillMadeUpForItsFirstStartIsUndoneInFull) {
  now = (now / Day + 1) * Day - 10'000;
  const std::string id = Create(ann, "coop");
  EXPECT_EQ(server->OnRoomJoined(BySearch(id, bob), false), 0);
  now += 20'000;
  // Each has its day's refill before the match is undone.
  ASSERT_EQ(Tickets(ann), 5);
  ASSERT_EQ(Tickets(bob), 5);
  server->OnRoomClosed(id);
  ASSERT_EQ(Tickets(ann), 5);
  ASSERT_EQ(Tickets(bob), 5);
  for (int start = 2; start <= 3; ++start) {
    SCOPED_TRACE(start);
    EXPECT_EQ(server->OnRoomCreated(Making(id, ann.Id, "coop")), 0);
    EXPECT_EQ(server->OnRoomJoined(BySearch(id, bob), false), 0);
    EXPECT_EQ(Tickets(ann), 4);
    EXPECT_EQ(Tickets(bob), 4);
    now += 20'000;
    server->OnRoomClosed(id);
    EXPECT_EQ(Unclaimed(ann), "");
    EXPECT_EQ(Tickets(ann), 5);
    EXPECT_EQ(Tickets(bob), 5);
  }
}

/// Two players who host co-op matches in turn, in a generated order of joins, play, leaving,
/// rooms closing, undoing, matches against the computer and claims.
class CoOpTicketsTest : public MatchTest {
 protected:
  void SetUpPair(unsigned seed, int tickets) {
    pair = {LogIn(Format("tickets-{0}-host", seed)), LogIn(Format("tickets-{0}-guest", seed))};
    for (const User& user : pair) {
      Ask(user, "/test/attr/coop_ticket/count/update", {{"count", tickets}});
    }
    random.seed(seed);
    made.clear();
    waiting = {};
  }

  void PlayAStep() {
    now += 1'000 + random() % 30'000;
    const size_t hostIndex = random() % 2;
    const User& host = pair[hostIndex];
    const User& guest = pair[1 - hostIndex];
    std::string& id = waiting[hostIndex];
    const int action = static_cast<int>(random() % 8);
    if (id.empty() || action == 0) {
      id = Create(host, "coop");
      made.push_back(id);
      return;
    }
    const User& either = random() % 2 ? host : guest;
    switch (action) {
      case 1: server->OnRoomJoined(BySearch(id, guest), false); break;
      case 2: server->OnEvent(ByMaster(id, host), 102, {1006, 1}); break;
      case 3: server->OnRoomLeft({id, either.Id}); break;
      case 4: server->OnRoomClosed(id); break;
      case 5: CodeOf(either, "/match/cancel", {{"match_id", id}}); break;
      case 6: CodeOf(host, "/match/ai", {{"match_id", id}, {"match_type", "coop"}}); break;
      default:
        CodeOf(either, "/match/claim/coop",
               {{"match_id", id}, {"max_wave", 1}, {"boss_killed", 0}});
        break;
    }
  }

  /// Every room closes and each player claims what it has left: each match is paid or undone.
  /// The accounts as they stand then.
  std::array<Json, 2> SettleAll() {
    for (const std::string& id : made) server->OnRoomClosed(id);
    std::array<Json, 2> settled;
    for (size_t index = 0; index < pair.size(); ++index) {
      const std::string unclaimed = Snapshot(pair[index])["match"].GetText("unclaimed");
      if (!unclaimed.empty()) CodeOf(pair[index], "/match/claim/dc", {{"match_id", unclaimed}});
      settled[index] = Snapshot(pair[index]);
      // The history holds them all.
      EXPECT_LT(settled[index]["match"]["histories"].Count(), 20);
    }
    return settled;
  }

  /// The co-op matches in the history that began after `since`.
  static int64_t CoOpPaid(const Json& account, int64_t since = 0) {
    return std::ranges::count_if(account["match"]["histories"].Items(), [&](const Json& entry) {
      return entry.GetText("match_type") == "coop" && entry.GetLong("started") > since;
    });
  }

  std::array<User, 2> pair;
  std::mt19937 random;
  std::vector<std::string> made;
  std::array<std::string, 2> waiting;
};

TEST_F(CoOpTicketsTest, AreSpentOnlyOnMatchesThatArePaidWhateverTheOrderOfWhatHappens) {
  // Each has spent a ticket on each co-op match that its history holds.
  for (const unsigned seed : {1, 2, 3, 4}) {
    SCOPED_TRACE(seed);
    SetUpPair(seed, 30);
    for (int step = 0; step < 150; ++step) PlayAStep();
    const std::array<Json, 2> settled = SettleAll();
    for (const Json& account : settled) {
      EXPECT_EQ(30 - account["attr"]["coop_ticket"].GetLong("count"), CoOpPaid(account));
      EXPECT_GT(CoOpPaid(account), 0);
    }
  }
}

TEST_F(CoOpTicketsTest,
       AreSpentOnlyOnMatchesThatArePaidWhateverTheOrderOfWhatHappensAndTheDaysRefill) {
  // The same with no tickets but the days' refills, days turning now and then, each player asking
  // at once. Each refill raises the tickets to five, whatever was spent on matches that it met
  // unclaimed, so that each player holds five less those of the matches paid that began after its
  // last refill. Before, a match that a refill met, undone and started again, cost a ticket more.
  for (const unsigned seed : {1, 2, 3, 4}) {
    SCOPED_TRACE(seed);
    SetUpPair(seed, 0);
    int64_t lastRefill = 0;
    for (int step = 0; step < 150; ++step) {
      if (step % 6 == 0) {
        now = (now / Day + 1) * Day + Hour;
        // Signed in anew, as sessions last two days.
        for (User& user : pair) user = LogIn(user.PlatformId);
        for (const User& user : pair) ASSERT_EQ(Tickets(user), 5);
        lastRefill = now;
        continue;
      }
      PlayAStep();
    }
    const std::array<Json, 2> settled = SettleAll();
    for (const Json& account : settled) {
      EXPECT_EQ(account["attr"]["coop_ticket"].GetLong("count"), 5 - CoOpPaid(account, lastRefill));
    }
    EXPECT_GT(CoOpPaid(settled[0]) + CoOpPaid(settled[1]), 0);
  }
}

/// Waves begun and bosses met, on the shipped sheets, after that much play at the quickest.
struct Progress {
  int Waves = 0;
  int Bosses = 0;
};

/// Sheets whose waves come in sets of five, the last a boss's, and go on so beyond the sheet.
/// `waveSeconds` and `bossWaveSeconds(set)` are the least that a wave takes; the bosses come
/// `bossesAfter` seconds into their wave.
Progress InSetsOfFive(double seconds, double firstWave, double waveSeconds,
                      double (*bossWaveSeconds)(int set), std::vector<double> bossesAfter) {
  Progress progress;
  for (double at = firstWave; at <= seconds; ++progress.Waves) {
    const bool isBoss = progress.Waves % 5 == 4;
    if (!isBoss) {
      at += waveSeconds;
      continue;
    }
    for (const double after : bossesAfter) progress.Bosses += at + after <= seconds ? 1 : 0;
    at += bossWaveSeconds(progress.Waves / 5);
  }
  return progress;
}

/// The quickest that each mode goes, from its sheet and the wave scheduler's waits. On autoplay
/// the real game went no faster, and began its waves within a frame of these times: co-op's
/// every 14.52 s after 1.58 s of loading, the support tower's every 14.52 s from 0.2 s on, the
/// challenge's every 12.02 s from 1.7 s on; versus bosses came at 61 s and more, a phase apart.
Progress Quickest(const std::string& mode, double seconds) {
  // A normal wave: eight enemies 1.5 s apart after 2.5 s; co-op's boss wave: 2.5 s, and half a
  // second for each board's boss.
  if (mode == "coop") {
    return InSetsOfFive(seconds, 1.5, 14.5, [](int) { return 3.5; }, {2.5, 3});
  }
  if (mode == "solomode") return InSetsOfFive(seconds, 0, 14.5, [](int) { return 3.0; }, {2.5});
  // Ten enemies 1.2 s apart, back to back after 1.5 s; a boss alone, 3 s in the first two sets.
  if (mode == "challenge") {
    return InSetsOfFive(seconds, 1.5, 12, [](int set) { return set < 2 ? 3.0 : 1.2; }, {0});
  }
  // A versus boss comes 45 s into its phase and takes 1.9 s to show, after 1.5 s of loading.
  return {.Bosses = std::max(0, static_cast<int>((seconds - 1.5) / 46.9))};
}

TEST_F(MatchTest, EveryModeIsPaidItsQuickestPaceAndNoMore) {
  Ask(ann, "/test/attr/coop_ticket/count/update", {{"count", 20}});
  const auto running = [&](int type) {
    for (const Json& row : Rows(ann, "events")) {
      if (row.GetInt("type") == type && Calendar::IsRunning(row, now)) return row.GetInt("id");
    }
    return 0;
  };
  const int support = running(201), challenge = running(202);
  for (const std::string mode : {"pvp", "coop", "solomode", "challenge"}) {
    // Claimed sooner than the first, the tenth and the sixtieth boss can come by more than the
    // clocks' margins allow: a twentieth and five seconds.
    for (const int boss : {1, 10, 60}) {
      int bossAt = 0;
      while (Quickest(mode, bossAt).Bosses < boss) ++bossAt;
      const int seconds = static_cast<int>((bossAt - 5) / 1.05);
      SCOPED_TRACE(Format("{0} for {1} s", mode, seconds));
      const bool isSolo = mode == "solomode" || mode == "challenge";
      const int event = mode == "solomode" ? support : challenge;
      const std::string path = isSolo          ? Format("/{0}/match/claim", mode)
                               : mode == "pvp" ? "/match/claim/pvp"
                                               : "/match/claim/coop";
      const Json id =
          isSolo ? Ask(ann, Format("/{0}/match/create", mode), {{"id", event}})[mode]["unclaimed"]
                 : Json(BeginAgainstAi(mode));
      now += seconds * 1000;
      const Progress inside = Quickest(mode, seconds);
      const Progress outside = Quickest(mode, bossAt);
      const auto claim = [&](const Progress& progress, int score) {
        Json body = Json::Object({{"token", ann.Token},
                                  {"match_id", id},
                                  {"boss_killed", progress.Bosses},
                                  {"match_result", "lose"}});
        if (isSolo) body.Set("id", event);
        body.Set(mode == "challenge" ? "score" : "max_wave",
                 mode == "challenge" ? score : progress.Waves);
        return Post(path, body)["error"].GetInt("code");
      };
      ASSERT_GT(outside.Bosses, inside.Bosses);
      EXPECT_EQ(claim({inside.Waves, outside.Bosses}, seconds), 10001) << "bosses";
      if (mode == "challenge") {
        EXPECT_EQ(claim(inside, bossAt), 10001) << "score";
      } else if (mode != "pvp") {
        ASSERT_GT(outside.Waves, inside.Waves);
        EXPECT_EQ(claim({outside.Waves, inside.Bosses}, seconds), 10001) << "waves";
      }
      EXPECT_EQ(claim(inside, seconds), 0);
    }
  }
}

// A solo match left standing claims no more than an hour allows: some 300 waves, or an hour's
// score.
TEST_F(MatchTest, ASoloMatchClaimsNoMoreThanItsTimeAllows) {
  constexpr int64_t Minute = 60'000, ThreeHours = 3 * Hour;
  for (const auto& [mode, key, result, afterMs, code] :
       {std::tuple("solomode", "max_wave", 999, Minute, 10001),
        std::tuple("solomode", "max_wave", 5, Minute, 0),
        std::tuple("challenge", "score", 600, Minute, 10001),
        std::tuple("challenge", "score", 60, Minute, 0),
        std::tuple("solomode", "max_wave", 400, ThreeHours, 10001),
        std::tuple("solomode", "max_wave", 250, ThreeHours, 0),
        std::tuple("challenge", "score", 5400, ThreeHours, 10001),
        std::tuple("challenge", "score", 3000, ThreeHours, 0)}) {
    SCOPED_TRACE(Format("{0} {1} after {2} ms", mode, result, afterMs));
    int event = 0;
    for (const Json& row : Rows(ann, "events")) {
      if (row.GetInt("type") == (std::string_view(mode) == "solomode" ? 201 : 202) &&
          Calendar::IsRunning(row, now)) {
        event = row.GetInt("id");
      }
    }
    const std::string path = Format("/{0}/match", mode);
    const Json id = Ask(ann, path + "/create", {{"id", event}})[mode]["unclaimed"];
    now += afterMs;
    EXPECT_EQ(CodeOf(ann, path + "/claim",
                     {{"id", event}, {"match_id", id}, {"boss_killed", 0}, {key, result}}),
              code);
  }
}

TEST_F(MatchTest, ATutorialStepPlaysOneCoopMatchForFree) {
  const Json entry = Json::Object({{"tutorial", Json::Object({{"level", 2}})}});
  ASSERT_EQ(CodeOf(ann, "/kv/put", {{"payload", entry.Dump()}}), 0);
  Ask(ann, "/test/attr/coop_ticket/count/update", {{"count", 0}});
  const auto playAlone = [&] {
    const std::string id = Create(ann, "coop");
    server->OnRoomClosed(id);
    return CodeOf(ann, "/match/ai", {{"match_id", id}, {"match_type", "coop"}});
  };
  EXPECT_EQ(playAlone(), 0);
  EXPECT_EQ(playAlone(), 10204) << "staying at a step brings no more free matches";
}

TEST_F(MatchTest, CoopTakesTicketsAndPaysKeysByWave) {
  const std::string id = Begin("coop");
  now += PlayedMs;
  // The master reports the waves it begins; what the other reports, or claims beyond them, is a
  // word that nothing bears out.
  server->OnEvent(InPlay(id, bob), 102, {1006, 8});
  server->OnEvent(ByMaster(id, ann), 102, {1006, 7});
  const Json paid =
      Ask(bob, "/match/claim/coop", {{"match_id", id}, {"max_wave", 8}, {"boss_killed", 4}});
  EXPECT_EQ(Gain(paid, "coop_key"), 0) << "a claim beyond her word waits for it, or his going";
  EXPECT_EQ(paid["coop_ticket"].GetInt("count"), 4);
  server->OnRoomLeft({id, bob.Id});
  EXPECT_EQ(Snapshot(bob)["attr"]["currency"].GetInt("coop_key"), 14);
  EXPECT_EQ(Gain(Ask(ann, "/match/claim/dc", {{"match_id", id}}), "coop_key"), 14);

  Ask(bob, "/test/attr/coop_ticket/count/update", {{"count", 0}});
  EXPECT_EQ(server->OnRoomJoined(BySearch(Create(ann, "coop"), bob), false), 26);
  EXPECT_EQ(server->OnRoomJoined(BySearch(Create(bob, "coop"), ann), false), 25);
  EXPECT_EQ(Tickets(ann), 4);

  Ask(bob, "/user/unregister", {{"platform_name", "guest"}, {"platform_id", "bob"}});
  EXPECT_THAT(Ask(ann, "/ranking").Dump(), testing::Not(testing::HasSubstr(bob.Id)));
}

TEST_F(MatchTest, ACoopPlayerIsPaidNoWaveBegunWhileItWasOutOfTheRoom) {
  struct Case {
    const char* name;
    /// The claim's wave; -1 for a disconnect.
    int wave;
    bool comesBack;
    int keys;
    /// Back in the room, it raises an event there, as a game does once it has rebuilt the match.
    bool playsOnceBack = false;
  };
  const Case cases[] = {
      {"a disconnect", -1, false, 6},
      {"a claim of no wave", 0, false, 6},
      {"a claim of the wave it left at", 3, false, 6},
      {"a claim of less", 2, false, 4},
      {"a disconnect after coming back to play", -1, true, 16, true},
      {"a disconnect after coming back silent", -1, true, 6},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    for (const User& user : {ann, bob}) {
      Ask(user, "/test/attr/coop_ticket/count/update", {{"count", 5}});
    }
    const std::string id = Begin("coop");
    now += 60'000;
    server->OnEvent(ByMaster(id, ann), 102, {1006, 3});
    server->OnRoomLeft({id, bob.Id});
    now += 540'000;
    server->OnEvent(ByMaster(id, ann), 102, {1006, 8});
    if (test.comesBack) EXPECT_EQ(server->OnRoomJoined({id, bob.Id}, true), 0);
    if (test.playsOnceBack) server->OnPlaying(InPlay(id, bob));
    const Json paid = test.wave < 0
                          ? Ask(bob, "/match/claim/dc", {{"match_id", id}})
                          : Ask(bob, "/match/claim/coop",
                                {{"match_id", id}, {"max_wave", test.wave}, {"boss_killed", 0}});
    EXPECT_EQ(Gain(paid, "coop_key"), test.keys);
    EXPECT_EQ(Gain(Ask(ann, "/match/claim/dc", {{"match_id", id}}), "coop_key"), 16)
        << "who played on is paid all it played";
  }
}

// A stall cut both games from the room at the master's third wave and the room closed; woken, the
// games played on to a wave that the backend never saw. Their claims were refused whole, and
// neither was paid the waves that the backend did see.
TEST_F(MatchTest, ACoopClaimOfWavesThatTheRoomDidNotSeeIsPaidTheWavesThatItDid) {
  const std::string id = Begin("coop");
  now += 60'000;
  server->OnEvent(ByMaster(id, ann), 102, {1006, 3});
  server->OnRoomLeft({id, ann.Id});
  server->OnRoomLeft({id, bob.Id});
  server->OnRoomClosed(id);
  now += 540'000;
  for (const User& user : {ann, bob}) {
    SCOPED_TRACE(user.Id);
    const Json paid =
        Ask(user, "/match/claim/coop", {{"match_id", id}, {"max_wave", 8}, {"boss_killed", 4}});
    EXPECT_EQ(Gain(paid, "coop_key"), 6) << "the three waves that the room service saw";
    EXPECT_EQ(paid["match"]["histories"][0].GetInt("max_wave"), 3);
    EXPECT_EQ(Snapshot(user)["match"]["statistics"]["coop"].GetInt("boss_killed"), 2)
        << "the boss of each board that the minute in the room could bring";
  }
}

// A co-op match of two people is paid only once the room service has seen it played by both: the
// guest may go while still loading, as a game that dies does, and the host, alone in the room,
// reports waves that nobody played with it. Paid at once, its claim made the match one played,
// which nobody then undid: the host got keys for the waves that it reported alone, and the guest
// lost its ticket.
TEST_F(MatchTest, NoCoopClaimIsPaidBeforeBothHavePlayed) {
  const auto claim = [&](const User& user, const std::string& id, int waves) {
    return Ask(user, "/match/claim/coop",
               {{"match_id", id}, {"max_wave", waves}, {"boss_killed", 0}});
  };
  // Bob comes in, and a minute later Ann, who alone has spoken in the room, reports waves.
  const auto meetAndReportAlone = [&] {
    const std::string id = Create(ann, "coop");
    server->OnRoomJoined(BySearch(id, bob), false);
    now += 60'000;
    RoomHookCall alone = ByMaster(id, ann);
    alone.HasEveryoneSpoken = false;
    server->OnEvent(alone, 102, {1006, 3});
    return id;
  };
  const int tickets = Tickets(bob);
  const std::string alone = meetAndReportAlone();
  server->OnRoomLeft({alone, bob.Id});
  EXPECT_EQ(Gain(claim(ann, alone, 3), "coop_key"), 0);
  EXPECT_EQ(
      CodeOf(ann, "/match/claim/coop", {{"match_id", alone}, {"max_wave", 3}, {"boss_killed", 0}}),
      10301);
  server->OnRoomLeft({alone, ann.Id});
  server->OnRoomClosed(alone);
  EXPECT_EQ(Tickets(bob), tickets) << "a match that nobody played costs nobody anything";
  EXPECT_EQ(Tickets(ann), tickets);
  EXPECT_EQ(Unclaimed(bob), "");
  EXPECT_EQ(Snapshot(ann)["attr"]["currency"].GetInt("coop_key"), 0);

  // A claim that came before the play is paid once the play comes, with no more waves than had
  // begun by then, and the waves reported alone count for none.
  const std::string later = meetAndReportAlone();
  const Json waiting = claim(bob, later, 2);
  EXPECT_EQ(ResultOf(waiting, later), "");
  server->OnRelayed(InPlay(later, bob), 101, {uint8_t{11}});
  server->OnEvent(ByMaster(later, ann), 102, {1006, 3});
  EXPECT_EQ(ResultOf(Snapshot(bob), later), "lose");
  EXPECT_EQ(Snapshot(bob)["match"]["histories"][0].GetInt("max_wave"), 0);
  EXPECT_EQ(Gain(claim(ann, later, 3), "coop_key"), 6);
}

TEST_F(MatchTest, AFriendFindsTheRoomByNumberAndPlaysForNothing) {
  // The friend's client moves to the region that it is told: the one where the room service is,
  // whatever the host's client named.
  const Json made =
      Ask(ann, "/match/create/v2", {{"match_type", "pvp_friend"}, {"region", "elsewhere\n"}});
  const Json found = Ask(bob, "/match/translate/v2", {{"match_num", made["match_num"]}});
  EXPECT_EQ(found["match_id"], made["match_id"]);
  EXPECT_EQ(found["region"], Json(RoomService::Region));
  EXPECT_EQ(CodeOf(bob, "/match/cancel", {{"match_id", made["match_id"]}}), 10202);
  Ask(ann, "/match/cancel", {{"match_id", made["match_id"]}});
  EXPECT_EQ(CodeOf(bob, "/match/translate/v2", {{"match_num", made["match_num"]}}), 10201);

  const std::string id = Begin("pvp_friend");
  Fall(id, bob, ann);
  Claim(bob, id, "lose");
  const Json won = Claim(ann, id, "win");
  EXPECT_EQ(Result(won), "win");
  EXPECT_EQ(Gain(won, "trophy"), 0);
}

// The history is how a player tells a friend's match, which moved no trophies, from a quick one.
TEST_F(MatchTest, TheHistoryNamesEachMatchByTheKindItWasMadeAs) {
  for (const char* type : {"pvp", "pvp_friend"}) {
    const std::string id = Begin(type);
    Fall(id, bob, ann);
    Claim(bob, id, "lose");
    Claim(ann, id, "win");
  }
  Claim(ann, BeginAgainstAi(), "win");

  for (const User* user : {&ann, &bob}) {
    std::vector<std::string> types;
    const Json answer = Ask(*user, "/match/histories");
    for (const Json& history : answer["match"]["histories"].Items()) {
      types.push_back(history.GetText("match_type"));
    }
    const auto played = user == &ann ? std::vector<std::string>{"pvp", "pvp_friend", "pvp"}
                                     : std::vector<std::string>{"pvp_friend", "pvp"};
    EXPECT_EQ(types, played) << user->Id;
  }
}

// Whoever has a friend room's number walks into its match, so numbers are tried only so fast, by
// each network and each account, whether they find a room or not.
TEST_F(MatchTest, RoomNumbersAreLookedUpNoFasterThanANetworkAndAnAccountMay) {
  options.RoomLookups = {.AtOnce = 3, .PerHour = 6};
  Start();
  const User hal = LogIn("hal"), bo = LogIn("bo"), cy = LogIn("cy"), dan = LogIn("dan");
  const std::string number =
      Ask(hal, "/match/create/v2", {{"match_type", "pvp_friend"}}).GetText("match_num");
  const auto lookUp = [&](const User& user, std::string_view from, std::string_view tried) {
    const Json body = Json::Object({{"token", user.Token}, {"match_num", tried}});
    const Answer answer = server->Handle("POST", "/match/translate/v2", body.Dump(), from);
    return Format("{0} {1}", answer.Status, Json::Parse(answer.Body)["error"].GetInt("code"));
  };
  const char *found = "200 0", *missed = "404 10201", *refused = "429 10304";
  struct Step {
    int64_t afterMs;
    const User& user;
    const char* from;
    bool isRight;
    const char* expected;
  };
  const Step steps[] = {{0, bo, "203.0.113.0/24", false, missed},
                        {0, bo, "203.0.113.0/24", false, missed},
                        {0, cy, "203.0.113.0/24", false, missed},
                        // The network's are spent, the right number too.
                        {0, dan, "203.0.113.0/24", true, refused},
                        {0, dan, "198.51.100.0/24", true, found},
                        // An account's own are spent, from any network or from within.
                        {0, bo, "", false, missed},
                        {0, bo, "192.0.2.0/24", true, refused},
                        {0, bo, "", true, refused},
                        {10 * 60'000, bo, "", true, found},
                        {0, dan, "203.0.113.0/24", true, found},
                        {0, cy, "203.0.113.0/24", true, refused}};
  for (const Step& step : steps) {
    now += step.afterMs;
    EXPECT_EQ(lookUp(step.user, step.from, step.isRight ? number : "123456"), step.expected)
        << step.user.PlatformId << " from " << step.from;
  }
}

// A line may hold every /64 of its /48, each a network of its own: their lookups count together
// too, as their new accounts do, so that the accounts of one site cannot try numbers without end.
TEST_F(MatchTest, TheNetworksOfOneIpv6SiteLookUpRoomNumbersNoFasterThanTheSiteMay) {
  options.RoomLookups = {.AtOnce = 2, .PerHour = 0};
  options.RoomLookupsPerSite = {.AtOnce = 3, .PerHour = 0};
  Start();
  std::vector<User> users;
  for (int index = 0; index < 6; ++index) users.push_back(LogIn(Format("looker-{0}", index)));
  const auto lookUp = [&](const User& user, const std::string& from) {
    const Json body = Json::Object({{"token", user.Token}, {"match_num", "123456"}});
    return server->Handle("POST", "/match/translate/v2", body.Dump(), from).Status;
  };
  int tried = 0;
  for (int index = 0; index < 5; ++index) {
    tried += lookUp(users[index], Format("2001:db8:0:{0}::/64", index)) == 404;
  }
  EXPECT_EQ(tried, 3);
  EXPECT_EQ(lookUp(users[5], "2001:db8:1:0::/64"), 404);
  EXPECT_EQ(lookUp(users[5], "198.51.100.0/24"), 404);
}

// The networks kept track of are bounded, and those longest unheard of are forgotten past the
// bound, but an account's spent allowance is not: among networks' lookups that pushed it out, an
// account came back with its whole allowance, so that accounts that took turns could look up
// numbers without end.
TEST_F(MatchTest, AnAccountsSpentLookupsAreNotForgottenAmongManyNetworks) {
  options.RoomLookups = {.AtOnce = 1, .PerHour = 0};
  Start();
  const User bo = LogIn("bo"), cy = LogIn("cy");
  const auto lookUp = [&](const User& user, const std::string& from) {
    const Json body = Json::Object({{"token", user.Token}, {"match_num", "123456"}});
    return server->Handle("POST", "/match/translate/v2", body.Dump(), from).Status;
  };
  ASSERT_EQ(lookUp(bo, "198.51.100.0/24"), 404);
  ASSERT_EQ(lookUp(bo, "198.51.100.1/24"), 429);
  for (size_t network = 0; network <= Allowance::MaxAddresses; ++network) {
    ++now;
    lookUp(cy, Format("10.{0}.{1}.0/24", network / 256, network % 256));
  }
  EXPECT_EQ(lookUp(bo, "203.0.113.0/24"), 429);
}

TEST_F(MatchTest, AHostWaitsForOneMatchAtATime) {
  std::vector<Json> made;
  for (const char* type : {"pvp_friend", "coop_friend", "pvp", "pvp_friend"}) {
    made.push_back(Ask(ann, "/match/create/v2", {{"match_type", type}}));
  }
  for (size_t index = 0; index < made.size(); ++index) {
    const bool isLast = index + 1 == made.size();
    const int code = CodeOf(bob, "/match/translate/v2", {{"match_num", made[index]["match_num"]}});
    EXPECT_EQ(code, isLast ? 0 : 10201) << index;
    EXPECT_EQ(server->OnRoomCreated(Making(made[index].GetText("match_id"), ann.Id, "pvp_friend")),
              isLast ? 0 : 11)
        << index;
  }
}

TEST_F(MatchTest, AHostKeepsOnlyItsLatestMatchesOfThoseThatEveryoneIsDoneWith) {
  const Testing::TemporaryFolder folder;
  options.Database = folder.Path() / "backend.db";
  Start();
  const User cat = LogIn("cat");
  const User dan = LogIn("dan");
  // Dan has not claimed this one yet, however many Cat plays after it.
  const std::string id = Create(cat, "pvp");
  server->OnRoomJoined(BySearch(id, dan), false);
  server->OnEvent(ByMaster(id, cat), 102, {1006, 1});
  Claim(cat, id, "lose");
  constexpr int Played = 30, Kept = 20;
  std::vector<std::string> alone;
  for (int match = 0; match < Played; ++match) {
    alone.push_back(Create(cat, "pvp"));
    Ask(cat, "/match/ai", {{"match_id", alone.back()}, {"match_type", "pvp"}});
    Claim(cat, alone.back(), "lose");
  }
  Database kept(options.Database);
  EXPECT_EQ(kept.Value("SELECT count(*) FROM matches").AsInt(), Kept + 2);
  EXPECT_EQ(Claim(cat, alone.back(), "lose")["error"].GetInt("code"), 10301);
  EXPECT_EQ(Claim(cat, alone.front(), "lose")["error"].GetInt("code"), 10201);
  EXPECT_EQ(Result(Claim(dan, id, "win")), "win");
}

// Ann's link broke while she waited alone for an opponent, and she went on to play in Bob's room.
// The room she left behind waits for her, and a random join may still find it.
TEST_F(MatchTest, AHostWhoPlaysAnotherMatchIsNotStartedInTheRoomItLeftWaiting) {
  for (const char* type : {"pvp", "coop"}) {
    SCOPED_TRACE(type);
    const std::string left = Create(ann, type);
    server->OnRoomLeft({left, ann.Id});
    const std::string played = Create(bob, type);
    EXPECT_EQ(server->OnRoomJoined(BySearch(played, ann), false), 0);
    EXPECT_EQ(server->OnEvent(ByMaster(played, bob), 102, {1006, 1}), 0);
    const int tickets = Tickets(ann);
    EXPECT_NE(server->OnRoomJoined(BySearch(left, LogIn(Format("eve-{0}", type))), false), 0);
    EXPECT_EQ(Unclaimed(ann), played);
    EXPECT_EQ(Tickets(ann), tickets);
  }
}

TEST_F(MatchTest, HooksRefuseWhatDoesNotFitTheMatch) {
  const std::string id = Ask(ann, "/match/create/v2", {{"match_type", "pvp"}}).GetText("match_id");
  EXPECT_EQ(server->OnRoomCreated(Making(id, bob.Id, "Pvp")), 11);
  EXPECT_EQ(server->OnRoomCreated(Making(id, ann.Id, "CoOp")), 14);
  EXPECT_EQ(server->OnRoomJoined(BySearch("other", bob), false), 21);
  EXPECT_EQ(server->OnRoomJoined(BySearch(id, ann), false), 22);
  EXPECT_EQ(server->OnEvent({id, bob.Id}, 102, {5000}), 31);
  EXPECT_EQ(server->OnEvent({id, ann.Id}, 101, {5000}), 32);
  EXPECT_EQ(server->OnEvent({id, ann.Id}, 102, {}), 33);
  EXPECT_EQ(server->OnRoomJoined(BySearch(Begin("pvp"), LogIn("eve")), false), 22);
  // A friends' match, which pays nothing, in the lobby of quick matches.
  const std::string friends =
      Ask(ann, "/match/create/v2", {{"match_type", "pvp_friend"}}).GetText("match_id");
  EXPECT_EQ(server->OnRoomCreated(Making(friends, ann.Id, "Pvp")), 14);
}

// The other client builds a player's towers from the card that it published to the room service,
// and a master reckons their hits by it: a card that is not the account's own enters no room.
TEST_F(MatchTest, ARoomIsEnteredOnlyWithTheAccountsOwnCard) {
  const Json towers = Snapshot(bob)["tower"];
  Bytes types, levels;
  for (const Json& id : towers["decks"]["deck_1"].Items()) {
    types.push_back(static_cast<uint8_t>(id.AsInt()));
    levels.push_back(static_cast<uint8_t>(FindItem(towers["blocks"], "id", id).GetInt("lv")));
  }
  const WireTable own{{"skill_types", types}, {"skill_levels", levels}, {"critical_damage", 100}};
  const auto changed = [&](const char* key, WireValue value) {
    WireTable card = own;
    card.Set(key, std::move(value));
    return card;
  };
  Bytes stronger = levels, otherTowers = types;
  stronger[0] += 5;
  otherTowers[4] = 19;
  const WireTable withoutCritical{{"skill_types", types}, {"skill_levels", levels}};
  const WireTable foreign[] = {changed("skill_levels", stronger),
                               changed("skill_types", otherTowers),
                               changed("critical_damage", 1'000'000),
                               changed("critical_damage", int16_t{100}),
                               changed("skill_levels", std::vector<int32_t>(5, 1)),
                               withoutCritical};
  for (const WireTable& card : foreign) {
    SCOPED_TRACE(&card - foreign);
    const std::string hosted =
        Ask(bob, "/match/create/v2", {{"match_type", "pvp"}}).GetText("match_id");
    EXPECT_EQ(server->OnRoomCreated(
                  {.MatchId = hosted, .UserId = bob.Id, .Lobby = "Pvp", .Published = &card}),
              14);
    const std::string joined = Create(ann, "pvp");
    EXPECT_EQ(
        server->OnRoomJoined(
            {.MatchId = joined, .UserId = bob.Id, .IsRandomJoin = true, .Published = &card}, false),
        24);
    EXPECT_EQ(Unclaimed(bob), "");
  }
  // Each level that any of its towers rose above the first adds to the critical damage, in the
  // deck or not, and the card from before no longer goes.
  Ask(bob, "/test/attr/currency/update", {{"gold", 100'000}});
  for (const int tower : {int{types[0]}, 19}) {
    Ask(bob, "/test/tower/exp", {{"block_id", tower}, {"exp", 1'000}});
  }
  for (const int tower : {int{types[0]}, int{types[0]}, 19}) {
    Ask(bob, "/tower/blocks/levelup", {{"block_id", tower}});
  }
  EXPECT_EQ(server->OnRoomJoined({.MatchId = Create(ann, "pvp"),
                                  .UserId = bob.Id,
                                  .IsRandomJoin = true,
                                  .Published = &own},
                                 false),
            24);
  Bytes risen = levels;
  risen[0] += 2;
  const WireTable leveled{
      {"skill_types", types}, {"skill_levels", risen}, {"critical_damage", 109}};
  // Its own card, or none, from which no client builds a match, goes in.
  const std::string id = Create(ann, "pvp");
  EXPECT_EQ(
      server->OnRoomJoined(
          {.MatchId = id, .UserId = bob.Id, .IsRandomJoin = true, .Published = &leveled}, false),
      0);
  const WireTable none{{"GT", 1}};
  EXPECT_EQ(
      server->OnRoomCreated(
          {.MatchId = Ask(ann, "/match/create/v2", {{"match_type", "pvp"}}).GetText("match_id"),
           .UserId = ann.Id,
           .Lobby = "Pvp",
           .Published = &none,
           .RoomProperties = &none}),
      0);
}

// A room's lobby decides who finds it, so it must be the one of its match's type: else a friends'
// match, which pays nothing, could wait among the quick matches for a stranger to play it out.
TEST_F(MatchTest, AMatchsRoomIsMadeOnlyInTheLobbyOfItsType) {
  const std::string types[] = {"pvp", "coop", "pvp_friend", "coop_friend"};
  const std::string others[] = {"", "pvpx", "pvp_", "_friend", "pvp_friendx", "pvp_coop_friend"};
  for (const std::string& type : types) {
    const std::string id = Ask(ann, "/match/create/v2", {{"match_type", type}}).GetText("match_id");
    for (const std::string& lobby : types) {
      SCOPED_TRACE(Format("{0} in {1}", type, lobby));
      if (lobby != type) EXPECT_EQ(server->OnRoomCreated(Making(id, ann.Id, lobby)), 14);
    }
    for (const std::string& lobby : others) {
      SCOPED_TRACE(Format("{0} in {1}", type, lobby));
      EXPECT_EQ(server->OnRoomCreated(Making(id, ann.Id, lobby)), 12);
    }
    // Nor is a room made that tells another kind of match than the one made, or none: a returner
    // rebuilds its match by it.
    const bool isCoop = type.starts_with("coop");
    const int32_t other = isCoop ? MatchRules::VersusGameType : MatchRules::CoOpGameType;
    const auto own =
        static_cast<uint8_t>(isCoop ? MatchRules::CoOpGameType : MatchRules::VersusGameType);
    for (const WireTable& kind :
         {WireTable{}, WireTable{{MatchRules::GameTypeKey, other}},
          WireTable{{MatchRules::GameTypeKey, own}}, WireTable{{MatchRules::GameTypeKey, -1}}}) {
      EXPECT_EQ(server->OnRoomCreated(
                    {.MatchId = id, .UserId = ann.Id, .Lobby = type, .RoomProperties = &kind}),
                14)
          << type;
    }
    // The client names a quick match's lobby after the game's mode, as "Pvp" and "CoOp".
    EXPECT_EQ(server->OnRoomCreated(Making(id, ann.Id, ToUpper(type))), 0) << type;
  }
}

TEST_F(MatchTest, AWinThatWaitedForTheLosersWordIsRetoldAsItWasPaid) {
  const std::string id = Begin("pvp");
  now += PlayedMs;
  // The match ends on Ann's screen, and she claims at once.
  Fall(id, bob, ann);
  const std::string win =
      Json::Object(
          {{"token", ann.Token}, {"match_id", id}, {"match_result", "win"}, {"boss_killed", 1}})
          .Dump();
  const std::string lose =
      Json::Object(
          {{"token", bob.Token}, {"match_id", id}, {"match_result", "lose"}, {"boss_killed", 0}})
          .Dump();
  // Bob's client bears the master's word out while her claim waits for it.
  std::thread loser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    server->Handle("POST", "/match/claim/pvp", lose);
  });
  // Over the network, where a claim is held for the loser's word.
  const auto claim = [&] {
    return server->Handle("POST", "/match/claim/pvp", win, "10.0.0.1", "k");
  };
  const Json paid = Json::Parse(claim().Body);
  loser.join();
  ASSERT_EQ(Result(paid), "win") << paid.Dump();
  // Its answer was lost, and she sends it again.
  const Json retold = Json::Parse(claim().Body);
  for (const auto& [member, value] : paid.Members()) {
    if (member != "time") EXPECT_EQ(retold[member].Dump(), value.Dump()) << member;
  }
}

}  // namespace
}  // namespace Velmora::Backend
