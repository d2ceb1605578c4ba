// Everything that a template says about a particle system. docs/drawing.md explains each value.
#pragma once

#include <string_view>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Curve.h"

namespace Velmora {

class Fields;

/// Each particle draws its own value. Written "min max", or as one number.
struct ValueRange {
  float min = 0, max = 0;
};
bool ParseValue(std::string_view text, ValueRange& range);

struct ParticleBurst {
  float time = 0;
  int count = 0;
};

enum class EEmitterShape { Circle, Ring, Box };
enum class EParticleSpace { Local, World };

struct ParticleSettings {
  void BindFields(Fields& fields);

  // When
  float duration = 1;
  float delay = 0;
  bool loop = false;
  bool prewarm = false;
  bool playOnEnable = true;
  std::vector<ParticleBurst> bursts;
  float rate = 0;
  float distanceRate = 0;
  int maxParticles = 256;

  // Where and which way
  EParticleSpace space = EParticleSpace::Local;
  EEmitterShape shape = EEmitterShape::Circle;
  float radius = 0;
  Vec2 box{};
  float direction = 90;
  float spread = 360;
  bool even = false;

  // Birth
  ValueRange lifetime{1, 1};
  ValueRange startSpeed;
  ValueRange startSize{32, 32};
  ValueRange startRotation;
  ValueRange spin;
  std::vector<Color> startColor;

  // Life
  Vec2 gravity{};
  float drag = 0;
  float orbit = 0;
  Curve sizeOverLife;
  Curve colorOverLife;
  Curve alphaOverLife;

  // Look
  std::vector<Sprite> sprite;
  bool flipbook = false;
  EBlend blend = EBlend::Alpha;
  bool faceVelocity = false;
  float stretch = 0;
};

}  // namespace Velmora
