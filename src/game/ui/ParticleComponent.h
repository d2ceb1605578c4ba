// Shows the particle systems below a node for a while, and then calls back.
#pragma once

#include <functional>
#include <string_view>

#include "engine/scene/Node.h"
#include "game/Namespace.h"

namespace Lumaris {

// TODO(#7): gather and time the systems.
class ParticleComponent : public Component {
 public:
  /// A time of 0 is the effect's own.
  void Display(std::function<void()> onComplete, float time) {}
  void Stop() {}
  void ChangeStartColorAllParticles(std::string_view color) {}

  float Duration = 0;
  bool IsLooping = false;
  bool IsPlaying = false;
};

}  // namespace Lumaris
