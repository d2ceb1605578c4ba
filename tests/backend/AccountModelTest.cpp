// A small model of what an account holds, kept beside the real handlers through seeded random
// steps over the endpoints that change it: purchases, the daily shop, ads, the season pass, tower
// upgrades, nicknames, mail and co-op matches against the computer, with clock jumps, day turns,
// zone changes, season ends and requests sent again under their key, from either of two devices
// signed in to the account, each signing in afresh now and then as a game started again does. After
// every step the account must hold what the model says.
#include <map>
#include <random>
#include <set>

#include "GameServerFixture.h"
#include "backend/store/Catalog.h"
#include "backend/store/Player.h"
#include "base/Numbers.h"
#include "base/Text.h"

namespace Velmora::Backend {
namespace {

constexpr const char* Currencies[] = {"gold",    "dia_free", "dia_google",
                                      "dia_ios", "coop_key", "trophy"};
constexpr int DailyCoopTickets = 5;
constexpr int64_t Minute = 60'000;

/// A price or reward that names one item and one count, as "gold=>150"; else no item.
std::pair<std::string, int64_t> Single(std::string_view text) {
  const std::vector<std::string> parts = Split(std::string(text), '>');
  if (parts.size() != 2 || parts[0].empty() || parts[0].back() != '=') return {};
  const std::string item = parts[0].substr(0, parts[0].size() - 1);
  if (item.find_first_of(":,") != std::string::npos) return {};
  return {item, ToInt(parts[1])};
}

struct Model {
  std::map<std::string, int64_t> Currency;
  int64_t Tickets = 0;
  int64_t Refills = 0;
  std::map<int64_t, int64_t> AdsLeft;
  std::map<int64_t, int64_t> AdLastView;
  int64_t Season = 0;
  int64_t PassExp = 0;
  std::set<int64_t> FreeClaims;
  std::string ShopId;
  std::map<int64_t, bool> SlotOpen;
  std::map<int64_t, std::string> SlotPrice, SlotReward;
  std::set<std::string> Mail;
  /// Each tower's level and cards.
  std::map<int64_t, std::pair<int64_t, int64_t>> Towers;
  std::string LastBoxId;
  std::string Nickname;
  /// The co-op match against the computer that the account has yet to claim, and when it began.
  std::string Unclaimed;
  int64_t UnclaimedSince = 0;
  int64_t TutorialLevel = 0;
  /// Whether the store holds the tutorial's entry, which a new account's does not.
  bool HasTutorialEntry = false;
  int64_t FreeTutorialLevel = -1;
  /// The player's zone in minutes; when its last day turned, and when that day began.
  int64_t Zone = 0;
  int64_t DayTurnedAt = 0;
  int64_t DayBegan = 0;
  bool ZoneMovedSinceTurn = false;
};

class AccountModelTest : public GameServerTest {
 protected:
  /// The account as a sign-in in the player's zone shows it; the session goes on with its token.
  Json Look() {
    Json body = Testing::GuestSignIn(player.PlatformId);
    body.Set("timezone_offset", model.Zone);
    const Json snapshot = Post("/user/init/v2", body)["user_init"];
    player.Token = snapshot.GetText("token");
    return snapshot;
  }

  /// A device signs in to the account, and keeps that session for the while that a client does.
  void SignIn(int device) {
    Json body = Testing::GuestSignIn(player.PlatformId);
    body.Set("timezone_offset", model.Zone).Set("device_id", device == 0 ? "phone" : "tablet");
    devices[device].Token = Post("/user/init/v2", body)["user_init"].GetText("token");
    devices[device].SignedInAt = now;
  }
  /// The session of the device, signed in to anew once it is near its end.
  const std::string& SessionOf(int device) {
    if (now - devices[device].SignedInAt > 40 * Hour) SignIn(device);
    return devices[device].Token;
  }

  Answer Send(std::string_view path, Json body, const std::string& key) {
    body.Set("token", SessionOf(device));
    lastBody = body.Dump();
    lastPath = std::string(path);
    return server->Handle("POST", path, lastBody, {}, key);
  }

  /// The day number of the backend's time `at` in the player's zone, as its countdowns end.
  int64_t DayOf(int64_t at) const { return (at - model.Zone / 60 * Hour + 1000) / Day; }
  /// The backend's time at which the player's day of `at` began.
  int64_t DayBegan(int64_t at) const { return DayOf(at) * Day + model.Zone / 60 * Hour - 1000; }

  /// Reads what the model tracks of the account as it stands, but for the day's turn.
  void ReadShop(const Json& snapshot) {
    const Json shop = snapshot["daily_shop"];
    model.ShopId = shop.GetText("shop_id");
    model.SlotOpen.clear();
    model.SlotPrice.clear();
    model.SlotReward.clear();
    for (const Json& slot : shop["items"].Items()) {
      model.SlotOpen[slot.GetLong("slot_id")] = slot.GetBool("enabled");
      model.SlotPrice[slot.GetLong("slot_id")] = slot.GetText("price");
      model.SlotReward[slot.GetLong("slot_id")] = slot.GetText("reward");
    }
  }

  void ReadMail(const Json& snapshot) {
    model.Mail.clear();
    for (const Json& item : snapshot["message"].Items()) model.Mail.insert(item.GetText("uid"));
  }

  Model Read(const Json& snapshot) const {
    Model seen = model;
    for (const char* key : Currencies) {
      seen.Currency[key] = snapshot["attr"]["currency"].GetLong(key);
    }
    seen.Tickets = snapshot["attr"]["coop_ticket"].GetLong("count");
    seen.Refills = snapshot["attr"]["coop_ticket"].GetLong("refill");
    for (const Json& row : adRows) {
      const Json counter = snapshot["attr"]["ads"][row.GetText("name")];
      seen.AdsLeft[row.GetLong("id")] = counter.GetLong("daily_count");
    }
    const Json pass = snapshot["attr"]["season_pass"];
    seen.Season = pass.GetLong("season");
    seen.PassExp = pass.GetLong("exp");
    seen.Towers.clear();
    for (const Json& tower : snapshot["tower"]["blocks"].Items()) {
      seen.Towers[tower.GetLong("id")] = {tower.GetLong("lv"), tower.GetLong("exp")};
    }
    seen.FreeClaims.clear();
    for (const Json& claim : pass["claimed_free"].Items())
      seen.FreeClaims.insert(claim.GetLong("id"));
    return seen;
  }

  /// What the start of a new day or season does to the model; checks that it came in time.
  void Turn(const Json& snapshot, bool isShopRenewed) {
    const Json pass = snapshot["attr"]["season_pass"];
    if (pass.GetLong("season") != model.Season) {
      model.Season = pass.GetLong("season");
      model.PassExp = 0;
      model.FreeClaims.clear();
    }
    const bool dayTurned =
        snapshot["daily_shop"].GetText("shop_id") != model.ShopId && !isShopRenewed;
    const bool dayDue = DayOf(now) > DayOf(model.DayTurnedAt);
    if (!model.ZoneMovedSinceTurn) {
      EXPECT_EQ(dayTurned, dayDue) << "a day turns at the player's midnight";
    }
    if (!dayTurned) return;
    // However the zone moved, no day begins sooner than a day less an hour after the last began.
    EXPECT_GE(DayBegan(now) - model.DayBegan, Day - Hour);
    model.DayTurnedAt = now;
    model.DayBegan = DayBegan(now);
    model.ZoneMovedSinceTurn = false;
    model.Tickets = std::max<int64_t>(model.Tickets, DailyCoopTickets);
    model.Refills = 0;
    for (const Json& row : adRows) {
      model.AdsLeft[row.GetLong("id")] = row.GetLong("daily_count");
      model.AdLastView[row.GetLong("id")] = 0;
    }
    ReadShop(snapshot);
  }

  /// Pays a price in the model, diamonds in the order the backend spends them; false if too poor.
  bool Pay(std::string_view price) {
    const auto [item, count] = Single(price);
    EXPECT_FALSE(item.empty()) << price;
    if (item == "dia") {
      int64_t owed = count;
      int64_t all = 0;
      for (const char* kind : {"dia_free", "dia_google", "dia_ios"}) all += model.Currency[kind];
      if (all < owed) return false;
      for (const char* kind : {"dia_free", "dia_google", "dia_ios"}) {
        const int64_t taken = std::min(owed, model.Currency[kind]);
        model.Currency[kind] -= taken;
        owed -= taken;
      }
      return true;
    }
    if (model.Currency[item] < count) return false;
    model.Currency[item] -= count;
    return true;
  }

  /// Adds what an answer's receipt lists; checks it against a reward that leaves nothing to chance.
  void Gain(const Json& answer, std::string_view reward) {
    const Json gains = answer["diff"]["attr"]["currency"];
    for (const char* key : Currencies) model.Currency[key] += gains.GetLong(key);
    for (const Json& gain : answer["diff"]["tower"]["blocks"].Items()) {
      auto& [level, cards] = model.Towers[gain.GetLong("id")];
      if (level == 0) level = gain.GetLong("lv");
      cards += gain.GetLong("exp");
    }
    const auto [item, count] = Single(reward);
    if (item.empty()) return;
    if (item == "coop_ticket") {
      model.Tickets += count;
      return;
    }
    const std::string key = item == "dia" ? "dia_free" : item;
    EXPECT_EQ(gains.GetLong(key), count) << reward;
  }

  /// One random step; whether the backend took it. The model moves only by what it predicts.
  void Step(std::mt19937& dice, const std::string& key) {
    const auto roll = [&](int most) { return static_cast<int>(dice() % (most + 1)); };
    // Now and then the last request that a device had taken comes again, as its client's retry
    // once the clock has jumped, a day or a season turned, the zone moved or the other device
    // sent many since its answer was lost: a client sends one request at a time and retries only
    // the one that is out, in the session that it holds then. Within the two days that the
    // backend keeps answers, the retry changes nothing.
    if (roll(7) == 0) {
      const int retrying = roll(1);
      const std::optional<Sent>& latest = devices[retrying].Latest;
      if (latest && now - latest->At < 47 * Hour) {
        const std::string body = Json::Parse(latest->Body).Set("token", SessionOf(retrying)).Dump();
        const Json again =
            Json::Parse(server->Handle("POST", latest->Path, body, {}, latest->Key).Body);
        EXPECT_EQ(again["diff"], latest->Diff) << latest->Path << " " << again.Dump();
        EXPECT_FALSE(again.Has("error")) << latest->Path << " " << again.Dump();
        return;
      }
    }
    // A player goes on with one device for a while, and then takes up the other; its game may
    // have started again meanwhile, and signed in afresh.
    if (roll(11) == 0) device = 1 - device;
    if (roll(3) == 0) SignIn(device);
    const Model before = model;
    lastPath.clear();
    bool isShopRenewed = false;
    bool expected = true;
    Json answer;
    // The device's last request that the backend took, which its client may send again: the
    // last of the step's, where the step sends more than one.
    std::optional<Sent>& latest = devices[device].Latest;
    const auto ask = [&](std::string_view path, Json body) {
      const Answer sent = Send(path, std::move(body), key);
      answer = Json::Parse(sent.Body);
      lastAnswer = sent.Body;
      if (answer.Has("error")) return false;
      ++taken[std::string(path)];
      latest = Sent{lastPath, lastBody, key, answer["diff"], now};
      return true;
    };

    switch (roll(16)) {
      case 0: {  // Time passes: minutes, hours, days, or past a season's end.
        const int64_t jumps[] = {roll(90) * Minute, roll(30) * Hour, roll(3) * Day, 29 * Day};
        now += jumps[roll(9) == 0 ? 3 : roll(2)];
        return;
      }
      case 1: {  // The device moves to another zone.
        const int64_t zone = (roll(32) - 16) * 60;
        if (zone != model.Zone) model.ZoneMovedSinceTurn = true;
        model.Zone = zone;
        return;
      }
      case 2: {
        const int id = roll(3);
        const Json goods = Sheet("purchase", id);
        const bool taken = ask("/purchase/gold", Json::Object({{"id", id}}));
        expected = goods && Pay(goods.GetText("price"));
        if (taken) Gain(answer, goods.GetText("reward"));
        EXPECT_EQ(taken, expected) << lastAnswer;
        break;
      }
      case 3: {  // A box, or the same box once again for less, or an offer already used.
        const Json box = ClassBox("GOLD_BOX");
        const bool stale = roll(3) == 0 && !usedBoxId.empty();
        const bool again = stale || (roll(1) == 1 && !model.LastBoxId.empty());
        const std::string offer = stale ? usedBoxId : model.LastBoxId;
        Json body = Json::Object({{"box_name", "GOLD_BOX"}});
        if (again) body.Set("last_purchased_box_id", offer);
        const bool taken = ask("/purchase/box", body);
        expected = !stale && Pay(again ? box.GetText("discount_price") : box.GetText("price"));
        if (taken) {
          Gain(answer, box.GetText("rewards"));
          if (again) usedBoxId = offer;
          model.LastBoxId = again ? "" : answer.GetText("last_purchased_box_id");
        }
        EXPECT_EQ(taken, expected) << lastAnswer;
        break;
      }
      case 4: {
        const bool taken = ask("/purchase/coop_ticket", Json::Object());
        expected = model.Refills < 10 && Pay("dia=>30");
        if (taken) {
          ++model.Tickets;
          ++model.Refills;
        }
        EXPECT_EQ(taken, expected) << lastAnswer;
        break;
      }
      case 5: {  // A slot of the day's shop, or of a shop that has gone.
        const int slot = 1 + roll(6);
        const bool stale = roll(5) == 0;
        const std::string shopId = stale ? "s-gone" : model.ShopId;
        const bool taken =
            ask("/daily_shop/claim", Json::Object({{"slot_id", slot}, {"shop_id", shopId}}));
        expected = !stale && model.SlotOpen[slot] && Pay(model.SlotPrice[slot]);
        if (taken) {
          Gain(answer, model.SlotReward[slot]);
          model.SlotOpen[slot] = false;
        }
        EXPECT_EQ(taken, expected) << lastAnswer;
        break;
      }
      case 6: {
        const int id = 1 + roll(7);
        const Json ad = Sheet("ads", id);
        const bool taken = ask("/attr/ads/claim", Json::Object({{"id", id}}));
        const bool due = now + 2000 >= model.AdLastView[id] + ad.GetLong("interval") * 1000;
        expected = model.AdsLeft[id] > 0 && due;
        if (taken) {
          --model.AdsLeft[id];
          model.AdLastView[id] = now;
          Gain(answer, ad.GetText("reward"));
          isShopRenewed = id == 3;
        }
        EXPECT_EQ(taken, expected) << lastAnswer;
        break;
      }
      case 7: {  // The pass is set to some experience; a free step is claimed.
        if (roll(1) == 0) {
          const int64_t exp = model.PassExp + roll(150);
          ASSERT_TRUE(ask("/test/attr/season_pass/exp", Json::Object({{"exp", exp}})))
              << lastAnswer;
          model.PassExp = exp;
          break;
        }
        // A step of the pass as served now, of the next season's, or of none.
        const std::vector<Json>& steps = Steps();
        int64_t id = steps[roll(steps.size() - 1)].GetLong("id");
        for (const Json& step : steps) {
          const bool earned =
              step.GetLong("season") == model.Season && step.GetLong("exp") <= model.PassExp;
          if (earned && roll(2) == 0) id = step.GetLong("id");
        }
        if (roll(4) == 0) id = roll(120);
        const Json step = Sheet("season_pass", id);
        const bool taken = ask("/attr/season_pass/claim/free", Json::Object({{"id", id}}));
        expected = step && step.GetLong("season") == model.Season &&
                   model.PassExp >= step.GetLong("exp") && !model.FreeClaims.contains(id);
        if (taken) {
          model.FreeClaims.insert(id);
          Gain(answer, step.GetText("free_rewards"));
        }
        EXPECT_EQ(taken, expected) << lastAnswer;
        break;
      }
      case 8: {  // The paid track is refused to a pass never bought.
        const bool taken = ask("/attr/season_pass/claim/paid", Json::Object({{"id", 1 + roll(3)}}));
        expected = false;
        EXPECT_FALSE(taken) << lastAnswer;
        break;
      }
      case 10: {  // Diamonds and gold bought elsewhere, so that spending goes on.
        const int64_t diamonds = roll(300), gold = roll(2000);
        ASSERT_TRUE(ask("/test/attr/currency/update",
                        Json::Object({{"dia_ios", diamonds}, {"gold", gold}})))
            << lastAnswer;
        model.Currency["dia_ios"] = diamonds;
        model.Currency["gold"] = gold;
        break;
      }
      case 11: {  // A tower of the account's, or one it lacks, goes up a level.
        const auto owned = std::next(model.Towers.begin(), roll(model.Towers.size() - 1));
        const int64_t id = roll(3) == 0 ? 1 + roll(60) : owned->first;
        const bool taken = ask("/tower/blocks/levelup", Json::Object({{"block_id", id}}));
        if (model.Towers.contains(id)) {
          auto& [level, cards] = model.Towers[id];
          const Json step = Sheet("block_lv", level);
          const int64_t rareness = Sheet("block_skill", id).GetLong("rareness");
          const std::string_view name = Catalog::RarenessNames[rareness - 1];
          const int64_t needed = step.GetLong(name);
          const std::string price =
              fmt::format("gold=>{}", step.GetLong(name == "legend" ? "legend_price" : "price"));
          expected = step && needed > 0 && cards >= needed && Pay(price);
          if (expected) {
            cards -= needed;
            level = step.GetLong("next_class");
          }
        } else {
          expected = false;
        }
        EXPECT_EQ(taken, expected) << id << " " << lastAnswer;
        break;
      }
      case 12: {  // The statistics are wiped for a price.
        const bool taken = ask("/match/statistics/reset", Json::Object());
        expected = Pay("dia=>100");
        EXPECT_EQ(taken, expected) << lastAnswer;
        break;
      }
      case 13: {  // A co-op match against the computer begins, over one left unclaimed.
        const bool made = ask("/match/create/v2", Json::Object({{"match_type", "coop"}}));
        const std::string id = answer.GetText("match_id");
        const bool taken =
            made && ask("/match/ai", Json::Object({{"match_id", id}, {"match_type", "coop"}}));
        // The lesson of the galaxy power is played once for free at that step.
        const bool isFree = model.TutorialLevel == 2 && model.FreeTutorialLevel != 2;
        expected = isFree || model.Tickets > 0;
        if (expected) {
          // Left unclaimed, the match before pays what the computer's side of it saw: no wave.
          if (isFree) {
            model.FreeTutorialLevel = 2;
          } else {
            --model.Tickets;
          }
          model.Unclaimed = id;
          model.UnclaimedSince = now;
        }
        EXPECT_EQ(taken, expected) << lastAnswer;
        break;
      }
      case 14: {  // Its claim: of waves an honest player reaches, of some more, or of far more.
        if (!model.Unclaimed.empty()) {
          // The match is played for a while; the day or the season may turn meanwhile.
          now += roll(40) * Minute;
          Check("played");
        }
        const int64_t played = std::min(now - model.UnclaimedSince, Hour);
        const int64_t honest = played / (90 * 1000);
        const int64_t waves[] = {roll(static_cast<int>(honest)), honest + roll(20), 999};
        const int64_t wave = waves[roll(2)];
        const std::string match = roll(5) == 0 ? lastMatch : model.Unclaimed;
        const bool taken =
            ask("/match/claim/coop",
                Json::Object({{"match_id", match}, {"max_wave", wave}, {"boss_killed", 0}}));
        const bool isOwn = !match.empty() && match == model.Unclaimed;
        if (isOwn && wave <= honest) EXPECT_TRUE(taken) << wave << " waves: " << lastAnswer;
        if (wave == 999) EXPECT_FALSE(taken) << lastAnswer;
        if (!isOwn) {
          // A match claimed already, or none, pays nothing.
          EXPECT_EQ(answer["diff"]["attr"]["currency"].GetLong("coop_key"), 0) << lastAnswer;
          break;
        }
        if (!taken) break;
        EXPECT_EQ(answer["diff"]["attr"]["currency"].GetLong("coop_key"), 2 * wave);
        model.Currency["coop_key"] += 2 * wave;
        model.PassExp += wave;
        lastMatch = match;
        model.Unclaimed.clear();
        break;
      }
      case 15: {  // The tutorial goes a step on, or is told a step back.
        const int64_t level = std::clamp<int64_t>(model.TutorialLevel + roll(2) - 1, 0, 3);
        const Json entry = Json::Object({{"tutorial", Json::Object({{"level", level}})}});
        const bool taken = ask("/kv/put", Json::Object({{"payload", entry.Dump()}}));
        EXPECT_EQ(taken, level >= model.TutorialLevel) << lastAnswer;
        // Written as it stood, the entry's answer is kept all the same and takes the place of the
        // device's request before it, which a retry no longer reaches.
        if (taken) {
          model.TutorialLevel = level;
          model.HasTutorialEntry = true;
        }
        break;
      }
      case 16: {  // A nickname: the first is free, and each change after costs diamonds.
        const std::string names[] = {"Ann", "Bee", "Cid", "an overlong name", ""};
        const std::string name = names[roll(4)];
        const bool taken =
            ask("/account/profile/nickname/update", Json::Object({{"nickname", name}}));
        const bool isValid = name.size() <= 8 && !name.empty() && name != model.Nickname;
        expected = isValid && (model.Nickname.empty() || Pay("dia=>100"));
        if (expected) model.Nickname = name;
        EXPECT_EQ(taken, expected) << name << " " << lastAnswer;
        break;
      }
      case 9: {  // An item of mail, or one already taken.
        std::string uid = model.Mail.empty() ? "l-none" : *model.Mail.begin();
        if (roll(3) == 0) uid = takenMail.empty() ? "l-none" : takenMail;
        const bool taken = ask("/message/accept", Json::Object({{"uid", uid}}));
        expected = model.Mail.contains(uid);
        if (taken) {
          const Json snapshotBefore = mailRewards[uid];
          model.Mail.erase(uid);
          takenMail = uid;
          Gain(answer, snapshotBefore.GetText("reward"));
        }
        EXPECT_EQ(taken, expected) << lastAnswer;
        break;
      }
    }
    if (!expected) {
      const Model refused = model;
      model = before;
      EXPECT_EQ(refused.Currency, before.Currency) << "a refused request moves nothing";
    }
    // The same request again under its key is answered with what it granted then, with the
    // account as it stands now, and does nothing twice.
    if (roll(2) == 0) {
      const Json first = Json::Parse(lastAnswer);
      const Json second = Json::Parse(server->Handle("POST", lastPath, lastBody, {}, key).Body);
      EXPECT_EQ(second["diff"], first["diff"]) << lastPath;
      EXPECT_EQ(second["error"], first["error"]) << lastPath;
    }
    lastShopRenewed = isShopRenewed;
  }

  /// Compares the account with the model after a step, having let the day or season turn.
  void Check(const std::string& where) {
    const Json snapshot = Look();
    Turn(snapshot, lastShopRenewed);
    if (lastShopRenewed) ReadShop(snapshot);
    lastShopRenewed = false;
    for (const Json& item : snapshot["message"].Items()) {
      mailRewards[item.GetText("uid")] = item["attributes"];
    }
    ReadMail(snapshot);
    const Model seen = Read(snapshot);
    EXPECT_EQ(seen.Currency, model.Currency) << where;
    EXPECT_EQ(seen.Tickets, model.Tickets) << where;
    EXPECT_EQ(seen.Refills, model.Refills) << where;
    EXPECT_EQ(seen.AdsLeft, model.AdsLeft) << where;
    EXPECT_EQ(seen.Season, model.Season) << where;
    EXPECT_EQ(seen.PassExp, model.PassExp) << where;
    EXPECT_EQ(seen.FreeClaims, model.FreeClaims) << where;
    EXPECT_EQ(seen.Towers, model.Towers) << where;
    EXPECT_EQ(snapshot["account"]["profile"].GetText("nickname"), model.Nickname) << where;
    for (const auto& [slot, open] : model.SlotOpen) {
      EXPECT_EQ(FindItem(snapshot["daily_shop"]["items"], "slot_id", slot).GetBool("enabled"), open)
          << where << " slot " << slot;
    }
  }

  /// The season pass's steps as the backend serves them now, this season's and the next's.
  const std::vector<Json>& Steps() {
    if (stepsSeason != model.Season) sheets.erase("season_pass");
    stepsSeason = model.Season;
    Sheet("season_pass", 0);
    return sheets["season_pass"];
  }

  Json Sheet(const std::string& name, int64_t id) {
    if (!sheets.contains(name)) sheets[name] = Rows(player, name);
    for (const Json& row : sheets[name]) {
      if (row.GetLong("id") == id) return row;
    }
    return {};
  }

  Json ClassBox(std::string_view name) {
    const int64_t trophy = model.Currency["trophy"];
    // A class's row gives the most trophies that it holds.
    int64_t userClass = 0;
    for (const Json& row : classRows) {
      if (userClass == 0 && trophy <= row.GetLong("trophy")) userClass = row.GetLong("id");
    }
    for (const Json& row : boxRows) {
      if (row.GetText("name") == name && row.GetLong("class") == userClass) return row;
    }
    return {};
  }

  void Begin(const std::string& id) {
    model = {};
    takenMail.clear();
    sheets.clear();
    usedBoxId.clear();
    lastMatch.clear();
    player = LogIn(id);
    for (int each = 0; each < std::ssize(devices); ++each) {
      devices[each].Latest.reset();
      SignIn(each);
    }
    SetCurrency(player, {{"gold", 3000}, {"dia_free", 90}, {"dia_google", 400}, {"dia_ios", 200}});
    adRows = Rows(player, "ads");
    boxRows = Rows(player, "class_box");
    classRows = Rows(player, "user_class");
    const Json snapshot = Look();
    model = Read(snapshot);
    model.Season = snapshot["attr"]["season_pass"].GetLong("season");
    for (const Json& row : adRows) model.AdLastView[row.GetLong("id")] = 0;
    model.DayTurnedAt = now;
    model.DayBegan = DayBegan(now);
    ReadShop(snapshot);
    ReadMail(snapshot);
    for (const Json& item : snapshot["message"].Items()) {
      mailRewards[item.GetText("uid")] = item["attributes"];
    }
  }

  User player;
  Model model;
  std::vector<Json> adRows, boxRows, classRows;
  std::map<std::string, Json> mailRewards;
  std::map<std::string, std::vector<Json>> sheets;
  int64_t stepsSeason = -1;
  std::string takenMail;
  /// A box offer that was taken up.
  std::string usedBoxId;
  std::string lastPath, lastBody, lastAnswer;
  /// The last request taken, which may come again later.
  struct Sent {
    std::string Path, Body, Key;
    Json Diff;
    int64_t At = 0;
  };
  /// The two devices of the account, each with its session and the last request it had taken.
  struct Device {
    std::string Token;
    int64_t SignedInAt = 0;
    std::optional<Sent> Latest;
  };
  std::array<Device, 2> devices;
  /// The device that sends the step's request.
  int device = 0;
  /// The last co-op match claimed.
  std::string lastMatch;
  bool lastShopRenewed = false;
  /// How often each path was taken, so that the steps are seen to reach them all.
  std::map<std::string, int> taken;
};

TEST_F(AccountModelTest, EveryStepLeavesTheAccountHoldingWhatTheRulesSay) {
  // Seed 74 writes the tutorial entry as it stood, and then retries that device's latest request
  // a day later.
  constexpr std::pair<unsigned, int> Runs[] = {{1, 150}, {2, 150}, {3, 150}, {74, 250}};
  for (const auto [seed, steps] : Runs) {
    SCOPED_TRACE(seed);
    std::mt19937 dice(seed);
    Begin(fmt::format("model-{}", seed));
    for (int step = 0; step < steps && !HasFailure(); ++step) {
      const std::string key = fmt::format("k{}-{}", seed, step);
      Step(dice, key);
      Check(fmt::format("seed {} step {}", seed, step));
    }
  }
  // Each endpoint was reached and took some of its requests, or the model checked nothing of it.
  for (const char* path :
       {"/purchase/gold", "/purchase/box", "/purchase/coop_ticket", "/daily_shop/claim",
        "/attr/ads/claim", "/attr/season_pass/claim/free", "/tower/blocks/levelup",
        "/match/statistics/reset", "/message/accept", "/match/ai", "/match/claim/coop", "/kv/put",
        "/account/profile/nickname/update"}) {
    EXPECT_GT(taken[path], 0) << path;
  }
}

}  // namespace
}  // namespace Velmora::Backend
