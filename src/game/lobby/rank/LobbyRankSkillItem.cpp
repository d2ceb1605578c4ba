/*
 * Draws one tower of a ranked deck and sizes its picture and frame by game type, with a taller,
 * shifted frame for legends.
 */
#include "game/lobby/rank/LobbyRankSkillItem.h"

#include <array>

#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "game/lobby/towers/TowerLook.h"

namespace Lumaris {
namespace {

struct Sizes {
  float Picture;
  float Frame;
  float LegendFrameHeight;
  float LegendFrameY;
};

// The number of the EGameType is the index, so the rows must keep the enum's order.
constexpr std::array<Sizes, 3> SizesByGameType{
    {{65, 108, 114, 3}, {70, 106, 114, 3}, {30, 50, 53, 1}}};

}  // namespace

void LobbyRankSkillItem::BindFields(Fields& fields) { BIND(imgClassBg, imgSkillType); }

void LobbyRankSkillItem::SetUp(EGameType type, EBlockSkillType tower) {
  TowerLook::Show(imgClassBg, imgSkillType, tower);
  const auto index = static_cast<size_t>(type);
  if (index >= SizesByGameType.size()) return;

  const Sizes& sizes = SizesByGameType[index];
  const bool isLegend = TowerLook::IsLegend(tower);
  imgSkillType->GetRect()->SetSizeDelta(Vec2(sizes.Picture));
  // With the first row a legend's frame is 108 by 114 at y 3, and any other is 108 by 108 at y 0.
  imgClassBg->GetRect()->SetSizeDelta(
      {sizes.Frame, isLegend ? sizes.LegendFrameHeight : sizes.Frame});
  imgClassBg->GetRect()->SetAnchoredPosition({0, isLegend ? sizes.LegendFrameY : 0});
}

}  // namespace Lumaris
