/*
 * Turns the player's mailbox data into a scrolling list and carries out the accept button of its
 * rows. The view rebuilds its rows from ServerModel's UserInit when it is shown, when a refresh
 * succeeds and when an observer event arrives. Cells raise those events when a countdown ends or
 * an accept finishes, and do not edit the list themselves. Showing the list also stores the ids it
 * holds in a cache, which HasUnreadMessage compares with the live data.
 */
#include "game/popups/profile/PopupUserInfoMessage.h"

#include <algorithm>
#include <unordered_set>

#include "base/Numbers.h"
#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/AdManager.h"
#include "game/data/rewards/RewardParser.h"
#include "game/data/statics/Statics.h"
#include "game/data/store/DataSaver.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/framework/time/TimeManager.h"
#include "game/lobby/rewards/RewardEffect.h"
#include "game/popups/PopupManager.h"
#include "game/popups/common/LoadingEffect.h"
#include "game/popups/rewards/RewardManager.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "game/server/records/MessageItem.h"
#include "platform/device/Device.h"
#include "protocol/AdType.h"

namespace Lumaris {
namespace {

using MessageType = MessageViewItem::MessageType;

constexpr float SpinnerSize = 80;
constexpr int LongTickMs = 60'000;
constexpr int ShortTickMs = 1000;
constexpr float RewardNoticeSeconds = 2;

const Models::UserInit& User() { return ServerModel::Instance()->UserInit; }

// May be null when the sheet has no row for this ad; the callers here test it before use.
std::shared_ptr<StaticAds> AdRow() { return Statics::Instance()->GetAdsByType(EAdType::AdMessage); }

/// Its row promised only "a reward", and the counter it flies to lies behind this popup. The words
/// come once the diamonds have landed, so that they never fly across them.
Task<> TellOfAdReward(std::string text) {
  const auto hasLanded = [] { return !RewardEffect::IsDisplaying; };
  if (!hasLanded()) co_await WaitFor(hasLanded);
  PopupManager::Instance()->ShowNotification(std::move(text), RewardNoticeSeconds);
}

int64_t UtcSecondsNow() { return Device::UtcNow().UnixMilliseconds() / 1000; }

/// The seen-cache; an entry that does not read as an object counts as empty.
Json LoadSeenCache() {
  const std::string text = DataSaver::LoadIfStored(DataSaverKey::NewMessage, "");
  if (text.empty()) return Json::Object();
  const std::optional<Json> cache = Json::TryParse(text);
  return cache && cache->IsObject() ? *cache : Json::Object();
}

/// Whether an available item's id is missing from the cached list. The ids seen are gathered
/// once: looked up afresh for each item, a mailbox of 60,000 that a hostile server sent held the
/// game for 76 s each time the top bar was drawn.
template <typename Items, typename IdOf>
bool HasNew(const Json& cache, std::string_view key, const Items& items, IdOf idOf) {
  const Json seen = cache[key];
  if (!seen.IsArray() || seen.Items().empty()) return !items.empty();
  std::unordered_set<std::string> ids;
  // Stored ids lose any quotation marks here, so that they compare equal to the plain Id or Uid
  // that idOf gives.
  for (const Json& id : seen.Items()) ids.insert(TrimQuotation(id.AsString()));
  return std::ranges::any_of(
      items, [&](const auto& item) { return item.IsAvailable() && !ids.contains(idOf(item)); });
}

}  // namespace

void PopupUserInfoMessage::BindFields(Fields& fields) { BIND(messageViewView, loadingEffect); }

void PopupUserInfoMessage::SetUp(Ref<PopupUserInfo> basePopup) {
  _basePopup = std::move(basePopup);
  messageViewView->SetUp(loadingEffect);
}

void PopupUserInfoMessageView::SetUp(Ref<LoadingEffect> loadingEffect) {
  // Empties the list first, so no earlier rows show behind the spinner. Refresh is not awaited:
  // SetUp can return while the request is still running.
  SetCellData({});
  Refresh(std::move(loadingEffect));
}

Task<> PopupUserInfoMessageView::Refresh(Ref<LoadingEffect> loadingEffect) {
  _ctsId = TaskExtension::GenerateCancellationTokenId();
  loadingEffect->SetActive(true);
  loadingEffect->Display(SpinnerSize);
  const ResponseData response =
      co_await Server::Instance()->Message(ServerModel::Instance()->Token(), _ctsId);
  // The spinner may be gone after the wait, so the reference is tested again. A failed request
  // ends below with the rows left as they were.
  if (loadingEffect) loadingEffect->SetActive(false);
  if (!response.Success) co_return;
  _ctsId = 0;
  UpdateList();
  // The rows would otherwise wait for the next time the list is shown.
  Redisplay();
}

// Rows come in a fixed order: the ad offer, notices, then mail, without the items that are not
// available. An open ad offer, two available notices and one expired mail make three rows. Only
// the data changes here; the caller follows with Redisplay to draw it.
void PopupUserInfoMessageView::UpdateList() {
  auto& rows = CellData();
  rows.clear();
  if (CheckAdMessageAvailable()) rows.push_back({.Type = MessageType::Ad});
  for (const auto& notice : User().MsgNotice) {
    if (notice.IsAvailable()) rows.push_back({.Notice = notice, .Type = MessageType::Notice});
  }
  for (const auto& message : User().Message) {
    if (message.IsAvailable()) rows.push_back({.Message = message, .Type = MessageType::Normal});
  }
}

void PopupUserInfoMessageView::OnEnable() {
  RecyclingList::OnEnable();
  ObserverManager::Instance()->Register(this, EObserverKey::MessageAccepted);
  ObserverManager::Instance()->Register(this, EObserverKey::MessageUpdated);
  UpdateList();
  Redisplay();
  // Being shown makes the current items old news: from here on HasUnreadMessage finds their ids in
  // the cache.
  UpdateUnreadMessageCache();
}

void PopupUserInfoMessageView::OnDisable() {
  ObserverManager::Instance()->Unregister(this);
  // A request still open when the list is hidden is cancelled; an id of 0 means there is none.
  if (_ctsId > 0) TaskExtension::Cancel(_ctsId);
  _ctsId = 0;
}

void PopupUserInfoMessageView::OnReceive(EObserverKey key, Hashtable&) {
  if (key != EObserverKey::MessageAccepted && key != EObserverKey::MessageUpdated) return;
  UpdateList();
  Redisplay();
}

// DailyCount must be above zero, and an Updated of 0 needs no wait. Otherwise the offer returns
// Interval seconds after Updated, which is in milliseconds: an Interval of 600 brings it back
// 600,000 ms later, that instant included. Without a sheet row the interval is 0.
bool PopupUserInfoMessageView::CheckAdMessageAvailable() {
  const auto& ad = User().Attr.Ads.AdMessage;
  if (ad.DailyCount <= 0) return false;
  if (ad.Updated == 0) return true;
  const auto row = AdRow();
  const int64_t interval = row ? row->Interval : 0;
  // The server's time and the sheet's interval may be anything; the sum stops at the ends.
  const DateTime next = TimeManager::ConvertToLocalTime(DateTime::FromUnixMilliseconds(
      SaturatingAdd(ad.Updated, SaturatingMultiply(interval, 1000))));
  return TimeManager::Instance()->LocalTime() >= next;
}

void PopupUserInfoMessageView::UpdateUnreadMessageCache() {
  Json cache = Json::Object();
  // The key is written only while the offer stands. Saved without it, the cache makes the next
  // offer count as unread at once, however little time has passed.
  if (CheckAdMessageAvailable()) cache.Set("ad", Json(UtcSecondsNow()));
  Json notices = Json::Array();
  for (const auto& notice : User().MsgNotice) {
    if (notice.IsAvailable()) notices.Add(Json(notice.Id));
  }
  Json messages = Json::Array();
  for (const auto& message : User().Message) {
    if (message.IsAvailable()) messages.Add(Json(message.Uid));
  }
  cache.Set("notice", std::move(notices));
  cache.Set("msg", std::move(messages));
  // Saved before the event goes out, so a receiver that calls HasUnreadMessage reads the new
  // cache.
  DataSaver::Save(DataSaverKey::NewMessage, Json(cache.Dump()));
  ObserverManager::Instance()->Notify(EObserverKey::UnreadMessageUpdated);
}

bool PopupUserInfoMessageView::HasUnreadMessage() {
  const Json cache = LoadSeenCache();
  if (CheckAdMessageAvailable()) {
    if (!cache.Has("ad")) return true;
    // An offer seen at second 1,000,000 is old news up to 1,021,600 and, if still open, unread
    // again from 1,021,601.
    if (UtcSecondsNow() - cache["ad"].AsLong() > AdMessageUnreadNotificationTime) return true;
  }
  if (HasNew(cache, "notice", User().MsgNotice, [](const auto& notice) { return notice.Id; })) {
    return true;
  }
  return HasNew(cache, "msg", User().Message, [](const auto& message) { return message.Uid; });
}

void PopupUserInfoMessageViewCell::BindFields(Fields& fields) {
  BIND(imgBg, imgRewardIcon, imgRewardIconBg, imgBtnConfirm, imgBtnConfirmAd, txtTitle);
  BIND(txtContents, txtRemainTime, txtBtnConfirm, btnConfirm, bgSprites, rewardBgSprites);
  BIND(btnConformSprites, noticeIcon);
}

void PopupUserInfoMessageViewCell::OnAwake() {
  // Subscribed here and not in UpdateContent, which runs at every rebinding. The handler reads
  // _item when tapped, so it acts on the item bound at that moment.
  btnConfirm->Clicked.Subscribe(this, [this] { AcceptMessage(); });
}

DateTime PopupUserInfoMessageViewCell::GetEndDate(int64_t expires) {
  return TimeManager::ConvertUnixTimeToDateTime(static_cast<double>(expires));
}

void PopupUserInfoMessageViewCell::UpdateContent(const MessageViewItem& item) {
  // A cell shows one countdown: the one of the item it is bound to now.
  if (_countdownId > 0) TaskExtension::Cancel(_countdownId);
  _countdownId = 0;
  _item = item;
  switch (item.Type) {
    case MessageType::Normal:
      if (item.Message) SetMessageItem(*item.Message);
      return;
    case MessageType::Notice:
      if (item.Notice) SetNoticeItem(*item.Notice);
      return;
    case MessageType::Ad: return SetAdMessageItem();
  }
}

// Index 0 is the look of mail and notices, 1 that of the ad offer; each sprite list must hold
// both, or at() throws.
void PopupUserInfoMessageViewCell::ShowLook(int index) {
  imgBg->SetSprite(bgSprites.at(index));
  imgRewardIconBg->SetSprite(rewardBgSprites.at(index));
  imgBtnConfirm->SetSprite(btnConformSprites.at(index));
  imgBtnConfirmAd->SetActive(index == 1);
}

void PopupUserInfoMessageViewCell::SetMessageItem(const Models::MessageItem& message) {
  ShowLook(0);
  const auto row = Statics::Instance()->GetMessageById(static_cast<int>(message.Sid));
  if (!row) {
    static Log::Unknowns unknown;
    unknown.Error(message.Sid, "static data error :: not defined sid - {0}", message.Sid);
    return;
  }
  const auto [icon, text] = message.GetSpriteAndBody();
  txtContents->SetText(text);
  ShowRewardIcon(icon);
  txtTitle->SetText(message.GetTitle());
  txtBtnConfirm->SetText(LocaleUtil::ToLocale(Format("MESSAGE_BTN_KIND_{0}", row->Kind)));
  DisplayRemainTimeRoutine(GetEndDate(message.Expires));
}

void PopupUserInfoMessageViewCell::SetNoticeItem(const Models::MsgNoticeItem& notice) {
  ShowLook(0);
  // A reused cell must not keep another item's reward.
  ShowRewardIcon(noticeIcon);
  txtTitle->SetText(notice.GetTitle());
  txtContents->SetText(notice.GetBody());
  txtBtnConfirm->SetText(LocaleUtil::ToLocale("MESSAGE_BTN_KIND_{}"));
  DisplayRemainTimeRoutine(GetEndDate(notice.Expires));
}

// Shrinks a large icon to fit a square of RewardImgSize and keeps its proportions; a smaller one
// keeps its size. At 140 by 70 the longest side is 140, the factor 0.5 and the result 70 by 35. An
// empty sprite gets the full square.
void PopupUserInfoMessageViewCell::ShowRewardIcon(const Sprite& icon) {
  imgRewardIcon->SetSprite(icon);
  Vec2 size = icon ? icon.Size() : Vec2{RewardImgSize, RewardImgSize};
  const float longest = std::max(size.x, size.y);
  if (longest > RewardImgSize) size *= RewardImgSize / longest;
  imgRewardIcon->GetRect()->SetSizeDelta(size);
}

void PopupUserInfoMessageViewCell::SetAdMessageItem() {
  ShowLook(1);
  const auto row = AdRow();
  const std::optional<RewardInfos> reward =
      row ? RewardParser::ParseRewardBnfStyle(row->Reward) : std::nullopt;
  if (reward) imgRewardIcon->SetSprite(RewardParserExtension::ToSprite(*reward));
  txtTitle->SetKey("COMMON_FREE_REWARD");
  txtContents->SetKey("MESSAGE_TITLE_REWARD_AD");
  // The ad row runs no countdown, so the time and button text that a reused cell may still hold
  // are cleared here.
  txtRemainTime->SetText("");
  txtBtnConfirm->SetText("");
}

std::string PopupUserInfoMessageViewCell::RemainTimeText(TimeSpan remaining) {
  const auto text = [](std::string_view key, int first, int second = 0) {
    return Format(LocaleUtil::ToLocale(key), first, second);
  };
  if (remaining.TotalSeconds() <= 0) return "";
  // From 24 hours on the text gives days and the hours beyond them. 49 hours read as 2 days and 1
  // hour; 48 hours and 20 minutes read as 2 days, since a zero second unit is left out and minutes
  // are not told.
  if (remaining.TotalHours() >= 24) {
    return remaining.Hours() != 0
               ? text("MESSAGE_REMAIN_TIME_DD_HH", remaining.Days(), remaining.Hours())
               : text("MESSAGE_REMAIN_TIME_DD", remaining.Days());
  }
  // Exactly 60 minutes is not above this limit and reads as 60 minutes; 90 minutes read as 1 hour
  // and 30 minutes.
  if (remaining.TotalMinutes() > 60) {
    const int hours = static_cast<int>(remaining.TotalHours());
    return remaining.Minutes() != 0 ? text("MESSAGE_REMAIN_TIME_HH_MM", hours, remaining.Minutes())
                                    : text("MESSAGE_REMAIN_TIME_HH", hours);
  }
  const int minutes = static_cast<int>(remaining.TotalMinutes());
  return remaining.Seconds() != 0 ? text("MESSAGE_REMAIN_TIME_MM_SS", minutes, remaining.Seconds())
                                  : text("MESSAGE_REMAIN_TIME_MM", minutes);
}

Task<> PopupUserInfoMessageViewCell::DisplayRemainTimeRoutine(DateTime end) {
  // The id is also kept in a local: once the cell is rebound, _countdownId belongs to a newer
  // countdown, while this one must still wait on its own id to notice its cancellation.
  const int id = _countdownId = TaskExtension::GenerateCancellationTokenId();
  while (true) {
    const TimeSpan remaining = end - TimeManager::Instance()->ServerTime();
    if (remaining.TotalSeconds() <= 0) {
      // At the very instant of expiry the item is still available, and a rebuild would keep it:
      // wait for the clock to pass it.
      if (remaining.TotalMilliseconds() == 0) {
        if (co_await TaskExtension::Delay(ShortTickMs, id)) co_return;
        continue;
      }
      ObserverManager::Instance()->Notify(EObserverKey::MessageUpdated);
      co_return;
    }
    txtRemainTime->SetText(RemainTimeText(remaining));
    // The same 60-minute limit as in RemainTimeText, so redraws come every second once seconds can
    // show. With 61:30 left the next redraws come at 60:30 and 59:30, and from there each second.
    const int tick = remaining.TotalMinutes() > 60 ? LongTickMs : ShortTickMs;
    // A true answer means that the id was cancelled; the routine then ends without writing to a
    // cell that may show another item.
    if (co_await TaskExtension::Delay(tick, id)) co_return;
  }
}

Task<> PopupUserInfoMessageViewCell::AcceptMessage() {
  const auto view = ScrollViewController.As<PopupUserInfoMessageView>();
  if (!view || view->IsAccepting || PopupBase::IsClosingAround(*GetNode())) co_return;
  // Set before the first co_await, so no second tap gets past the test above. The guard resets it
  // on each way out and tests the view, which may be gone by then.
  view->IsAccepting = true;
  const ScopeGuard done([view] {
    if (view) view->IsAccepting = false;
  });
  SoundManager::PlaySfx("sfx_ui_button");
  // Position and item are taken before the wait: while the server answers, a rebuilt list may bind
  // this cell to another item.
  const Vec3 start = btnConfirm->GetNode()->Position();
  const MessageViewItem item = _item;
  if (!co_await Accept(item)) {
    // A refusal brings the mailbox as the backend has it: accepted already, the row goes.
    co_return ObserverManager::Instance()->Notify(EObserverKey::MessageUpdated);
  }

  std::optional<SimpleRewardInfo> reward;
  std::string got;
  if (item.Type == MessageType::Normal && item.Message) reward = item.Message->GetRewardInfo();
  if (item.Type == MessageType::Ad) {
    const auto row = AdRow();
    const auto rewards = row ? RewardParser::ParseRewardBnfStyle(row->Reward) : std::nullopt;
    if (rewards) reward = rewards->ToSimpleReward();
    got = row ? Models::MessageItem::RewardToString(row->Reward).second : "";
  }
  if (reward) RewardManager::Instance()->DisplaySimpleReward(*reward, start);
  if (!got.empty()) {
    // The words outlive this cell, which the rebuilt list may take back.
    std::string text = Replace(LocaleUtil::ToLocale("MESSAGE_REWARD_AD_RECEIVED"), "{reward}", got);
    Spawn(*PopupManager::Instance(), [&] { return TellOfAdReward(std::move(text)); });
  }
  // Sent last, because the view answers by rebuilding its rows.
  ObserverManager::Instance()->Notify(EObserverKey::MessageAccepted);
}

// True only if the server granted the accept, and AcceptMessage shows a reward only then. A row
// whose record is missing sends no request, since && stops at the empty optional. The item comes
// by value, so it stays valid across the waits.
Task<bool> PopupUserInfoMessageViewCell::Accept(MessageViewItem item) {
  const Ref<Server> server = Server::Instance();
  const std::string token = ServerModel::Instance()->Token();
  switch (item.Type) {
    case MessageType::Normal:
      co_return item.Message && (co_await server->MessageAccept(token, item.Message->Uid)).Success;
    case MessageType::Notice:
      co_return item.Notice &&
          (co_await server->MessageNoticeAccept(token, item.Notice->Id)).Success;
    case MessageType::Ad: {
      // Another ad on screen answers false at once, so this tap claims nothing.
      if (!co_await AdManager::Instance()->Watch(AdManager::EPlacement::AdMessage)) co_return false;
      // The claim goes out only after Watch has answered true; the loading screen covers the
      // claim, not the ad.
      const ResponseData response = co_await PopupManager::Instance()->WhileLoading(
          server->AttrAdsClaim(token, EAdType::AdMessage));
      co_return response.Success;
    }
  }
  co_return false;
}

}  // namespace Lumaris
