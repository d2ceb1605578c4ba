// The hint that a reward of the season pass needs more experience.
#pragma once

#include "game/ui/UiItem.h"

namespace Velmora {
class Animator;
class Button;
class Text;
}  // namespace Velmora

namespace Lumaris {

class UiSeasonPassNotEnoughExpBubble : public UiItem {
 public:
  void BindFields(Fields& fields) override;

  /// It hangs below the bar, or with `inverse` stands above it.
  void Display(bool inverse);
  void Hide();

  bool IsDisplaying = false;

 private:
  void OnAwake() override;
  void Play(std::string_view state);

  Ref<Animator> animator;
  Ref<Button> btnBubble;
  Ref<Text> txtSpeech;
};

}  // namespace Lumaris
