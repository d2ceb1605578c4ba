// The toast: a line of text that slides in from the top edge, stays a while and leaves.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/Namespace.h"

namespace Lumaris {

class Notification : public Component {
 public:
  void BindFields(Fields& fields) override;
  /// A new text starts over from wherever the box is.
  void Show(std::string text, float seconds);
  /// The same, for news of the other player's absence from a match, which stays true a while: the
  /// box stays in for as long as `holds` does, unless another text takes its place. It stands,
  /// narrower, over the middle of that player's board, which nobody plays meanwhile: the strip
  /// under the lobby's top bar lay over that board's top row, and the screen's top edge over its
  /// counters and its road's corners, for the whole time the news held.
  void ShowWhile(std::string text, std::function<bool()> holds);
  /// A box that still tells `text`, or is on its way in with it, leaves now.
  void Withdraw(std::string_view text);

 private:
  void OnUpdate() override;
  /// Sets the text and starts the box's way in, in the strip under the top bar or, from out of
  /// sight, over the other player's board; what follows is appended by the caller.
  Sequence SlideIn(std::string text, bool isOverBoard = false);
  void SlideOut();

  Ref<Node> container;
  Ref<Text> txtContents;
  /// The box's height as drawn, for a text of one or two lines, and its width.
  std::optional<float> _lineHeight, _width;
  /// Where the strip that the box shows in stands as drawn, under the lobby's top bar.
  std::optional<float> _stripY;
  /// While a text shown by `ShowWhile` is in: whether it still holds.
  std::function<bool()> _holds;
};

}  // namespace Lumaris
