/*
 * Decides whether a notice about new towers is due and shows it as a row of cards.
 * NewTowerNoticeRequired returns tower ids only when the notice names the running app version and
 * the player has not muted that version. DisplayNewTowerNotice opens the popup with such ids and
 * waits until it closes. OnOkClicked saves the version if the toggle is on, and the next check
 * reads it back.
 */
#include "game/popups/account/PopupNoticeNewTower.h"

#include <set>

#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/data/store/DataSaver.h"
#include "game/data/store/DataSaverKey.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/framework/util/ExtensionMethod.h"
#include "game/popups/PopupManager.h"
#include "game/skills/EBlockSkillTypeExtension.h"
#include "platform/device/Device.h"

namespace Lumaris {
namespace {

// `halo` is an index into the item's haloSprites, so that list needs two entries; at() throws on a
// shorter one.
struct ItemLook {
  int halo;
  Vec2 frameSize, haloSize, offset;
};

constexpr ItemLook PlainLook{0, {156, 182}, {219, 247}, {0, 0}};
constexpr ItemLook LegendLook{1, {156, 192}, {225, 258}, {0, 7}};
constexpr Vec2 TowerSize{100, 100};

void Place(Image& image, Sprite sprite, Vec2 size, Vec2 offset) {
  image.SetSprite(std::move(sprite));
  image.GetRect()->SetSize(size);
  image.GetRect()->SetAnchoredPosition(offset);
}

}  // namespace

void PopupNoticeNewTowerItem::BindFields(Fields& fields) {
  BIND(imgClassBg, imgSkillType, imgBgHalo, txtSkillType, haloSprites);
}

void PopupNoticeNewTowerItem::SetUp(EBlockSkillType type) {
  using namespace EBlockSkillTypeExtension;
  const EBlockSkillRareness rareness = ToRareness(type);
  const ItemLook& look = rareness == EBlockSkillRareness::Legend ? LegendLook : PlainLook;
  Place(*imgClassBg, ToUiSprite(rareness), look.frameSize, look.offset);
  Place(*imgBgHalo, haloSprites.at(look.halo), look.haloSize, look.offset);
  imgSkillType->SetSprite(ToUiSprite(type));
  imgSkillType->GetRect()->SetSize(TowerSize);
  txtSkillType->SetText(ToNameString(type));
}

std::vector<int> PopupNoticeNewTower::NewTowerNoticeRequired() {
  const Json notice = Json::Parse(StaticsExtensions::GetSystem(StaticSystem::NewTowerNotice, ""));
  const bool isIos = Device::RuntimePlatform() == ERuntimePlatform::IPhone;
  // A shared "version" wins over the platform's own. With "version" 1.2.0 and "ios_version" 1.3.0,
  // an iPhone compares 1.2.0. Platforms other than iPhone fall back to "aos_version".
  const std::string version =
      notice.GetString("version", notice.GetString(isIos ? "ios_version" : "aos_version"));
  if (version.empty() || version != VmGameConfig::Version()) return {};
  const char* key = DataSaverKey::DoNotShowNewTowerNoticeVersion;
  // The mute holds for one version, so a notice for a later one is shown again.
  if (DataSaver::Exists(key) && DataSaver::Load(key, "") == version) return {};
  return ExtensionMethod::ToIntList(notice.GetString("towers"));
}

Task<> PopupNoticeNewTower::DisplayNewTowerNotice(std::vector<int> towerIds) {
  co_await AwaitClosed(
      co_await PopupManager::Instance()->ShowPopupNoticeNewTower(std::move(towerIds)));
}

void PopupNoticeNewTower::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(tglDoNotShow, btnOk, towerItemContainer, towerItemReference);
}

void PopupNoticeNewTower::SetUp(const std::vector<int>& towerIds) {
  SetButtonAction(btnOk, [this] { OnOkClicked(); });
  int shown = 0;
  // Each tower once: the list comes with the sheets, and one that named a tower 50,000 times made
  // as many cards, 10 s and a gigabyte.
  std::set<EBlockSkillType> told;
  for (const int id : towerIds) {
    const std::optional<EBlockSkillType> type = EnumFromInt<EBlockSkillType>(id);
    // An unknown id is logged and skipped, so the other towers still get their cards.
    if (!type) {
      static Log::Unknowns unknown;
      unknown.Error(id, "[PopupNoticeNewTower] There is no tower {}", id);
      continue;
    }
    if (!told.insert(*type).second) continue;
    // The reference card serves as the first card and clones follow. Ids 3, 3, 5, if both towers
    // exist, give shown = 2: the reference for 3 and one clone for 5.
    const bool isFirst = shown++ == 0;
    (isFirst ? towerItemReference : Clone(towerItemReference, towerItemContainer))->SetUp(*type);
  }
  // Without a known tower the reference would stay visible as an unfilled card.
  towerItemReference->SetActive(shown > 0);

  // A few towers stand in the middle of the view; more of them scroll.
  const Ref<RectTransform> row = RectOf(towerItemContainer);
  // The row only ever grows. At a width of 500 with cards of 160, three cards need 480 and leave
  // it at 500, while five widen it to 800.
  row->SetWidth(std::max(row->Width(), shown * RectOf(towerItemReference->GetNode())->Width()));
}

void PopupNoticeNewTower::OnOkClicked() {
  if (tglDoNotShow->IsOn()) {
    DataSaver::Save(DataSaverKey::DoNotShowNewTowerNoticeVersion, VmGameConfig::Version());
  }
  ClosePopup();
}

}  // namespace Lumaris
