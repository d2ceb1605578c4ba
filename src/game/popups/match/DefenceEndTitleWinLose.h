// The "victory", "defeat" or "draw" above a player's panel. The opponent's is the duller one.
#pragma once

#include <vector>

#include "game/Namespace.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Animator;
class Graphic;
class ParticleSystem;
}  // namespace Velmora

namespace Lumaris {

class DefenceEndTitleWinLose : public UiItem {
 public:
  void Show(bool win, bool isMine);
  /// Of a title made from the draw's own template: neither side's colours.
  void ShowDraw(bool isMine);
  void Hide();
  void BindFields(Fields& fields) override;

 private:
  Ref<Animator> animator;
  std::vector<Ref<Graphic>> images;
  Ref<ParticleSystem> particleGlow, particle;
  bool _win = false;
  bool _isDraw = false;
};

}  // namespace Lumaris
