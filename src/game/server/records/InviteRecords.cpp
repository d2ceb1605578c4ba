/*
 * Maps the invite JSON onto nested records, from the invite down to each claimed reward.
 */
#include "game/server/records/InviteRecords.h"

namespace Lumaris::Models {

void InviteRewardItem::Fields(FieldVisitor& field) {
  field("id", Id);
  field("updated", Updated);
}

void InviteItem::Fields(FieldVisitor& field) {
  field("user_id", UserId);
  field("created", Created);
  field("reward", Reward);
}

// Self and the entries of Invites share one record type, so a key added to InviteItem is read for
// both.
void Invite::Fields(FieldVisitor& field) {
  field("updated", Updated);
  field("invited", Invited);
  field("self", Self);
  field("invites", Invites);
}

}  // namespace Lumaris::Models
