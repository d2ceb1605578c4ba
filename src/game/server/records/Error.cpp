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
  for (const std::string& key : {fmt::format("API_{}_ERROR_{}", name, Code),
                                 fmt::format("SERVER_RESPONSE_ERROR_{}", Code)}) {
    if (LocaleUtil::HasKey(key)) return LocaleUtil::ToLocale(key);
  }
  return fmt::format("{}\n[CODE:{}]", LocaleUtil::ToLocale("UNKNOWN_ERROR"), Code);
}

}  // namespace Lumaris::Models
