// The system's own message box, with up to three buttons.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/SystemPanel.h"

namespace Velmora {

class Button;
class Text;

class NativeDialog : public SystemPanel {
 public:
  /// Each text may be a locale key. Only a button closes it, and `onComplete` hears its index.
  static void Show(std::string title, std::string message, std::vector<std::string> labels,
                   std::function<void(int)> onComplete);

  void BindFields(Fields& fields) override;

 private:
  Ref<Text> txtTitle, txtMessage;
  std::vector<Ref<Button>> buttons;
};

}  // namespace Velmora
