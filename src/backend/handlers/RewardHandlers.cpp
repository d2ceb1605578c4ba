// What is claimed rather than bought: the season pass, ads, mail, notices and invitations.
#include "backend/handlers/Handlers.h"
#include "backend/rules/Accounts.h"
#include "backend/rules/Invitations.h"
#include "backend/rules/Wallet.h"
#include "backend/store/Calendar.h"
#include "protocol/AdType.h"

namespace Velmora::Backend {
namespace {

/// The client's clock is only set to ours once a second.
constexpr int64_t AdIntervalGraceMs = 2000;
// The text ends in an open query parameter, so the player's id has to follow it directly.
constexpr std::string_view InviteLink = "orbitile://invite?uid=";

// Both claim handlers share these steps: `claimsKey` picks the record of claims in the pass, and
// `column` the sheet column that holds the reward.
Json ClaimSeasonStep(Request& request, std::string_view claimsKey, std::string_view column) {
  Json pass = request.Me().SeasonPass();
  const Json step = request.Sheets.Row("season_pass", request.Number("id"));
  // A step of another season is refused just like an id with no row, so an old id can't be claimed
  // against the current pass.
  Require(step && step.GetLong("season") == pass.GetLong("season"), Refusals::NoSuchItem);
  // Experience is a threshold and isn't spent here: a step at 300 opens at exactly 300 and leaves
  // the 300 in place.
  Require(pass.GetLong("exp") >= step.GetLong("exp"), Refusals::NotEarned);

  // Marking comes before the grant, so a refusal thrown while marking leaves nothing granted.
  Wallet::MarkClaimed(request, pass[claimsKey], step.GetLong("id"));
  pass.Set("updated", request.Now);
  Wallet::Grant(request, request.Me(), step.GetText(column));
  return Wallet::Receipt(request.Me());
}

/// The mailbox as it is now, with what accepting an item has granted.
Json MailReceipt(const Request& request) {
  // Callers grant first, since both the mailbox and the diff are read at this point.
  return Accounts::Mailbox(request, request.Me())
      .Set("diff", Wallet::Receipt(request.Me())["diff"]);
}

/// The event pages redraw their tickets from the answer to the ad claim.
Json GrantSoloTicket(Player& player, int eventType, const char* key, const char* ticketKey) {
  const Json state = Accounts::SoloState(player, eventType);
  // Raised before the answer is built, so a player with 2 tickets is told 3.
  Increase(state, "tickets", 1);
  return Wallet::Receipt(player).Set(key, Json::Object({{ticketKey, state["tickets"]}}));
}

}  // namespace

Json HandleAttrSeasonPass(Request& request) { return request.Me().Sections({"season_pass"}); }

Json HandleAttrSeasonPassClaimFree(Request& request) {
  return ClaimSeasonStep(request, "claimed_free", "free_rewards");
}

Json HandleAttrSeasonPassClaimPaid(Request& request) {
  // Only the paid track asks for an enabled pass; the free one goes straight to the shared checks.
  Require(request.Me().SeasonPass().GetBool("enabled"), Refusals::NotEarned);
  return ClaimSeasonStep(request, "claimed_paid", "paid_rewards");
}

Json HandleAttrAds(Request& request) { return request.Me().Sections({"ads"}); }

Json HandleAttrAdsClaim(Request& request) {
  Player& player = request.Me();
  const Json ad = request.Sheets.Row("ads", request.Number("id"));
  Json counter = Accounts::AdCounter(player, request.Number("id"));
  Require(ad && counter, Refusals::NoSuchItem);
  // The interval is in seconds and the clock in milliseconds; the 64-bit factor keeps the product
  // from overflowing an int. With `updated` at 1,000,000 and an interval of 60, the next view is
  // due at 1,060,000, and the grace admits it from 1,058,000.
  const int64_t nextView = counter.GetLong("updated") + int64_t{1000} * ad.GetInt("interval");
  Require(counter.GetLong("daily_count") > 0 && request.Now + AdIntervalGraceMs >= nextView,
          Refusals::LimitReached);

  // `daily_count` holds the views left and counts down, so zero refuses a claim.
  Increase(counter, "daily_count", -1);
  counter.Set("updated", request.Now);
  Wallet::Grant(request, player, ad.GetText("reward"));
  // The row's id doubles as the ad type. These effects come on top of the sheet's reward, and
  // other ids get the reward alone.
  switch (static_cast<EAdType>(ad.GetInt("id"))) {
    case EAdType::DailyShopRefresh: Accounts::RenewDailyShop(request, player); break;
    case EAdType::SoloSupportTowerTicket:
      return GrantSoloTicket(player, Calendar::SupportTower, "solomode", "solo_ticket");
    case EAdType::SoloChallengeModeTicket:
      return GrantSoloTicket(player, Calendar::ChallengeMode, "challenge", "challenge_ticket");
    default: break;
  }
  return Wallet::Receipt(player);
}

Json HandleMessage(Request& request) { return Accounts::Mailbox(request, request.Me()); }

Json HandleMessageNotice(Request& request) { return HandleMessage(request); }

Json HandleMessageAccept(Request& request) {
  const Json mail = HandleMessage(request)["message"];
  const Json accepted = FindItem(mail, "uid", request.Text("uid"));
  // An unknown uid gets this same refusal, as accepted mail is no longer in the list.
  Require(!accepted.IsNull(), Refusals::AlreadyClaimed);

  Json rest = Json::Array();
  for (const Json& item : mail.Items()) {
    if (item["uid"] != accepted["uid"]) rest.Add(item);
  }
  // The shortened list is stored before delivery and the grant; `accepted` still holds the reward
  // to pay.
  request.Me().Document.Set("message", rest);
  Accounts::DeliverMail(request, request.Me());
  Wallet::Grant(request, request.Me(), accepted["attributes"].GetText("reward"));
  return MailReceipt(request);
}

Json HandleMessageNoticeAccept(Request& request) {
  const std::string id = request.Text("id");
  const Json notice = FindItem(HandleMessage(request)["msg_notice"], "id", id);
  Require(!notice.IsNull(), Refusals::AlreadyClaimed);
  Json accepted = request.Me().Private()["accepted_notices"];
  // Unlike mail, a notice is not removed here: its id is recorded with the time of acceptance.
  accepted.Set(id, request.Now);
  Wallet::Grant(request, request.Me(), notice.GetText("reward"));
  return MailReceipt(request);
}

Json HandleInvite(Request& request) { return Json::Object({{"invite", request.Me().Invite()}}); }

Json HandleInviteUrl(Request& request) {
  return Json::Object({{"url", std::string(InviteLink) + request.Me().Id}});
}

Json HandleInviteReward(Request& request) {
  Invitations::Claim(request, request.Me(), request.Number("id"));
  // The invite is read after the claim, and this answer adds no wallet diff, unlike `MailReceipt`.
  return Accounts::Mailbox(request, request.Me()).Set("invite", request.Me().Invite());
}

}  // namespace Velmora::Backend
