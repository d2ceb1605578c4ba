/*
 * Draws a tower's gauge byte as an emblem, in one of three readings: as bits that light parts of a
 * sun, as a count that turns a dial's hand, or as zero and nonzero that flip an arrow. The pool
 * makes the emblem for a skill type, SetUp brings it to a plain state, and UpdateGauge and
 * UpdateLevel then change the picture.
 */
#include "game/presentation/board/BlockGaugeObject.h"

#include "engine/assets/Fields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/framework/assets/AssetsKey.h"
#include "game/presentation/board/BoardViewUtil.h"
#include "game/skills/BlockSkillControllerBase.h"
#include "game/skills/EBlockSkillTypeExtension.h"

namespace Lumaris {
namespace {

constexpr float UnlitAlpha = 0.3f;
constexpr float HandSeconds = 0.15f;
constexpr float QuarterTurn = 90;

}  // namespace

void BlockGaugeObject::BindFields(Fields& fields) { BIND(gaugeContainer); }

// The count is set before UpdateGauge, because the sun loops over it. The scale and level are
// reset since a pooled emblem may still carry those of its last use.
void BlockGaugeObject::SetUp(int groupId, EBlockSkillType type, uint8_t gaugeInfo) {
  SetGroup(groupId);
  Type = type;
  TotalGaugeRendererCount = EBlockSkillTypeExtension::GetMaxGaugeCount(type);
  gaugeContainer->SetLocalScale(1);
  UpdateGauge(gaugeInfo);
  UpdateLevel(0);
}

void BlockGaugeObject::AnimateShootBullet() { BoardViewUtil::Punch(gaugeContainer); }

void BlockGaugeSolar::BindFields(Fields& fields) {
  BlockGaugeObject::BindFields(fields);
  BIND(gaugeRenderers);
}

// With four parts, a gauge of 5 (binary 0101) lights parts 0 and 2 and leaves 1 and 3 at an alpha
// of 0.3. A gauge of 0 is not shown as four dim parts, but in the symbol colour of level 0.
void BlockGaugeSolar::UpdateGauge(uint8_t gaugeData) {
  for (int bit = 0; bit < TotalGaugeRendererCount; ++bit) {
    const Color lit = Color::White().WithAlpha(gaugeData >> bit & 1 ? 1 : UnlitAlpha);
    gaugeRenderers.at(bit)->SetColor(gaugeData != 0 ? lit : BoardViewUtil::GetSymbolColor(0));
  }
}

void BlockGaugeClock::BindFields(Fields& fields) {
  BlockGaugeObject::BindFields(fields);
  BIND(hourRenderer, sprites);
}

void BlockGaugeClock::UpdateGauge(uint8_t gaugeData) {
  hourRenderer->SetActive(gaugeData != 0);
  if (gaugeData == 0) return;
  KillTweens(hourRenderer->GetNode());
  // Counts 1, 2, 3 and 4 turn the hand to 0, -90, -180 and -270 degrees. A count of 0 has no angle
  // and hides the hand above.
  BoardViewUtil::TurnTo(hourRenderer->GetNode(), QuarterTurn * (1 - gaugeData), HandSeconds);
}

void BlockGaugeClock::UpdateLevel(int level) {
  // By the level alone: the hand keeps its colour, so asking it would leave a top dial dim.
  for (const auto& sprite : sprites) sprite->SetColor(BoardViewUtil::GetSymbolColor(level));
}

void BlockGaugeSwitch::BindFields(Fields& fields) {
  BlockGaugeObject::BindFields(fields);
  BIND(symbol);
}

void BlockGaugeSwitch::UpdateGauge(uint8_t gaugeData) {
  // A negative width mirrors the arrow, and any nonzero gauge looks the same.
  symbol->GetNode()->SetLocalScale({gaugeData != 0 ? -1 : 1, 1});
}

void BlockGaugeSwitch::UpdateLevel(int level) {
  symbol->SetColor(BoardViewUtil::GetSymbolColor(level));
}

// Only an emblem that was really made is counted as active; otherwise the caller gets null.
Ref<BlockGaugeObject> BlockGaugeObjectPool::Create(EBlockSkillType type) {
  const auto gauge = BoardViewUtil::Instantiate<BlockGaugeObject>(AssetsKey::GetGaugeBlockKey(type),
                                                                  PoolContainer);
  if (gauge) AddActive(type, gauge);
  return gauge;
}

}  // namespace Lumaris
