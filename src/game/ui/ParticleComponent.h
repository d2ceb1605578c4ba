// Shows the particle systems below a node for a while, and then calls back.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Velmora {
class ParticleSystem;
}

namespace Lumaris {

class ParticleComponent : public Component {
 public:
  /// A time of 0 or less is the effect's own. One that loops never calls back.
  Task<> Display(std::function<void()> onComplete, float time);
  /// Drops the callback of the latest display. The particles go on.
  void Stop();
  void ChangeStartColorAllParticles(std::string_view color);

  std::vector<Ref<ParticleSystem>> ParticleSystems;
  /// Seconds, of the longest system.
  float Duration = 0;
  bool IsLooping = false;
  bool IsPlaying = false;

 protected:
  void OnAwake() override;

 private:
  int _ctsId = 0;
};

}  // namespace Lumaris
