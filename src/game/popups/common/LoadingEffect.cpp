/*
 * Creates loading animations under a given node and tracks them in a shared list, so they can be
 * removed singly or all together. Both DisplayAt overloads take the same path: instantiate, place,
 * play, then register.
 */
#include "game/popups/common/LoadingEffect.h"

#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "game/framework/assets/AssetsUtil.h"

namespace Lumaris {

Task<Ref<LoadingEffect>> LoadingEffect::DisplayAt(Ref<Node> parent, Vec3 worldPosition,
                                                  float size) {
  const Ref<LoadingEffect> effect = co_await DisplayAt(parent, Vec2(0, 0), size);
  // A null effect means that it could not be created, and callers get that null back.
  if (effect) effect->GetNode()->SetPosition(worldPosition);
  co_return effect;
}

Task<Ref<LoadingEffect>> LoadingEffect::DisplayAt(Ref<Node> parent, Vec2 anchoredPosition,
                                                  float size) {
  const auto [success, effect] =
      co_await AssetsUtil::InstantiateAsync<LoadingEffect>(AssetKey, parent);
  if (!success) co_return nullptr;
  RectOf(effect)->SetAnchoredPosition(anchoredPosition);
  effect->GetNode()->SetLocalScale(1);
  effect->Display(size);
  // Drops entries whose effect is already gone, so the list does not keep growing.
  std::erase(ActiveEffects, nullptr);
  ActiveEffects.push_back(effect);
  co_return effect;
}

void LoadingEffect::Hide(Ref<LoadingEffect> effect) {
  std::erase(ActiveEffects, effect);
  if (effect) effect->DestroyNode();
}

void LoadingEffect::HideAllLoadingEffects() {
  // The list is emptied before the loop, because Hide erases from ActiveEffects and would
  // invalidate an iteration over it.
  for (const Ref<LoadingEffect>& effect : std::exchange(ActiveEffects, {})) Hide(effect);
}

void LoadingEffect::BindFields(Fields& fields) { BIND(animator, imgLoading); }

void LoadingEffect::Display(float size) {
  imgLoading->GetRect()->SetSize({size, size});
  animator->Rebind();
  animator->Play("PopupLoadingAnim_show");
}

}  // namespace Lumaris
