// A bonus that shows its amount where it was earned, and then flies to its panel of the HUD.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "base/Geometry.h"
#include "engine/tasks/Task.h"
#include "game/presentation/effects/AnimationEffect.h"

namespace Velmora {
class WorldText;
}  // namespace Velmora

namespace Lumaris {

class SpecialMatchEffect : public AnimationEffect {
 public:
  /// `callback` runs after the arrival, but not when the match ends first.
  void Show(int groupId, Vec3 destination, int count, std::function<void()> callback);
  void BindFields(Fields& fields) override;
  /// Where the amounts of both boards' bonuses lie in the world while they stand where they were
  /// earned, before they fly.
  static std::vector<Rect> StandingAmounts();

 protected:
  struct States {
    const char *Create, *Move, *Arrive;
  };

  explicit SpecialMatchEffect(States states) : _states(states) {}
  /// Gives true if it was cut short.
  virtual Task<bool> Arrive(int groupId) = 0;
  Task<bool> PlayArrival();

 private:
  Task<> Display(int groupId, Vec2 destination, std::function<void()> callback);
  /// Its destination lies on the counter of its panel. It flies over the match, but passes under
  /// the panels, so that it covers no counter on its way or as it lands there, and under the
  /// enemies' numbers and the hit numbers, so that each stays readable, above all a boss's.
  void PassUnderPanels();
  /// While it stands: the hit numbers shown where its amount comes to rest make way.
  void MakeRoomForAmount();
  /// From its flight on: its amount goes where it would show through a number it passes under.
  void LoseAmountUnderNumbers();
  /// Where its amount lies, up to where it comes to rest, with the room between two numbers.
  Rect StandingRect() const;
  void OnAnimate() override;

  Ref<WorldText> txtCoinCount;
  Ref<Node> lift;
  States _states;
  int _groupId = 0;
  bool _isStanding = false;
};

class SpecialMatchCoinEffect : public SpecialMatchEffect {
 public:
  SpecialMatchCoinEffect();

 private:
  Task<bool> Arrive(int groupId) override;
};

class SpecialMatchRainbowEffect : public SpecialMatchEffect {
 public:
  SpecialMatchRainbowEffect();

  /// By group.
  static inline std::array<int, 2> DisplayingArriveEffectCount{};

 private:
  Task<bool> Arrive(int groupId) override;
};

}  // namespace Lumaris
