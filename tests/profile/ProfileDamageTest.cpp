// Each file of a profile is cut short, emptied or garbled, and the game boots on what is left: it
// reaches the lobby, on the same account wherever any copy of the account's identity survives.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "backend/store/Database.h"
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

enum class EDamage {
  Truncate,
  Empty,
  Garble,
  // What a file may be replaced by, that is no file the game can read.
  Folder,
  LinkInALoop,
  LinkToNothing,
  Unreadable,
  Fifo,
  // A database that opens well but holds no account.
  EmptyDatabase,
};

constexpr EDamage Damages[] = {EDamage::Truncate,   EDamage::Empty,       EDamage::Garble,
                               EDamage::Folder,     EDamage::LinkInALoop, EDamage::LinkToNothing,
                               EDamage::Unreadable, EDamage::Fifo,        EDamage::EmptyDatabase};

void Damage(const std::filesystem::path& file, EDamage damage) {
  switch (damage) {
    case EDamage::Truncate:
    case EDamage::Empty:
      return std::filesystem::resize_file(
          file, damage == EDamage::Empty ? 0 : std::filesystem::file_size(file) / 2);
    case EDamage::Garble: {
      std::string bytes = Files::Read(file).value_or("");
      uint32_t noise = 2463534242u;
      for (size_t index = 0; index < bytes.size(); index += 7) {
        noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
        bytes[index] = static_cast<char>(noise);
      }
      std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
      return;
    }
    case EDamage::Unreadable:
      return std::filesystem::permissions(file, std::filesystem::perms::none);
    case EDamage::EmptyDatabase:
      std::filesystem::remove(file);
      Backend::Database{file};
      return;
    default: break;
  }
  std::filesystem::remove(file);
  if (damage == EDamage::Folder) std::filesystem::create_directory(file);
  if (damage == EDamage::LinkInALoop) std::filesystem::create_symlink(file.filename(), file);
  if (damage == EDamage::LinkToNothing) std::filesystem::create_symlink("nowhere", file);
  if (damage == EDamage::Fifo) ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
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

/// So, and then the game is played again and killed in the lobby, which leaves the database's log
/// and index beside it.
std::filesystem::path MakeKilledProfile(const std::filesystem::path& folder) {
  std::filesystem::rename(MakePlayedProfile(folder), folder / "profile");
  GameProcess game(folder);
  game.Do("until PopupServiceShutDown/btnOk\nwait 0.5\ntap PopupServiceShutDown/btnOk\nwait 2");
  game.Kill();
  std::filesystem::rename(folder / "profile", folder / "killed");
  return folder / "killed";
}

struct Boot {
  bool ReachedLobby = false;
  bool WasAlerted = false;
  bool IsNewAccount = false;
  bool ShowsNickname = false;
  bool WasAskedToAgree = false;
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
    if (top == "PopupTermsPrivacy") {
      answer = {"tap tglAgreeAll", "tap btnAgree"};
      boot.WasAskedToAgree = true;
    }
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
  // The superuser reads a file whatever its permissions say.
  const bool readsEverything = geteuid() == 0;
  int round = 0;
  for (const std::filesystem::path& file : files) {
    for (const EDamage damage : Damages) {
      if (damage == EDamage::EmptyDatabase && !isDatabase) continue;
      SCOPED_TRACE(testing::Message() << file << " damage " << static_cast<int>(damage));
      const std::filesystem::path place = folder.Path() / std::to_string(++round);
      std::filesystem::create_directories(place);
      std::filesystem::copy(played, place / "profile", std::filesystem::copy_options::recursive);
      Damage(place / "profile" / file, damage);

      const Boot boot = BootOn(place);
      ASSERT_TRUE(boot.ReachedLobby) << boot.Log;
      const bool isHarmless = damage == EDamage::Unreadable && readsEverything;
      if (!isDatabase || isHarmless) {
        EXPECT_TRUE(boot.ShowsNickname && !boot.IsNewAccount) << boot.Log;
        continue;
      }
      // The account lived only there: a fresh one begins, the player is told and asked to agree
      // as a newcomer is, and whatever could not be opened is kept.
      EXPECT_TRUE(boot.IsNewAccount);
      EXPECT_TRUE(boot.WasAlerted) << boot.Log;
      EXPECT_TRUE(boot.WasAskedToAgree) << boot.Log;
      const bool opens = damage == EDamage::Empty || damage == EDamage::EmptyDatabase;
      const std::filesystem::path aside = place / "profile" / "backend.db.damaged";
      EXPECT_EQ(
          std::filesystem::symlink_status(aside).type() != std::filesystem::file_type::not_found,
          !opens)
          << boot.Log;
    }
  }
}

constexpr const char* ProfileEntries[] = {"backend.db", "device-id", "preferences.json",
                                          "second-preferences.json", "store"};
/// What a game killed in play leaves beside them: the database's log and its index.
constexpr const char* KilledGamesEntries[] = {"backend.db-wal", "backend.db-shm"};

INSTANTIATE_TEST_SUITE_P(Files, ProfileDamage, testing::ValuesIn(ProfileEntries),
                         Testing::LettersAndDigits());

// The log and the index of the database, as a game killed in play leaves them, damaged: the game
// boots to the lobby on the account that the database holds.
class KilledGamesProfileDamage : public testing::TestWithParam<const char*> {};

TEST_P(KilledGamesProfileDamage, BootsToTheLobbyOnTheAccountThatTheDatabaseHolds) {
  const Testing::TemporaryFolder folder;
  const std::filesystem::path killed = MakeKilledProfile(folder.Path());
  ASSERT_TRUE(std::filesystem::exists(killed / GetParam())) << GetParam();
  int round = 0;
  for (const EDamage damage : Damages) {
    if (damage == EDamage::EmptyDatabase) continue;
    SCOPED_TRACE(testing::Message() << "damage " << static_cast<int>(damage));
    const std::filesystem::path place = folder.Path() / std::to_string(++round);
    std::filesystem::create_directories(place);
    std::filesystem::copy(killed, place / "profile", std::filesystem::copy_options::recursive);
    Damage(place / "profile" / GetParam(), damage);

    const Boot boot = BootOn(place);
    ASSERT_TRUE(boot.ReachedLobby) << boot.Log;
    EXPECT_TRUE(boot.ShowsNickname && !boot.IsNewAccount) << boot.Log;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, KilledGamesProfileDamage, testing::ValuesIn(KilledGamesEntries),
                         Testing::LettersAndDigits());

// What a profile holds, closed or killed in play, is what the cases above damage, so that a file
// the game comes to write is damaged in its turn too.
TEST(ProfileDamageCases, AreEveryFileThatTheGameLeavesInAProfile) {
  const Testing::TemporaryFolder folder;
  const std::filesystem::path killed = MakeKilledProfile(folder.Path());
  std::set<std::string> held;
  for (const auto& entry : std::filesystem::directory_iterator(killed)) {
    held.insert(entry.path().filename());
  }
  std::set<std::string> damaged(std::begin(ProfileEntries), std::end(ProfileEntries));
  damaged.insert(std::begin(KilledGamesEntries), std::end(KilledGamesEntries));
  EXPECT_EQ(held, damaged);
}

}  // namespace
}  // namespace Lumaris
