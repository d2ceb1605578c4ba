// The button that shuffles a board for points. The computer presses its own through `Shuffle`.
#pragma once

#include <optional>
#include <vector>

#include "base/Geometry.h"

#include "engine/render/Sprite.h"
#include "game/framework/events/ObserverManager.h"
#include "game/presentation/hud/Match3UiBase.h"
#include "game/presentation/hud/PriceTag.h"

namespace Velmora {
class Button;
}  // namespace Velmora

namespace Lumaris {

class Match3ShuffleUi : public Match3UiBaseGroupable, public ObserverManager::IReceiver {
 public:
  void Init(int groupId) override;
  void Clear() override;
  void Dispose() override { ObserverManager::Instance()->Unregister(this); }
  void BindFields(Fields& fields) override;
  void OnReceive(EObserverKey key, Hashtable& param) override;

  void Shuffle();
  Vec3 Position() const;
  /// Where the button is drawn, in the world; none while it is hidden.
  std::optional<Rect> ButtonRect() const;
  void AddDrawnRects(std::vector<Rect>& rects) const override;

 private:
  int Points() const;
  void OnShuffled();

  Ref<Button> btnShuffle;
  /// The normal look, then the solo events'.
  std::vector<Sprite> shuffleOffSprites, shuffleOnSprites;
  PriceTag _tag;
};

}  // namespace Lumaris
