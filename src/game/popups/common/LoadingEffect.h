// A spinner, for wherever something is being waited for.
#pragma once

#include <vector>

#include "engine/scene/Node.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Velmora {
class Animator;
class Image;
}  // namespace Velmora

namespace Lumaris {

class LoadingEffect : public Component {
 public:
  static constexpr const char* AssetKey = "Assets/Orbitile/AA/Local/Common/Loading/LoadingEffect";

  // Both place a new spinner under `parent`, and give none if it cannot be made.
  static Task<Ref<LoadingEffect>> DisplayAt(Ref<Node> parent, Vec3 worldPosition, float size);
  static Task<Ref<LoadingEffect>> DisplayAt(Ref<Node> parent, Vec2 anchoredPosition, float size);
  static void Hide(Ref<LoadingEffect> effect);
  static void HideAllLoadingEffects();

  void BindFields(Fields& fields) override;
  void Display(float size);

 private:
  static inline std::vector<Ref<LoadingEffect>> ActiveEffects;

  Ref<Animator> animator;
  Ref<Image> imgLoading;
};

}  // namespace Lumaris
