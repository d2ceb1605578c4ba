/*
 * Reads the server's error object and turns its code into text for the player.
 */
#include "game/server/records/Error.h"

#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "protocol/Endpoint.h"

namespace Lumaris::Models {

void Error::Fields(FieldVisitor& field) {
  field("code", Code);
  field("until", Until);
  field("message", Message);
}

void Error::Clear() { *this = {}; }

std::string Error::GetErrorMessage(EServerApi api) const {
  if (Code <= 0) return {};
  const std::string name =
      ProjectExtensionMethod::PascalToSnake(ServerApiExtensions::GetName(api), true);
  // The endpoint's own text is tried first, then the shared one. For code 12 the keys end in
  // _ERROR_12, and if neither exists the unknown-error text is followed by [CODE:12].
  for (const std::string& key : {fmt::format("API_{0}_ERROR_{1}", name, Code),
                                 fmt::format("SERVER_RESPONSE_ERROR_{0}", Code)}) {
    if (LocaleUtil::HasKey(key)) return LocaleUtil::ToLocale(key);
  }
  return fmt::format("{0}\n[CODE:{1}]", LocaleUtil::ToLocale("UNKNOWN_ERROR"), Code);
}

}  // namespace Lumaris::Models
