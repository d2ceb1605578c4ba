// The "victory" or "defeat" above a player's panel. The opponent's is the duller one.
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
  void Hide();
  void BindFields(Fields& fields) override;

 private:
  Ref<Animator> animator;
  std::vector<Ref<Graphic>> images;
  Ref<ParticleSystem> particleGlow, particle;
  bool _win = false;
};

}  // namespace Lumaris
