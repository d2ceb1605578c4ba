/*
 * Reads the announcements, decides whether one is listed on this device now, and picks its texts.
 * The checks use the server's time, the platform and the game version; the texts follow the
 * country code, not the language set in the game.
 */
#include "game/server/records/NoticeRecords.h"

#include "base/Text.h"
#include "game/framework/app/VelmoraUtils.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/framework/time/TimeManager.h"
#include "platform/device/Device.h"

namespace Lumaris::Models {
namespace {

// The member pointer selects title or body, so both share one rule. Each falls back by itself: a
// Korean notice with a title but no body shows the Korean title over the English body.
std::string TextForCountry(const MsgNoticeItem& notice, std::string TitleBody::* text) {
  const std::string country = ToLower(VelmoraUtils::CountryCode);
  if (country == "kr" && !IsNullOrEmpty(notice.Korean.*text)) return notice.Korean.*text;
  if (country == "jp" && !IsNullOrEmpty(notice.Japanese.*text)) return notice.Japanese.*text;
  return notice.English.*text;
}

}  // namespace

void TitleBody::Fields(FieldVisitor& field) {
  field("title", Title);
  field("body", Body);
}

void MsgNoticeItem::Fields(FieldVisitor& field) {
  field("id", Id);
  field("created", Created);
  field("updated", Updated);
  field("expires", Expires);
  field("os", Os);
  field("version_min", VersionMin);
  field("version_max", VersionMax);
  field("reward", Reward);
  field("Korean", Korean);
  field("English", English);
  field("Japanese", Japanese);
}

bool MsgNoticeItem::IsAvailable() const {
  // Expiry comes first and applies to every notice, even one for a single platform.
  if (TimeManager::Instance()->ServerTime() > DateTime::FromUnixMilliseconds(Expires)) return false;
  // Both platform cases return here, before the version limits are read.
  if (Os == "a") return Velmora::Device::RuntimePlatform() == ERuntimePlatform::Android;
  if (Os == "i") return Velmora::Device::RuntimePlatform() == ERuntimePlatform::IPhone;
  const VersionInfo version = VmGameConfig::GameVersionInfo();
  // Both limits are inclusive, and an empty one sets no bound.
  if (!IsNullOrEmpty(VersionMin) && version < VersionInfo(VersionMin)) return false;
  return IsNullOrEmpty(VersionMax) || version <= VersionInfo(VersionMax);
}

std::string MsgNoticeItem::GetTitle() const { return TextForCountry(*this, &TitleBody::Title); }

std::string MsgNoticeItem::GetBody() const { return TextForCountry(*this, &TitleBody::Body); }

}  // namespace Lumaris::Models
