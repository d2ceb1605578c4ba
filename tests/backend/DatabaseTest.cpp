// The store tells a damaged file from a full disk, and can go on from a copy that it never writes.
#include <gmock/gmock.h>

#include <fstream>

#include "backend/store/Database.h"
#include "base/Files.h"
#include "support/TemporaryFolder.h"

namespace Velmora::Backend {
namespace {

std::filesystem::path MakeStore(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "store.db";
  Database database(file);
  for (int row = 0; row < 200; ++row) database.SetMeta(fmt::format("row-{}", row), row);
  return file;
}

TEST(DatabaseTest, AFileThatFailsItsCheckIsDamaged) {
  const Testing::TemporaryFolder folder;
  const std::filesystem::path file = MakeStore(folder.Path());
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
  try {
    Database reopened(file);
    FAIL() << "a truncated file opened";
  } catch (const DatabaseError& error) {
    EXPECT_EQ(error.Fault, EStoreFault::Damaged) << error.what();
  }
  std::ofstream(file, std::ios::trunc) << std::string(8192, 'x');
  EXPECT_THROW({ Database garbled(file); }, DatabaseError);
}

TEST(DatabaseTest, ACopyInMemoryHoldsTheFileAndNeverWritesIt) {
  const Testing::TemporaryFolder folder;
  const std::filesystem::path file = MakeStore(folder.Path());
  const std::optional<std::string> before = Files::Read(file);

  Database copy = Database::CopyInMemory(file);
  EXPECT_EQ(copy.Meta("row-199"), Json(199));
  copy.SetMeta("row-0", "changed");
  EXPECT_EQ(copy.Meta("row-0"), Json("changed"));
  EXPECT_EQ(Files::Read(file), before);
  EXPECT_EQ(Database(file).Meta("row-0"), Json(0));
}

}  // namespace
}  // namespace Velmora::Backend
