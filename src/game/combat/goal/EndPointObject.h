// The picture of a board's goal.
#pragma once

#include "engine/tasks/Task.h"
#include "game/match/Groupable.h"

namespace Velmora {
class ParticleSystem;
class SpriteRenderer;
}  // namespace Velmora

namespace Lumaris {

class EndPointObject : public GroupableComponent {
 public:
  /// At the road's end.
  void SetUp(int groupId, float x, float y);
  Task<> DisplayEndPointCollisionEffect();
  /// Lifts the goal above the tutorial's dimming, or puts it back.
  void FocusEndPointForTutorial(bool focus);

  const char* GetFlare0ParticleColor() const;
  const char* GetFlare1ParticleColor() const;
  const char* GetCollisionParticleColor() const;

  void BindFields(Fields& fields) override;

 private:
  Ref<SpriteRenderer> mainRenderer;
  Ref<Node> particleContainer;
  Ref<ParticleSystem> fxFlareParticle0;
  Ref<ParticleSystem> fxFlareParticle1;
};

}  // namespace Lumaris
