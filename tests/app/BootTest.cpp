#include "support/HomeTest.h"

namespace Lumaris {
namespace {

using BootTest = HomeTest;

TEST_F(BootTest, AKnownPlayerReachesHome) {
  ReachHome();
  EXPECT_EQ(Me().Account.Profile.Nickname, "Comet");
}

}  // namespace
}  // namespace Lumaris
