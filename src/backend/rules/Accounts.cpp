#include "backend/rules/Accounts.h"

#include "backend/rules/Invitations.h"
#include "backend/rules/Wallet.h"
#include "backend/store/Calendar.h"
#include "base/Bytes.h"
#include "base/Numbers.h"
#include "protocol/PlayerCard.h"

namespace Velmora::Backend::Accounts {
namespace {

using Calendar::DayMs;

constexpr int StarterDeck[DeckSize] = {1, 2, 5, 8, 9};
/// The deck tutorial presents this tower as its gift and has the player equip it.
constexpr int TutorialTower = 19;
constexpr const char* StarterFunds[] = {"gold=>200", "dia=>50"};
constexpr const char* WelcomeGift = "dia=>100";

constexpr int DailyCoopTickets = 5;
constexpr int DailySoloTickets = 5;
constexpr int DailyShopSlots = 6;
/// On an account's first day, the first slot comes from the `daily_shop` rows of this slot.
constexpr int WelcomeSlot = 0;
constexpr int SpecialOfferPaymentType = 201;
constexpr int64_t MailLifetimeMs = 30 * DayMs;
/// The mailbox holds this many; later mail waits, in the order sent, until an item is collected
/// or expires, so that no reward is lost to a full box.
constexpr int MaxMailItems = 50;

/// By EAdType, from 1.
constexpr const char* AdKeys[] = {"ad_box",           "coop_ticket",     "daily_shop_refresh",
                                  "ad_message",       "solo_ticket",     "solo_galaxy",
                                  "challenge_ticket", "challenge_galaxy"};

/// The player's day as the client counts it: its zone in whole hours, and its countdowns ending at
/// 23:59:59, when it asks for what the new day brings.
int64_t HoursBehindUtc(const Player& player) {
  return player.Device().GetLong("timezone_offset") / 60;
}

int64_t DayOf(const Player& player, int64_t time) {
  return (time - HoursBehindUtc(player) * 3600'000 + 1000) / DayMs;
}

/// The backend's time at which the player's day `day` began, in the zone that it has now.
int64_t DayBegan(const Player& player, int64_t day) {
  return day * DayMs + HoursBehindUtc(player) * 3600'000 - 1000;
}

/// How much sooner than a whole day after the last one a day may begin, for as long as later
/// days gave it back: a zone's clocks move an hour forward in spring, and back in autumn.
constexpr int64_t DayLeadMs = 3600'000;

/// Whether the player's present day is a new one. The zone only says where in the backend's day
/// the player's turns, so a day begins a whole day of the backend's clock after the last one at
/// the soonest, but for the lead: a zone moved east, or flipped from one end to the other, brings
/// no day sooner.
bool IsNewDay(const Player& player, int64_t day) {
  const Json own = player.Private();
  // Of an account whose last day was started before this rule, its number is all there is.
  if (!own.Has("day_began")) return day > own.GetLong("day");
  const int64_t gap = DayBegan(player, day) - own.GetLong("day_began");
  return gap >= DayMs - own.GetLong("day_lead_left");
}

void NoteNewDay(const Player& player, int64_t day) {
  Json own = player.Private();
  const int64_t began = DayBegan(player, day);
  const int64_t lead = own.Has("day_began")
                           ? own.GetLong("day_lead_left") + began - own.GetLong("day_began") - DayMs
                           : DayLeadMs;
  own.Set("day", day).Set("day_began", began).Set("day_lead_left", Clamp(lead, 0, DayLeadMs));
}

int64_t RunningSeason(const Context& context) {
  for (const Json& event : context.Sheets.Where("events", "type", Calendar::SeasonPass)) {
    if (Calendar::IsRunning(event, context.Now)) return event.GetLong("sub_type");
  }
  return 0;
}

Json Zeroes(std::initializer_list<std::string_view> keys) {
  Json object = Json::Object();
  for (const std::string_view key : keys) object.Set(key, 0);
  return object;
}

Json NewAccountSection(std::string_view platformName, std::string_view platformId, int64_t now) {
  Json info;
  for (const char* consent : {"agree_tos", "agree_push", "agree_push_night"}) {
    info.Set(consent, Json::Object({{"agree", false}, {"updated", 0}}));
  }
  info.Set("platform", Json::Object({{"id", platformId}, {"name", platformName}}));
  info.Set("status", "normal").Set("last_login", now).Set("updated", now).Set("created", now);
  return Json::Object(
      {{"info", info},
       {"device", Json::Object({{"push_token", ""}})},
       {"profile", Json::Object({{"nickname", ""}, {"pic", ""}, {"updated", now}})}});
}

Json NewAttrSection(int64_t now) {
  Json ads;
  for (const char* key : AdKeys) {
    ads.Set(key, Zeroes({"daily_count", "updated"}).Set("created", now));
  }
  return Json::Object(
      {{"currency",
        Zeroes({"trophy", "coop_key", "gold", "dia_google", "dia_ios", "dia_free", "updated"})},
       {"coop_ticket", Zeroes({"count", "extended", "refill"}).Set("max", DailyCoopTickets)},
       {"season_pass", Json::Object()},
       {"ads", ads}});
}

Json NewTowerSection(int64_t now) {
  Json decks;
  for (const char* name : DeckNames) decks.Set(name, Json::ArrayOf(StarterDeck));
  decks.Set("active", DeckNames[0]).Set("updated", now);
  return Json::Object({{"blocks", Json::Array()}, {"decks", decks}});
}

Json NewEmoticonSection(int64_t now) {
  Json enabled;
  Json list;
  for (int id = 1; id <= EmoticonSlots; ++id) {
    enabled.Add(id);
    list.Add(Json::Object({{"id", id}, {"created", now}}));
  }
  return Json::Object({{"updated", now}, {"enabled", enabled}, {"list", list}});
}

Json NewDocument(Json account, int64_t now) {
  const Json nobody = Json::Object({{"user_id", ""}, {"created", 0}, {"reward", Json::Array()}});
  return Json::Object(
      {{"account", account},
       {"attr", NewAttrSection(now)},
       {"tower", NewTowerSection(now)},
       {"match", Json::Object({{"statistics", EmptyStatistics(now)},
                               {"histories", Json::Array()},
                               {"unclaimed", ""}})},
       {"daily_shop", Json::Object()},
       {"special_offer", Json::Object()},
       {"emoticon", NewEmoticonSection(now)},
       {"message", Json::Array()},
       {"invite",
        Json::Object(
            {{"updated", now}, {"invited", false}, {"self", nobody}, {"invites", Json::Array()}})},
       {"kv", Json::Object()},
       {"private", Json::Object({{"day", -1},
                                 {"accepted_notices", Json::Object()},
                                 {"solomode", Json::Object()},
                                 {"challenge", Json::Object()}})}});
}

void StartDay(Context& context, Player& player) {
  Json tickets = player.CoopTicket();
  // The tickets of co-op matches begun before and yet to be undone, unclaimed or claimed and
  // waiting, are made up for by the refill, if it raises them: undone after this, such a match
  // gives nothing back.
  if (tickets.GetLong("count") < tickets.GetLong("max")) {
    player.Private().Set("coop_refilled_at", context.Now);
  }
  RaiseTo(tickets, "count", tickets.GetLong("max"));
  tickets.Set("refill", 0).Set("updated", context.Now);
  for (const int type : {Calendar::SupportTower, Calendar::ChallengeMode}) {
    Json solo = SoloState(player, type);
    // The ticket of a match still unclaimed is made up for by the refill, if it raises them.
    if (!solo.GetText("unclaimed").empty() && solo.GetLong("tickets") < DailySoloTickets) {
      solo.Set("refilled", true);
    }
    RaiseTo(solo, "tickets", DailySoloTickets);
  }
  ResetAds(context, player);
  player.Private().Set("early_wins_paid", 0);
  Invitations::StartDay(context, player);
  player.DailyShop().Remove("items");
  RenewDailyShop(context, player);
  NextSpecialOffer(context, player);
}

Json RollSlot(Context& context, int slot, bool isWelcome) {
  const std::vector<Json> rows =
      context.Sheets.Where("daily_shop", "slot", isWelcome ? WelcomeSlot : slot);
  if (rows.empty()) return {};
  const Json row = context.Random.Pick(rows);
  return Json::Object({{"slot_id", slot},
                       {"price", row["price"]},
                       {"reward", Wallet::Decide(context, row.GetText("reward"))},
                       {"enabled", true},
                       {"updated", context.Now},
                       {"_is_welcome_box", isWelcome}});
}

Json UnexpiredMail(const Player& player, int64_t now) {
  Json mail = Json::Array();
  for (const Json& item : player.Mail().Items()) {
    if (item.GetLong("expires") >= now) mail.Add(item);
  }
  return mail;
}

}  // namespace

Player& Create(Context& context, std::string_view platformName, std::string_view platformId) {
  const Json account = NewAccountSection(platformName, platformId, context.Now);
  Player& player = context.AddPlayer(context.Random.NewId('u'), NewDocument(account, context.Now));
  for (const int tower : StarterDeck) Wallet::GrantCards(context, player, tower, 1);
  Wallet::GrantCards(context, player, TutorialTower, 1);
  for (const char* funds : StarterFunds) Wallet::Grant(context, player, funds);
  SendMail(context, player, EMail::Welcome, WelcomeGift);
  return player;
}

void CatchUp(Context& context, Player& player) {
  const int64_t day = DayOf(player, context.Now);
  if (IsNewDay(player, day)) {
    NoteNewDay(player, day);
    StartDay(context, player);
  }
  if (player.SeasonPass().GetLong("season", -1) != RunningSeason(context)) {
    StartSeason(context, player);
  }
  DeliverMail(context, player);
}

void RenewDailyShop(Context& context, Player& player) {
  Json shop = player.DailyShop();
  const bool isFirstShop = !shop.Has("shop_id");
  // The first slot is the day's gift: a renewal within the day leaves it as it is.
  const Json gift = FindItem(shop["items"], "slot_id", 1);
  Json items = Json::Array();
  for (int slot = 1; slot <= DailyShopSlots; ++slot) {
    const Json item = slot == 1 && gift ? gift : RollSlot(context, slot, slot == 1 && isFirstShop);
    if (item) items.Add(item);
  }
  shop.Set("items", items).Set("created", context.Now).Set("shop_id", context.Random.NewId('s'));
}

void NextSpecialOffer(Context& context, Player& player) {
  const std::vector<Json> offers = context.Sheets.Where("payment", "type", SpecialOfferPaymentType);
  if (offers.empty()) return;
  const size_t turn = player.Private().GetLong("offers_shown");
  Increase(player.Private(), "offers_shown", 1);
  Json offer = player.SpecialOffer();
  offer.Set("offer_name", offers[turn % offers.size()]["product_name"]).Set("enabled", true);
  offer.Set("created", context.Now).Set("purchased_at", 0);
}

void ResetAds(Context& context, Player& player) {
  for (const Json& row : context.Sheets.Rows("ads")) {
    if (Json counter = AdCounter(player, row.GetLong("id"))) {
      counter.Set("daily_count", row.GetLong("daily_count")).Set("updated", 0);
    }
  }
}

void StartSeason(Context& context, Player& player) {
  Json pass = player.SeasonPass();
  pass.Set("season", RunningSeason(context)).Set("enabled", false).Set("exp", 0);
  pass.Set("claimed_free", Json::Array()).Set("claimed_paid", Json::Array());
  pass.Set("updated", context.Now).Set("created", context.Now);
}

Json EmptyStatistics(int64_t now) {
  return Json::Object({{"pvp", Zeroes({"win", "lose", "played", "max_trophy", "max_win_streak",
                                       "current_win_streak", "boss_killed"})},
                       {"coop", Zeroes({"max_wave", "played", "boss_killed"})},
                       {"updated", now}});
}

Json AdCounter(const Player& player, int64_t type) {
  if (type < 1 || type > std::ssize(AdKeys)) return {};
  return player.Ads()[AdKeys[type - 1]];
}

Json SoloState(const Player& player, int eventType) {
  return player.Private()[eventType == Calendar::SupportTower ? "solomode" : "challenge"];
}

bool IsOwnCard(const Context& context, const Player& player, const WireTable& published) {
  using namespace PlayerCard;
  const char* keys[] = {SkillTypesKey, SkillLevelsKey, CriticalDamageKey};
  if (std::ranges::none_of(keys, [&](const char* key) { return published.Find(key); })) {
    return true;
  }
  Bytes types;
  Bytes levels;
  for (const int64_t id : player.Decks().GetLongList(player.Decks().GetText("active"))) {
    types.push_back(static_cast<uint8_t>(context.Sheets.Row("block_skill", id) ? id : 0));
    levels.push_back(static_cast<uint8_t>(player.Tower(id).GetLong("lv")));
  }
  int64_t risen = 0;
  for (const Json& tower : player.Blocks().Items()) {
    const int64_t id = tower.GetLong("id");
    if (context.Sheets.Row("block_skill", id)) {
      risen += tower.GetLong("lv") - context.Sheets.FirstLevel(id);
    }
  }
  const int64_t perLevel = ToInt(context.Sheets.Setting(
      CriticalDamagePerLevelSetting, std::to_string(DefaultCriticalDamagePerLevel)));
  const int64_t critical = risen * perLevel + BaseCriticalDamage;
  const Bytes* shownTypes = published.FindAs<Bytes>(SkillTypesKey);
  const Bytes* shownLevels = published.FindAs<Bytes>(SkillLevelsKey);
  const int32_t* shownCritical = published.FindAs<int32_t>(CriticalDamageKey);
  return shownTypes && *shownTypes == types && shownLevels && *shownLevels == levels &&
         shownCritical && *shownCritical == critical;
}

void PutOwnStanding(const Context& context, const Player& player, WireTable& published) {
  using namespace PlayerCard;
  const int trophy = SaturateToInt(player.Trophy());
  const Json versus = player.Statistics()["pvp"];
  published.Set(UserIdKey, player.Id);
  Bytes emoticons;
  for (const int64_t id : player.Emoticon().GetLongList("enabled")) {
    emoticons.push_back(static_cast<uint8_t>(id));
  }
  emoticons.resize(EmoticonSlots);
  published.Set(EmoticonsKey, std::move(emoticons));
  published.Set(TrophyKey, int32_t{trophy});
  published.Set(LevelKey, int32_t{context.Sheets.ClassOf(trophy).GetInt("id")});
  published.Set(WinningRateKey,
                int32_t{WinningRate(versus.GetLong("win"), versus.GetLong("lose"))});
}

ETutorialLevel TutorialLevel(const Player& player) {
  const int64_t level = player.Kv()["tutorial"].GetLong("level");
  return static_cast<ETutorialLevel>(
      std::clamp<int64_t>(level, 0, static_cast<int64_t>(ETutorialLevel::Done)));
}

void SendMail(Context& context, Player& player, EMail mail, std::string_view reward,
              const Player* sender) {
  SendMailFrom(context, player, mail, reward, sender ? MailFrom(*sender) : Json());
}

Json MailFrom(const Player& sender) {
  return Json::Object({{"user_id", sender.Id},
                       {"trophy", sender.Trophy()},
                       {"name", sender.Profile()["nickname"]}});
}

void SendMailFrom(Context& context, Player& player, EMail mail, std::string_view reward,
                  const Json& from) {
  Json attributes = Json::Object({{"reward", reward}});
  for (const char* key : {"user_id", "trophy", "name"}) {
    if (from.Has(key)) attributes.Set(key, from[key]);
  }
  const Json row = context.Sheets.Row("message", static_cast<int>(mail));
  if (!player.Private().Has("mail_waiting")) player.Private().Set("mail_waiting", Json::Array());
  Json waiting = player.Private()["mail_waiting"];
  waiting.Add(Json::Object({{"sid", mail},
                            {"uid", context.Random.NewId('l')},
                            {"type", row.GetInt("type")},
                            {"attributes", attributes}}));
  DeliverMail(context, player);
}

void DeliverMail(const Context& context, Player& player) {
  Json mailbox = UnexpiredMail(player, context.Now);
  const Json waiting = player.Private()["mail_waiting"];
  int delivered = 0;
  // Its 30 days start when an item enters the box, so none expires while it waits.
  for (; delivered < waiting.Count() && mailbox.Count() < MaxMailItems; ++delivered) {
    mailbox.Add(waiting[delivered].Clone().Set("expires", context.Now + MailLifetimeMs));
  }
  if (mailbox.Count() != player.Mail().Count()) player.Document.Set("message", mailbox);
  if (delivered == 0) return;
  Json rest = Json::Array();
  for (int index = delivered; index < waiting.Count(); ++index) rest.Add(waiting[index]);
  player.Private().Set("mail_waiting", rest);
}

Json Mailbox(const Context& context, const Player& player) {
  const int64_t created = player.Info().GetLong("created");
  Json notices = Json::Array();
  for (const Json& written : context.Sheets.Notices().Items()) {
    const int64_t expires = created + written.GetInt("days") * DayMs;
    if (expires < context.Now) continue;
    if (player.Private()["accepted_notices"].Has(written.GetText("id"))) continue;
    Json notice = written.Clone();
    notice.Remove("days");
    notices.Add(notice.Set("created", created).Set("updated", created).Set("expires", expires));
  }
  return Json::Object({{"message", UnexpiredMail(player, context.Now)}, {"msg_notice", notices}});
}

}  // namespace Velmora::Backend::Accounts
