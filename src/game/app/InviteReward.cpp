/*
 * Refreshes the invitation state, then decides from the server model whether a claim is due.
 */
#include "game/app/InviteReward.h"

#include <algorithm>

#include "base/Enum.h"
#include "game/data/records/TextRecords.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"

namespace Lumaris::InviteReward {

Task<> ClaimAfterTutorials() {
  const Ref<Server> server = Server::Instance();
  const std::string token = ServerModel::Instance()->Token();
  // Without a fresh answer the model may be out of date, so nothing is claimed on it.
  if (!(co_await server->Invite(token)).Success) co_return;
  constexpr int64_t RewardId = ToInt(StaticInvite::InviteRewardType::TutorialComplete);
  const Models::InviteItem& self = ServerModel::Instance()->Invite.Self;
  const bool isClaimed = std::ranges::any_of(
      self.Reward, [](const Models::InviteRewardItem& item) { return item.Id == RewardId; });
  // An empty user id means that nobody invited this player.
  if (self.UserId.empty() || isClaimed) co_return;
  co_await server->InviteReward(token, RewardId);
}

}  // namespace Lumaris::InviteReward
