/*
 * Rolls a strip of boss pictures to the left until the chosen boss stands in the middle. PreOpen
 * lays the pictures out, and PostOpen starts the roll and the timer that ends it. While the strip
 * moves, pictures from its left end are moved to its right end, so a few copies serve a roll of
 * any length. OnRolled then hands the winning picture to the match's UI and closes the popup.
 */
#include "game/popups/match/PopupRandomBoss.h"

#include <algorithm>
#include <array>

#include "base/Numbers.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/waves/PopupRandomBossItem.h"
#include "game/framework/sound/SoundManager.h"
#include "game/popups/PopupManager.h"
#include "game/presentation/hud/Match3Ui.h"
#include "protocol/MatchRules.h"

namespace Lumaris {
namespace {

constexpr const char* ItemKey =
    "Assets/Orbitile/AA/Local/Popup/Match3/PopupRandomBoss/PopupRandomBossItem";
constexpr std::array BossEnemyTypes{EEnemyType::BossMeteo, EEnemyType::BossChill,
                                    EEnemyType::BossMortar, EEnemyType::BossHack};
constexpr int BossCount = BossEnemyTypes.size();
constexpr float UndimSeconds = 0.5f;
/// How far a picture has moved past its start when it goes to the back of the line.
constexpr int RecycleDistance = 100;
/// How far from the middle the winning picture may stand.
constexpr float WinningReach = 100;

}  // namespace

void PopupRandomBoss::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(itemContainer, imgRollingDimmed, space, imageSize, rollingSpeed, rollingTime);
}

void PopupRandomBoss::PreOpen() {
  const float width = PopupManager::Instance()->CanvasSize().x;
  itemContainer->SetWidth(width);
  // Puts the first picture's left edge at the strip's left edge, with x counted from the middle: a
  // width of 1080 and pictures of 200 give 100 - 540 = -440.
  _startX = imageSize / 2 - RoundToInt(width / 2);
  const Template picture = Template::Load(ItemKey);
  for (int i = 0; i < PrepareItemSetCount * BossCount; ++i) {
    const auto item = picture.Instantiate<PopupRandomBossItem>(itemContainer->GetNode());
    item->GetNode()->SetLocalXY({_startX + i * Pitch(), 0});
    item->SetUp(BossEnemyTypes[i % BossCount]);
    _items.push_back(item);
  }
  imgRollingDimmed->SetAlpha(DimmedAlphaValue);
  SoundManager::PlaySfx("sfx_randomboss");
}

void PopupRandomBoss::PostOpen() {
  TweenAlpha(imgRollingDimmed, 0, UndimSeconds);
  Roll();
  _run = CallAfter(this, rollingTime + MatchRules::BossRouletteRestSeconds, [this] { OnRolled(); });
}

void PopupRandomBoss::Roll() {
  const auto found = std::ranges::find(BossEnemyTypes, _target);
  const int place =
      found == BossEnemyTypes.end() ? -1 : static_cast<int>(found - BossEnemyTypes.begin());
  // Brings picture number BossCount * rollingSpeed + place to x = 0. With a start of -440, a pitch
  // of 220, 5 rounds and place 2, that is picture 22, and endX is 440 - 4840 = -4400.
  const int endX = -_startX - (BossCount * rollingSpeed + place) * Pitch();
  TweenAnchoredPosition(itemContainer->GetNode(), {endX, itemContainer->AnchoredPosition().y},
                        rollingTime)
      .OnUpdate(this, [this] { RecycleFirstItem(); });
}

void PopupRandomBoss::RecycleFirstItem() {
  // At a pitch of 220 the first picture moves at x = -100, the second at -320. Each update moves
  // one at most.
  if (itemContainer->AnchoredPosition().x > -_popAndPushCount * Pitch() - RecycleDistance) return;
  const Vec3 last = _items.back()->GetNode()->LocalPosition();
  _items.front()->GetNode()->SetLocalPosition(last + Vec3(Pitch(), 0, 0));
  // Keeps the list in order from left to right, which the use of front and back above relies on.
  std::ranges::rotate(_items, _items.begin() + 1);
  ++_popAndPushCount;
}

void PopupRandomBoss::OnRolled() {
  const auto winner = std::ranges::find_if(_items, [this](const Ref<PopupRandomBossItem>& item) {
    const Vec3 place = OwnNode().InverseTransformPoint(item->GetNode()->Position());
    // The strip holds several copies of each boss, so the type alone doesn't tell which one won;
    // the place in the popup's own space does.
    return item->Type == _target && std::abs(place.x) <= WinningReach;
  });
  if (winner != _items.end() && Match3Ui::Initialized()) {
    Match3Ui::Instance()->DisplaySetBossEffect(*winner);
  }
  ClosePopup();
}

}  // namespace Lumaris
