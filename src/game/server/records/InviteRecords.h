// Who invited the player, whom the player invited, and the rewards claimed for it.
#pragma once

#include "game/server/records/Record.h"

namespace Lumaris::Models {

struct InviteRewardItem : Record {
  int64_t Id = 0;
  int64_t Updated = 0;

  int64_t Key() const { return Id; }

 protected:
  void Fields(FieldVisitor& field) override;
};

struct InviteItem : Record {
  std::string UserId;
  int64_t Created = 0;
  std::vector<InviteRewardItem> Reward;

  const std::string& Key() const { return UserId; }

 protected:
  void Fields(FieldVisitor& field) override;
};

struct Invite : Record {
  int64_t Updated = 0;
  bool Invited = false;
  InviteItem Self;
  std::vector<InviteItem> Invites;

 protected:
  void Fields(FieldVisitor& field) override;
};

}  // namespace Lumaris::Models
