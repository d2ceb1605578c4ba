/*
 * Reads a particle system's settings from template fields and rejects values that the simulation
 * cannot run with. Checks come last, once the fields and bursts are in.
 */
#include "engine/particles/ParticleSettings.h"

#include "base/Numbers.h"
#include "engine/assets/Fields.h"

namespace Velmora {

bool ParseValue(std::string_view text, ValueRange& range) {
  Vec2 ends{};
  // On failure `range` keeps its old value.
  if (!ParseValue(text, ends)) return false;
  range = {ends.x, ends.y};
  return true;
}

void ParticleSettings::BindFields(Fields& fields) {
  BIND_OPTIONAL(duration, delay, loop, prewarm, playOnEnable, rate, distanceRate, maxParticles);
  BIND_OPTIONAL(space, shape, radius, direction, spread, even);
  BIND_OPTIONAL(lifetime, startSpeed, startSize, startRotation, spin, startColor);
  BIND_OPTIONAL(gravity, drag, orbit, sizeOverLife, colorOverLife, alphaOverLife);
  BIND_OPTIONAL(sprite, flipbook, blend, faceVelocity, stretch);
  // Giving a box is enough to choose that shape, whatever `shape` says.
  if (fields.Optional("box", box)) shape = EEmitterShape::Box;
  if (Curve counts; fields.Optional("burst", counts)) {
    for (const Curve::Key& key : counts.Keys()) {
      // A key at 0.5 with value 12 means 12 particles half a second into the cycle.
      bursts.push_back({key.time, RoundToInt(key.value.x)});
    }
  }

  // Written as a negation so that NaN fails too.
  if (!(duration >= 0.01f)) fields.Fail("duration must be at least 0.01");
  if (!(lifetime.min > 0 && lifetime.max > 0)) fields.Fail("lifetime must be above 0");
  for (const ParticleBurst& burst : bursts) {
    // The end is excluded because the schedule fires bursts strictly before it.
    if (burst.time < 0 || burst.time >= duration) fields.Fail("a burst lies outside the duration");
  }
}

}  // namespace Velmora
