// One side's emoticons. The player's button opens a list to choose from; the opponent's mutes them.
#pragma once

#include <optional>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/presentation/hud/Match3UiBase.h"
#include "game/presentation/hud/emoticons/EEmoticonType.h"

namespace Velmora {
class Animator;
class Image;
}  // namespace Velmora

namespace Lumaris {

class EmoticonObject;

class Match3EmoticonUi : public Match3UiBaseGroupable {
 public:
  void Init(int groupId) override;
  void Clear() override;

  void DisplayEmoticonList();
  void HideEmoticonList();
  /// Mutes this side, or lets it speak again.
  void TurnOffRemoteEmoticon();
  /// Dropped while another is shown, while muted, and when this side does not own it.
  Task<> DisplayEmoticon(EEmoticonType type);
  /// The computer's answer to the player's emoticon, if it feels like giving one.
  Task<> DisplayAiEmoticon(EEmoticonType userEmoticonType);
  /// -1 for one that this side does not own.
  int GetTargetEmoticonIndex(EEmoticonType type) const;
  /// Where the button stands in the match's world, when it is shown.
  std::optional<Rect> ButtonRect() const;
  void AddDrawnRects(std::vector<Rect>& rects) const override;

  void BindFields(Fields& fields) override;

 private:
  void OnAwake() override;
  /// Lets an enemy under the button show through it.
  void OnUpdate() override;
  void OnClickToggle();
  void ReadyForEmoticons();
  void ReturnToList(int index);
  void ShowMuted(bool muted);
  /// Where no road comes in under it and no goal stands: at the end of a co-op row where no road
  /// comes in, between the boards for the player in versus, and for the other side in versus
  /// beside or above its row where the screen leaves room. The list opens beside it.
  void PlaceButton();

  Ref<Button> btnEmoticon;
  Ref<Image> imgShow;
  Ref<Node> rtListContainer, rtDisplayingContainer;
  Ref<Animator> animator;
  std::vector<Ref<EmoticonObject>> _emoticonObjects;
  bool _isPanelActive = false;
  bool _isEmoticonActive = false;
  bool _turnOff = false;
  /// The button's place in the template: where the road of a versus board comes in, the goal
  /// standing at the row's other end.
  Vec2 _roadInPosition;
  /// The list's place in the template: over its own row's gauges and shuffle.
  Vec2 _rowListPosition;
  /// The size of the screen in the HUD's units when the button was placed; none before `Init`.
  std::optional<Vec2> _placedFor;
};

}  // namespace Lumaris
