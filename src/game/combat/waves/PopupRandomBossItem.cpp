/*
 * Shows one boss picture and, when told to, flies it to the boss icon of the match display, where
 * the boss is revealed and the picture removed. SetUp must come first, since the arrival shows the
 * type stored there.
 */
#include "game/combat/waves/PopupRandomBossItem.h"

#include "engine/assets/Fields.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/presentation/hud/Match3StaticUi.h"
#include "game/presentation/hud/Match3Ui.h"

namespace Lumaris {
namespace {

constexpr Vec2 IconSize{50, 50};
constexpr float FlightSeconds = 0.5f;
constexpr float JumpHeight = 3;

}  // namespace

void PopupRandomBossItem::BindFields(Fields& fields) { BIND(imgItem); }

void PopupRandomBossItem::SetUp(EEnemyType type) {
  Type = type;
  imgItem->SetSprite(SpriteManager::Instance()->GetEnemySprite(type));
}

void PopupRandomBossItem::MoveToBossUiIcon() {
  // Both tweens last equally long, so the picture reaches icon size just as it lands.
  TweenSize(imgItem->GetRect(), IconSize, FlightSeconds);
  TweenJump(GetNode(), Match3Ui::Instance()->StaticUi()->BossIconPosition(), JumpHeight, 1,
            FlightSeconds)
      .SetEase(EEase::Linear)
      .OnComplete(this, [this] { OnArrived(); });
}

void PopupRandomBossItem::OnArrived() {
  // The display may have gone during the flight; the node is destroyed either way.
  if (Match3Ui::Initialized()) {
    Match3Ui::Instance()->DisplayBossTypeUi(Type);
    Match3Ui::Instance()->SetBossIconVisible(true, true);
  }
  DestroyNode();
}

}  // namespace Lumaris
