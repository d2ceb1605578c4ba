/*
 * Gathers the particle systems below its node on waking, then runs each display as a coroutine
 * that waits out their duration. Stop ends that wait through the token stored by the latest
 * Display, which then skips its callback. A looping effect has no wait to end, so it stays marked
 * as playing.
 */
#include "game/ui/ParticleComponent.h"

#include <algorithm>

#include "base/Numbers.h"
#include "engine/particles/ParticleSystem.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/framework/util/CommonUtil.h"

namespace Lumaris {

void ParticleComponent::OnAwake() {
  ParticleSystems = OwnNode().GetComponentsInChildren<ParticleSystem>();
  for (const Ref<ParticleSystem>& system : ParticleSystems) {
    IsLooping = IsLooping || system->Loop();
    Duration = std::max(Duration, system->Duration());
  }
}

Task<> ParticleComponent::Display(std::function<void()> onComplete, float time) {
  IsPlaying = true;
  SetActive(true);
  if (IsLooping) co_return;

  _ctsId = TaskExtension::GenerateCancellationTokenId();
  // A time of 0 with a longest system of 1.5 seconds waits 1500 ms.
  const float seconds = time > 0 ? time : Duration;
  const bool cancelled = co_await TaskExtension::Delay(RoundToInt(seconds * 1000), _ctsId);
  // The callback may hand the effect to its next user.
  const Lease<ParticleComponent> self(this);
  if (!cancelled && onComplete) onComplete();
  // Once the callback has handed the effect on, the flag belongs to the next display and must not
  // be cleared here.
  if (self) IsPlaying = false;
}

void ParticleComponent::Stop() {
  if (IsPlaying && !IsLooping) TaskExtension::Cancel(_ctsId);
}

void ParticleComponent::ChangeStartColorAllParticles(std::string_view color) {
  const Color parsed = CommonUtil::ParseColor(color);
  for (const Ref<ParticleSystem>& system : ParticleSystems) system->SetStartColor(parsed);
}

}  // namespace Lumaris
