// The hint that a reward of the season pass needs more experience.
#pragma once

#include <optional>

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

  /// It hangs below the bar, or with `inverse` stands above it; its body keeps right of
  /// `badgeRight`, the world x where the experience badge ends, as far as its tail allows.
  void Display(bool inverse, std::optional<float> badgeRight = std::nullopt);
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
