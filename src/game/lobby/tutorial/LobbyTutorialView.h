// The canvas on which the lobby's tutorials point and speak: a text, an arrow, the lobby objects it
// lifts above the lobby's dimmer, and a touch catcher. It runs the first-game tutorial itself.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/events/tutorial/TutorialManager.h"

namespace Velmora {
class Button;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class AnimationEffect;

class LobbyTutorialView : public Component {
 public:
  void StartTutorial();
  Task<> StartFirstGameTutorial();
  /// The world position `offset` away from the target, the offset in the canvas's 720 by 1280
  /// reference units: the world's own units match them only on a screen of that shape.
  Vec3 Beside(const Ref<Node>& target, Vec3 offset) const;
  /// Sizes of 0 or less keep the text without its background.
  Task<> DisplayText(std::string text, Vec3 position, float delay, int bgWidth = 0,
                     int bgHeight = 0);
  /// With `stopAt`, the arrow is drawn back just enough that its tip, at the furthest of its bob,
  /// stops at that control's edge and hides none of it.
  Task<> DisplayArrow(std::string animationLabel, Vec3 position, int rotation, float delay,
                      Ref<Node> stopAt = nullptr);
  /// Runs on every later touch of the overlay, as do all callbacks added before.
  void AddTouchCallback(std::function<void()> callback);
  void ClearCurrentScene();
  /// Also puts the lifted objects back: a hidden tutorial lifts nothing above other tabs.
  void Hide();
  /// Puts the lifted objects back and destroys the canvas.
  void Dispose();
  void BindFields(Fields& fields) override;

 private:
  void OnAwake() override;

  Ref<Node> objDimmedTargetContainer;
  Ref<Image> imgTextBg;
  /// Fitted to the words when no background box is asked for, so that they read over the lobby.
  Ref<Image> imgTextPlate;
  Ref<Text> txtTutorial;
  Ref<AnimationEffect> arrowEffect;
  Ref<Button> btnClick;
  /// From the arrow's origin to its tip at rest, in its own units.
  float _arrowReach = 0;
  void ShowPlate();
  /// Puts each lifted object back where it came from.
  void PutTargetsBack();

  /// Each lifted object, with the parent, the place and the order it came from.
  struct LiftedTarget {
    Ref<Node> Target;
    Ref<Node> Parent;
    Vec3 LocalPosition;
    int SiblingIndex = 0;
  };
  std::vector<LiftedTarget> _tutorialTargetOriginalParents;
};

}  // namespace Lumaris
