/*
 * Turns a value into bytes in a file and back. On the way out a value passes through Tag, the node
 * bytes of CompactJson, AES if asked, and then the file; loading takes the same steps in reverse
 * and ends in Untag. Runtime errors on either path are caught and logged here, and come out as a
 * result code or an empty optional. Nothing in these steps records whether a file was enciphered,
 * so the caller must load it with the same choice it was saved with.
 */
#include "game/data/store/FileIOUtil.h"

#include "base/CompactJson.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Log.h"
#include "game/framework/config/VmGameConfig.h"

namespace Velmora {
namespace {

using EResult = FileIOUtil::EResult;

// Both forms of saving end here, and the prefix only tells them apart in the log. SerializeData
// logs its own failure, so only the file error is logged in this function.
EResult Write(const StoredValue& target, const std::string& path, bool encrypt,
              std::string_view failurePrefix) {
  if (path.empty()) return EResult::WrongFilePath;
  const auto bytes = FileIOUtil::SerializeData(target, encrypt);
  if (!bytes) return EResult::SerializeError;
  const std::error_code error = Files::Write(path, AsText(*bytes));
  if (!error) return EResult::Success;
  Log::Error("{}{}", failurePrefix, error.message());
  return EResult::FileStreamError;
}

// Each failed step throws, so that LoadLike can handle them all in one catch.
Json ReadTree(const std::string& path, bool decrypt) {
  const auto content = Files::Read(path);
  if (!content) throw std::runtime_error("The file cannot be read");
  const auto bytes =
      decrypt ? Crypto::AesDecrypt(AsBytes(*content), VmGameConfig::AesKey()) : ToBytes(*content);
  if (!bytes) throw std::runtime_error("The file cannot be deciphered");
  return CompactJson::FromNodeBytes(*bytes);
}

}  // namespace

EResult FileIOUtil::Save(const StoredValue& target, const std::string& path, bool encrypt) {
  return Write(target, path, encrypt, "FileIOController.Save() Write file - ");
}

// The value and the path are taken by value so that the coroutine's frame owns them; a reference
// could outlive what the caller passed.
Task<EResult> FileIOUtil::SaveAsync(StoredValue target, std::string path, bool encrypt) {
  co_return Write(target, path, encrypt, "FileIOController::SaveAsync() Write file - ");
}

std::optional<Bytes> FileIOUtil::SerializeData(const StoredValue& target, bool encrypt) {
  try {
    const Bytes bytes = CompactJson::ToNodeBytes(Tag(target));
    // A tree beyond the reader's limits is refused now rather than lost later.
    CompactJson::FromNodeBytes(bytes);
    // Enciphering comes last because the trial read above needs the plain bytes.
    return encrypt ? Crypto::AesEncrypt(bytes, VmGameConfig::AesKey()) : bytes;
  } catch (const std::runtime_error& error) {
    Log::Error("FileIOController::Save() Serialize - {}", error.what());
    return std::nullopt;
  }
}

// Only the type of the sample matters, never its content. Load relies on the index check below,
// since its std::get would throw for another type.
std::optional<StoredValue> FileIOUtil::LoadLike(const StoredValue& sample, const std::string& path,
                                                bool decrypt) {
  std::error_code ignored;
  if (path.empty()) {
    Log::Error("FileIOController::Load() pPath is null");
    return std::nullopt;
  }
  if (!std::filesystem::exists(path, ignored)) {
    Log::Error("FileIOController::Load() Not exist file");
    return std::nullopt;
  }
  try {
    const auto value = Untag(ReadTree(path, decrypt));
    // No conversion is tried: an int 5 stands in the file as [1, 5], so asking for a float, index
    // 2, fails.
    if (!value || value->index() != sample.index())
      throw std::runtime_error("The file holds another type");
    return value;
  } catch (const std::runtime_error& error) {
    Log::Error("FileIOController::Load() - {}", error.what());
    return std::nullopt;
  }
}

bool FileIOUtil::DeleteFile(const std::string& path) {
  std::error_code ignored;
  // std::filesystem::remove would also delete an empty folder, so anything but a regular file is
  // turned away first.
  if (std::filesystem::is_regular_file(path, ignored))
    return std::filesystem::remove(path, ignored);
  Log::Warning("Not exist file - {}", path);
  return false;
}

// The index is the type's place in StoredValue, so true becomes [0, true] and "ab" becomes [3,
// "ab"]. Reordering the variant's types would make existing files read as other types.
Json FileIOUtil::Tag(const StoredValue& value) {
  return Json::Array(
      {value.index(), std::visit([](const auto& held) { return Json(held); }, value)});
}

std::optional<StoredValue> FileIOUtil::Untag(const Json& tagged) {
  const Json value = tagged[1];
  // The readings must stand in the order of StoredValue's types, because the tag picks one by
  // position.
  const StoredValue readings[] = {value.AsBool(), value.AsInt(), value.AsFloat(), value.AsString(),
                                  value};
  const int type = tagged[0].AsInt();
  // A tag that is no number needs its own check, since 0 is a valid index and means bool.
  if (!tagged[0].IsNumber() || type < 0 || type >= std::ssize(readings)) return std::nullopt;
  return readings[type];
}

}  // namespace Velmora
