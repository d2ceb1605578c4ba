// The toast: a line of text that slides in from the top edge, stays a while and leaves.
#pragma once

#include <optional>

#include "engine/ui/Text.h"
#include "game/Namespace.h"

namespace Lumaris {

class Notification : public Component {
 public:
  void BindFields(Fields& fields) override;
  /// A new text starts over from wherever the box is.
  void Show(std::string text, float seconds);

 private:
  Ref<Node> container;
  Ref<Text> txtContents;
  /// The box's height as drawn, for a text of one or two lines.
  std::optional<float> _lineHeight;
};

}  // namespace Lumaris
