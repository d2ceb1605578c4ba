#include "game/presentation/effects/Match3EffectController.h"

#include "game/match/Match3.h"
#include "game/presentation/board/Match3Layer.h"

namespace Lumaris {

void Match3EffectController::Init(int groupId, bool rejoin) {
  Match3SceneController::Init(groupId, false);
  const Ref<EffectLayer> layer = Match3::GetInstance(groupId)->Layer()->Effect();
  EffectLayerTransform = layer->GetNode();
  UpperEffectLayerTransform = layer->UpperEffectTransform();
}

}  // namespace Lumaris
