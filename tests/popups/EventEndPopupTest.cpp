// The result of a solo event's match.
#include "game/events/solo/SoloModeManager.h"
#include "game/popups/PopupManager.h"
#include "support/MatchTest.h"

namespace Lumaris {
namespace {

class EventEndPopup : public MatchTest {};

// A challenge match that its event did not begin (here the fixture's, without the lobby) has no
// record to show: the result says so in the log and still leads on.
TEST_F(EventEndPopup, AChallengeResultWithoutItsEventStillOffersOk) {
  StartEvent(ESingleGameType::ChallengeMode);
  SoloModeManager::Instance()->ChallengeMode.reset();
  Testing::ExpectError("A challenge match without its event's controller");
  const Ref<PopupBase> popup = Await(PopupManager::Instance()->ShowPopupEventChallengeModeEnd());
  ASSERT_TRUE(popup);
  RunFor(3);
  EXPECT_TRUE(popup->GetNode()->FindDescendant("btnOk")->ActiveInHierarchy());
}

}  // namespace
}  // namespace Lumaris
