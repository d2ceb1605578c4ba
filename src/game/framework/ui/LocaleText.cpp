/*
 * Looks the bound key up on waking and writes the result into the node's text; without one,
 * nothing happens.
 */
#include "game/framework/ui/LocaleText.h"

#include "engine/assets/Fields.h"
#include "engine/ui/Text.h"
#include "game/framework/locale/LocaleUtil.h"

namespace Velmora {

void LocaleText::BindFields(Fields& fields) { BIND(txtLocaleKey); }

void LocaleText::OnAwake() {
  if (const Ref<Text> text = OwnNode().GetComponent<Text>()) {
    text->SetText(LocaleUtil::ToLocale(txtLocaleKey));
  }
}

}  // namespace Velmora
