// The hint that a reward of the season pass needs more experience.
#pragma once

#include <optional>

#include "game/ui/UiItem.h"

namespace Velmora {
class Animator;
class Button;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class UiSeasonPassNotEnoughExpBubble : public UiItem {
 public:
  void BindFields(Fields& fields) override;

  /// It hangs below the bar, or with `inverse` stands above it. Its body keeps clear of `badge`,
  /// the experience badge's world rectangle, on whichever side of it takes its tail the least
  /// way along the asked level's cell.
  void Display(bool inverse, std::optional<Rect> badge = std::nullopt);
  /// How far, in the world, the list would have to move left for the body to find room right of
  /// `badge` when neither side of it clears the badge where the bubble stands: the badge is near
  /// the asked level there, and the level stands too far right for the body to follow it. 0 when
  /// a side clears already, or when no move would make one.
  float MoveToClear(Rect badge) const;
  void Hide();

  bool IsDisplaying = false;

 private:
  void OnAwake() override;
  void Play(std::string_view state);
  /// The body's and the tail's x, and a stretch of x, in the bubble's own units.
  struct Placement {
    float Body = 0;
    float Tail = 0;
  };
  struct Span {
    float Left = 0;
    float Right = 0;
  };
  /// Clear of `badge`, if it can be: the body right of it (`side` 1) or left of it (-1), within
  /// `list`.
  static Placement BesideBadge(Span badge, Span list, int side);
  /// `badge` widened by the gap that the body leaves, and the stretch that the body keeps within,
  /// in the bubble's own units.
  Span Around(Rect badge) const;
  Span List() const;
  static float Overlap(const Placement& at, Span badge);

  Ref<Animator> animator;
  Ref<Button> btnBubble;
  Ref<Image> imgTail;
  Ref<Text> txtSpeech;
};

}  // namespace Lumaris
