// The toast: a line of text that slides in from the top edge, stays a while and leaves.
#pragma once

#include <optional>
#include <string_view>

#include "engine/ui/Text.h"
#include "game/Namespace.h"

namespace Lumaris {

class Notification : public Component {
 public:
  void BindFields(Fields& fields) override;
  /// A new text starts over from wherever the box is.
  void Show(std::string text, float seconds);
  /// A box that still tells `text`, or is on its way in with it, leaves now.
  void Withdraw(std::string_view text);

 private:
  Ref<Node> container;
  Ref<Text> txtContents;
  /// The box's height as drawn, for a text of one or two lines.
  std::optional<float> _lineHeight;
};

}  // namespace Lumaris
