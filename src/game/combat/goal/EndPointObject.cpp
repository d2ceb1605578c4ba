/*
 * Draws one board's goal and plays the burst when it is hit. LookOf picks the sprite, colours and
 * flare position from the mode and the board; SetUp applies them and stores the group. SetUp has
 * to run before a hit is shown, because the burst's colour is looked up by that group.
 */
#include "game/combat/goal/EndPointObject.h"

#include "engine/Random.h"
#include "engine/assets/Fields.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/util/CommonUtil.h"
#include "game/match/Match3Config.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/ParticleEffect.h"

namespace Lumaris {
namespace {

struct Look {
  const char* sprite;
  const char* flare0;
  const char* flare1;
  const char* collision;
  Vec2 flarePosition;
};

constexpr Look CoOpLook{
    "ui_enemy_end_point_co_op", "#E920E3FF", "#E55CDD7D", "#CB74EEC8", {0, -34}};
constexpr Look LocalLook{
    "ui_enemy_end_point_local", "#20CDE9FF", "#20CDE97D", "#74B1EEC8", {0, -34}};
constexpr Look RemoteLook{
    "ui_enemy_end_point_remote", "#E92035FF", "#E920677D", "#EE7874C8", {-1.5f, -32}};

constexpr float Depth = -5;
constexpr Vec3 CollisionPosition{6.3f, -52, 0};
constexpr int TutorialSortingOrder = 5;

// Co-op is tested first, so there both boards share one look; otherwise board 0 gets the local
// look and any other the remote one.
const Look& LookOf(int groupId) {
  if (Match3Config::IsCoOpMode()) return CoOpLook;
  return groupId == 0 ? LocalLook : RemoteLook;
}

void SetUpFlare(ParticleSystem& flare, const char* color, float rotation) {
  flare.SetStartColor(CommonUtil::ParseColor(color));
  flare.SetStartRotation(rotation);
}

}  // namespace

void EndPointObject::BindFields(Fields& fields) {
  BIND(mainRenderer, particleContainer, fxFlareParticle0, fxFlareParticle1);
}

void EndPointObject::SetUp(int groupId, float x, float y) {
  // Comes before the flares are set up, as their colour getters read the group.
  SetGroup(groupId);
  const bool isCoOp = Match3Config::IsCoOpMode();
  OwnNode().SetLocalRotation(isCoOp ? 90 : 0);
  OwnNode().SetLocalPosition({x, y, Depth});

  // Both co-op roads end at one goal, which board 0 draws.
  mainRenderer->SetEnabled(!isCoOp || IsLocalBoard());
  mainRenderer->SetSprite(SpriteManager::Instance()->GetUiSprite(LookOf(groupId).sprite));
  // Follows the renderer, so a goal that is not drawn shows no flares either.
  particleContainer->SetActive(mainRenderer->Enabled());
  particleContainer->SetLocalXY(LookOf(groupId).flarePosition);
  // Outside co-op this flare starts at a random angle, so only the second one looks the same each
  // time.
  SetUpFlare(*fxFlareParticle0, GetFlare0ParticleColor(),
             isCoOp ? -90 : Random::Visual().Range(0.f, 360.f));
  SetUpFlare(*fxFlareParticle1, GetFlare1ParticleColor(), isCoOp ? -90 : 90);
}

Task<> EndPointObject::DisplayEndPointCollisionEffect() {
  const Ref<ParticleEffect> effect =
      co_await ParticleEffect::PlayAsync(EEffectType::EndPointCollision, GetNode(), true);
  // The effect may come back empty after the wait, and then there is nothing to place or colour.
  if (!effect) co_return;
  effect->GetNode()->SetLocalPosition(CollisionPosition);
  // The rotation is local to the goal's node, so in co-op the burst turns by 90 degrees with it.
  effect->GetNode()->SetLocalRotation(0);
  effect->ChangeStartColorAllParticles(GetCollisionParticleColor());
}

// The node's layer and the renderer's sorting layer change together. Passing false sets the
// default layer and order 0, not whatever was there before.
void EndPointObject::FocusEndPointForTutorial(bool focus) {
  const char* layer = focus ? Match3Config::SortingLayerUi : Match3Config::SortingLayerDefault;
  OwnNode().SetLayerRecursively(Scene::LayerIndex(layer));
  mainRenderer->SetSortingLayer(layer);
  mainRenderer->SetSortingOrder(focus ? TutorialSortingOrder : 0);
}

const char* EndPointObject::GetFlare0ParticleColor() const { return LookOf(GroupId).flare0; }
const char* EndPointObject::GetFlare1ParticleColor() const { return LookOf(GroupId).flare1; }
const char* EndPointObject::GetCollisionParticleColor() const { return LookOf(GroupId).collision; }

}  // namespace Lumaris
