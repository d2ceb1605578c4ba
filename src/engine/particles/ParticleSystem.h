// Emits, moves and draws short-lived sprites. An effect is a tree of these; each plays from the
// start whenever its node is switched on, and loses its particles when that is switched off.
#pragma once

#include <vector>

#include "engine/particles/ParticleSettings.h"
#include "engine/render/Renderer.h"

namespace Velmora {

class ParticleSystem : public TintedRenderer {
 public:
  void BindFields(Fields& fields) override;
  void Draw(DrawList& list, float alpha) override;

  // These also reach the systems on the active nodes below.
  /// Starts from the beginning, unless it is still emitting.
  void Play();
  /// Ends the emission; the particles live out their time.
  void Stop();
  /// Removes the particles.
  void Clear();

  /// Adds particles at once.
  void Emit(int count);

  /// Emitting, or with particles alive.
  bool IsPlaying() const { return _isEmitting || !_particles.empty(); }
  int ParticleCount() const { return static_cast<int>(_particles.size()); }
  float Duration() const { return Settings.duration; }
  bool Loop() const { return Settings.loop; }

  // For the particles that are born from now on.
  void SetStartColor(Color color) { Settings.startColor = {color}; }
  void SetStartRotation(float degrees) { Settings.startRotation = {degrees, degrees}; }

  ParticleSettings Settings;

 private:
  struct Particle {
    Vec2 position, velocity;
    float age, lifetime;
    float size, rotation, spin;
    Color color;
    int sprite;
  };

  void OnEnable() override;
  void OnDisable() override;
  void OnAnimate() override;

  void Restart();
  void Simulate(float seconds);
  void Move(float seconds);
  void EmitOnSchedule(float seconds);
  void EmitAlongWay();
  /// `turn` picks the direction within the spread, from 0 to 1. `shift` is in the world.
  void Spawn(float turn, Vec2 shift = {});
  void DrawParticle(DrawList& list, const Particle& particle, const Affine& toWorld,
                    Color tint) const;

  std::vector<Particle> _particles;
  /// Within the present cycle; negative during the delay.
  float _time = 0;
  /// Fractions of a particle that the two rates still owe.
  float _owedByTime = 0, _owedByDistance = 0;
  std::optional<Vec2> _lastPosition;
  bool _isEmitting = false;
  bool _needsPrewarm = false;
};

}  // namespace Velmora
