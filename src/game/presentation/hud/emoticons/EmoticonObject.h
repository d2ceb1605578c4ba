// One animated emoticon: an entry of the open list, or a speech bubble.
#pragma once

#include "engine/tasks/Task.h"
#include "game/presentation/hud/emoticons/EEmoticonType.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Animator;
class Image;
}  // namespace Velmora

namespace Lumaris {

class EmoticonObject : public UiItem {
 public:
  static constexpr const char* AssetKey =
      "Assets/Orbitile/AA/Local/Match3/UI/Emoticon/EmoticonObject";

  enum class DisplayType { Normal = 0, Panel = 1 };

  /// Without a figure for the type it stays empty, and takes no taps.
  Task<> Init(int groupId, EEmoticonType type);
  /// A bubble calls back when it has gone, which is at once if it has no figure.
  void Display(DisplayType type, Action complete);
  Task<> DisplayHideAnimation(Action callback);
  void Stop();
  /// The opponent's bubbles never have a pointer.
  void DisplayArrow(bool show);
  void OnClickSendEmoticon();

  void BindFields(Fields& fields) override;

  EEmoticonType EmoticonType{};

 private:
  Task<> Speak(Action complete);
  void DisplaySound() const;

  Ref<Animator> animator;
  Ref<Image> imgBg, imgArrow;
  /// Holds the figure.
  Ref<Node> skeleton;
  Ref<Button> btnClick;
  Ref<Animator> _figure;
  int _groupId = 0;
};

}  // namespace Lumaris
