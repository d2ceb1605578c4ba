/*
 * Binds the payload attributes to their JSON keys and picks the language for payloads that carry
 * their own texts. Derived types list the keys of their base first, then their own, all in the
 * same JSON object.
 */
#include "game/server/records/MessagePayloads.h"

#include "base/Text.h"
#include "game/framework/locale/LocaleUtil.h"

namespace Lumaris::Models {

void MessageItemType1Attribute::Fields(FieldVisitor& field) { field("reward", Reward); }

void MessageItemType2Attribute::Fields(FieldVisitor& field) {
  field("user_id", UserId);
  field("trophy", Trophy);
  field("name", Name);
}

void MessageItemType3Attribute::Fields(FieldVisitor& field) {
  // Without this call the sender's keys would be neither read nor saved.
  MessageItemType2Attribute::Fields(field);
  field("reward", Reward);
}

void MessageItemType4Attribute::Fields(FieldVisitor& field) {
  MessageItemType2Attribute::Fields(field);
  field("match_num", MatchNum);
}

void MessageItemType5Attribute::Fields(FieldVisitor& field) {
  MessageItemType2Attribute::Fields(field);
  field("body", Body);
}

void MessageItemType7TitleBodyImg::Fields(FieldVisitor& field) {
  TitleBody::Fields(field);
  field("img", Img);
}

void MessageItemType8TitleBodyUrl::Fields(FieldVisitor& field) {
  TitleBody::Fields(field);
  field("url", Url);
}

// Returns a reference to one of its arguments, so the result lives only as long as they do.
const TitleBody& PickByLanguage(const TitleBody& korean, const TitleBody& english,
                                const TitleBody& japanese) {
  // Lowered first, so the comparison ignores case.
  const std::string language = ToLower(LocaleUtil::CurrentLanguage);
  if (language == "korean") return korean;
  return language == "japanese" ? japanese : english;
}

}  // namespace Lumaris::Models
