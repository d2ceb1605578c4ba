/*
 * Looks up path, scale and sound of an emoticon in one table. For a type without a row, the path
 * is empty and the scale is 1, but the sound throws.
 */
#include "game/presentation/hud/emoticons/EEmoticonType.h"

#include <stdexcept>

#include "base/Enum.h"

namespace Lumaris::EmoticonExtension {
namespace {

constexpr const char* Folder = "Assets/Orbitile/AA/Local/Match3/UI/Emoticon/";

struct Figure {
  EEmoticonType type;
  const char* sound;
  float scale;
};

constexpr Figure Figures[] = {
    {EEmoticonType::NormalSayHello, "sfx_ui_emoji_welcome", 1},
    {EEmoticonType::NormalSad, "sfx_ui_emoji_cry", 1.05f},
    {EEmoticonType::NormalAngry, "sfx_ui_emoji_angry", 1.05f},
    {EEmoticonType::NormalSmile, "sfx_ui_emoji_laugh", 1.05f},
    {EEmoticonType::NormalCheerUp, "sfx_ui_emoji_congrats", 1},
};

// Gives null for a type without a row, which each caller must handle; the pointer stays valid, as
// the table is static.
const Figure* Find(EEmoticonType type) {
  for (const Figure& figure : Figures) {
    if (figure.type == type) return &figure;
  }
  return nullptr;
}

}  // namespace

std::string GetSkeletonPath(EEmoticonType type) {
  if (!Find(type)) return {};
  // The enum name is used twice: NormalSad ends in "NormalSad/EmoNormalSad_SkeletonData.asset", so
  // renaming an enumerator changes the key.
  return fmt::format("{0}{1}/Emo{1}_SkeletonData.asset", Folder, EnumName(type));
}

float GetSkeletonScale(EEmoticonType type) {
  const Figure* figure = Find(type);
  return figure ? figure->scale : 1;
}

std::string GetSound(EEmoticonType type) {
  const Figure* figure = Find(type);
  if (!figure) throw std::out_of_range("[Emoticon] The type has no sound");
  return figure->sound;
}

}  // namespace Lumaris::EmoticonExtension
