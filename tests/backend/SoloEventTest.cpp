#include <random>

#include "GameServerFixture.h"
#include "backend/store/Calendar.h"
#include "backend/store/Catalog.h"
#include "base/Text.h"

namespace Velmora::Backend {
namespace {

class SoloEventTest : public GameServerTest {
 protected:
  Json Running(int type) {
    for (const Json& event : Rows(ann, "events")) {
      if (event.GetInt("type") == type && Calendar::IsRunning(event, now)) return event;
    }
    return {};
  }

  /// The mode's record after one match. `mode` is "solomode" or "challenge".
  Json Play(const std::string& mode, int event, int result) {
    return Play(ann, mode, event, result);
  }
  Json Play(const User& user, const std::string& mode, int event, int result) {
    const Json id = Ask(user, "/" + mode + "/match/create", {{"id", event}})[mode]["unclaimed"];
    // Long enough for either result: 300 waves take an hour at the least.
    now += 70 * 60'000;
    const auto claim = [&] {
      return Post("/" + mode + "/match/claim", Json::Object({{"token", user.Token},
                                                             {"id", event},
                                                             {"match_id", id},
                                                             {"boss_killed", 0},
                                                             {"max_wave", result},
                                                             {"score", result}}));
    };
    const Json record = claim()[mode];
    EXPECT_EQ(record["unclaimed"], Json(""));
    EXPECT_EQ(claim()["error"].GetInt("code"), 10301);
    return record;
  }

  User ann = LogIn("ann");
};

TEST_F(SoloEventTest, ASeasonAndAnEventRunOnEveryDay) {
  EXPECT_TRUE(Running(201) && Running(202));
  for (int step = 0; step < 16; ++step) {
    now += 99 * Day + 5 * Hour;
    ann = LogIn("ann");
    EXPECT_TRUE(Running(201) || Running(202));
    const int season = Running(101).GetInt("sub_type");
    EXPECT_EQ(Rows(ann, "season_pass").at(0).GetInt("season"), season);
  }
}

// The client learns the calendar when it starts, and an event page that shows "Event ended" waits
// for the next edition, so each is served before its start and follows its forerunner's pay-out.
TEST(CalendarTest, EachSoloEventRestsAtMostADayAndItsNextEditionIsServedMeanwhile) {
  constexpr int64_t Hour = 3600'000, Day = 24 * Hour;
  // The calendar counts from the day of the first start, so one late in a day is tried too.
  for (const DateTime first : {DateTime(2031, 5, 17, 12), DateTime(2028, 2, 28, 23, 30)}) {
    const int64_t start = first.UnixMilliseconds();
    Catalog catalog(SheetBook::ShippedFolder(), start);
    for (int64_t now = start; now < start + 400 * Day; now += Hour) {
      catalog.AdvanceTo(now);
      for (const int type : {Calendar::SupportTower, Calendar::ChallengeMode}) {
        std::vector<Json> editions;
        for (const Json& event : catalog.Rows("events")) {
          if (event.GetInt("type") == type) editions.push_back(event);
        }
        ASSERT_EQ(editions.size(), 2u) << type << " at " << now;
        const Json &present = editions[0], &next = editions[1];
        const int64_t end = Calendar::DateOf(present, "end_date");
        const int64_t payOut = Calendar::DateOf(present, "reward_date");
        ASSERT_TRUE(Calendar::IsRunning(present, now) || Calendar::IsRewarding(present, now))
            << type << " at " << now;
        ASSERT_LE(payOut - end, Day) << type << " at " << now;
        ASSERT_EQ(Calendar::DateOf(next, "start_date"), payOut) << type << " at " << now;
        ASSERT_EQ(next.GetInt("seq"), present.GetInt("seq") + 1) << type << " at " << now;
        ASSERT_NE(next.GetInt("id"), present.GetInt("id")) << type << " at " << now;
      }
    }
  }
}

// The tempering of a 64-bit Mersenne Twister, undone: what its state word was.
uint64_t Untempered(uint64_t y) {
  y ^= y >> 43;
  y ^= (y << 37) & 0xFFF7EEE000000000;
  uint64_t x = y;
  for (int round = 0; round < 4; ++round) x = y ^ ((x << 17) & 0x71D67FFFEDA60000);
  y = x;
  for (int round = 0; round < 3; ++round) x = y ^ ((x >> 29) & 0x5555555555555555);
  return x;
}

uint64_t Tempered(uint64_t y) {
  y ^= (y >> 29) & 0x5555555555555555;
  y ^= (y << 17) & 0x71D67FFFEDA60000;
  y ^= (y << 37) & 0xFFF7EEE000000000;
  return y ^ (y >> 43);
}

// A solo match's id is a roll shown whole, one a request. Whoever reads 312 of them in a row, here
// from the tickets of 34 guests, must still not foretell the next roll, nor so a box's prizes, the
// daily shop or a room's number.
TEST_F(SoloEventTest, TheIdsThatPlayersSeeForetellNoRollToCome) {
  options.Seed.reset();
  Start();
  ann = LogIn("ann");
  std::vector<User> players;
  for (int index = 0; index < 34; ++index) players.push_back(LogIn(Format("p{0}", index)));
  const int events[] = {Running(201).GetInt("id"), Running(202).GetInt("id")};
  std::vector<uint64_t> words;
  for (const User& player : players) {
    for (const int event : events) {
      const std::string mode = event == events[0] ? "solomode" : "challenge";
      for (;;) {
        const Json answer = Post("/" + mode + "/match/create",
                                 Json::Object({{"token", player.Token}, {"id", event}}));
        if (answer.Has("error")) break;
        const std::string id = answer[mode].GetText("unclaimed");
        words.push_back(Untempered(std::stoull(id.substr(1), nullptr, 16)));
      }
    }
  }
  constexpr size_t StateWords = 312;
  ASSERT_GT(words.size(), StateWords + 20);
  int foretold = 0;
  for (size_t next = StateWords; next < words.size(); ++next) {
    const uint64_t* state = &words[next - StateWords];
    const uint64_t twisted = (state[0] & 0xFFFFFFFF80000000) | (state[1] & 0x7FFFFFFF);
    const uint64_t word =
        state[156] ^ (twisted >> 1) ^ ((twisted & 1) != 0 ? 0xB5026F5AA96619E9 : 0);
    if (Tempered(word) == Tempered(words[next])) ++foretold;
  }
  EXPECT_EQ(foretold, 0);
}

TEST_F(SoloEventTest, CrownsAddUpAChallengeKeepsItsBestAndTicketsRunOut) {
  const int support = Running(201).GetInt("id");
  const int challenge = Running(202).GetInt("id");
  Play("challenge", challenge, 90);
  EXPECT_EQ(Play("challenge", challenge, 60).GetInt("score"), 90);
  for (int match = 1; match <= 5; ++match) {
    EXPECT_EQ(Play("solomode", support, 7).GetInt("score"), 7 * match);
  }
  EXPECT_EQ(CodeOf(ann, "/solomode/match/create", {{"id", support}}), 10204);
  EXPECT_EQ(CodeOf(ann, "/solomode/match/create", {{"id", challenge}}), 10205);
  EXPECT_EQ(Ask(ann, "/attr/ads/claim", {{"id", 5}})["solomode"].GetInt("solo_ticket"), 1);
}

TEST_F(SoloEventTest, AGroupHoldsTenPeopleWhoeverLeavesTheGameMeanwhile) {
  const int id = Running(201).GetInt("id");
  const auto peopleInGroupOf = [&](const User& user) {
    const Json group = Ask(user, "/solomode", {{"id", id}})["solomode_group"]["info"];
    return std::ranges::count_if(group.Items(), [&](const Json& member) {
      return member.GetText("user_id").starts_with('u');
    });
  };
  std::vector<User> players;
  for (int round = 0; round < 4; ++round) {
    for (int joiner = 0; joiner < 10; ++joiner) {
      players.push_back(LogIn(Format("player{0}-{1}", round, joiner)));
      peopleInGroupOf(players.back());
    }
    // Some of those who came first delete their accounts.
    for (int leaver = 0; leaver < 4; ++leaver) {
      const User gone = players[round * 4 + leaver];
      Ask(gone, "/user/unregister", {{"platform_name", "guest"}, {"platform_id", gone.PlatformId}});
    }
  }
  for (size_t index = 16; index < players.size(); ++index) {
    EXPECT_LE(peopleInGroupOf(players[index]), 10) << index;
  }
  // The places that leavers freed were taken first: the last joiner came into a group that the
  // third round opened, and that still has room.
  EXPECT_EQ(peopleInGroupOf(players.back()), 8);
}

TEST_F(SoloEventTest, ARankRewardGoesOnceToItsHolderAfterTheEvent) {
  const Json event = Running(201);
  const int id = event.GetInt("id");
  const auto claim = [&](const User& user, int reward) {
    return CodeOf(user, "/solomode/reward/claim", {{"id", id}, {"reward_id", reward}});
  };
  Play("solomode", id, 300);
  EXPECT_EQ(Ask(LogIn("bob"), "/solomode", {{"id", id}})["solomode_group"]["info"].Count(), 20);
  EXPECT_EQ(claim(ann, 1), 10205);

  now = Calendar::DateOf(event, "end_date");
  ann = LogIn("ann");
  EXPECT_EQ(claim(LogIn("bob"), 1), 10303);
  EXPECT_EQ(claim(ann, 2), 10303);
  EXPECT_EQ(claim(ann, 1), 0);
  EXPECT_EQ(claim(ann, 1), 10301);
  EXPECT_EQ(Ask(ann, "/solomode", {{"id", id}})["solomode"]["reward"]["claimed"], Json(true));
}

// The ranks are those of the standings as the event closed them: one who held a rank then and
// deleted its account afterwards, with its reward claimed or not, moves nobody up.
TEST_F(SoloEventTest, ARankHeldWhenTheEventEndedStaysItsHoldersAfterItsAccountIsGone) {
  const Json event = Running(201);
  const int id = event.GetInt("id");
  User bob = LogIn("bob"), cy = LogIn("cy");
  Play("solomode", id, 300);
  Play(bob, "solomode", id, 290);
  Play(cy, "solomode", id, 280);
  const auto claim = [&](const User& user, int reward) {
    return CodeOf(user, "/solomode/reward/claim", {{"id", id}, {"reward_id", reward}});
  };
  const auto ranked = [&](const User& user) {
    const Json group = Ask(user, "/solomode", {{"id", id}})["solomode_group"]["info"];
    std::vector<std::string> ids;
    for (const Json& member : group.Items()) ids.push_back(member.GetText("user_id"));
    return ids;
  };

  const auto leave = [&](const User& user) {
    Ask(user, "/user/unregister", {{"platform_name", "guest"}, {"platform_id", user.PlatformId}});
  };

  now = Calendar::DateOf(event, "end_date");
  for (User* user : {&ann, &bob, &cy}) *user = LogIn(user->PlatformId);
  const std::vector<std::string> closed = ranked(bob);
  ASSERT_EQ(std::vector(closed.begin(), closed.begin() + 3),
            (std::vector<std::string>{ann.Id, bob.Id, cy.Id}));
  EXPECT_EQ(claim(ann, 1), 0);
  leave(ann);
  leave(bob);
  EXPECT_EQ(ranked(cy), closed);
  EXPECT_EQ(claim(cy, 1), 10303);
  EXPECT_EQ(claim(cy, 2), 10303);
  EXPECT_EQ(claim(cy, 3), 0);
}

// A match begun while its event runs and finished after its end: what the player paid for it is
// neither lost nor paid twice, however the match and the group's rank claims fall about the end.
/// What a player holds that a solo match pays or costs, and the match of each event it holds.
struct SoloHeld {
  int64_t Gold = 0, Trophy = 0, Keys = 0, Exp = 0;
  std::array<int64_t, 2> Tickets{}, Score{};
  std::array<std::string, 2> Unclaimed;
  bool operator==(const SoloHeld&) const = default;
  friend void PrintTo(const SoloHeld& held, std::ostream* out) {
    *out << Format(
        "gold {0} trophy {1} keys {2} exp {3} tickets {4}/{5} score {6}/{7} "
        "unclaimed '{8}'/'{9}'",
        held.Gold, held.Trophy, held.Keys, held.Exp, held.Tickets[0], held.Tickets[1],
        held.Score[0], held.Score[1], held.Unclaimed[0], held.Unclaimed[1]);
  }
};

TEST_F(SoloEventTest, EveryClaimPaysOnlyTheMatchThatItsEventMadeOnceFromEitherDevice) {
  // Seeded orders of acts of one player on two devices: making a match of either event, claiming
  // on either event's path or on a versus or co-op path, with any id the player can name (its own
  // match of either event, one replaced by a later making, one claimed already, another
  // player's, a versus or co-op match's against the computer, and a made-up one), under its
  // event's running edition, another edition of it or the other event's, with a result within what
  // the match's time allows or beyond it, a claim asked again, and waits. After every act the
  // account holds what a model of the rules says: a match is paid once, by its own event's path and
  // edition, within its time; nothing else moves anything, and every making costs a ticket.
  constexpr int Orders = 16, MostActs = 10;
  constexpr int64_t Minute = 60'000;
  struct Mode {
    const char* Path;
    const char* TicketKey;
    int Type;
    int Event;
    /// A result that fits after 70 minutes, and one that no match reaches in ten.
    int Fits, Beyond;
    int GoldPerTenPoints;
    bool AddsUp;
  };
  Mode modes[] = {
      {"solomode", "solo_ticket", 201, Running(201).GetInt("id"), 3, 299, 50, true},
      {"challenge", "challenge_ticket", 202, Running(202).GetInt("id"), 60, 3000, 3, false}};
  const auto heldBy = [&](const User& user) {
    const Json attr = Snapshot(user)["attr"];
    SoloHeld held{attr["currency"].GetLong("gold"), attr["currency"].GetLong("trophy"),
                  attr["currency"].GetLong("coop_key"), attr["season_pass"].GetLong("exp")};
    for (size_t index = 0; index < 2; ++index) {
      const Json state = Ask(user, std::string("/") + modes[index].Path,
                             {{"id", modes[index].Event}})[modes[index].Path];
      held.Tickets[index] = state.GetLong(modes[index].TicketKey);
      held.Score[index] = state.GetLong("score");
      held.Unclaimed[index] = state.GetText("unclaimed");
    }
    return held;
  };
  int paid = 0, refused = 0, again = 0;
  const int64_t start = now;
  for (int order = 0; order < Orders; ++order) {
    // Each on a store of its own from the same noon, within the day, whose turn fills tickets.
    now = start;
    Start();
    ann = LogIn("ann");
    std::mt19937 dice(static_cast<unsigned>(order * 7919 + 17));
    const auto roll = [&](int most) { return static_cast<int>(dice() % (most + 1)); };
    const std::string name = Format("kim{0}", order);
    const User devices[] = {LogIn(name), LogIn(name)};
    const User carl = LogIn(Format("carl{0}", order));
    std::string story = Format("order {0}:", order);
    SCOPED_TRACE(story);
    // Ids that the player can name, whatever they are.
    std::vector<std::string> named = {"m-made-up"}, ofTheOtherKinds;
    for (const char* type : {"pvp", "coop"}) {
      const std::string id =
          Ask(devices[0], "/match/create/v2", {{"match_type", type}}).GetText("match_id");
      Ask(devices[0], "/match/ai", {{"match_id", id}, {"match_type", type}});
      ofTheOtherKinds.push_back(id);
    }
    named.push_back(
        Ask(carl, "/solomode/match/create", {{"id", modes[0].Event}})["solomode"].GetText(
            "unclaimed"));
    // Each event's running edition and another of its kind: the one before it, or the next.
    std::array<int, 4> eventIds{};
    for (size_t index = 0; index < 2; ++index) {
      eventIds[2 * index] = modes[index].Event;
      eventIds[2 * index + 1] = modes[index].Event;
      for (const Json& event : Rows(ann, "events")) {
        if (event.GetInt("type") == modes[index].Type && event.GetInt("id") != modes[index].Event)
          eventIds[2 * index + 1] = event.GetInt("id");
      }
      EXPECT_NE(eventIds[2 * index + 1], modes[index].Event);
    }
    SoloHeld model = heldBy(devices[0]);
    std::array<int64_t, 2> createdAt{};
    std::optional<std::pair<std::string, Json>> lastClaim;
    for (int step = 0; step < MostActs && !HasFailure(); ++step) {
      const User& device = devices[roll(1)];
      size_t mode = static_cast<size_t>(roll(1));
      // Mostly of the event whose match it holds, and a making where it holds none.
      if (model.Unclaimed[mode].empty() && roll(2) != 0) mode = 1 - mode;
      const int act = model.Unclaimed[mode].empty() && roll(1) == 0 ? 0 : roll(4);
      story += Format(" {0}{1}", act, mode);
      SCOPED_TRACE(story);
      if (!Running(modes[0].Type) || !Running(modes[1].Type)) break;
      if (act == 0) {
        // Makes a match, which takes the place of one that it has not claimed.
        const Json answer =
            Post(std::string("/") + modes[mode].Path + "/match/create",
                 Json::Object({{"token", device.Token}, {"id", modes[mode].Event}}));
        if (model.Tickets[mode] > 0) {
          EXPECT_EQ(answer["error"], Json());
          --model.Tickets[mode];
          if (!model.Unclaimed[mode].empty()) named.push_back(model.Unclaimed[mode]);
          model.Unclaimed[mode] = answer[modes[mode].Path].GetText("unclaimed");
          createdAt[mode] = now;
        } else {
          EXPECT_EQ(answer["error"].GetInt("code"), 10204);
        }
      } else if (act == 1) {
        now += std::array<int64_t, 3>{1'000, 5 * Minute, 70 * Minute}[static_cast<size_t>(roll(2))];
      } else {
        // A claim: on this event's path, the other's, or a versus or co-op path, under either
        // event's id, of the match that it holds or any other id it can name, asked again now
        // and then.
        const bool isAgain = lastClaim && roll(3) == 0;
        std::string path;
        Json body;
        if (isAgain) {
          std::tie(path, body) = *lastClaim;
          body.Set("token", device.Token);
        } else {
          const int kind = roll(4);
          path = kind < 2    ? std::string("/") + modes[mode].Path + "/match/claim"
                 : kind == 2 ? std::string("/") + modes[1 - mode].Path + "/match/claim"
                 : kind == 3 ? "/match/claim/pvp"
                             : "/match/claim/coop";
          // A versus or co-op path is given solo ids alone: its own matches are its to pay.
          std::vector<std::string> ids = named;
          if (kind < 3) ids.insert(ids.end(), ofTheOtherKinds.begin(), ofTheOtherKinds.end());
          const std::string match =
              roll(2) != 0 && !model.Unclaimed[mode].empty()
                  ? model.Unclaimed[mode]
                  : ids[static_cast<size_t>(roll(static_cast<int>(ids.size()) - 1))];
          const int64_t elapsed = now - createdAt[mode];
          const bool isBeyond = elapsed < 10 * Minute && roll(1) == 0;
          const int result = isBeyond                 ? modes[mode].Beyond
                             : elapsed >= 70 * Minute ? modes[mode].Fits
                                                      : 0;
          // Mostly its own event's running edition; else another edition, or the other event's.
          const size_t eventPick =
              roll(3) == 0 ? (2 * mode + 1 + static_cast<size_t>(roll(2))) % 4 : 2 * mode;
          body = Json::Object({{"token", device.Token},
                               {"id", eventIds[eventPick]},
                               {"match_id", match},
                               {"boss_killed", 0},
                               {"max_wave", result},
                               {"score", result},
                               {"match_result", "win"}});
        }
        const Json answer = Post(path, body);
        again += isAgain;
        const std::string match = body.GetText("match_id");
        const auto owner = std::ranges::find_if(modes, [&](const Mode& each) {
          return path == std::string("/") + each.Path + "/match/claim";
        });
        const size_t of = static_cast<size_t>(owner - std::begin(modes));
        const int result =
            owner != std::end(modes)
                ? static_cast<int>(body.GetLong(owner->AddsUp ? "max_wave" : "score"))
                : 0;
        const bool isOwn = owner != std::end(modes) && body.GetInt("id") == owner->Event &&
                           !model.Unclaimed[of].empty() && match == model.Unclaimed[of];
        const bool isWithin =
            isOwn && (result != owner->Beyond || now - createdAt[of] >= 70 * Minute);
        if (isWithin) {
          EXPECT_EQ(answer["error"], Json()) << path << " " << body.Dump();
          model.Unclaimed[of].clear();
          named.push_back(match);
          model.Gold += result * owner->GoldPerTenPoints / 10;
          model.Exp += 4;
          model.Score[of] =
              owner->AddsUp ? model.Score[of] + result : std::max<int64_t>(model.Score[of], result);
          ++paid;
          lastClaim = {path, body};
        } else if (!isAgain || answer.Has("error")) {
          EXPECT_TRUE(answer.Has("error")) << "taken: " << path << " " << body.Dump();
          refused += answer.Has("error");
        }
      }
      EXPECT_EQ(heldBy(device), model);
    }
  }
  // The orders reach both outcomes.
  EXPECT_GT(paid, 0);
  EXPECT_GT(refused, 0);
  std::cout << Format("{0} claims paid, {1} refused, {2} asked again\n", paid, refused, again);
}

struct MatchAcrossTheEnd {
  const char* Name;
  /// When the match is made, before the end, and when it is claimed, from the end; none when the
  /// client claims nothing, as it does once the event's period is over.
  int64_t MadeBeforeMs;
  std::optional<int64_t> ClaimedAfterMs;
  /// Whether a rank of the player's group is paid before the claim.
  bool IsRankPaid;
  enum EOutcome { Counted, TicketBack, Refused, RefusedTicketBack, Spent } Outcome;

  friend void PrintTo(const MatchAcrossTheEnd& match, std::ostream* out) { *out << match.Name; }
};

/// Where the player's day turns: at noon, far from the event's end, or a second before it, which
/// fills its tickets up to five between a match's making and its settling.
struct ZoneAcrossTheEnd {
  const char* Name;
  int OffsetMinutes;
  /// Whether the player has a ticket over the day's five, which the day's refill leaves as it is.
  bool HasATicketMore;

  friend void PrintTo(const ZoneAcrossTheEnd& zone, std::ostream* out) { *out << zone.Name; }
};

class SoloEventEndTest
    : public SoloEventTest,
      public testing::WithParamInterface<std::tuple<MatchAcrossTheEnd, int, ZoneAcrossTheEnd>> {};

TEST_P(SoloEventEndTest, AMatchBegunInTimeCostsNothingThatItDoesNotPayOnce) {
  constexpr int64_t Second = 1000, Minute = 60 * Second;
  const auto& [match, type, zone] = GetParam();
  const std::string mode = type == 201 ? "solomode" : "challenge";
  const std::string ticketKey = type == 201 ? "solo_ticket" : "challenge_ticket";
  const Json event = Running(type);
  const int id = event.GetInt("id");
  const int64_t end = Calendar::DateOf(event, "end_date");
  User kim = LogIn("kim", {{"timezone_offset", zone.OffsetMinutes}});
  // A session lasts two days, and the event may end later than that.
  const auto moveTo = [&](int64_t time) {
    now = time;
    kim = LogIn("kim", {{"timezone_offset", zone.OffsetMinutes}});
    ann = LogIn("ann");
  };
  const auto record = [&] { return Ask(kim, "/" + mode, {{"id", id}})[mode]; };

  if (match.IsRankPaid) Play(ann, mode, id, type == 201 ? 300 : 3000);
  moveTo(end - match.MadeBeforeMs);
  if (zone.HasATicketMore) Ask(kim, "/attr/ads/claim", {{"id", type == 201 ? 5 : 7}});
  const int64_t tickets = record().GetLong(ticketKey);
  const int64_t gold = Balance(kim, "gold");
  const std::string matchId =
      Ask(kim, "/" + mode + "/match/create", {{"id", id}})[mode].GetText("unclaimed");
  if (match.IsRankPaid) {
    moveTo(end);
    const std::vector<Json> rewards = Rows(ann, "event_reward");
    const auto rank1 = std::ranges::find_if(rewards, [&](const Json& row) {
      return row.GetInt("type") == type && row.GetLong("event_seq") == event.GetLong("seq") &&
             row.GetInt("rank") == 1;
    });
    EXPECT_EQ(
        CodeOf(ann, "/" + mode + "/reward/claim", {{"id", id}, {"reward_id", rank1->GetInt("id")}}),
        0);
  }

  const int result = type == 201 ? 3 : 60;
  int code = -1;
  const auto claim = [&] {
    return CodeOf(kim, "/" + mode + "/match/claim",
                  {{"id", id},
                   {"match_id", matchId},
                   {"boss_killed", 0},
                   {"max_wave", result},
                   {"score", result},
                   {"finished", 1}});
  };
  if (match.ClaimedAfterMs) {
    moveTo(end + *match.ClaimedAfterMs);
    code = claim();
  }
  // Whatever may still be claimed is settled by now.
  moveTo(end + 75 * Minute);
  const Json after = record();
  if (match.ClaimedAfterMs) EXPECT_NE(claim(), 0);

  using enum MatchAcrossTheEnd::EOutcome;
  const bool isCounted = match.Outcome == Counted;
  const bool isTicketBack = match.Outcome == TicketBack || match.Outcome == RefusedTicketBack;
  if (match.ClaimedAfterMs) {
    EXPECT_EQ(code, match.Outcome == Refused || match.Outcome == RefusedTicketBack ? 10205 : 0);
  }
  // What the player would have had without the match, or with the match as it counted: a day
  // that turned between fills up to five what is less.
  const bool hasDayTurned = zone.OffsetMinutes == 0 && match.MadeBeforeMs > 1000;
  EXPECT_EQ(after.GetLong(ticketKey),
            std::max<int64_t>(tickets - (isTicketBack ? 0 : 1), hasDayTurned ? 5 : 0));
  EXPECT_EQ(after.GetLong("score"), isCounted ? result : 0);
  EXPECT_EQ(Balance(kim, "gold") - gold, isCounted ? result * (type == 201 ? 50 : 3) / 10 : 0);
  EXPECT_EQ(after.GetText("unclaimed"), "");
}

constexpr int64_t Min = 60'000;
using enum MatchAcrossTheEnd::EOutcome;
INSTANTIATE_TEST_SUITE_P(
    EveryWayAcrossTheEnd, SoloEventEndTest,
    testing::Combine(
        testing::Values(
            MatchAcrossTheEnd{"ClaimedAtItsLastSecond", 10 * Min, -1000, false, Counted},
            MatchAcrossTheEnd{"ClaimedAtTheEnd", 10 * Min, 0, false, Counted},
            MatchAcrossTheEnd{"ClaimedASecondAfter", 10 * Min, 1000, false, Counted},
            MatchAcrossTheEnd{"ClaimedAfterARankWasPaid", 10 * Min, 1000, true, TicketBack},
            MatchAcrossTheEnd{"ClaimedAtTheLastOfItsTime", 10 * Min, 60 * Min, false, Counted},
            MatchAcrossTheEnd{"ClaimedPastItsTime", 10 * Min, 60 * Min + 1000, false,
                              RefusedTicketBack},
            MatchAcrossTheEnd{"NeverClaimed", 10 * Min, std::nullopt, false, TicketBack},
            MatchAcrossTheEnd{"MadeAtTheLastSecond", 1000, 30 * Min, false, Counted},
            MatchAcrossTheEnd{"MadeAtTheLastSecondAfterARankWasPaid", 1000, 30 * Min, true,
                              TicketBack},
            MatchAcrossTheEnd{"MadeAtTheLastSecondNeverClaimed", 1000, std::nullopt, true,
                              TicketBack},
            MatchAcrossTheEnd{"LongBeforeClaimedInTime", 2 * 60 * Min, -1000, false, Counted},
            MatchAcrossTheEnd{"LongBeforeClaimedLate", 2 * 60 * Min, 1000, false, Refused},
            MatchAcrossTheEnd{"LongBeforeNeverClaimed", 2 * 60 * Min, std::nullopt, false, Spent}),
        testing::Values(201, 202),
        testing::Values(ZoneAcrossTheEnd{"NoDayTurns", 720, false},
                        ZoneAcrossTheEnd{"ADayTurns", 0, false},
                        ZoneAcrossTheEnd{"ADayTurnsOverATicketMore", 0, true})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).Name) +
             (std::get<1>(info.param) == 201 ? "_SupportTower_" : "_Challenge_") +
             std::get<2>(info.param).Name;
    });

}  // namespace
}  // namespace Velmora::Backend
