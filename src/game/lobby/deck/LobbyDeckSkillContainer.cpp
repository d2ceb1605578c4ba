/*
 * Builds one section of the tower list: a styled title over a grid of items. SetData takes the
 * ids, sizes the section and creates the items; UpdateDeck later reuses those items with the ids
 * sorted afresh. Item i shows the id at index i, so a new order reaches the screen through SortIds
 * and then IdAt. The position queries rely on the same line arithmetic that sets the section's
 * height.
 */
#include "game/lobby/deck/LobbyDeckSkillContainer.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/assets/ParseValue.h"
#include "engine/assets/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/lobby/deck/LobbyDeckSkillItem.h"
#include "game/server/ServerModel.h"
#include "game/skills/EBlockSkillTypeExtension.h"

namespace Lumaris {
namespace {

constexpr const char* ItemKey = "Lobby/Deck/LobbyDeckSkillItem";

struct SectionLook {
  Vec2 TitleSize;
  Vec2 Spacing;
  float ExtraHeight;
};

constexpr SectionLook UsualLook{{214, 60}, {15, 10}, 0};
constexpr SectionLook LegendLook{{220, 60}, {15, 20}, 50};

}  // namespace

void LobbyDeckSkillContainer::BindFields(Fields& fields) {
  BIND(layoutElement, imgTitleBg, txtTitle, skillContainer);
}

Task<> LobbyDeckSkillContainer::SetData(EBlockSkillRareness rareness,
                                        std::vector<EBlockSkillType> skillIds) {
  _skillIds = std::move(skillIds);
  const SectionLook& look = rareness == EBlockSkillRareness::Legend ? LegendLook : UsualLook;
  imgTitleBg->SetSprite(SpriteManager::Instance()->GetUiSprite(
      Format("ui_deck_title_bg_class_{0}", ToInt(rareness))));
  imgTitleBg->GetRect()->SetSize(look.TitleSize);
  txtTitle->SetText(EBlockSkillTypeExtension::ToNameString(rareness));
  if (Color outline; ParseValue(GetColorString(rareness), outline))
    txtTitle->SetOutlineColor(outline);

  // Rounds up to whole lines: 9 towers give (9 + 3) / 4 = 3 lines, and a height of 150 + 3 * 230 =
  // 840, or 890 for legends. The grid then gets 12 items, the last 3 without a tower.
  const size_t lineCount = (_skillIds.size() + ItemCountByLine - 1) / ItemCountByLine;
  layoutElement->SetPreferredHeight(TitleHeight + ItemHeight * lineCount + look.ExtraHeight);
  skillContainer->SetSpacing(look.Spacing);

  SortIds();
  while (_skillItems.size() < lineCount * ItemCountByLine) {
    const Ref<LobbyDeckSkillItem> item = co_await CreateDeckSkillItem();
    if (!item) co_return;
    // The id is looked up after the wait, so if UpdateDeck has sorted the ids in the meantime, the
    // new item still gets the right one.
    item->SetData(IdAt(_skillItems.size()));
    _skillItems.push_back(item);
  }
}

void LobbyDeckSkillContainer::UpdateDeck() {
  SortIds();
  for (size_t i = 0; i < _skillItems.size(); ++i) _skillItems[i]->SetData(IdAt(i));
}

void LobbyDeckSkillContainer::TurnOffExtraContainer() {
  for (const auto& item : _skillItems) {
    if (item->ExtraVisible()) item->SetExtraButtonVisible(false);
  }
}

Ref<LobbyDeckSkillItem> LobbyDeckSkillContainer::GetItemByType(EBlockSkillType type) const {
  for (const auto& item : _skillItems) {
    if (item->SkillType == type) return item;
  }
  return nullptr;
}

float LobbyDeckSkillContainer::GetItemLocalYPos(EBlockSkillType type) const {
  const Ref<LobbyDeckSkillItem> item = GetItemByType(type);
  const int line = item ? item->GetNode()->SiblingIndex() / ItemCountByLine : 0;
  return TitleHeight + ItemHeight * line;
}

float LobbyDeckSkillContainer::Height() const { return layoutElement->PreferredHeight(); }

std::string_view LobbyDeckSkillContainer::GetColorString(EBlockSkillRareness rareness) {
  switch (rareness) {
    case EBlockSkillRareness::Normal: return "#51412B";
    case EBlockSkillRareness::Rare: return "#174360";
    case EBlockSkillRareness::Hero: return "#532EA5";
    case EBlockSkillRareness::Legend: return "#8A4E00";
    default:
      throw std::invalid_argument("pRareness: no section has the rareness " +
                                  ToText(ToInt(rareness)));
  }
}

void LobbyDeckSkillContainer::SortIds() {
  const Models::Tower& towers = ServerModel::Instance()->UserInit.Tower;
  // Owned towers move to the front, and only they are sorted by enum value; the rest keep their
  // order. With 7 and 3 owned, 7, 5, 3, 1 becomes 7, 3, 5, 1 and then 3, 7, 5, 1.
  const auto unowned =
      std::ranges::stable_partition(_skillIds, [&](auto type) { return towers.HasSkill(type); });
  std::sort(_skillIds.begin(), unowned.begin());
}

EBlockSkillType LobbyDeckSkillContainer::IdAt(size_t index) const {
  return index < _skillIds.size() ? _skillIds[index] : EBlockSkillType::None;
}

Task<Ref<LobbyDeckSkillItem>> LobbyDeckSkillContainer::CreateDeckSkillItem() {
  const Ref<Node> node = co_await InstantiateAsync(ItemKey, skillContainer->GetNode());
  co_return node ? node->GetComponent<LobbyDeckSkillItem>() : nullptr;
}

}  // namespace Lumaris
