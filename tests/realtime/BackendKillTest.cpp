// The backend dies without warning at any moment of a game's boot, and comes back on its store.
#include <gmock/gmock.h>

#include "base/Text.h"
#include "support/BackendProcess.h"
#include "support/Enrolment.h"
#include "support/GameProcess.h"
#include "support/TemporaryFolder.h"

namespace Lumaris {
namespace {

/// Game seconds from the launch to the kill: at the terms, in the sign-in, the sheets, the lobby.
class BackendKill : public testing::TestWithParam<double> {};

TEST_P(BackendKill, LeavesAProfileThatBootsOnceTheBackendIsBack) {
  const Testing::TemporaryFolder folder;
  auto backend = std::make_unique<BackendProcess>(folder.Path());
  const std::string url = backend->Url, rooms = backend->RoomsAddress;
  const std::filesystem::path place = folder.Path() / "player";
  EnrolReturningPlayer(place / "profile", url, "Kestrel");
  {
    GameProcess game(place, url, rooms);
    // A command a line, each answered before the next goes.
    for (const char* command :
         {"until PopupTermsPrivacy 60", "wait 0.5", "tap tglAgreeAll", "tap btnAgree"}) {
      ASSERT_TRUE(game.Do(command).GetBool("ok")) << command << "\n" << game.Log();
    }
    game.Do(Format("wait {0}", GetParam()));
    backend.reset();
    // The game meets the missing backend, and is then killed too.
    game.Do("wait 3");
    game.Kill();
  }

  // On the ports that the game was told of.
  const std::string scheme = "http://";
  ASSERT_TRUE(url.starts_with(scheme)) << url;
  backend =
      std::make_unique<BackendProcess>(folder.Path(), false, url.substr(scheme.size()), rooms);
  GameProcess game(place, url, rooms);
  for (const char* command :
       {"until PopupServiceShutDown 60", "wait 0.5", "tap PopupServiceShutDown/btnOk", "wait 1"}) {
    const Json reply = game.Do(command);
    ASSERT_TRUE(reply.GetBool("ok")) << command << " => " << reply.Dump() << "\n"
                                     << game.Do("state").Dump() << "\n"
                                     << game.Log();
  }
  const Json state = game.Do("state");
  EXPECT_EQ(state.GetText("status"), "Lobby") << game.Log();
  EXPECT_EQ(state.GetInt("errors", -1), 0) << game.Log();
}

INSTANTIATE_TEST_SUITE_P(Moments, BackendKill, testing::Values(0.0, 0.3, 1.0, 3.0));

}  // namespace
}  // namespace Lumaris
