// The template attributes that every kind of text shares.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/render/TextLayout.h"

namespace Velmora {

inline void BindTextStyle(Fields& fields, TextStyle& style) {
  fields.Optional("fontSize", style.size);
  fields.Optional("minFontSize", style.minSize);
  fields.Optional("lineSpacing", style.lineSpacing);
  fields.Optional("align", style.align);
  fields.Optional("verticalAlign", style.verticalAlign);
  fields.Optional("bold", style.bold);
  fields.Optional("wrap", style.wrap);
  fields.Optional("rich", style.rich);
}

/// All but the colour.
inline void BindTextPaint(Fields& fields, TextPaint& paint) {
  fields.Optional("outline", paint.outline);
  fields.Optional("outlineColor", paint.outlineColor);
  fields.Optional("shadow", paint.shadow);
  fields.Optional("shadowColor", paint.shadowColor);
}

}  // namespace Velmora
