// Plays named states: keyed tracks on its node and the nodes below it. See docs/templates.md.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace Velmora {

struct AnimationState;
struct AnimationTrack;

class Animator : public Component {
 public:
  /// Starts the state over and shows its first pose at once. An unknown name is logged.
  void Play(std::string_view state, float normalizedTime = 0);
  /// Stops, and puts back every value that a state has moved.
  void Rebind();

  bool HasStates() const;
  bool HasState(std::string_view state) const;
  /// Seconds; 0 for an unknown name.
  float LengthOf(std::string_view state) const;

  // The current state, which stays current after its end. Empty, 0 and false without one.
  std::string_view StateName() const;
  float StateLength() const;
  bool StateLoops() const;
  /// 1 at the end of the first round.
  float NormalizedTime() const;

  float Speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }

  void BindFields(Fields& fields) override;

 private:
  /// One value of one node, with what it was before any state moved it.
  struct Channel {
    Ref<Node> node;
    EProperty property;
    std::optional<PropertyValue> rest;
  };

  void OnEnable() override;
  void OnDisable() override;
  void OnAnimate() override;
  const AnimationState* FindState(std::string_view name) const;
  void Pose();

  std::shared_ptr<const std::vector<AnimationState>> _states;
  std::vector<Channel> _channels;
  /// By state, then by track.
  std::vector<std::vector<size_t>> _channelOfTrack;
  std::string _initial;
  const AnimationState* _current = nullptr;
  float _time = 0;
  float _speed = 1;
  bool _isFinished = false;
};

}  // namespace Velmora
