/*
 * Pairs the server's JSON names with the members of the account records, one Fields method for
 * each level of nesting. The strings are the wire names, so a member can be renamed freely but its
 * string cannot.
 */
#include "game/server/records/AccountRecords.h"

namespace Lumaris::Models {

void AgreeFormat::Fields(FieldVisitor& field) {
  field("agree", Agree);
  field("updated", Updated);
}

void InfoPlatform::Fields(FieldVisitor& field) {
  field("id", Id);
  field("name", Name);
}

void Info::Fields(FieldVisitor& field) {
  field("agree_tos", AgreeTos);
  field("agree_push", AgreePush);
  field("agree_push_night", AgreePushNight);
  field("platform", Platform);
  field("status", Status);
  field("last_login", LastLogin);
  field("updated", Updated);
  field("created", Created);
}

void Device::Fields(FieldVisitor& field) {
  field("push_token", PushToken);
  field("os", Os);
  field("device_id", DeviceId);
  field("updated", Updated);
  field("timezone_offset", TimezoneOffset);
  field("timezone", Timezone);
  field("locale", Locale);
}

void Profile::Fields(FieldVisitor& field) {
  field("nickname", Nickname);
  field("pic", Pic);
  field("updated", Updated);
}

// Each section is a record with its own Fields, so a new key belongs in that section's method and
// not here.
void Account::Fields(FieldVisitor& field) {
  field("info", Info);
  field("device", Device);
  field("profile", Profile);
}

// Names the same three sections as Account; a section added to one is not picked up by the other.
void User::Fields(FieldVisitor& field) {
  field("device", Device);
  field("info", Info);
  field("profile", Profile);
}

}  // namespace Lumaris::Models
