/*
 * Asks for a path and hands it to a callback. The buttons are wired once on awake; each showing
 * then replaces the callback and clears the field.
 */
#include "game/presentation/devtools/FileDialog.h"

#include "engine/assets/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace Lumaris {

void FileDialog::BindFields(Fields& fields) {
  BIND(txtTitle, txtSelect, inputPath, btnSelect, btnCancel);
}

void FileDialog::OnAwake() {
  btnSelect->Clicked.Subscribe(this, [this] { OnClickSelect(); });
  btnCancel->Clicked.Subscribe(this, [this] { SetActive(false); });
}

void FileDialog::ShowLoadDialog(const std::string& title, const std::string& button,
                                Chosen chosen) {
  _chosen = std::move(chosen);
  SetActive(true);
  txtTitle->SetText(title);
  txtSelect->SetText(button);
  inputPath->SetText("");
  inputPath->Focus();
}

void FileDialog::OnClickSelect() {
  const std::string path = inputPath->GetText();
  // With an empty field the dialog stays open and nothing is called.
  if (path.empty()) return;
  // The dialog is hidden before the callback runs, with the path already copied out.
  SetActive(false);
  _chosen(path);
}

}  // namespace Lumaris
