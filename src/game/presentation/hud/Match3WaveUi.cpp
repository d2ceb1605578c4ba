/*
 * Shows the current wave and the next boss's type, in co-op and in the support tower mode. Both
 * panels go through ShowWaves, which puts up wave id 0 and then registers for the wave events;
 * OnReceive hands each new id to the wave view. The support tower panel adds a surrender button.
 */
#include "game/presentation/hud/Match3WaveUi.h"

#include <utility>

#include "engine/assets/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/Match3Config.h"
#include "game/match/defence/DefenceData.h"
#include "game/match/stage/StageDataManager.h"
#include "game/presentation/hud/HudUtil.h"
#include "game/realtime/RelayWrapper.h"

namespace Lumaris {

void Match3CoOpWaveUi::BindFields(Fields& fields) { BIND(imgBossType, txtWave); }

void Match3CoOpWaveUi::SetWave(int waveId, EEnemyType type) {
  // The exchange stores the new type and gives the old one, so the sprite is looked up and set
  // only when the type changes.
  if (std::exchange(_lastBossType, type) != type) {
    imgBossType->SetSprite(HudUtil::BossTypeSprite(type));
  }
  txtWave->SetText(HudUtil::WaveText(waveId + 1));
}

void Match3CoOpWaveUi::SetWave(int waveId) {
  SetWave(waveId, StageDataManager::Current().DefenceData->GetNextBossType(waveId));
}

void Match3WaveUi::BindFields(Fields& fields) { BIND(coopWaveUi); }

void Match3WaveUi::SetUi(bool rejoin) {
  coopWaveUi->SetActive(Match3Config::IsCoOpMode());
  // In other modes the view is hidden and nothing is registered here.
  if (Match3Config::IsCoOpMode()) ShowWaves();
}

void Match3WaveUi::ShowWaves() {
  coopWaveUi->Init();
  coopWaveUi->SetWave(0);
  ObserverManager::Instance()->Register(this, EObserverKey::DefenceUpdateWaveId);
  ObserverManager::Instance()->Register(this, EObserverKey::DefenceSetWaveId);
}

void Match3WaveUi::OnReceive(EObserverKey key, Hashtable& param) {
  coopWaveUi->SetWave(param.Get(key, 0));
}

void Match3SupportTowerUi::BindFields(Fields& fields) {
  // Binds the wave view, which ShowWaves needs.
  Match3WaveUi::BindFields(fields);
  BIND(rtContainer, btnSurrender);
}

void Match3SupportTowerUi::Init() {
  HudUtil::PlaceInTopRow(rtContainer);
  SetButtonAction(btnSurrender, [] { HudUtil::ConfirmSurrender(RelayWrapper::Surrender); });
  // Called directly, because SetUi shows waves only in co-op.
  ShowWaves();
}

void Match3WaveUi::AddDrawnRects(std::vector<Rect>& rects) const {
  if (const std::optional<Rect> drawn = HudUtil::DrawnRect(coopWaveUi->GetNode()))
    rects.push_back(*drawn);
}

void Match3SupportTowerUi::AddDrawnRects(std::vector<Rect>& rects) const {
  Match3WaveUi::AddDrawnRects(rects);
  if (const std::optional<Rect> drawn = HudUtil::DrawnRect(btnSurrender->GetNode()))
    rects.push_back(*drawn);
}

}  // namespace Lumaris
