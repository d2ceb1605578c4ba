// The five emoticons, and what each looks and sounds like.
#pragma once

#include <string>

#include "game/Namespace.h"

namespace Lumaris {

enum class EEmoticonType {
  NormalSayHello = 1,
  NormalSad = 2,
  NormalAngry = 3,
  NormalSmile = 4,
  NormalCheerUp = 5,
};

namespace EmoticonExtension {

/// The key of the figure's cut-out animation; empty for a value that is no emoticon.
std::string GetSkeletonPath(EEmoticonType type);
float GetSkeletonScale(EEmoticonType type);
/// Throws `std::out_of_range` for a value that is no emoticon.
std::string GetSound(EEmoticonType type);

}  // namespace EmoticonExtension
}  // namespace Lumaris
