/*
 * Reads a template's states into keyed tracks, then samples the current state's tracks and writes
 * the values to nodes. The parsed states are cached on the template element and shared between
 * animators, so they stay constant; the channels, one for each moved property of a node, belong to
 * a single animator. BindFields has to come before Play, because it fills both the states and the
 * table that leads from a track to its channel. Play and OnAnimate set the time and leave the
 * writing to Pose.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "engine/Time.h"
#include "engine/assets/Fields.h"
#include "engine/tween/Curve.h"

namespace Velmora {

// An empty `node` stands for the animator's own node. The keys of a `relative` track are combined
// with the channel's rest value in Pose.
struct AnimationTrack {
  std::string node;
  EProperty property = EProperty::Position;
  Curve keys;
  bool relative = false;
};

struct AnimationState {
  std::string name;
  std::string next;
  float length = 0;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
};

namespace {

using States = std::shared_ptr<const std::vector<AnimationState>>;

AnimationState ReadState(Fields& fields) {
  AnimationState state;
  if (fields.Element().tag != "State") fields.Fail("an animator holds only <State> elements");
  for (const auto& element : fields.Element().children) {
    AnimationTrack& track = state.tracks.emplace_back();
    fields.ReadChild(*element, [&](Fields& child) {
      child.Required("property", track.property);
      child.Required("keys", track.keys);
      child.Optional("node", track.node);
      child.Optional("relative", track.relative);
    });
    // The longest track sets the length unless the attribute read below replaces it: tracks of 0.5
    // and 0.8 s give 0.8.
    state.length = std::max(state.length, track.keys.Duration());
  }
  fields.Required("name", state.name);
  fields.Optional("length", state.length);
  fields.Optional("loop", state.loop);
  fields.Optional("next", state.next);
  return state;
}

States ReadStates(const Fields& fields) {
  const TemplateElement& element = fields.Element();
  if (element.tag != "Component") fields.Fail("write an animator as <Component type=\"Animator\">");
  // The first animator bound to this element parses it; later ones share that result.
  if (const States* parsed = std::any_cast<States>(&element.parsed)) return *parsed;

  std::vector<AnimationState> states;
  for (const auto& child : element.children) {
    fields.ReadChild(*child, [&](Fields& inner) {
      AnimationState state = ReadState(inner);
      // A template's own state replaces its style's.
      std::erase_if(states, [&](const AnimationState& other) { return other.name == state.name; });
      states.push_back(std::move(state));
    });
  }
  return element.parsed.emplace<States>(
      std::make_shared<const std::vector<AnimationState>>(std::move(states)));
}

}  // namespace

void Animator::BindFields(Fields& fields) {
  BIND_OPTIONAL(_initial, _speed);
  _states = ReadStates(fields);
  if (!_initial.empty() && !HasState(_initial)) fields.Fail("no state is named " + _initial);

  for (const AnimationState& state : *_states) {
    if (!state.next.empty() && !HasState(state.next))
      fields.Fail("no state is named " + state.next);
    // Rows follow the order of the states, and entries that of their tracks. Pose finds its
    // channels by these positions alone.
    std::vector<size_t>& indexes = _channelOfTrack.emplace_back();
    for (const AnimationTrack& track : state.tracks) {
      Ref<Node> node = track.node.empty() ? GetNode() : OwnNode().Find(track.node);
      if (!node) node = OwnNode().FindDescendant(track.node);
      if (!node || !node->GetProperty(track.property)) {
        fields.Fail(fmt::format("state {} moves the {} of \"{}\", and there is none", state.name,
                                track.property, track.node));
      }
      const auto found = std::ranges::find_if(_channels, [&](const Channel& channel) {
        return channel.node == node && channel.property == track.property;
      });
      // If none was found, this equals the present size, the very place where the new channel
      // goes: with three channels, index 3. States that move the same property of a node thus
      // share one channel and one rest value.
      indexes.push_back(found - _channels.begin());
      if (found == _channels.end()) _channels.push_back({node, track.property});
    }
  }
}

const AnimationState* Animator::FindState(std::string_view name) const {
  if (!_states) return nullptr;
  const auto found = std::ranges::find(*_states, name, &AnimationState::name);
  return found == _states->end() ? nullptr : &*found;
}

bool Animator::HasStates() const { return _states && !_states->empty(); }
bool Animator::HasState(std::string_view state) const { return FindState(state) != nullptr; }

float Animator::LengthOf(std::string_view state) const {
  const AnimationState* found = FindState(state);
  return found ? found->length : 0;
}

std::string_view Animator::StateName() const {
  return _current ? std::string_view(_current->name) : std::string_view();
}

float Animator::StateLength() const { return _current ? _current->length : 0; }
bool Animator::StateLoops() const { return _current && _current->loop; }

float Animator::NormalizedTime() const {
  if (!_current) return 0;
  // Loops count on past 1: 3 s into a state of 2 s gives 1.5. A state without length counts as
  // ended.
  return _current->length > 0 ? _time / _current->length : 1;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  const AnimationState* found = FindState(state);
  if (!found) {
    Log::Error("[Animator] {} has no state \"{}\"", OwnNode().Path(), state);
    return;
  }
  _current = found;
  // Half of a 2 s state starts at 1 s.
  _time = normalizedTime * found->length;
  _isFinished = false;
  Pose();
}

void Animator::Rebind() {
  // Cleared first, so that a Pose under way stops if one of its callbacks led here. Emptying
  // `rest` lets the next state that moves the property record a fresh value.
  _current = nullptr;
  for (Channel& channel : _channels) {
    const std::optional<PropertyValue> rest = std::exchange(channel.rest, std::nullopt);
    if (rest && channel.node) channel.node->SetProperty(channel.property, *rest);
  }
}

void Animator::OnEnable() {
  // A state asked for while switched off is the one to show.
  if (!_current && !_initial.empty()) Play(_initial);
}

// The rest values stay, so after switching on again relative tracks still build on the original
// values, not on the last pose.
void Animator::OnDisable() { _current = nullptr; }

void Animator::OnAnimate() {
  if (!_current || _isFinished) return;
  _time += Time::Delta() * _speed;
  // The frame that passes the end still poses once, which shows the final keys however far it
  // overshot.
  _isFinished = !_current->loop && _time >= _current->length;
  Pose();
  // Pose may have run callbacks that stopped the animator or played another state, so both members
  // are read again. The following state starts at 0; the overshoot is not carried over.
  if (_current && _isFinished && !_current->next.empty()) Play(_current->next);
}

// Needs a current state; the callers see to that.
void Animator::Pose() {
  const AnimationState* state = _current;
  const bool wraps = state->loop && state->length > 0;
  // At 4.5 s, a looping state of 2 s shows 0.5 s, while one that doesn't loop holds at 2 s. A
  // length of 0 must not reach `fmod`, which would give NaN.
  const float time = wraps ? std::fmod(_time, state->length) : std::min(_time, state->length);
  const std::vector<size_t>& indexes = _channelOfTrack[state - _states->data()];

  // Switching a node runs callbacks, which may play something else.
  for (size_t i = 0; i < indexes.size() && _current == state; ++i) {
    const AnimationTrack& track = state->tracks[i];
    Channel& channel = _channels[indexes[i]];
    if (!channel.node) continue;
    // Recorded once, before the first write, and kept across states. Recording it again would make
    // relative tracks pile up on their own results.
    if (!channel.rest) channel.rest = channel.node->GetProperty(channel.property);

    PropertyValue value = track.keys.Sample(time);
    if (track.relative && channel.rest) {
      const bool multiplies =
          track.property == EProperty::Scale || track.property == EProperty::Alpha;
      // A rest alpha of 0.5 with a key of 0.8 gives 0.4; a rest position of 100 with a key of 20
      // gives 120.
      value = multiplies ? value * *channel.rest : value + *channel.rest;
    }
    channel.node->SetProperty(channel.property, value);
  }
}

}  // namespace Velmora
