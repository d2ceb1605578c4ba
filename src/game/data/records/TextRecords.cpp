/*
 * Chooses the language column of a notification text by joining a prefix and a language name, at
 * each call, so a change of language shows at once.
 */
#include "game/data/records/TextRecords.h"

#include "game/framework/locale/LocaleUtil.h"

namespace Velmora {
namespace {

std::string InCurrentLanguage(const StaticDataBase& row, const std::string& prefix) {
  const std::string column = prefix + LocaleUtil::CurrentLanguage;
  // "title_" and "Japanese" give title_Japanese.
  return row.Item(row.HasKey(column) ? column : prefix + "English");
}

}  // namespace

std::string StaticPush::GetTitle() const { return InCurrentLanguage(*this, "title_"); }

std::string StaticPush::GetBody() const { return InCurrentLanguage(*this, "body_"); }

}  // namespace Velmora
