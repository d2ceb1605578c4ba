/*
 * Adds speed times elapsed time to each texture's offset on every update and hands it to the node
 * that shows it.
 */
#include "game/framework/ui/MultiUVScroll.h"

#include "engine/Time.h"
#include "engine/assets/Fields.h"

namespace Velmora {

void MultiUVScroll::BindFields(Fields& fields) {
  BIND_OPTIONAL(ignoreTimeScale);
  for (const auto& child : fields.Element().children) {
    fields.ReadChild(*child, [&](Fields& texture) {
      TextureInfo& info = textureInfo.emplace_back();
      texture.Required("speed", info.speed);
      texture.Optional("propName", info.propName);
    });
  }
}

void MultiUVScroll::Advance(bool showOffset) {
  const float seconds = ignoreTimeScale ? Time::UnscaledDelta() : Time::Delta();
  for (TextureInfo& info : textureInfo) {
    info.offset += info.speed * seconds;
    const Ref<Node> node =
        info.propName.empty() ? GetNode() : OwnNode().FindDescendant(info.propName);
    // Enabling and disabling show a zero offset but keep the stored one, so scrolling goes on from
    // where it was.
    const Vec2 shown = showOffset ? info.offset : Vec2(0);
    // A node that is not found is skipped.
    if (node) node->SetProperty(EProperty::TextureOffset, {shown, 0, 0});
  }
}

}  // namespace Velmora
