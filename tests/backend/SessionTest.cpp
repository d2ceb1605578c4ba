/*
 * Sends requests straight to a backend held in the test's own process and checks who may sign in,
 * what a token still opens, and what the store keeps when accounts are linked, deleted, flooded or
 * restarted. A test shapes the fixture's `options` before its first sign-in or before `Start()`,
 * which brings the server up anew with them. Time stands still unless the test moves `now`, so
 * expiries and allowances can be checked to the millisecond. Error codes are read from the
 * answer's body, where 0 stands for no error. Tests that look at stored rows put the database in a
 * temporary folder and open the file a second time beside the server.
 */
#include "FillableDisk.h"
#include "GameServerFixture.h"
#include "backend/store/Calendar.h"
#include "backend/store/Database.h"
#include "base/Bytes.h"
#include "base/Files.h"
#include "base/Text.h"
#include "protocol/Endpoint.h"
#include "support/ExpectedErrors.h"
#include "support/TemporaryFolder.h"

namespace Velmora::Backend {
namespace {

using SessionTest = GameServerTest;

// Each type counts as a report of its own against the same target, so going through all four files
// four reports on one player.
constexpr const char* ReportTypes[] = {"nickname", "manner", "macro", "hacktool"};

// Reads the claims from the middle part of a token without checking its signature, so it says what
// a token holds and not whether the backend would take it. The token needs at least one dot, or
// `at(1)` throws.
Json PayloadOf(const std::string& token) {
  return Json::Parse(AsText(*FromBase64Url(Split(token, '.').at(1))));
}

// The embedded server asks to go on from a copy in memory once the disk fills up in play, as it
// does when the disk is full at its start; a server of its own fails such a request and saves
// nothing half-way. Either way the file keeps what was saved before.
TEST_F(SessionTest, ADiskThatFillsUpLeavesTheFileAsItWasAndTheEmbeddedServerGoingOnInMemory) {
  const FillableDisk disk;
  Testing::ExpectError("/test/attr/currency/update failed: database: database or disk is full");
  // The same steps run against both kinds of server, each with a fresh folder, so the second pass
  // finds nothing of the first.
  for (const bool goesOn : {true, false}) {
    SCOPED_TRACE(goesOn ? "goes on in memory" : "fails");
    const Testing::TemporaryFolder folder;
    // The callback refers to this variable, so a server that holds it must not outlive the pass.
    int told = 0;
    options.Database = folder.Path() / "backend.db";
    options.SavesNothingOnceFull = goesOn;
    options.OnSavingStopped = [&told] { ++told; };
    Start();
    const User ann = LogIn("ann");
    SetCurrency(ann, {{"gold", 500}});

    IsDiskFull = true;
    // Both servers get the same write with the disk full. The one that goes on in memory answers
    // it as if nothing had happened, and the other answers 10000.
    const int refused = CodeOf(ann, "/test/attr/currency/update", {{"gold", 700}});
    EXPECT_EQ(refused, goesOn ? 0 : 10000);
    if (goesOn) {
      EXPECT_EQ(Balance(ann, "gold"), 700);
      // A second write while the disk is still full shows that the server goes on taking changes,
      // and gives the callback a chance to run twice, which it must not.
      SetCurrency(ann, {{"gold", 800}});
      EXPECT_EQ(Balance(ann, "gold"), 800);
    }
    // Two writes met the full disk in the pass that goes on, yet saving stopped only once. The
    // server that fails its requests never reports a stop.
    EXPECT_EQ(told, goesOn ? 1 : 0);

    // From here the file is read back by a new server. It must hold 500, the last value written
    // while there was room, and neither the refused 700 nor the 800 that was held in memory alone.
    IsDiskFull = false;
    server.reset();
    options.SavesNothingOnceFull = false;
    Start();
    EXPECT_EQ(Balance(ann, "gold"), 500);
    // Ends the server before the folder that holds its database and the counter that its callback
    // refers to go out of scope.
    server.reset();
  }
}

// A newcomer whom the store failed, its disk full, has spent nothing of its network's allowance of
// new accounts: before, a disk full for a moment refused the network's every newcomer after it for
// as long as the allowance took to come back.
TEST_F(SessionTest, ANewcomerWhomTheStoreFailedHasSpentNoneOfItsNetworksNewAccounts) {
  const FillableDisk disk;
  const Testing::TemporaryFolder folder;
  Testing::ExpectError("/user/init/v2 failed: database: database or disk is full");
  options.Database = folder.Path() / "backend.db";
  // Two at once, and one more only after an hour. `now` does not move in this test, so nothing
  // comes back and each account made is one of the two.
  options.NewAccountsPerAddress = {.AtOnce = 2, .PerHour = 1};
  Start();
  // Every attempt comes from the same address, so all of them draw on one allowance. The result is
  // the error code, or 0 where the answer has no error.
  const auto signIn = [&](const std::string& name) {
    const Answer answer =
        server->Handle("POST", "/user/init/v2", Testing::GuestSignIn(name).Dump(), "203.0.113.7");
    return Json::Parse(answer.Body)["error"].GetInt("code");
  };
  // Only now, with the server already up, so that it is the making of accounts that fails and not
  // the start.
  IsDiskFull = true;
  // Three failures are more than the allowance of two. Had each spent one, the sign-in after them
  // would be refused with 10304.
  for (const char* name : {"a", "b", "c"}) EXPECT_EQ(signIn(name), 10000);
  IsDiskFull = false;
  EXPECT_EQ(signIn("first"), 0);
  EXPECT_EQ(signIn("second"), 0);
  // The third success would be one too many, which shows that the bound was in force all along and
  // that the two before it were counted.
  EXPECT_EQ(signIn("third"), 10304);
}

TEST_F(SessionTest, ANewAccountIsReadyForTheTutorials) {
  const Json account = PostLogin("ann")["user_init"];
  EXPECT_EQ(account["new"], Json(true));
  EXPECT_EQ(account["account"]["profile"]["nickname"], Json(""));
  EXPECT_EQ(account["emoticon"]["enabled"].Count(), 5);

  // The block ids that the account owns, against which each deck is checked: a deck may hold only
  // what is owned.
  std::vector<int> owned;
  for (const Json& block : account["tower"]["blocks"].Items()) owned.push_back(block.GetInt("id"));
  EXPECT_THAT(owned, testing::Contains(19));
  for (const char* name : {"deck_1", "deck_2", "deck_3"}) {
    // Block 19 is owned from the start but stands in none of the three decks, so a change to the
    // starting decks has to keep it out of them.
    const std::vector<int> deck = account["tower"]["decks"].GetIntList(name);
    EXPECT_THAT(deck, testing::AllOf(testing::SizeIs(5), testing::IsSubsetOf(owned),
                                     testing::Not(testing::Contains(19))));
  }

  // The same guest signing in again is led to the account made above, no longer marked as new.
  const Json again = PostLogin("ann")["user_init"];
  EXPECT_EQ(again["new"], Json(false));
  EXPECT_EQ(again["user_id"], account["user_id"]);
}

TEST_F(SessionTest, EveryPathWithATokenKeyRefusesForgedExpiredAndForeignTokens) {
  // Signed in three days before the others, so that its token has run out by the time it is tried.
  const User old = LogIn("ann");
  now += 3 * Day;
  const User ann = LogIn("ann");
  std::vector<std::string> parts = Split(ann.Token, '.');
  // Puts Bob's id into Ann's token and leaves the other parts as they were issued, so the
  // signature no longer fits the claims.
  parts[1] = ToBase64Url(AsBytes(PayloadOf(ann.Token).Set("sub", LogIn("bob").Id).Dump()));
  // A token that the backend did issue, but for signing in with Apple. It is asked for under Ann's
  // own user id, so that only its kind, and not whom it names, can be the ground for refusing it.
  const std::string appleSession =
      Post("/apple/auth",
           Json::Object({{"apple_id", ann.Id}, {"identity_token", "t"}, {"code", "c"}}))
          .GetText("session");

  // Indexed by the number of the key's kind, so the order has to follow `EKeyKind`: text, integer,
  // flag, and the two lists. A kind added there needs a sample here, or the lookup runs past the
  // end.
  const Json samples[] = {"x", 1, true, Json::Array(), Json::Array()};
  for (const Endpoint& endpoint : EndpointTable::All) {
    Json body = Json::Object();
    for (const RequestKey& key : endpoint.Keys()) body.Set(key.Name, samples[int(key.Kind)]);
    if (!body.Has("token")) continue;
    // Run out, forged, of another kind, and empty. Each must give 10002 on every path, whatever
    // the other values are, so no path may act on its body before it has checked the token.
    for (const std::string& token : {old.Token, Join(parts, "."), appleSession, std::string()}) {
      EXPECT_EQ(Post(endpoint.Path, body.Set("token", token))["error"].GetInt("code"), 10002)
          << endpoint.Path;
    }
    // With a good token, whatever the values mean, the path is served and nothing breaks.
    const int code = Post(endpoint.Path, body.Set("token", ann.Token))["error"].GetInt("code");
    // Any other refusal is fine, since the samples name nothing real. 10000 would mean that the
    // request broke inside the server, and 10002 that a good token was turned away.
    EXPECT_THAT(code, testing::Not(testing::AnyOf(10000, 10002))) << endpoint.Path;
  }
  // Ann's token still holds after every path was called with it, and it vouches for her id alone:
  // the same token beside Bob's id is refused.
  EXPECT_TRUE(server->Authenticate(ann.Id, ann.Token));
  EXPECT_FALSE(server->Authenticate(LogIn("bob").Id, ann.Token));
}

TEST_F(SessionTest, MalformedRequestsAreRefused) {
  // An object left open after a good token, which the cases finish, so that what is refused is the
  // value under test and not a missing session.
  const std::string start = R"({"token":")" + LogIn("ann").Token + "\",";
  const struct {
    const char* method;
    const char* path;
    std::string body;
    int status;
  } cases[] = {
      {"POST", "/purchase/gold", "<html>", 400},
      {"POST", "/purchase/gold", "[]", 400},
      {"POST", "/purchase/gold", start + R"("other":1})", 400},
      {"POST", "/purchase/gold", start + R"("id":"1"})", 400},
      {"POST", "/purchase/gold", start + R"("id":1.5})", 400},
      {"POST", "/purchase/gold", start + R"("id":1e40})", 400},
      {"POST", "/account/info/update", start + R"("agree_push":"yes"})", 400},
      {"POST", "/tower/decks/update", start + R"("deck_name":"deck_1","deck":[{}]})", 400},
      {"POST", "/kv/put", start + R"("payload":"[1]"})", 400},
      {"POST", "/kv/put", std::string(1 << 20, ' '), 413},
      {"POST", "/account/device/push_token/update",
       start + R"("push_token":")" + std::string(5000, 'x') + "\"}", 400},
      {"POST", "/user/init/v2",
       R"({"platform_name":"guest","platform_id":"ann","os":"a","device_id":"d",)"
       R"("game_version":"1","push_token":")" +
           std::string(5000, 'x') + "\"}",
       400},
      {"GET", "/account", "", 405},
      {"POST", "/nowhere", "{}", 404},
  };
  // The body of a mebibyte is all spaces, which is no JSON either, yet it is answered 413 and not
  // 400: its size is judged before its content.
  for (const auto& [method, path, body, status] : cases) {
    const Answer answer = server->Handle(method, path, body);
    // Prints only the end of the body on a failure, as the longest would fill the log. The `min`
    // keeps the start in range for bodies shorter than 40, the empty one among them.
    EXPECT_EQ(answer.Status, status)
        << body.substr(body.size() - std::min<size_t>(body.size(), 40));
    // Refusals by method, path or size carry an error code in their body too, so a client can read
    // each of them in the same way.
    EXPECT_GT(Json::Parse(answer.Body)["error"].GetInt("code"), 0);
  }
}

TEST_F(SessionTest, DevelopmentPathsAreHiddenFromPlayers) {
  // Set before the first sign-in, so that the server that answers is one without the development
  // paths.
  options.IsDev = false;
  const User ann = LogIn("ann");
  EXPECT_NE(CodeOf(ann, "/test/tower/all"), 0);
  EXPECT_NE(CodeOf(ann, "/test/clock", {{"seconds", 1}}), 0);
}

TEST_F(SessionTest, AccountsTokensAndTheClockOutliveARestart) {
  const Testing::TemporaryFolder folder;
  options.Database = folder.Path() / "backend.db";
  const User ann = LogIn("ann");
  // Puts the backend's clock 60 seconds ahead of the machine's. The checks below follow this lead
  // through the restarts.
  const int64_t later = Ask(ann, "/test/clock", {{"seconds", 60}}).GetLong("time");
  EXPECT_EQ(later, now + 60'000);

  // The machine's clock goes back a day across the restart. The backend must still tell `later`,
  // as time that it has told may not run backwards.
  now -= Day;
  Start();
  EXPECT_EQ(Ask(ann, "/account").GetLong("time"), later);
  // Once restarted, the clock moves on with the machine's from where it stood: half a second here
  // is half a second there.
  now += 500;
  EXPECT_EQ(Ask(ann, "/account").GetLong("time"), later + 500);
  // A newcomer after the restart gets an id of its own and not one handed out before.
  EXPECT_NE(LogIn("bob").Id, ann.Id);

  // Pings and refusals tell the time and store nothing. However long the backend went without a
  // change before a restart, its clock keeps its lead, and stands behind nothing it told.
  for (const int64_t quiet : {int64_t{300'000}, Day}) {
    SCOPED_TRACE(quiet);
    now += quiet;
    const int64_t told = Post("/ping", Json::Object()).GetLong("time");
    // Turning the clock back is refused, so this request leaves nothing in the store that could
    // help the restart below to find the time.
    EXPECT_NE(CodeOf(ann, "/test/clock", {{"seconds", -1}}), 0);
    Start();
    // Must be exactly what was told before the restart. Less would be a clock gone back, and more
    // a lead that grew while the server was down.
    EXPECT_EQ(Post("/ping", Json::Object()).GetLong("time"), told);
    now += 1'000;
    EXPECT_EQ(Ask(ann, "/account").GetLong("time"), told + 1'000);
  }

  options.Database = ":memory:";
  Start();
  // In an empty store Ann gets the same id as before. Without this check, the refusal of her old
  // token below could come from there being no such account.
  ASSERT_EQ(LogIn("ann").Id, ann.Id);
  EXPECT_EQ(CodeOf(ann, "/account"), 10002) << "the key must not come from the seed";
}

// The client signs in at each start and renews its token ten minutes before it runs out for as
// long as it runs. Renewed so, a session goes on a month from its sign-in and no longer, whatever
// device holds its token; the owner's sign-ins go on.
TEST_F(SessionTest, ASessionIsRenewedForAMonthFromItsSignInAndNoLonger) {
  const User ann = LogIn("ann");
  const int64_t signedIn = now;
  User held = ann;
  int renewals = 0;
  // Forty is far more than a month allows and only keeps the loop from running on if a session
  // never ends. The loop is meant to leave by the `break`.
  for (; renewals < 40; ++renewals) {
    // Two days less ten minutes, the moment at which the client renews. Fifteen such steps come to
    // 29 days, 21 hours and 30 minutes, still within the month. The sixteenth reaches 31 days, 21
    // hours and 20 minutes and is refused.
    now += 2 * Day - Hour / 6;
    const Json answer = Post("/user/refresh", Json::Object({{"token", held.Token}}));
    if (answer.Has("error")) {
      EXPECT_EQ(answer["error"].GetInt("code"), 10002);
      break;
    }
    held.Token = answer.GetText("token");
    // Each renewed token carries the time of the sign-in on unchanged. Were it set to the time of
    // the renewal, the month would begin again each time and the session would never end.
    EXPECT_EQ(PayloadOf(held.Token).GetLong("since"), signedIn);
  }
  EXPECT_EQ(renewals, 15) << "renewed up to 30 days after the sign-in";
  EXPECT_GE(now - signedIn, 30 * Day);
  // The last token renewed serves out its time.
  EXPECT_EQ(CodeOf(held, "/account"), 0);
  // At the refusal the last token was ten minutes short of its two days, so an hour more takes it
  // past its end.
  now += Hour;
  EXPECT_EQ(CodeOf(held, "/account"), 10002);

  const User again = LogIn("ann");
  EXPECT_EQ(again.Id, ann.Id);
  // A new sign-in begins a month of its own, so its token can be renewed again.
  EXPECT_EQ(CodeOf(again, "/user/refresh"), 0);
}

TEST_F(SessionTest, ASheetsVersionFollowsItsContent) {
  const Testing::TemporaryFolder folder;
  // Works on a copy of the content, since the test overwrites a sheet.
  std::filesystem::copy(options.Content / "", folder.Path(),
                        std::filesystem::copy_options::recursive);
  options.Content = folder.Path();
  const User ann = LogIn("ann");
  // `Write` gives back an error, so false means written. Ann signed in before this, and so her
  // token still carries the version of the sheet as it was.
  ASSERT_FALSE(Files::Write(folder.Path() / "invite.tsv", "id\n1\n2\n"));
  // Has the server read its sheets again, so that the token renewed below carries the new
  // versions.
  Ask(ann, "/test/statik/parse");

  Json before = PayloadOf(ann.Token)["version"];
  Json after = PayloadOf(Ask(ann, "/user/refresh").GetText("token"))["version"];
  EXPECT_NE(before["invite"], after["invite"]);
  // With the one changed entry set alike on both sides, what remains must be equal: a change to
  // one sheet leaves the versions of the others alone.
  EXPECT_EQ(before.Set("invite", 0), after.Set("invite", 0));
  EXPECT_EQ(Rows(ann, "invite").size(), 2u);
}

TEST_F(SessionTest, KeyValueEntriesMergeByName) {
  const User ann = LogIn("ann");
  // A path that leads to nothing stored gives an empty object and not an error.
  EXPECT_EQ(Ask(ann, "/kv/get", {{"path", "tutorial.events"}})["kv"], Json::Object());
  Ask(ann, "/kv/put", {{"payload", R"({"tutorial":{"level":3}})"}});
  // A second name is added beside the first. Had the put replaced the whole store, `tutorial`
  // would be gone and the count below would be 1.
  Ask(ann, "/kv/put", {{"payload", R"({"push_topics":{"tz":9}})"}});
  // Asked for `tutorial.events`, the store answers with the whole `tutorial` entry, though that
  // holds no `events`.
  EXPECT_EQ(Ask(ann, "/kv/get", {{"path", "tutorial.events"}})["kv"].Dump(),
            R"({"tutorial":{"level":3}})");
  EXPECT_EQ(Ask(ann, "/kv")["kv"].Count(), 2);
  EXPECT_EQ(Ask(LogIn("bob"), "/kv")["kv"].Count(), 0);

  // Nested 63 deep: the object and 62 lists within it. The payload travels as text, so the request
  // around it looks flat, and the depth shows only when the payload itself is read.
  const std::string deep = "{\"a\":" + std::string(62, '[') + std::string(62, ']') + "}";
  EXPECT_NE(CodeOf(ann, "/kv/put", {{"payload", deep}}), 0);
}

TEST_F(SessionTest, WhatAPlayerPutsInItsOwnStoreChangesNothingElseOfTheAccount) {
  const User ann = LogIn("ann");
  // Everything the account shows, but for the parts left out because they may differ between two
  // readings, with the invitations added from their own path.
  const auto sections = [&] {
    Json snapshot = Snapshot(ann);
    for (const char* changing : {"token", "account", "time"}) snapshot.Remove(changing);
    return snapshot.Set("invite", Ask(ann, "/invite")["invite"]);
  };
  const Json before = sections();
  // Each section and each record that only the backend writes, under its own name and nested.
  const char* entries[] = {
      R"({"attr":{"currency":{"gold":999999,"dia_free":999999}},"currency":{"gold":999999}})",
      R"({"coop_ticket":{"count":99},"match":{"unclaimed":"m0000000000000001"}})",
      R"({"invite":{"invited":true,"self":{"user_id":"u0000000000000001"}}})",
      R"({"tower":{"blocks":[{"id":30,"lv":9}]},"emoticon":{"list":[{"id":99}]}})",
      R"({"private":{"guided_played":[0,2],"free_tutorial_level":9},"guided_played":[0,2]})",
      R"({"season_pass":{"exp":99999,"enabled":true},"message":[{"uid":"l1"}]})",
      R"({"tutorial":{"level":3,"events":"201,202"}})"};
  for (const char* entry : entries) {
    SCOPED_TRACE(entry);
    // Puts are merged by name, so the entries pile up over the loop, and each round checks the
    // account against all those put so far.
    Ask(ann, "/kv/put", {{"payload", entry}});
    EXPECT_EQ(sections(), before);
    // Claiming stays refused as well, also after the entry that says under `invite` that the
    // player was invited: the reward is judged by the backend's own record.
    EXPECT_EQ(CodeOf(ann, "/invite/reward", {{"id", 1}}), 10303);
  }
}

TEST_F(SessionTest, NewAccountsAreMadeNoFasterThanEachAddressAndAllTogetherMayMakeThem) {
  // Six an hour is one every ten minutes for an address, and sixty an hour is one a minute for all
  // together.
  options.NewAccountsPerAddress = {.AtOnce = 3, .PerHour = 6};
  options.NewAccountsInAll = {.AtOnce = 5, .PerHour = 60};
  Start();
  // Gives `new` or `known` for a sign-in that went through, or the status and the error code for
  // one that was refused, so that a step can name its outcome in one text.
  const auto signIn = [&](std::string_view from, std::string_view platform, std::string_view id) {
    const Json body = Json::Object({{"platform_name", platform},
                                    {"platform_id", id},
                                    {"platform_token", "secret"},
                                    {"os", "a"},
                                    {"device_id", "device"},
                                    {"game_version", "1.0.0"}});
    const Answer answer = server->Handle("POST", "/user/init/v2", body.Dump(), from);
    const Json root = Json::Parse(answer.Body);
    if (root.Has("error")) {
      // A refusal has to say until when it holds, and why.
      EXPECT_TRUE(root["error"].Has("until") && root["error"].Has("message"));
      return Format("{0} {1}", answer.Status, root["error"].GetInt("code"));
    }
    return std::string(root["user_init"].GetBool("new") ? "new" : "known");
  };
  const char* refused = "429 10304";
  struct Step {
    int64_t afterMs;
    const char* from;
    const char* platform;
    const char* id;
    std::string expected;
  };
  // Every platform makes accounts, so each counts; a refused attempt costs nothing.
  const Step steps[] = {{0, "203.0.113.5", "guest", "a1", "new"},
                        {0, "203.0.113.5", "google", "a2", "new"},
                        {0, "203.0.113.5", "facebook", "a3", "new"},
                        {0, "203.0.113.5", "kakao", "a4", refused},
                        {0, "203.0.113.5", "guest", "a1", "known"},
                        {0, "198.51.100.7", "guest", "b1", "new"},
                        {0, "198.51.100.7", "line", "b2", "new"},
                        {0, "198.51.100.7", "guest", "b3", refused},
                        {0, "", "guest", "c1", refused},
                        {10 * 60'000, "203.0.113.5", "kakao", "a4", "new"},
                        {0, "203.0.113.5", "guest", "a5", refused},
                        {0, "198.51.100.7", "guest", "b3", "new"},
                        {0, "", "guest", "c1", "new"}};
  // The steps share one server, so each outcome rests on those before it. The first address makes
  // its three and is refused its fourth; the second makes two, which fills the five in all, so its
  // third is refused with one of its own left. Ten minutes later the first has one back, which
  // `a4` takes, so `a5` is refused, while the bound in all has room again for `b3` and `c1`.
  for (const Step& step : steps) {
    now += step.afterMs;
    EXPECT_EQ(signIn(step.from, step.platform, step.id), step.expected)
        << step.from << " " << step.platform << " " << step.id;
  }
}

// A line that its provider hands a /48 numbers 65,536 networks of its own: their new accounts
// count together, so that it cannot spend the bound in all and have every newcomer refused.
TEST_F(SessionTest, TheNetworksOfOneIpv6SiteMakeNoMoreAccountsThanItsBoundAndLeaveTheRestTheirs) {
  // With no refill, what the flood takes from the bound in all is gone for good, so the newcomers
  // below get in only if it was stopped well before the hundred.
  options.NewAccountsInAll = {.AtOnce = 100, .PerHour = 0};
  Start();
  int made = 0;
  const auto signIn = [&](const std::string& from, const std::string& id) {
    const Json body = Json::Object({{"platform_name", "guest"},
                                    {"platform_id", id},
                                    {"os", "a"},
                                    {"device_id", id},
                                    {"game_version", "1.0.0"}});
    const Json root = Json::Parse(server->Handle("POST", "/user/init/v2", body.Dump(), from).Body);
    return root.Has("error") ? root["error"].GetInt("code") : 0;
  };
  // 2,560 attempts from 256 networks of one site. The number is written in decimal and read as
  // hexadecimal, which still gives each network an address of its own.
  for (int network = 0; network < 256; ++network) {
    for (int each = 0; each < 10; ++each) {
      made += signIn(Format("2001:db8:0:{0}::/64", network),
                     Format("flood-{0}-{1}", network, each)) == 0;
    }
  }
  // The bound of a site is left at its default and read from there, so the test follows it if it
  // is changed, as long as it stays below the hundred in all by at least the two newcomers.
  EXPECT_EQ(made, GameServer::Options().NewAccountsPerSite.AtOnce);
  // A network of the same site that has made no account yet is refused all the same, as the site
  // has used up its share.
  EXPECT_EQ(signIn("2001:db8:0:ffff::/64", "flood-last"), 10304);
  EXPECT_EQ(signIn("2001:db8:1:0::/64", "newcomer-of-another-site"), 0);
  EXPECT_EQ(signIn("198.51.100.0/24", "newcomer-of-ipv4"), 0);
  // One that has an account signs in as ever.
  EXPECT_EQ(signIn("2001:db8:0:ffff::/64", "flood-0-0"), 0);
}

TEST_F(SessionTest, APlayerKeepsOnlyItsLatestReportsOnFile) {
  const Testing::TemporaryFolder folder;
  options.Database = folder.Path() / "backend.db";
  const User ann = LogIn("ann");
  // 26 targets with four reports each make 104, four more than a player may keep.
  constexpr int Targets = 26, Kept = 100;
  std::vector<std::string> targets;
  for (int target = 0; target < Targets; ++target) {
    targets.push_back(LogIn(Format("target-{0}", target)).Id);
    for (const char* type : ReportTypes) {
      // Gives each report a time of its own, so that it is certain which are the oldest.
      now += 1000;
      Ask(ann, "/user/report",
          {{"target_user_id", targets.back()}, {"report_type", type}, {"message", "rude"}});
    }
  }
  Database kept(options.Database);
  // Counts in the file itself, past the server. `where` is put into the statement as it stands and
  // so must come from the test, while values go in as parameters.
  const auto count = [&](const char* where, Database::Values values) {
    return kept.Value(Format("SELECT count(*) FROM reports WHERE {0}", where).c_str(), values)
        .AsInt();
  };
  EXPECT_EQ(count("reporter = ?", {ann.Id}), Kept);
  // The four oldest made way.
  EXPECT_EQ(count("target = ?", {targets.front()}), 0);
  EXPECT_EQ(count("target = ?", {targets.back()}), 4);
}

TEST_F(SessionTest, AFloodOfLogLinesPushesOutOnlyItsOwn) {
  const Testing::TemporaryFolder folder;
  options.Database = folder.Path() / "backend.db";
  const User ann = LogIn("ann");
  const User flood = LogIn("flood");
  // The number of lines kept for all players together. Ann's three and the flood's 9,997 reach it
  // exactly, so each line after that must push one out.
  constexpr int Kept = 10'000;
  const auto append = [&](const User& user, const char* line) {
    Ask(user, "/log/append", {{"topic", "GameStatus"}, {"client_timestamp", 0}, {"aux", line}});
  };
  for (const char* line : {"one", "two", "three"}) append(ann, line);
  Database kept(options.Database);
  // The flood's lines, written at once rather than one request each.
  kept.Run(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?2) "
      "INSERT INTO client_logs SELECT NULL, ?1, 'GameStatus', 0, 'flood' FROM n",
      {flood.Id, Kept - 3});
  // The count of lines per player is kept in a table beside them. As the rows above were not
  // written through the server, it is set here to agree with them.
  kept.Run("REPLACE INTO client_log_lines VALUES (?, ?)", {flood.Id, Kept - 3});
  // These two bring the total to 10,002. Ann's lines are the oldest, so they would go first if age
  // alone decided.
  for (const char* line : {"more", "still more"}) append(flood, line);
  const auto count = [&](const User& user) {
    return kept.Value("SELECT count(*) FROM client_logs WHERE player = ?", {user.Id}).AsInt();
  };
  EXPECT_EQ(count(ann), 3);
  // Took in two and lost two, and so stands where it stood.
  EXPECT_EQ(count(flood), Kept - 3);
}

TEST_F(SessionTest, AccountsMadeToReportPushOutOnlyTheirOwnReports) {
  const Testing::TemporaryFolder folder;
  options.Database = folder.Path() / "backend.db";
  const User ann = LogIn("ann");
  const User bob = LogIn("bob");
  const User flood = LogIn("flood");
  constexpr int Kept = 10'000, PerReporter = 100;
  const auto report = [&](const User& user, const std::string& target, const char* type) {
    // A second between reports gives each its own time, all of them later than the 0 that the rows
    // written directly carry.
    now += 1000;
    Ask(user, "/user/report",
        {{"target_user_id", target}, {"report_type", type}, {"message", "rude"}});
  };
  // Made again, a report is renewed rather than counted twice.
  for (const char* type : {"nickname", "manner", "manner"}) report(ann, bob.Id, type);
  Database kept(options.Database);
  // Accounts that each hold all the reports that one may, as many as all may hold, written at
  // once rather than one request each, and older than Ann's.
  constexpr int Reporters = Kept / PerReporter;
  // A hundred accounts, enough to hold the 10,000 reports at a hundred each.
  kept.Run(
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
      "INSERT INTO players SELECT 'uflood' || i, 'guest', 'flood' || i, '{}' FROM n",
      {Reporters});
  // Whole division gives each account a run of a hundred rows: 0 to 99 go to `uflood0`, 100 to 199
  // to `uflood1`. The row's number is added to the target's id so that no two rows are the same
  // report.
  kept.Run(
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
      "INSERT INTO reports SELECT 'uflood' || (i / ?2), ?3 || i, 'manner', 'flood', 0 FROM n",
      {Reporters * PerReporter, PerReporter, bob.Id});
  // With Ann's two and these four there would be 10,006, so six have to go.
  for (int index = 0; index < 4; ++index) report(flood, bob.Id, ReportTypes[index]);
  const auto count = [&](const char* where, Database::Values values) {
    return kept.Value(Format("SELECT count(*) FROM reports WHERE {0}", where).c_str(), values)
        .AsInt();
  };
  EXPECT_EQ(count("1", {}), Kept);
  EXPECT_EQ(count("reporter = ?", {ann.Id}), 2);
  // The count kept beside the reports has to agree with the rows: a report that was renewed must
  // not have raised it to 3.
  EXPECT_EQ(kept.Value("SELECT reports FROM report_counts WHERE reporter = ?", {ann.Id}).AsInt(),
            2);
  EXPECT_EQ(count("reporter = ?", {flood.Id}), 4);
  // All six came from the accounts that held a hundred each: 9,994 of theirs, two of Ann's and
  // four of the flood's make the 10,000.
  EXPECT_EQ(count("reporter LIKE 'uflood%'", {}), Kept - 6);
}

TEST_F(SessionTest, LinkingKeepsTheChosenAccount) {
  // `follows` names the side whose account is kept: `guest` for that of the user who links, or the
  // platform for the one that its identity already has.
  const auto link = [&](const User& user, const char* path, const char* follows) {
    return Post(path, Json::Object({{"token", user.Token},
                                    {"guest_platform_id", user.PlatformId},
                                    {"platform_name", "facebook"},
                                    {"platform_id", "social"},
                                    {"platform_token", "credential"},
                                    {"follows", follows}}));
  };
  // Tells which account the Facebook identity leads to by signing in with it. If none were linked,
  // this would make a new account, whose id would match none of those expected.
  const auto socialId = [&] {
    return LogIn("social", {{"platform_name", "facebook"}, {"platform_token", "credential"}}).Id;
  };
  const User ann = LogIn("ann");
  Ask(ann, "/account/profile/nickname/update", {{"nickname", "Ann"}});
  EXPECT_EQ(link(ann, "/link/check", "")["success"], Json(true));
  link(ann, "/link/platform", "guest");
  EXPECT_EQ(socialId(), ann.Id);

  const User bob = LogIn("bob");
  // The identity is Ann's by now, so the check gives no success and shows her account under the
  // platform's name, for the player to choose between the two.
  const Json clash = link(bob, "/link/check", "");
  EXPECT_EQ(clash["success"], Json(false));
  EXPECT_EQ(clash["facebook"]["account"]["profile"]["nickname"], Json("Ann"));
  // Keeping the platform's account gives up the guest's: the identity still leads to Ann, and
  // Bob's token opens nothing from then on.
  link(bob, "/link/platform", "facebook");
  EXPECT_EQ(socialId(), ann.Id);
  EXPECT_EQ(CodeOf(bob, "/account"), 10002);

  const User cat = LogIn("cat");
  // The other choice: the identity moves to Cat's account, and Ann's, which it led to until now,
  // is given up together with her token.
  link(cat, "/link/platform", "guest");
  EXPECT_EQ(socialId(), cat.Id);
  EXPECT_EQ(CodeOf(ann, "/account"), 10002);
}

TEST_F(SessionTest, APlatformIdentityKeepsTheCredentialItWasFirstSignedInWith) {
  const auto signIn = [&](const char* platform, const char* id, const char* credential) {
    return PostLogin(id, {{"platform_name", platform}, {"platform_token", credential}});
  };
  for (const char* platform : {"google", "kakao", "line", "facebook"}) {
    SCOPED_TRACE(platform);
    // The first sign-in makes the account and binds the credential shown with it. The same one
    // leads back there, while another or none gives 10101.
    const std::string id = signIn(platform, "known", "theirs")["user_init"].GetText("user_id");
    EXPECT_EQ(signIn(platform, "known", "theirs")["user_init"].GetText("user_id"), id);
    EXPECT_EQ(signIn(platform, "known", "guessed")["error"].GetInt("code"), 10101);
    EXPECT_EQ(signIn(platform, "known", "")["error"].GetInt("code"), 10101);
  }

  // Linking binds the credential, and nobody else may take or delete the linked account.
  const User ann = LogIn("ann");
  const User bob = LogIn("bob");
  const auto link = [&](const User& user, const char* credential) {
    return Post("/link/platform", Json::Object({{"token", user.Token},
                                                {"guest_platform_id", user.PlatformId},
                                                {"platform_name", "facebook"},
                                                {"platform_id", "ann-social"},
                                                {"platform_token", credential},
                                                {"follows", "guest"}}));
  };
  EXPECT_EQ(link(ann, "ann-secret")["success"], Json(true));
  // Bob asks for his own account to be kept, which would take the identity from Ann if it went
  // through. The credential has to be checked before the choice is carried out.
  EXPECT_EQ(link(bob, "guessed")["error"].GetInt("code"), 10101);
  EXPECT_EQ(signIn("facebook", "ann-social", "guessed")["error"].GetInt("code"), 10101);
  EXPECT_EQ(signIn("facebook", "ann-social", "ann-secret")["user_init"].GetText("user_id"), ann.Id);
}

TEST_F(SessionTest, EveryPlatformIdentityIsBoundToTheCredentialThatMadeOrLinkedItsAccount) {
  // What the client shows as its credential: an Apple session is had for an identity token.
  struct Shown {
    int Refused = 0;
    std::string Token;
  };
  // For Apple the secret is first traded for a session at `/apple/auth`, which may refuse it
  // outright. For the other platforms the secret is itself what is shown.
  const auto show = [&](std::string_view platform, const std::string& id, const char* secret) {
    if (platform != "apple") return Shown{.Token = secret};
    const Json answer = Post(
        "/apple/auth", Json::Object({{"apple_id", id}, {"identity_token", secret}, {"code", "c"}}));
    return Shown{answer["error"].GetInt("code"), answer.GetText("session")};
  };
  /// The account's user id, or the error code.
  const auto signIn = [&](std::string_view platform, const std::string& id, const char* secret) {
    const Shown shown = show(platform, id, secret);
    if (shown.Refused) return std::to_string(shown.Refused);
    const Json answer =
        PostLogin(id, {{"platform_name", platform}, {"platform_token", shown.Token}});
    return answer.Has("error") ? answer["error"].GetText("code")
                               : answer["user_init"].GetText("user_id");
  };
  // Gives the error code, or 0. A wrong Apple identity token is refused at the trade, so for Apple
  // the link path is reached only with a session.
  const auto link = [&](const User& guest, const char* path, std::string_view platform,
                        const std::string& id, const char* secret) {
    const Shown shown = show(platform, id, secret);
    if (shown.Refused) return shown.Refused;
    return Post(path, Json::Object({{"token", guest.Token},
                                    {"guest_platform_id", guest.PlatformId},
                                    {"platform_name", platform},
                                    {"platform_id", id},
                                    {"platform_token", shown.Token},
                                    {"follows", "guest"}}))["error"]
        .GetInt("code");
  };

  int guests = 0;
  // A new guest for every attempt, so that no outcome is owed to what an earlier link did to the
  // guest's account.
  const auto newGuest = [&] { return LogIn(Format("guest-{0}", ++guests)); };
  for (const char* platform : {"google", "apple", "kakao", "line", "facebook"}) {
    // An identity can get its account by signing in or by being linked to a guest's. Both ways
    // must bind the credential, so each platform is tried with both, under an id of its own.
    for (const bool isMadeByLink : {false, true}) {
      const std::string id = Format("{0}-{1}", platform, isMadeByLink ? "linked" : "signed-in");
      SCOPED_TRACE(id);
      std::string owner;
      if (isMadeByLink) {
        const User guest = newGuest();
        ASSERT_EQ(link(guest, "/link/platform", platform, id, "theirs"), 0);
        owner = guest.Id;
      } else {
        owner = signIn(platform, id, "theirs");
      }
      for (const char* other : {"guessed", ""}) {
        EXPECT_EQ(signIn(platform, id, other), "10101") << '"' << other << '"';
        const User stranger = newGuest();
        EXPECT_EQ(link(stranger, "/link/check", platform, id, other), 10101);
        // Tried with `follows` as `guest`, the choice that would hand the identity to the
        // stranger.
        EXPECT_EQ(link(stranger, "/link/platform", platform, id, other), 10101);
      }
      // After all those refusals the right credential still leads to the same owner.
      EXPECT_EQ(signIn(platform, id, "theirs"), owner);
      // With the right credential the check gives no error even though the identity has an
      // account: a clash is told as an answer and not as a refusal. It only checks, so the owner
      // keeps the account.
      EXPECT_EQ(link(newGuest(), "/link/check", platform, id, "theirs"), 0);
    }
  }
}

TEST_F(SessionTest, AnAppleLoginNeedsThatUsersSession) {
  const Json session =
      Post("/apple/auth",
           Json::Object({{"apple_id", "ann"}, {"identity_token", "t"}, {"code", "c"}}))["session"];
  const auto logIn = [&](const char* id) {
    return PostLogin(id, {{"platform_name", "apple"}, {"platform_token", session}});
  };
  EXPECT_NE(logIn("ann")["user_init"].GetText("session"), "");
  // The session is in order but was had for `ann`, so it cannot sign in as anyone else.
  EXPECT_EQ(logIn("bob")["error"].GetInt("code"), 10102);

  // Once the account is there, its identity token is bound: knowing the Apple id is not enough.
  const auto authorize = [&](const char* identity) {
    return Post("/apple/auth",
                Json::Object({{"apple_id", "ann"}, {"identity_token", identity}, {"code", "c"}}));
  };
  EXPECT_NE(authorize("t").GetText("session"), "");
  EXPECT_EQ(authorize("guessed")["error"].GetInt("code"), 10101);
  // Asked again after the wrong guess, which must neither lock the owner out nor take the place of
  // the token that is bound.
  EXPECT_NE(authorize("t").GetText("session"), "");

  // A session had before the account was made vouches for the token it was had with, which is
  // not the one that the account is bound to.
  const auto sessionOf = [&](const char* identity) {
    return Post("/apple/auth",
                Json::Object({{"apple_id", "cat"}, {"identity_token", identity}, {"code", "c"}}))
        .GetText("session");
  };
  // Both sessions are granted since there is no account for `cat` yet, and so no token bound to
  // compare with. Asked for after the sign-in below, the first would be refused.
  const std::string early = sessionOf("guessed");
  const std::string own = sessionOf("theirs");
  const auto logInAsCat = [&](const std::string& with) {
    return PostLogin("cat", {{"platform_name", "apple"}, {"platform_token", with}});
  };
  // This sign-in makes the account and binds it to the identity token behind `own`, which turns
  // `early` into a session for the wrong one.
  const std::string cat = logInAsCat(own)["user_init"].GetText("user_id");
  EXPECT_EQ(logInAsCat(early)["error"].GetInt("code"), 10102);
  const Json again = logInAsCat(own)["user_init"];
  EXPECT_EQ(again.GetText("user_id"), cat);
  // The session handed out by a sign-in signs in as well, so it must carry on which identity token
  // it goes back to.
  EXPECT_EQ(logInAsCat(again.GetText("session"))["user_init"].GetText("user_id"), cat);
}

// Each Apple sign-in answers with the session that the client signs in with next, but only
// `/apple/auth`, with the identity token, begins one: a copy of a session signs in no longer than
// the session it was copied from serves, however often it signs in.
TEST_F(SessionTest, AnAppleSessionServesNoLongerAfterItsAppleSignInHoweverOftenItSignsIn) {
  const auto authorize = [&] {
    return Post("/apple/auth",
                Json::Object({{"apple_id", "ann"}, {"identity_token", "t"}, {"code", "c"}}))
        .GetText("session");
  };
  const auto logIn = [&](const std::string& session) {
    return PostLogin("ann", {{"platform_name", "apple"}, {"platform_token", session}});
  };
  std::string held = authorize();
  const int64_t expires = PayloadOf(held).GetLong("exp");
  const std::string ann = logIn(held)["user_init"].GetText("user_id");
  int signIns = 0;
  for (; signIns < 20; ++signIns) {
    // Eight steps make 168 days, within the 180 that the session lasts, and the ninth makes 189.
    // So eight sign-ins go through and the ninth is refused.
    now += 21 * Day;
    const Json answer = logIn(held);
    if (answer.Has("error")) {
      EXPECT_EQ(answer["error"].GetInt("code"), 10102);
      break;
    }
    EXPECT_EQ(answer["user_init"].GetText("user_id"), ann);
    held = answer["user_init"].GetText("session");
    // The session handed on ends when the first one does. An end counted from each sign-in would
    // let a copied session live for ever.
    EXPECT_EQ(PayloadOf(held).GetLong("exp"), expires);
  }
  EXPECT_EQ(signIns, 8) << "signed in for the 180 days of the Apple sign-in's session";

  // The owner, refused, signs in with Apple again, as the client does, and goes on.
  const Json again = logIn(authorize())["user_init"];
  EXPECT_EQ(again.GetText("user_id"), ann);
  EXPECT_GT(PayloadOf(again.GetText("session")).GetLong("exp"), expires);
}

TEST_F(SessionTest, OnlyOnesOwnAccountCanBeDeleted) {
  const User ann = LogIn("ann");
  const User bob = LogIn("bob");
  // Bob's identity beside Ann's token: what is deleted has to belong to the session that asks.
  EXPECT_EQ(CodeOf(ann, "/user/unregister", {{"platform_name", "guest"}, {"platform_id", "bob"}}),
            10103);
  Ask(ann, "/user/unregister", {{"platform_name", "guest"}, {"platform_id", "ann"}});
  // The same guest id gets a new account, so the old one is gone and not merely signed out.
  EXPECT_NE(LogIn("ann").Id, ann.Id);
  EXPECT_EQ(LogIn("bob").Id, bob.Id);
}

// Every path, with each of its texts naming what is another account's (its matches of each kind,
// its mail, its shop, its last box, its guest id, the account itself), moves nothing of that
// account, and leaves it all to be claimed by its owner.
TEST_F(SessionTest, NoPathTakesOrSpendsWhatItsTextsNameOfAnotherAccount) {
  const User ann = LogIn("ann");
  const User bob = LogIn("bob");
  SetCurrency(bob, {{"dia_free", 1000}});
  const auto make = [&](const char* type) {
    return Ask(bob, "/match/create/v2", {{"match_type", type}}).GetText("match_id");
  };
  // Given an opponent by `/match/ai`, so that it can be claimed at the end, while the next match
  // is left waiting so that it can be called off.
  const std::string versus = make("pvp");
  Ask(bob, "/match/ai", {{"match_id", versus}, {"match_type", "pvp"}});
  const std::string waiting = make("pvp_friend");
  // Takes an event of the support tower that is running now, as the solo match is made under its
  // id.
  int64_t event = 0;
  for (const Json& row : Rows(bob, "events")) {
    if (row.GetInt("type") == Calendar::SupportTower && Calendar::IsRunning(row, now)) {
      event = row.GetLong("id");
    }
  }
  const std::string solo =
      Ask(bob, "/solomode/match/create", {{"id", event}})["solomode"].GetText("unclaimed");
  const Json box = Ask(bob, "/purchase/box", {{"box_name", "GOLD_BOX"}});
  const auto account = [&] {
    Json snapshot = Snapshot(bob);
    Json info = snapshot["account"]["info"];
    Json device = snapshot["account"]["device"];
    info.Remove("last_login");
    device.Remove("updated");
    return snapshot.Set("solomode", Ask(bob, "/solomode", {{"id", event}})["solomode"]);
  };
  const Json before = account();
  // Without mail there would be no uid to name, and the paths that take one would be tried with
  // nothing.
  ASSERT_FALSE(before["message"][0].GetText("uid").empty());

  // What is put under each key name: Bob's own values wherever a key can name something of his, so
  // that each path is pointed at him while the token is Ann's.
  const std::map<std::string_view, Json> bobs = {
      {"uid", before["message"][0]["uid"]},
      {"shop_id", before["daily_shop"]["shop_id"]},
      {"last_purchased_box_id", box["last_purchased_box_id"]},
      {"box_name", "GOLD_BOX"},
      {"guest_platform_id", bob.PlatformId},
      {"platform_name", "guest"},
      {"platform_id", bob.PlatformId},
      {"target_user_id", bob.Id},
      {"follows", "guest"},
      {"match_result", "win"}};
  // A path takes one match id at a time, so all of them are gone through once for each kind of
  // match.
  for (const std::string& match : {versus, waiting, solo}) {
    for (const Endpoint& endpoint : EndpointTable::All) {
      // The token has to be the first key, as the loop below fills in only those after it.
      // Development paths are left out.
      if (endpoint.IsDevelopment() || endpoint.Keys().empty() ||
          endpoint.Keys()[0].Name != "token") {
        continue;
      }
      SCOPED_TRACE(Format("{0} {1}", endpoint.Path, match));
      Json body = Json::Object({{"token", ann.Token}});
      for (const RequestKey& key : endpoint.Keys().subspan(1)) {
        const auto named = bobs.find(key.Name);
        switch (key.Kind) {
          case EKeyKind::Text:
            body.Set(key.Name, key.Name == "match_id" ? Json(match)
                               : named != bobs.end()  ? named->second
                                                      : Json("x"));
            break;
          case EKeyKind::Integer:
            body.Set(key.Name, key.Name == "id" ? event : key.Name == "max_wave" ? 1 : 0);
            break;
          case EKeyKind::Flag: body.Set(key.Name, false); break;
          case EKeyKind::IdList:
          case EKeyKind::EventList: body.Set(key.Name, Json::Array({Json(1004)})); break;
        }
      }
      // The answer is not looked at, since a path may refuse or serve Ann as it likes, so long as
      // nothing of Bob's has moved.
      Post(endpoint.Path, body);
      // The first path that moved anything is the one to read of.
      ASSERT_EQ(account(), before);
    }
  }
  // Each is still the owner's to claim, to spend and to call off.
  EXPECT_EQ(CodeOf(bob, "/match/claim/pvp",
                   {{"match_id", versus}, {"match_result", "lose"}, {"boss_killed", 0}}),
            0);
  EXPECT_EQ(CodeOf(bob, "/match/cancel", {{"match_id", waiting}}), 0);
  EXPECT_EQ(CodeOf(bob, "/solomode/match/claim",
                   {{"id", event}, {"match_id", solo}, {"boss_killed", 0}, {"max_wave", 0}}),
            0);
  EXPECT_EQ(CodeOf(bob, "/message/accept", {{"uid", before["message"][0]["uid"]}}), 0);
  EXPECT_EQ(
      CodeOf(bob, "/purchase/box",
             {{"box_name", "GOLD_BOX"}, {"last_purchased_box_id", box["last_purchased_box_id"]}}),
      0);
  EXPECT_EQ(CodeOf(bob, "/daily_shop/claim",
                   {{"slot_id", 1}, {"shop_id", before["daily_shop"]["shop_id"]}}),
            0);
}

TEST_F(SessionTest, OnlyTheFirstNicknameIsFree) {
  const User ann = LogIn("ann");
  const auto rename = [&](const char* name) {
    return CodeOf(ann, "/account/profile/nickname/update", {{"nickname", name}});
  };
  SetCurrency(ann, {{"dia_free", 99}});
  // Hangul fillers are letters that show nothing: a name of them, or with them, looks empty or
  // spaced.
  for (const char* bad : {"", "a b", "ninechars", "x';--", "null", "\u3164\u3164", "별\u3164빛",
                          "\u115F\u1160", "A\uFFA0"}) {
    // None of these may use up the free change: the first good name below still has to go through
    // on 99, which is less than a change costs.
    EXPECT_EQ(rename(bad), 10105) << bad;
  }
  EXPECT_EQ(rename("별빛7"), 0);
  // The second name costs 100, and 99 do not cover it. The refusal takes nothing, as the balances
  // below show.
  EXPECT_EQ(rename("Ann"), 10310);
  SetCurrency(ann, {{"dia_ios", 5}});
  EXPECT_EQ(rename("Ann"), 0);
  // Paid from both kinds, the free first: all 99 of them and then 1 of the 5, which leaves 4.
  EXPECT_EQ(Balance(ann, "dia_free"), 0);
  EXPECT_EQ(Balance(ann, "dia_ios"), 4);
}

}  // namespace
}  // namespace Velmora::Backend
