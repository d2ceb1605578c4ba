/*
 * Turns a JSON tree into tagged bytes and back. Writer and Reader mirror each other: a tag byte,
 * then a payload whose layout the tag decides, with containers holding their children in place
 * after a count. A change to one therefore needs the same change in the other. The compressed form
 * wraps those bytes in bzip2 and then Base64, and reading undoes the steps in reverse, throwing
 * Error at the first that fails.
 */
#include "base/CompactJson.h"

#include <bit>

#include "base/Bzip2.h"

namespace Velmora::CompactJson {
namespace {

// The numbers are written to the data as they stand, so renumbering would make existing data
// unreadable.
enum class ETag : uint8_t { Array = 1, Object = 2, String = 3, Number = 4, Null = 5, Boolean = 6 };

/// A node can take one byte on disk and a hundred in memory, so the size cap alone is not enough.
constexpr int MaxNodes = 1'000'000;

class Writer {
 public:
  void WriteNode(const Json& node) {
    switch (node.Kind()) {
      case Json::EKind::Null: return WriteTagged(ETag::Null, 0, 0);
      case Json::EKind::Bool: return WriteTagged(ETag::Boolean, node.AsBool(), 1);
      case Json::EKind::Number:
        return WriteTagged(ETag::Number, std::bit_cast<uint64_t>(node.AsDouble()), 8);
      case Json::EKind::String:
        WriteTagged(ETag::String, 0, 0);
        return WriteString(node.AsString());
      case Json::EKind::Array:
        WriteTagged(ETag::Array, node.Count(), 4);
        for (const Json& item : node.Items()) WriteNode(item);
        return;
      case Json::EKind::Object:
        WriteTagged(ETag::Object, node.Count(), 4);
        // A name is written without a tag, since only a string can stand there; the reader relies
        // on this.
        for (const auto& [name, value] : node.Members()) {
          WriteString(name);
          WriteNode(value);
        }
        return;
    }
  }

  Bytes Output;

 private:
  void WriteTagged(ETag tag, uint64_t value, int size) {
    Output.push_back(static_cast<uint8_t>(tag));
    // The lowest byte goes first: a count of 258 is written as 02 01 00 00.
    for (int i = 0; i < size; ++i) Output.push_back(static_cast<uint8_t>(value >> 8 * i));
  }

  void WriteString(std::string_view text) {
    size_t length = text.size();
    // Seven bits go into each byte, lowest first, and the top bit says that more follow: a length
    // of 300 is written as AC 02.
    for (; length >= 0x80; length >>= 7) Output.push_back(static_cast<uint8_t>(length | 0x80));
    Output.push_back(static_cast<uint8_t>(length));
    Output.insert(Output.end(), text.begin(), text.end());
  }
};

// Reads a single tree: the node count runs across the whole of it, and `_rest` shrinks from the
// front as bytes are taken.
class Reader {
 public:
  explicit Reader(ByteView bytes) : _rest(bytes) {}

  Json ReadNode(int depth) {
    if (++_nodes > MaxNodes) Fail("The tree is too large");
    const uint64_t tag = ReadUnsigned(1);
    switch (static_cast<ETag>(tag)) {
      case ETag::Array: return ReadArray(depth + 1);
      case ETag::Object: return ReadObject(depth + 1);
      case ETag::String: return ReadString();
      case ETag::Number: return std::bit_cast<double>(ReadUnsigned(8));
      case ETag::Null: return {};
      case ETag::Boolean: return ReadUnsigned(1) != 0;
    }
    // Reached by a byte that is no tag, such as 0 or 7, which the enum can hold but no case
    // matches.
    Fail("Unknown tag: " + std::to_string(tag));
  }

 private:
  [[noreturn]] static void Fail(const std::string& cause) {
    throw Error("Error deserializing JSON. " + cause);
  }

  ByteView Take(uint64_t size) {
    if (size > _rest.size()) Fail("The data ends early");
    // Exchange moves `_rest` past the taken bytes and hands back the old view, whose first `size`
    // bytes are the result.
    return std::exchange(_rest, _rest.subspan(size)).first(size);
  }

  uint64_t ReadUnsigned(int size) {
    uint64_t value = 0;
    // The byte is widened before the shift, which reaches 56 bits for a number and would overflow
    // an int.
    for (int i = 0; i < size; ++i) value |= uint64_t{Take(1)[0]} << 8 * i;
    return value;
  }

  std::string_view ReadString() {
    uint64_t length = 0;
    // Five groups of seven bits at most; a fifth byte that still announces another ends in the
    // failure below.
    for (int shift = 0; shift < 35; shift += 7) {
      const uint64_t group = ReadUnsigned(1);
      length |= (group & 0x7F) << shift;
      if (group < 0x80) return AsText(Take(length));
    }
    Fail("A length has too many digits");
  }

  uint64_t ReadCount(int depth) {
    if (depth > Json::MaxDepth) Fail("The tree nests too deeply");
    const uint64_t count = ReadUnsigned(4);
    // Every item takes at least one byte, so a count above the bytes left cannot be met and is
    // refused before the loop starts.
    if (count > _rest.size()) Fail("A count exceeds the data");
    return count;
  }

  Json ReadArray(int depth) {
    Json array = Json::Array();
    for (uint64_t left = ReadCount(depth); left > 0; --left) array.Add(ReadNode(depth));
    return array;
  }

  Json ReadObject(int depth) {
    Json object = Json::Object();
    for (uint64_t left = ReadCount(depth); left > 0; --left) {
      // Read in a statement of its own, because the order in which a call's arguments are
      // evaluated is not fixed, and the name comes before its value in the data.
      const std::string_view name = ReadString();
      object.Set(name, ReadNode(depth));
    }
    return object;
  }

  ByteView _rest;
  int _nodes = 0;
};

}  // namespace

Bytes ToNodeBytes(const Json& tree) {
  Writer writer;
  writer.WriteNode(tree);
  // A member of a local is not moved on return by itself; without the move the whole buffer would
  // be copied.
  return std::move(writer.Output);
}

std::string ToBinaryForm(const Json& tree) { return ToBase64(ToNodeBytes(tree)); }

std::string ToCompressedForm(const Json& tree) {
  return ToBase64(Bzip2::Compress(ToNodeBytes(tree)));
}

Json FromNodeBytes(ByteView bytes) { return Reader(bytes).ReadNode(0); }

Json FromCompressedForm(std::string_view text) {
  const auto stream = FromBase64(text);
  if (!stream) throw Error("The compact form is not Base64");
  const auto bytes = Bzip2::Decompress(*stream);
  if (!bytes) throw Error("The compact form's bzip2 stream is damaged or too large");
  return FromNodeBytes(*bytes);
}

}  // namespace Velmora::CompactJson
