/*
 * Checks that platform preferences outlive a restart of the platform. Each test writes through a
 * store, calls Start again to take up a profile folder afresh, and reads the values back.
 */
#include <gtest/gtest.h>

#include "base/Files.h"
#include "platform/Platform.h"
#include "platform/device/Device.h"
#include "support/TemporaryFolder.h"

namespace Velmora {
namespace {

class ProfileTest : public testing::Test {
 protected:
  void Start(const char* name = "a") { Platform::Start({.ProfileFolder = folder.Path() / name}); }
  void TearDown() override { Platform::Shutdown(); }

  Testing::TemporaryFolder folder;
  // The initializer reads folder, so this must stay declared after it.
  const std::filesystem::path file = folder.Path() / "a/preferences.json";
  PreferenceStore& preferences = Platform::Preferences();
};

TEST_F(ProfileTest, PreferencesKeepTheirTypesInAFileOnlyTheOwnerReads) {
  Start();
  preferences.SetInt("agreed", 1);
  preferences.SetFloat("volume", 1);
  preferences.SetString("session", "a \"b\"\n한");
  // The file is examined right after this, with no shutdown between, so one poll must have put it
  // on disk.
  Platform::Poll();
  using std::filesystem::perms;
  EXPECT_EQ(std::filesystem::status(file).permissions(), perms::owner_read | perms::owner_write);

  Start();
  EXPECT_EQ(preferences.GetInt("agreed"), 1);
  EXPECT_EQ(preferences.GetFloat("volume"), 1);
  // The key holds a float, so an integer read misses it and gives the fallback.
  EXPECT_EQ(preferences.GetInt("volume", -1), -1);
  EXPECT_EQ(preferences.GetString("session"), "a \"b\"\n한");

  // A file cut off in the middle of a key leaves the next start with no preferences.
  ASSERT_FALSE(Files::Write(file, "{\"int\": {\"agr"));
  Start();
  EXPECT_FALSE(preferences.HasKey("agreed"));
}

TEST_F(ProfileTest, DeletingThePreferencesSparesTheDeviceIdAndTheSecondStore) {
  Start();
  const std::string id = Device::UniqueIdentifier();
  preferences.SetInt("agreed", 1);
  Platform::SecondPreferences().SetString("push", "token");
  Start();
  preferences.DeleteAll();

  Start();
  EXPECT_FALSE(preferences.HasKey("agreed"));
  EXPECT_EQ(Platform::SecondPreferences().GetString("push"), "token");
  EXPECT_EQ(Device::UniqueIdentifier(), id);
  Start("b");
  EXPECT_NE(Device::UniqueIdentifier(), id);
}

}  // namespace
}  // namespace Velmora
