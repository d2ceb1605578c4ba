// The desktop's stand-in for a file browser: it asks for a path in a text field.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"
#include "game/Namespace.h"

namespace Velmora {
class Button;
class InputField;
class Text;
}  // namespace Velmora

namespace Lumaris {

class FileDialog : public Component {
 public:
  using Chosen = std::function<void(const std::string& path)>;

  /// Cancelling does not call back.
  void ShowLoadDialog(const std::string& title, const std::string& button, Chosen chosen);
  void BindFields(Fields& fields) override;

 private:
  void OnAwake() override;
  void OnClickSelect();

  Ref<Text> txtTitle, txtSelect;
  Ref<InputField> inputPath;
  Ref<Button> btnSelect, btnCancel;
  Chosen _chosen;
};

}  // namespace Lumaris
