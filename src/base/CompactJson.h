// The compact form of a JSON tree: tagged binary nodes, compressed with bzip2, in Base64.
#pragma once

#include "base/Bytes.h"
#include "base/Json.h"

#include <stdexcept>

namespace Velmora::CompactJson {

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

Bytes ToNodeBytes(const Json& tree);
/// Base64 of the node bytes, not compressed.
std::string ToBinaryForm(const Json& tree);
std::string ToCompressedForm(const Json& tree);

// These throw Error for damaged data, and for trees too deep or too large to be honest.
Json FromNodeBytes(ByteView bytes);
Json FromCompressedForm(std::string_view text);

}  // namespace Velmora::CompactJson
