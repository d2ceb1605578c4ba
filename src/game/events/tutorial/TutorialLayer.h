// The overlay of a tutorial match: it dims the screen, opens holes over chosen cells, lifts chosen
// parts of the HUD, and shows the scene's text, arrow and bubble. The manager decides; it draws.
#pragma once

#include <vector>

#include "engine/lifetime/Signal.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/events/tutorial/TutorialManager.h"

namespace Velmora {
class Button;
class Canvas;
class Image;
class SpriteMask;
class SpriteRenderer;
class Text;
}  // namespace Velmora

namespace Lumaris {

class AnimationEffect;
class BlockObject;
struct TutorialDataArrow;
struct TutorialDataBubble;
struct TutorialDataDimmed;
struct TutorialDataPosition;
struct TutorialDataText;

class TutorialLayer : public Component {
 public:
  using EDimmedTarget = TutorialManager::EDimmedTarget;

  Task<> Init();
  /// The overlay may add the cells of the scene's block types to `data`.
  void SetDimmed(TutorialDataDimmed& data);
  void SetDimmed(bool dimmed);
  void SetText(const TutorialDataText& data);
  void SetArrow(const TutorialDataArrow& data);
  void SetBubble(const TutorialDataBubble& data);
  void ClearLastScene();
  void Dispose();
  void BindFields(Fields& fields) override;

  /// Where `position` puts a thing; none when it stays where it is.
  std::optional<Vec3> PositionOf(const TutorialDataPosition& position, Vec3 current) const;

 private:
  void SetDimmedTarget(EDimmedTarget target, const std::vector<int>& indexes);
  void MaskBlocks(const std::vector<int>& indexes);
  void SetPosition(const std::optional<TutorialDataPosition>& position, Ref<Node> object);
  Vec3 DimmedRowPosition(bool above) const;

  Ref<SpriteRenderer> imgDimmed;
  Ref<Node> maskContainer;
  Ref<SpriteMask> mask;
  Ref<Canvas> canvas;
  Ref<Text> txtTutorialText;
  Ref<Image> imgTextBg;
  Ref<Button> btnTouch;
  Ref<Image> imgBubble, imgBubbleArrow;

  std::vector<Ref<SpriteMask>> _masks;
  Ref<AnimationEffect> _tutorialArrow;
  Vec2 _maskSize{80, 80};
  EDimmedTarget _currentDimmedTarget = EDimmedTarget::None;
  std::vector<Ref<BlockObject>> _maskReleasedBlocks;
  bool _endPointObjectFocused = false;
  bool _enemyLineFocused = false;
  Subscription _btnClickAsObservable;
};

}  // namespace Lumaris
