/*
 * Fills the dialog template with the given texts and ties each labelled button to the caller's
 * callback, then removes the dialog once one is pressed.
 */
#include "platform/desktop/NativeDialog.h"

#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Velmora {

void NativeDialog::Show(std::string title, std::string message, std::vector<std::string> labels,
                        std::function<void(int)> onComplete) {
  const auto dialog = Template::LoadResource("Desktop/NativeDialog").Instantiate<NativeDialog>();
  dialog->txtTitle->SetKey(std::move(title));
  dialog->txtMessage->SetKey(std::move(message));
  for (size_t i = 0; i < dialog->buttons.size(); ++i) {
    const Ref<Button> button = dialog->buttons[i];
    // With two labels and three buttons the third is hidden. Labels beyond the template's buttons
    // are not shown.
    button->SetActive(i < labels.size());
    if (i >= labels.size()) continue;
    button->GetNode()->GetComponentInChildren<Text>()->SetKey(labels[i]);
    button->Clicked.Subscribe(dialog, [dialog, onComplete, i] {
      // Runs while the dialog is still there. The callback might destroy it, hence the check
      // before `DestroyNode`.
      onComplete(static_cast<int>(i));
      if (dialog) dialog->DestroyNode();
    });
  }
}

void NativeDialog::BindFields(Fields& fields) { BIND(txtTitle, txtMessage, buttons); }

}  // namespace Velmora
