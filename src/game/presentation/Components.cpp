/*
 * Enters the component types of the presentation side, from the board's layers and blocks through
 * effects and HUD to the developer tools, in the engine's component table. It is one function that
 * takes nothing, returns nothing and has no branches, so a call goes through the same list
 * whatever the mode or platform. The behaviour of the types lies in their own headers, which are
 * included above so that the list can name them.
 */
#include "game/Components.h"

#include "engine/assets/ComponentTable.h"
#include "game/presentation/board/BgLayer.h"
#include "game/presentation/board/BlockBoxObject.h"
#include "game/presentation/board/BlockCommonAnimation.h"
#include "game/presentation/board/BlockGaugeObject.h"
#include "game/presentation/board/BlockLayer.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/board/BlockParticleEffect.h"
#include "game/presentation/board/BoardLayer.h"
#include "game/presentation/board/BoardObject.h"
#include "game/presentation/board/EnemyLine.h"
#include "game/presentation/board/IceCrystalAnimation.h"
#include "game/presentation/board/Match3Layer.h"
#include "game/presentation/board/ObstacleLayer.h"
#include "game/presentation/board/ObstacleObject.h"
#include "game/presentation/devtools/FileDialog.h"
#include "game/presentation/devtools/Match3TestUi.h"
#include "game/presentation/devtools/VelmoraUtilTool.h"
#include "game/presentation/effects/AnimationEffect.h"
#include "game/presentation/effects/BoltEffect.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/presentation/hud/CoOpWaveDisplay.h"
#include "game/presentation/hud/GalaxyPowerBonusEffect.h"
#include "game/presentation/hud/Match3Camera.h"
#include "game/presentation/hud/Match3ChallengeModeUi.h"
#include "game/presentation/hud/Match3CoinUi.h"
#include "game/presentation/hud/Match3MiddleBossUi.h"
#include "game/presentation/hud/Match3MiddleHeartUi.h"
#include "game/presentation/hud/Match3RainbowUi.h"
#include "game/presentation/hud/Match3ShuffleUi.h"
#include "game/presentation/hud/Match3StaticUi.h"
#include "game/presentation/hud/Match3SwitchBlockUi.h"
#include "game/presentation/hud/Match3TimeSlider.h"
#include "game/presentation/hud/Match3TowerInfoUi.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/presentation/hud/Match3UiEffect.h"
#include "game/presentation/hud/Match3WaveUi.h"
#include "game/presentation/hud/SpecialMatchEffect.h"
#include "game/presentation/hud/emoticons/EmoticonObject.h"
#include "game/presentation/hud/emoticons/Match3EmoticonUi.h"

namespace Lumaris {

// A new component type of this side needs two edits here: the include of its header, and a line in
// this list. Headers and lines do not pair up one to one, as a header may declare several types
// that are entered separately, and an abstract base gets no line at all.
void RegisterPresentationComponents() {
  // Keep sorted by name.
  REGISTER_COMPONENT(AnimationEffect);
  REGISTER_COMPONENT(BgLayer);
  REGISTER_COMPONENT(BlockCommonAnimation);
  // The three gauge emblems share BlockGaugeObject.h. Their base, BlockGaugeObject, is missing on
  // purpose: its UpdateGauge is pure virtual, so no object of the base alone can exist, and only
  // the concrete emblems can be entered.
  REGISTER_COMPONENT(BlockGaugeClock);
  REGISTER_COMPONENT(BlockGaugeSolar);
  REGISTER_COMPONENT(BlockGaugeSwitch);
  REGISTER_COMPONENT(BlockLayer);
  REGISTER_COMPONENT(BlockObject);
  REGISTER_COMPONENT(BlockParticleEffect);
  REGISTER_COMPONENT(BoardGrid);
  REGISTER_COMPONENT(BoardLayer);
  REGISTER_COMPONENT(BoardObject);
  REGISTER_COMPONENT(BoltEffect);
  REGISTER_COMPONENT(CoOpWaveDisplay);
  REGISTER_COMPONENT(EffectLayer);
  REGISTER_COMPONENT(EmoticonObject);
  REGISTER_COMPONENT(EnemyLine);
  REGISTER_COMPONENT(FileDialog);
  REGISTER_COMPONENT(GalaxyPowerBonusEffect);
  // This and IceBoxObject both come from BlockBoxObject.h. They differ only in the smoke effect
  // that they hand to BlockBoxObject, whose constructor is protected, so the base cannot be made
  // by itself and has no line here.
  REGISTER_COMPONENT(HackedBoxObject);
  REGISTER_COMPONENT(IceBoxObject);
  REGISTER_COMPONENT(IceCrystalAnimation);
  REGISTER_COMPONENT(Match3Camera);
  REGISTER_COMPONENT(Match3EmoticonUi);
  REGISTER_COMPONENT(Match3Layer);
  REGISTER_COMPONENT(Match3TestUi);
  REGISTER_COMPONENT(ObstacleIceBox);
  REGISTER_COMPONENT(ObstacleLayer);
  REGISTER_COMPONENT(ParticleEffect);
  REGISTER_COMPONENT(VelmoraUtilTool);
  REGISTER_COMPONENT(Match3ChallengeModeUi);
  REGISTER_COMPONENT(Match3CoOpWaveUi);
  REGISTER_COMPONENT(Match3CoinUi);
  REGISTER_COMPONENT(Match3MiddleBossUi);
  REGISTER_COMPONENT(Match3MiddleHeartUi);
  REGISTER_COMPONENT(Match3RainbowUi);
  REGISTER_COMPONENT(Match3ShuffleUi);
  REGISTER_COMPONENT(Match3StaticUi);
  REGISTER_COMPONENT(Match3SupportTowerUi);
  REGISTER_COMPONENT(Match3SwitchBlockUi);
  REGISTER_COMPONENT(Match3TimeSlider);
  REGISTER_COMPONENT(Match3TowerInfoBubble);
  REGISTER_COMPONENT(Match3TowerInfoUi);
  REGISTER_COMPONENT(Match3Ui);
  REGISTER_COMPONENT(Match3UiEffect);
  REGISTER_COMPONENT(Match3UserInfoUi);
  REGISTER_COMPONENT(Match3WaveUi);
  REGISTER_COMPONENT(SpecialMatchCoinEffect);
  REGISTER_COMPONENT(SpecialMatchRainbowEffect);
}

}  // namespace Lumaris
