/*
 * Simulates and draws one node's particles. Each animation step moves and ages the living ones,
 * then adds new ones for distance travelled, for time passed and for bursts, all through Spawn,
 * which enforces the limit. Local particles are stored in the node's space and transformed when
 * drawn; world particles are transformed once at birth and then left behind by the node. Fractions
 * of a particle are carried over between steps, so low rates still add up.
 */
#include "engine/particles/ParticleSystem.h"

#include "base/Numbers.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/assets/Fields.h"
#include "engine/render/Paint.h"

namespace Velmora {
namespace {

// Coarse steps keep a prewarm cheap: the longest one takes about 600 of them.
constexpr float PrewarmStep = 1.f / 20;
constexpr float LongestPrewarm = 30;
/// A node that comes further in one frame has jumped, and scatters nothing on the way.
constexpr float LongestStride = 400;

constexpr const char* GlowSvg = R"svg(<svg width="64" height="64">
  <defs><radialGradient id="glow">
    <stop offset="0" stop-color="#fff"/>
    <stop offset="0.3" stop-color="#fff" stop-opacity="0.75"/>
    <stop offset="0.6" stop-color="#fff" stop-opacity="0.22"/>
    <stop offset="0.8" stop-color="#fff" stop-opacity="0.05"/>
    <stop offset="1" stop-color="#fff" stop-opacity="0"/>
  </radialGradient></defs>
  <circle cx="32" cy="32" r="32" fill="url(#glow)"/>
</svg>)svg";

const Sprite& Glow() {
  static const Sprite glow = Sprite::FromSvg("glow", GlowSvg);
  return glow;
}

float Pick(ValueRange range) { return Lerp(range.min, range.max, Random::Visual().Value()); }

template <typename T>
int PickIndex(const std::vector<T>& items) {
  return Random::Visual().Range(0, static_cast<int>(items.size()));
}

// The square root of the area factor: scales of 2 and 8 give 4. The absolute value covers mirrored
// nodes, whose determinant is negative.
float ScaleOf(const Affine& transform) { return std::sqrt(std::abs(transform.Determinant())); }

/// Takes the whole particles out of `owed`.
int TakeWhole(float& owed, int most) {
  const int count = FloorToInt(owed);
  // Of 2.7 owed, 2 are taken and 0.7 stays. Whole particles above `most` are dropped, not owed
  // further, so a long frame brings no later flood.
  owed = glm::fract(owed);
  return std::min(count, most);
}

}  // namespace

void ParticleSystem::BindFields(Fields& fields) {
  TintedRenderer::BindFields(fields);
  Settings.BindFields(fields);
}

void ParticleSystem::OnEnable() {
  TintedRenderer::OnEnable();
  if (Settings.playOnEnable) Restart();
}

void ParticleSystem::OnDisable() {
  TintedRenderer::OnDisable();
  _isEmitting = false;
  _particles.clear();
}

// Starts the systems of the whole subtree; those already emitting keep their place in the cycle.
void ParticleSystem::Play() {
  for (const auto& system : OwnNode().GetComponentsInChildren<ParticleSystem>()) {
    if (!system->_isEmitting && system->IsActiveAndEnabled()) system->Restart();
  }
}

// Ends births only: living particles play out their lifetimes.
void ParticleSystem::Stop() {
  for (const auto& system : OwnNode().GetComponentsInChildren<ParticleSystem>()) {
    system->_isEmitting = false;
  }
}

// Removes living particles but leaves emission running.
void ParticleSystem::Clear() {
  for (const auto& system : OwnNode().GetComponentsInChildren<ParticleSystem>()) {
    system->_particles.clear();
  }
}

// Nothing is born before the next animation step, so that whoever shows an effect can still place
// and colour it.
void ParticleSystem::Restart() {
  _isEmitting = true;
  _needsPrewarm = Settings.prewarm;
  // A delay is negative time: with 0.5 the clock starts at -0.5, and the cycle begins at zero.
  _time = -Settings.delay;
  _owedByTime = _owedByDistance = 0;
  // Forgotten so that a move made while the system was idle is not counted as distance.
  _lastPosition.reset();
}

void ParticleSystem::OnAnimate() {
  if (!IsPlaying()) return;
  if (std::exchange(_needsPrewarm, false)) {
    // Nothing lives longer than the greatest lifetime, so running that long fills the effect: 2
    // seconds take about 40 steps.
    const float seconds = std::min(Settings.lifetime.max, LongestPrewarm);
    for (float done = 0; done < seconds; done += PrewarmStep) Simulate(PrewarmStep);
  }
  Simulate(Time::Delta());
}

void ParticleSystem::Simulate(float seconds) {
  // Moving comes first, so that newborns are drawn once where they were born, without age. The way
  // is handled before the schedule, which advances the clock and may end the emission.
  Move(seconds);
  if (_isEmitting) EmitAlongWay();
  if (_isEmitting) EmitOnSchedule(seconds);
}

void ParticleSystem::Move(float seconds) {
  const Affine& world = OwnNode().WorldTransform();
  const bool isLocal = Settings.space == EParticleSpace::Local;
  // Things fall down the screen, on a board that is turned over too.
  Vec2 pull = Settings.gravity * ScaleOf(world) * seconds;
  // Gravity is given in screen directions, so local particles need it turned back into the node's
  // space.
  if (isLocal) pull = world.Inverse().ApplyToVector(pull);
  // Exponential decay does not depend on the frame rate: a drag of 2 over half a second keeps
  // about 37 percent of the speed, in one step or in ten.
  const float keptSpeed = std::exp(-Settings.drag * seconds);
  const Affine turn = Affine::From({}, Settings.orbit * seconds, Vec2(1));
  const Vec2 center = isLocal ? Vec2(0) : world.origin;

  for (Particle& particle : _particles) {
    particle.age += seconds;
    particle.rotation += particle.spin * seconds;
    particle.velocity = (particle.velocity + pull) * keptSpeed;
    particle.position += particle.velocity * seconds;
    if (Settings.orbit == 0) continue;
    particle.position = center + turn.ApplyToVector(particle.position - center);
    // The velocity turns along with the position, or the particle would leave its orbit on the old
    // heading.
    particle.velocity = turn.ApplyToVector(particle.velocity);
  }
  // Survivors are younger than their lifetime, so drawing sees a life fraction below 1.
  std::erase_if(_particles,
                [](const Particle& particle) { return particle.age >= particle.lifetime; });
}

void ParticleSystem::EmitOnSchedule(float seconds) {
  // Splits a step at the end of each cycle: with duration 1, a step of 0.3 from 0.9 runs to 1,
  // then from 0 to 0.2.
  while (_isEmitting && seconds > 0) {
    const float from = _time;
    const bool endsCycle = from + seconds >= Settings.duration;
    _time = endsCycle ? Settings.duration : from + seconds;
    for (const ParticleBurst& burst : Settings.bursts) {
      // The start counts and the end does not, so a burst on the border of two steps fires once.
      if (burst.time >= from && burst.time < _time) Emit(burst.count);
    }
    // Time before zero is delay and owes nothing: a step from -0.1 to 0.1 at a rate of 30 owes 3
    // particles, not 6.
    _owedByTime += Settings.rate * std::max(0.f, _time - std::max(0.f, from));
    for (int left = TakeWhole(_owedByTime, Settings.maxParticles); left > 0; --left) {
      Spawn(Random::Visual().Value());
    }
    if (!endsCycle) return;
    // Must come before the clock is reset, as it needs the length of the part just done.
    seconds -= _time - from;
    _time = 0;
    _isEmitting = Settings.loop && Settings.duration > 0;
  }
}

void ParticleSystem::EmitAlongWay() {
  if (Settings.distanceRate <= 0) return;
  const Vec2 position = OwnNode().WorldTransform().origin;
  // Points from the new position back to the old one, and is zero on the first step. The position
  // is stored before the checks below, so distance covered in a delay or a jump is never made up.
  const Vec2 back = std::exchange(_lastPosition, position).value_or(position) - position;
  if (_time < 0 || !(glm::length(back) <= LongestStride)) return;
  _owedByDistance += Settings.distanceRate * glm::length(back);
  const int count = TakeWhole(_owedByDistance, Settings.maxParticles);
  for (int i = 0; i < count; ++i) {
    // Spreads births over the way: 4 on a stretch of 100 lie 0, 25, 50 and 75 behind the node.
    // Spawn uses the shift in world space only.
    Spawn(Random::Visual().Value(), back * (static_cast<float>(i) / static_cast<float>(count)));
  }
}

void ParticleSystem::Emit(int count) {
  count = std::min(count, Settings.maxParticles);
  for (int i = 0; i < count; ++i) {
    // Takes the middle of equal slices: 4 particles get 0.125, 0.375, 0.625 and 0.875, which a
    // spread of 360 puts 90 degrees apart.
    const float evenTurn = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    Spawn(Settings.even ? evenTurn : Random::Visual().Value());
  }
}

void ParticleSystem::Spawn(float turn, Vec2 shift) {
  // At the limit new particles are skipped; old ones are not pushed out.
  if (ParticleCount() >= Settings.maxParticles) return;
  // A turn of 0.5 is the middle of the spread, 0 and 1 its edges.
  const Vec2 heading = DirectionOf(Settings.direction + Settings.spread * (turn - 0.5f));
  Vec2 position = heading * Settings.radius;
  // The root spreads births evenly over the area; without it they would crowd the centre. A ring
  // skips this and stays on the edge.
  if (Settings.shape == EEmitterShape::Circle) position *= std::sqrt(Pick({0, 1}));
  if (Settings.shape == EEmitterShape::Box) {
    // A box replaces the position only; the heading still follows from the turn.
    position = Settings.box * Vec2{Pick({-0.5f, 0.5f}), Pick({-0.5f, 0.5f})};
  }
  const std::vector<Color>& colors = Settings.startColor;
  Particle particle{.position = position,
                    .velocity = heading * Pick(Settings.startSpeed),
                    .lifetime = Pick(Settings.lifetime),
                    .size = Pick(Settings.startSize),
                    .rotation = Pick(Settings.startRotation),
                    .spin = Pick(Settings.spin),
                    .color = colors.empty() ? Color::White() : colors[PickIndex(colors)],
                    .sprite = PickIndex(Settings.sprite)};

  if (Settings.space == EParticleSpace::World) {
    const Affine& world = OwnNode().WorldTransform();
    particle.position = world.Apply(particle.position) + shift;
    particle.velocity = world.ApplyToVector(particle.velocity);
    particle.size *= ScaleOf(world);
  }
  _particles.push_back(particle);
}

void ParticleSystem::Draw(DrawList& list, float alpha) {
  if (_particles.empty()) return;
  const bool isLocal = Settings.space == EParticleSpace::Local;
  const Affine toWorld = isLocal ? OwnNode().WorldTransform() : Affine{};
  for (const Particle& particle : _particles) DrawParticle(list, particle, toWorld, Tint(alpha));
}

void ParticleSystem::DrawParticle(DrawList& list, const Particle& particle, const Affine& toWorld,
                                  Color tint) const {
  const float life = particle.age / particle.lifetime;
  const int spriteCount = static_cast<int>(Settings.sprite.size());
  // Of 4 sprites, a life of 0.6 shows index 2. Otherwise the sprite picked at birth stays.
  const int frame = Settings.flipbook ? FloorToInt(life * spriteCount) : particle.sprite;
  const Sprite& sprite =
      spriteCount == 0 ? Glow() : Settings.sprite[std::clamp(frame, 0, spriteCount - 1)];

  Color color = particle.color * tint;
  if (!Settings.colorOverLife.IsEmpty()) {
    color = color * ToColor(Settings.colorOverLife.Sample(life));
  }
  if (!Settings.alphaOverLife.IsEmpty()) color.a *= Settings.alphaOverLife.Evaluate(life);

  Vec2 size(particle.size);
  // The size is the width, and the height follows the picture: 32 with a 64 by 32 sprite gives 32
  // by 16.
  if (sprite) size.y *= sprite.Size().y / sprite.Size().x;
  if (!Settings.sizeOverLife.IsEmpty()) size *= Vec2(Settings.sizeOverLife.Sample(life));
  // Added after the size curve, so the curve does not scale the stretch.
  size.x += glm::length(particle.velocity) * Settings.stretch;

  // Stretch lengthens the x axis, so it has to turn the sprite along its flight.
  const bool turns = Settings.faceVelocity || Settings.stretch != 0;
  const float degrees = particle.rotation + (turns ? AngleOf(particle.velocity) : 0);
  // Places the pivot on the particle: a centred pivot and a size of 32 start the rectangle at -16.
  const Vec2 corner = -size * sprite.Pivot();
  Paint::Plain(list, sprite, toWorld * Affine::From(particle.position, degrees, Vec2(1)),
               {corner.x, corner.y, size.x, size.y}, {color, Settings.blend});
}

}  // namespace Velmora
