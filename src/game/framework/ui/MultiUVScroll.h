// Scrolls tiled images and sprites without end, for moving backgrounds. The size of a tile is the
// image's or sprite's own setting.
//
//   <Component type="MultiUVScroll" ignoreTimeScale="true">
//     <Texture speed="0.1 0"/>
//     <Texture propName="stars" speed="0.3 0"/>
//   </Component>
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace Velmora {

class MultiUVScroll : public Component {
 public:
  struct TextureInfo {
    /// The id of the node below this one that shows the texture; empty for this node.
    std::string propName;
    /// Tiles a second.
    Vec2 speed{0, 0};
    Vec2 offset{0, 0};
  };

  std::vector<TextureInfo> textureInfo;
  bool ignoreTimeScale = false;

  void BindFields(Fields& fields) override;

 private:
  void OnEnable() override { Advance(false); }
  void OnDisable() override { Advance(false); }
  void OnUpdate() override { Advance(true); }
  void Advance(bool showOffset);
};

}  // namespace Velmora
