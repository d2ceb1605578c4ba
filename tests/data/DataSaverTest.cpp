/*
 * Saves entries through DataSaver and reads them back, often after changing the file between the
 * two steps. The fixture picks the user "user", and tests that need another one call Initialize
 * again, since the user's name is part of each entry's path. Helpers read and replace an entry's
 * raw file, so damage can be placed beneath the encoding. Other tests limit the file size or put
 * links in the folder, to show that a failed save or a deletion touches nothing else. The last two
 * cover typed plain files and the LocalData bag.
 */
#include "game/data/store/DataSaver.h"

#include <sys/resource.h>

#include <csignal>

#include "base/Files.h"
#include "data/DataTest.h"
#include "game/data/store/LocalData.h"
#include "game/data/store/PathUtil.h"
#include "game/framework/config/VmGameConfig.h"

namespace Lumaris {
namespace {

namespace fs = std::filesystem;

class DataSaverTest : public DataTest {
 protected:
  DataSaverTest() { DataSaver::Initialize("user"); }

  static std::string FileOf(std::string_view key) {
    // value() throws when there is no content to return, so a missing file ends the test here.
    return Files::Read(DataSaver::EntryPath(key)).value();
  }
  static void Overwrite(std::string_view key, std::string_view content) {
    // Write returns something that is true on failure. A failed ASSERT leaves only this helper,
    // and the calling test goes on.
    ASSERT_FALSE(Files::Write(DataSaver::EntryPath(key), content));
  }
};

TEST_F(DataSaverTest, WritesEveryLayerOfTheFileFormat) {
  DataSaver::Save("Level", 5);
  const std::string file = FileOf("Level");
  ASSERT_TRUE(file.starts_with(ByteOrderMark));
  // The byte order mark takes the first three bytes, and the rest of the file is Base64.
  EXPECT_EQ(FromBase64(file.substr(3))->size(), 96u);
  EXPECT_EQ(DataSaverSimpleEncoder().Decode(file.substr(3), VmGameConfig::EncodePassword()),
            "77u/NQ==");
  EXPECT_EQ(DataSaver::EntryPath("Level").filename(),
            Format("{0}_{1}", TextHash("user"), TextHash("Level")));

  DataSaver::Save("Level", 5);
  // Two saves of one value give different bytes, so comparing files cannot tell whether a value
  // changed. Both still load as 5.
  EXPECT_NE(FileOf("Level"), file);
  EXPECT_EQ(DataSaver::Load("Level", -1), 5);
}

TEST_F(DataSaverTest, KeepsUsersApartAndTextsWhole) {
  // Quotes, a line break, a closing tag and an ampersand are what JSON or XML must escape, and the
  // Korean letter takes more than one byte.
  const std::string text = "\"한\"\n</value>&";
  for (const DataSaverOptions& options :
       {DataSaverOptions{},
        {.Encode = false},
        {.Serializer = std::make_shared<DataSaverBinarySerializer>()},
        {.Password = "other", .Serializer = std::make_shared<DataSaverXmlSerializer>()}}) {
    DataSaver::Save("Text", text, options);
    EXPECT_EQ(DataSaver::Load("Text", "", options), text);
  }
  DataSaver::Initialize("another");
  EXPECT_EQ(DataSaver::Load("Text", "default"), "default");
  // An empty key is a caller's error and throws, rather than counting as an entry that does not
  // exist.
  EXPECT_THROW(DataSaver::Exists(""), std::invalid_argument);
}

TEST_F(DataSaverTest, ADamagedFileCostsOnlyItsOwnEntry) {
  Testing::ExpectError("'Damaged'");
  DataSaver::Save("Sound", 1);
  DataSaver::Save("Damaged", 5);
  const std::string file = FileOf("Damaged");
  // Steps of 7 cut at lengths 0, 7, 14 and 21, which leave remainders 0, 3, 2 and 1 by four, so
  // the cuts fall at each place within a Base64 group. The empty file counts as damaged too.
  for (size_t length = 0; length < file.size(); length += 7) {
    Overwrite("Damaged", file.substr(0, length));
    EXPECT_EQ(DataSaver::Load("Damaged", -1), -1) << length;
  }
  // The format has no checksum, so a flip may also pass as another value. It must never throw.
  for (size_t at = 0; at < file.size(); at += 3) {
    std::string flipped = file;
    // Each round flips one bit of an intact copy. The bit moves with the position: byte 0 loses
    // bit 0, byte 3 bit 3, byte 6 bit 6, byte 9 bit 1, so eight rounds reach all eight bits.
    flipped[at] ^= 1 << at % 8;
    Overwrite("Damaged", flipped);
    EXPECT_NO_THROW(DataSaver::Load("Damaged", -1));
  }
  EXPECT_EQ(DataSaver::Load("Sound", -1), 1);
}

TEST_F(DataSaverTest, UnreadableJsonIsZeroOrTheDefaultText) {
  Testing::ExpectError("cannot be read");
  Overwrite("Key", DataSaverSimpleEncoder().Encode(ToBase64(AsBytes("{oops")),
                                                   VmGameConfig::EncodePassword()));
  // The encoding is intact here and only the JSON inside is broken. A number then loads as 0 and
  // not as the caller's default, while a text does get the default.
  EXPECT_EQ(DataSaver::Load("Key", 7), 0);
  EXPECT_EQ(DataSaver::Load("Key", "default"), "default");
}

TEST_F(DataSaverTest, ASaveThatRunsOutOfSpaceKeepsTheOldValue) {
  Testing::ExpectError("was not saved");
  DataSaver::Save("Key", "old");
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  // Only the soft limit drops, to 65536 bytes. The hard limit stays, because a process without
  // privileges could not raise it again afterwards.
  const rlimit tight{64 << 10, before.rlim_max};
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with an error that Save can report.
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &tight);
  const bool saved = DataSaver::Save("Key", std::string(128 << 10, 'x'), {.Encode = false});
  // The limit holds for the whole process, so it is lifted before anything else is written.
  setrlimit(RLIMIT_FSIZE, &before);

  EXPECT_FALSE(saved);
  EXPECT_EQ(DataSaver::Load("Key", ""), "old");
  // The old entry is the only file left, so the failed save leaves no partial file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(PathUtil::LocalFilePath()), {}), 1);
}

TEST_F(DataSaverTest, DeleteAllStaysInItsOwnFolder) {
  const fs::path outside = profile.Path() / "other" / "file";
  ASSERT_FALSE(Files::Write(outside, "kept"));
  DataSaver::Save("Key", 1);
  fs::create_directory_symlink(outside.parent_path(), PathUtil::LocalFilePath() / "link");
  DataSaver::DeleteAll();
  EXPECT_TRUE(fs::is_empty(PathUtil::LocalFilePath()));

  // Now the folder itself is the link. fs::remove takes away a directory only when it is empty,
  // which the first DeleteAll saw to.
  fs::remove(PathUtil::LocalFilePath());
  fs::create_directory_symlink(outside.parent_path(), PathUtil::LocalFilePath());
  DataSaver::DeleteAll();
  EXPECT_EQ(Files::Read(outside), "kept");
}

TEST_F(DataSaverTest, DeletingOneUsersEntriesLeavesEveryOtherUsersAndWhatItsLinksName) {
  const fs::path outside = profile.Path() / "other" / "file";
  ASSERT_FALSE(Files::Write(outside, "kept"));
  DataSaver::Save("Level", 5);
  // A directory and a link at this user's entry paths must go as files do, but the link's target
  // must stay.
  fs::create_directory(DataSaver::EntryPath("Folder"));
  fs::create_directory_symlink(outside.parent_path(), DataSaver::EntryPath("Link"));
  // Users whose identifiers begin as this one's does, or end where it begins.
  const std::string user = std::to_string(TextHash("user"));
  const std::vector<std::string> others = {"another", user, user + "1", "1" + user};
  for (const std::string& other : others) {
    DataSaver::Initialize(other);
    DataSaver::Save("Level", 7);
  }

  DataSaver::DeleteAllOf("user");
  for (const std::string& other : others) {
    DataSaver::Initialize(other);
    EXPECT_EQ(DataSaver::Load("Level", -1), 7) << other;
  }
  DataSaver::Initialize("user");
  for (const char* key : {"Level", "Folder", "Link"}) EXPECT_FALSE(DataSaver::Exists(key)) << key;
  EXPECT_EQ(Files::Read(outside), "kept");
  fs::remove_all(PathUtil::LocalFilePath());
  // With the folder gone there is nothing to delete, and a throw here would fail the test.
  DataSaver::DeleteAllOf("user");
}

TEST_F(DataSaverTest, PlainFilesKnowTheirType) {
  Testing::ExpectError("another type");
  const std::string path = profile.Path() / "value";
  EXPECT_EQ(FileIOUtil::Save(1, "", true), FileIOUtil::EResult::WrongFilePath);
  EXPECT_EQ(Await(FileIOUtil::SaveAsync(2.5f, path, true)), FileIOUtil::EResult::Success);
  EXPECT_EQ(Await(FileIOUtil::LoadAsync<float>(path, true)), 2.5f);
  EXPECT_FALSE(FileIOUtil::Load<int>(path, true));
}

TEST_F(DataSaverTest, ABagHoldsOneValueForEachKeyAndType) {
  LocalData bag("bag"), twin("bag");
  EXPECT_FALSE(twin.Load());
  bag.SetData("key", 1, false);
  bag.SetData("key", 2, false);
  bag.SetData("key", std::string("text"), false);
  ASSERT_TRUE(bag.Save() && twin.Load());
  // With false as the last argument the second SetData does not replace the 1. The text under the
  // same key is a separate value, since the type is part of what identifies it.
  EXPECT_EQ(twin.GetData<int>("key"), 1);
  twin.RemoveData<int>("key");
  EXPECT_FALSE(twin.HasData<int>("key"));
  EXPECT_EQ(twin.GetData<std::string>("key"), "text");
}

}  // namespace
}  // namespace Lumaris
