// Each file of a profile is cut short, emptied or garbled, and the game boots on what is left: it
// reaches the lobby, on the same account wherever any copy of the account's identity survives.
#include <gmock/gmock.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "base/Files.h"
#include "support/GameProcess.h"
#include "support/ParameterNames.h"
#include "support/TemporaryFolder.h"

namespace Lumaris {
namespace {

constexpr const char* Nickname = "Comet";
/// Rounds of looking at the screen and answering it before the lobby must have come.
constexpr int MaxRounds = 40;

/// A newcomer's way in, after which the game quits by itself and closes its files.
constexpr const char* FirstStart = R"(until PopupTermsPrivacy
wait 0.5
tap tglAgreeAll
tap btnAgree
until PopupServiceShutDown/btnOk
wait 0.5
tap PopupServiceShutDown/btnOk
until PopupNickname/btnSubmit
wait 1
tap PopupNickname/infNickname
type Comet
tap PopupNickname/btnSubmit
wait 2
)";

enum class EDamage { Truncate, Empty, Garble };

void Damage(const std::filesystem::path& file, EDamage damage) {
  const auto size = std::filesystem::file_size(file);
  if (damage != EDamage::Garble) {
    return std::filesystem::resize_file(file, damage == EDamage::Empty ? 0 : size / 2);
  }
  std::string bytes = Files::Read(file).value_or("");
  uint32_t noise = 2463534242u;
  for (size_t index = 0; index < bytes.size(); index += 7) {
    noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
    bytes[index] = static_cast<char>(noise);
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

/// Plays the first start on a profile of its own, which is left as a closed game leaves it.
std::filesystem::path MakePlayedProfile(const std::filesystem::path& folder) {
  const std::filesystem::path script = folder / "first-start.txt";
  std::ofstream(script) << FirstStart;
  const std::filesystem::path profile = folder / "played";
  ChildProcess game(
      "orbitile", {"--headless", "--profile", profile, "--language", "English", "--drive", script},
      folder / "first-start.log");
  while (game.IsAlive()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return profile;
}

struct Boot {
  bool ReachedLobby = false;
  bool WasAlerted = false;
  bool IsNewAccount = false;
  bool ShowsNickname = false;
  std::string Log;
};

/// Answers whatever the boot puts up, as a player would, until the lobby is free.
Boot BootOn(const std::filesystem::path& place) {
  GameProcess game(place);
  Boot boot;
  for (int round = 0; round < MaxRounds && !boot.ReachedLobby; ++round) {
    const Json state = game.Do("state");
    const Json popups = state["popups"];
    const std::string top = popups.Count() > 0 ? popups[popups.Count() - 1].AsString() : "";
    std::vector<std::string> answer = {"wait 1"};
    if (top == "PopupTermsPrivacy") answer = {"tap tglAgreeAll", "tap btnAgree"};
    if (top == "PopupAlert") answer = {"tap PopupAlert/btnOk"}, boot.WasAlerted = true;
    if (top == "PopupServiceShutDown") answer = {"tap PopupServiceShutDown/btnOk"};
    if (top == "PopupNickname") {
      answer = {"tap PopupNickname/infNickname", "type Nova", "tap PopupNickname/btnSubmit"};
      boot.IsNewAccount = true;
    }
    boot.ReachedLobby = state.GetText("status") == "Lobby" && top.empty();
    if (boot.ReachedLobby) break;
    for (const std::string& command : answer) game.Do(command);
    game.Do("wait 0.5");
  }
  boot.ShowsNickname = game.Do("tree").Dump().find(Nickname) != std::string::npos;
  boot.Log = game.Log();
  return boot;
}

/// A file of the profile, or all files of a folder of it.
class ProfileDamage : public testing::TestWithParam<const char*> {};

TEST_P(ProfileDamage, BootsToTheLobbyOnTheAccountThatCanStillBeKnown) {
  const Testing::TemporaryFolder folder;
  const std::filesystem::path played = MakePlayedProfile(folder.Path());
  const std::filesystem::path target = played / GetParam();
  ASSERT_TRUE(std::filesystem::exists(target)) << GetParam();
  std::vector<std::filesystem::path> files = {GetParam()};
  if (std::filesystem::is_directory(target)) {
    files.clear();
    for (const auto& entry : std::filesystem::directory_iterator(target)) {
      files.push_back(std::filesystem::relative(entry.path(), played));
    }
  }
  ASSERT_FALSE(files.empty());

  const bool isDatabase = std::string_view(GetParam()) == "backend.db";
  int round = 0;
  for (const std::filesystem::path& file : files) {
    for (const EDamage damage : {EDamage::Truncate, EDamage::Empty, EDamage::Garble}) {
      SCOPED_TRACE(testing::Message() << file << " damage " << static_cast<int>(damage));
      const std::filesystem::path place = folder.Path() / std::to_string(++round);
      std::filesystem::create_directories(place);
      std::filesystem::copy(played, place / "profile", std::filesystem::copy_options::recursive);
      Damage(place / "profile" / file, damage);

      const Boot boot = BootOn(place);
      ASSERT_TRUE(boot.ReachedLobby) << boot.Log;
      if (!isDatabase) {
        EXPECT_TRUE(boot.ShowsNickname && !boot.IsNewAccount) << boot.Log;
        continue;
      }
      // The account lived only there: a fresh one begins, and the damaged file is kept.
      EXPECT_TRUE(boot.IsNewAccount);
      if (damage == EDamage::Empty) continue;
      EXPECT_TRUE(boot.WasAlerted);
      EXPECT_TRUE(std::filesystem::exists(place / "profile" / "backend.db.damaged"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ProfileDamage,
                         testing::Values("backend.db", "device-id", "preferences.json",
                                         "second-preferences.json", "store"),
                         Testing::LettersAndDigits());

}  // namespace
}  // namespace Lumaris
