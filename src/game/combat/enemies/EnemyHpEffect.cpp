/*
 * Shows one amount as a number in the look of its type, lets its animation run, and fades the text
 * shortly after. `ShownTexts` walks the pool's active numbers and gives the room that each may
 * take up, so that callers can tell which places are taken. While the tower info has its focus on
 * a number, the number sits in a higher layer, and its end takes it off the tower info's targets.
 */
#include "game/combat/enemies/EnemyHpEffect.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/Enum.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Wait.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Pool.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/presentation/hud/TowerInfoController.h"
#include "game/ui/SpriteAtlasFont.h"

namespace Lumaris {
namespace {

struct Look {
  // The prefix of the atlas sprites that draw the digits.
  const char* digits;
  int fontSize;
  Color color;
};

/// By `EnemyHpEffect::EType`.
constexpr std::array<Look, 4> Looks{{
    {"NotoSans", 25, Color::White()},
    {"NotoSansCri", 30, Color::White()},
    {"NotoSansGp", 25, Color::White()},
    {"NotoSansGp", 25, Color::FromHex(0x51FF51)},
}};

/// From the first key of its climb to the last.
constexpr float RiseDistance = 76 - 34;

/// Over the other effects of its layer, a bonus coin that passes under among them, as the number
/// lies nearer than they do; under the enemies' numbers, where it could find no clear place.
constexpr int TextSortingOrder = 25;

}  // namespace

void EnemyHpEffect::BindFields(Fields& fields) {
  AnimationEffect::BindFields(fields);
  BIND(txtHp);
}

Task<> EnemyHpEffect::Display(int hp, EType type) {
  // The enum's value is the row, so a new type needs its row at the same position in `Looks`.
  const Look& look = Looks.at(ToInt(type));
  txtHp->SetSpriteAtlasPrefix(look.digits);
  txtHp->SetFontSize(look.fontSize);
  txtHp->SetTextColor(look.color);
  txtHp->SetSortingOrder(TextSortingOrder);
  txtHp->SetText(std::to_string(std::max(hp, 0)));
  Play("EnemyHpEffectAnim_idle", [this] { OnFinished(); }, true);

  // The animation runs on during this wait. The fade starts after 0.5 s and lasts 0.3 s;
  // `EnemyObject` passes the same sum of 0.8 s to `ShownNumberRects`.
  co_await WaitSeconds(SolidSeconds);
  txtHp->Fade(0, FadeSeconds);
}

Ref<Node> EnemyHpEffect::TextNode() const { return txtHp->GetNode(); }

Vec2 EnemyHpEffect::TextSize() const {
  // The absolute value keeps the size positive under a mirrored, negative scale.
  return Vec2(txtHp->Width(), txtHp->FontSize()) * glm::abs(OwnNode().WorldScale());
}

std::vector<Rect> EnemyHpEffect::ShownTexts() {
  std::vector<Rect> texts;
  const Ref<Match3EffectPool> pool = Match3Pool::Effect();
  if (!pool) return texts;
  const auto& active = pool->ActiveItems();
  const auto found = active.find(EEffectType::EnemyHpEffect);
  if (found == active.end()) return texts;
  for (const Ref<AnimationEffect>& effect : found->second) {
    const auto number = effect.As<EnemyHpEffect>();
    if (!number || !number->TextNode()->ActiveInHierarchy()) continue;
    const Vec2 at(number->TextNode()->Position());
    // Half the swollen size to each side: a text 40 wide reaches 40 * 1.25 / 2 = 25 from its
    // position.
    const Vec2 half = number->TextSize() * MostSwell / 2.f;
    texts.push_back(Rect::FromCorners(at - half, at + half));
  }
  return texts;
}

float EnemyHpEffect::RiseHeight() const {
  // The animation's climb of 42 is in local units; a world scale of 0.5 makes it 21.
  return RiseDistance * std::abs(OwnNode().WorldScale().y);
}

void EnemyHpEffect::OnFinished() {
  txtHp->Clear();
  if (_isTowerInfoFocused && Match3::TowerInfo) Match3::TowerInfo->RemoveTarget(this);
}

void EnemyHpEffect::SetTowerInfoFocus() {
  _isTowerInfoFocused = true;
  OwnNode().SetParent(Match3::Effects[0]->UpperEffectLayerTransform);
  OwnNode().SetLayerRecursively(Scene::LayerIndex(Match3Config::SortingLayerMatch3Highest));
}

void EnemyHpEffect::ReleaseTowerInfoFocus() {
  _isTowerInfoFocused = false;
  if (Match3::Effects[0]) OwnNode().SetParent(Match3::Effects[0]->EffectLayerTransform);
  OwnNode().SetLayerRecursively(Scene::LayerIndex(Match3Config::SortingLayerMatch3Effect));
}

}  // namespace Lumaris
