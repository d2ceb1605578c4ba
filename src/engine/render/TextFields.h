// The template attributes that every kind of text shares.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/render/TextLayout.h"

namespace Velmora {

/// All but the smallest size, whose default differs from kind to kind.
inline void BindTextStyle(Fields& fields, TextStyle& style) {
  fields.Optional("font", style.size);
  fields.Optional("lineSpacing", style.lineSpacing);
  fields.Optional("align", style.align);
  fields.Optional("valign", style.verticalAlign);
  fields.Optional("bold", style.bold);
  fields.Optional("wrap", style.wrap);
  fields.Optional("rich", style.rich);
  fields.Optional("cut", style.cuts);
}

}  // namespace Velmora
