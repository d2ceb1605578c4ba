/*
 * Drives the HUD's dimmer, the flash for a hit goal, two short effects at a world position and the
 * co-op wave display. Init puts the dimmer and the flash at rest and, only in the co-op wave
 * style, registers for wave changes and starts loading the wave display. A wave event may come
 * before that load is done, so DisplayCoOpWave ignores it until then.
 */
#include "game/presentation/hud/Match3UiEffect.h"

#include "base/Log.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/match/Match3Config.h"
#include "game/presentation/effects/AnimationEffect.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/hud/CoOpWaveDisplay.h"
#include "game/presentation/hud/HudUtil.h"

namespace Lumaris {
namespace {

constexpr const char* WaveDisplayKey =
    "Assets/Orbitile/AA/Local/Match3/Effects/CoOpWaveDisplay/CoOpWaveDisplay";
/// The flash stops this far short of the middle of the screen.
constexpr float FlashGap = 25;

}  // namespace

void Match3UiEffect::BindFields(Fields& fields) {
  BIND(imgDimmed, animGetAttacked, imgGetAttacked);
}

void Match3UiEffect::Init() {
  imgDimmed->SetAlpha(0);
  if (Match3Config::IsCoopWaveStyle()) {
    ObserverManager::Instance()->Register(this, EObserverKey::DefenceUpdateWaveId);
    LoadWaveDisplay();
  }
  imgGetAttacked->SetActive(false);
  HudUtil::Restart(animGetAttacked, "GetAttackedEffectAnim_idle");
}

Task<> Match3UiEffect::LoadWaveDisplay() {
  const Ref<Node> node = co_await InstantiateAsync(WaveDisplayKey, GetNode());
  if (!node) co_return Log::Error("Fail to instantiate CoOpWaveDisplay");
  _waveDisplay = node->GetComponent<CoOpWaveDisplay>();
  node->SetActive(false);
}

void Match3UiEffect::OnReceive(EObserverKey key, Hashtable& param) {
  // Wave ids count from 0 and the display from 1: id 4 is shown as wave 5.
  DisplayCoOpWave(param.Get(key, 0) + 1);
}

void Match3UiEffect::DisplayGetAttackedEffect(int groupId) {
  const Ref<RectTransform> flash = imgGetAttacked->GetRect();
  const Vec2 view = RectOf(GetNode())->Size();
  // Co-op flashes over the full height. Otherwise the flash keeps to one half and stops short of
  // the middle: a view 1000 high gives 1000 / 2 - 25 = 475.
  flash->SetSize({view.x, Match3Config::IsCoOpMode() ? view.y : view.y / 2 - FlashGap});
  if (Match3Config::IsPvpMode()) {
    // The remote side's flash hangs from the top edge, mirrored by a y scale of -1; the local
    // side's stands on the bottom edge.
    const bool isTop = groupId == Match3Config::RemoteUserGroupId;
    const Vec2 edge{0.5f, isTop ? 1 : 0};
    flash->SetAnchors(edge, edge);
    flash->SetAnchoredPosition({0, 0});
    flash->GetNode()->SetLocalScale({1, isTop ? -1 : 1});
  }
  HudUtil::Restart(animGetAttacked, "GetAttackedEffectAnim_show");
}

void Match3UiEffect::DisplayNotEnoughCoinEffect(Vec3 worldPosition) {
  AnimationEffect::Play(EEffectType::NotEnoughCoin, "NoCoinEffectAnim_idle", GetNode(),
                        worldPosition, nullptr, true, true);
}

void Match3UiEffect::DisplayShuffleEffect(Vec3 worldPosition) {
  AnimationEffect::Play(EEffectType::ShuffleEffect, "ShuffleEffectAnim_idle", GetNode(),
                        worldPosition, nullptr, true, true);
}

void Match3UiEffect::DisplayCoOpWave(int wave) {
  if (_waveDisplay) _waveDisplay->Display(wave);
}

void Match3UiEffect::SetDimmed(bool dimmed, float seconds) {
  HudUtil::FadeTo(imgDimmed, dimmed ? HudUtil::DimmedAlpha : 0, seconds);
}

// Still true during a fade out, until the alpha has reached 0.
bool Match3UiEffect::HasDimmed() const { return imgDimmed->Alpha() > 0; }

}  // namespace Lumaris
