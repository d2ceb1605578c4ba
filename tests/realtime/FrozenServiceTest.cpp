// The game against a real orbitile-backend, in a process of its own, that stops dead at a step of
// matchmaking, as a service that hangs does: the room service and the game server answer nothing,
// and the game's links stay open until they time out. Whatever happens first, the player must not
// be held on a screen that nothing closes.
#include <gmock/gmock.h>

#include "realtime/FreezingBackend.h"

namespace Lumaris {
namespace {

/// A step of matchmaking at which the service stops dead: what the player does before it stops,
/// and then.
struct FrozenStep {
  const char* Name;
  const char* Before;
  const char* After;
};

constexpr FrozenStep FrozenSteps[] = {
    {"BeforeTheSearch", "", "tap btnPlayQuick\nwait 1"},
    {"InTheSearch", "tap btnPlayQuick\nuntil PopupMatchWaitForOpponent\nwait 2", ""},
    {"WhileTheHostMakesItsRoom", "tap btnPlayWithFriend\nwait 0.5", "tap btnCreateRoom\nwait 1"},
    {"WhileTheHostWaits",
     "tap btnPlayWithFriend\nwait 0.5\ntap btnCreateRoom\nuntil txtRoomNo\nwait 0.5", ""},
};

/// The popups that wait on the service, and whose Cancel is the way out.
constexpr const char* WaitingPopups[] = {"PopupMatchWaitForOpponent", "PopupMatchWithFriendReady"};

class FrozenService : public FreezingBackendTest, public testing::WithParamInterface<FrozenStep> {
 protected:
  bool IsWaiting() {
    return std::ranges::any_of(WaitingPopups,
                               [&](const char* waiting) { return ShowsPopup(waiting); });
  }

  std::string AlertText() { return TextOf("/PopupAlert/body/panel/txtContents").value_or(""); }
};

TEST_P(FrozenService, HoldsThePlayerNoLongerThanItsBound) {
  player->Do("tap btnStartPvPMode\nuntil PopupMatchReady\nwait 0.5");
  const FrozenStep& step = GetParam();
  if (*step.Before) player->Do(step.Before);
  backend->Freeze();
  if (*step.After) player->Do(step.After);
  // Beyond the longest bound on the service's answers, the game's own or the link's time-out.
  player->Do("wait 15");
  if (IsWaiting()) {
    // Not closed under an alert: its Cancel, or the back key, leads out.
    player->Do(Shows("btnCancel") ? "tap btnCancel\nwait 3" : "back\nwait 3");
  }
  EXPECT_FALSE(IsWaiting()) << Join(Popups(), ", ");
  // The game's alert that the network cannot be reached.
  EXPECT_THAT(AlertText(), testing::StartsWith("Can't reach the network."));
  EXPECT_FALSE(Shows("PopupLoading")) << Join(Popups(), ", ");
  EXPECT_EQ(player->Do("state").GetText("status"), "Lobby");

  // The service that comes back is met again as it should be.
  backend->Thaw();
  for (int presses = 0; !Popups().empty(); ++presses) {
    ASSERT_LT(presses, 10) << Join(Popups(), ", ");
    player->Do("back\nwait 1");
  }
  player->Do("tap btnStartPvPMode\nuntil PopupMatchReady\nwait 0.5\ntap btnPlayQuick\nwait 3");
  EXPECT_THAT(Popups(), testing::ElementsAre("PopupMatchWaitForOpponent"));
}

INSTANTIATE_TEST_SUITE_P(EachStep, FrozenService, testing::ValuesIn(FrozenSteps),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace Lumaris
