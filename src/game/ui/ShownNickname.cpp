/*
 * Shortens a nickname to the limit held in the static system data and marks the cut with three
 * dots.
 */
#include "game/ui/ShownNickname.h"

#include "base/Text.h"
#include "game/data/records/StaticSystem.h"
#include "game/data/statics/StaticsExtensions.h"

namespace Lumaris {
namespace {

constexpr int DefaultNicknameLength = 8;

}  // namespace

std::string CutNickname(std::string_view nickname, int length) {
  // The length counts UTF-16 units and leaves out the dots: at 8, a name of eight letters stays
  // whole, while Christopher becomes Christop followed by the dots.
  if (Utf16Length(nickname) <= length) return std::string(nickname);
  return TruncateUtf16(nickname, length) + "...";
}

std::string ShownNickname(std::string_view nickname) {
  return CutNickname(nickname, StaticsExtensions::GetSystem(StaticSystem::NicknameMaxLength,
                                                            DefaultNicknameLength));
}

}  // namespace Lumaris
