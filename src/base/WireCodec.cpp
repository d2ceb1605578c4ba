/*
 * Frames are built by leaving room for the length, appending values and filling the length in
 * last; reading takes bytes off the front of a view and fails when too few remain.
 */
#include "base/WireCodec.h"

namespace Velmora {
namespace {

constexpr size_t HeaderSize = sizeof(uint32_t);

void StoreBits(uint32_t bits, std::span<uint8_t> bytes) {
  for (uint8_t& byte : bytes) {
    byte = static_cast<uint8_t>(bits);
    bits >>= 8;
  }
}

}  // namespace

WireWriter::WireWriter() : _bytes(HeaderSize) {}

std::vector<uint8_t> WireWriter::Finish() {
  StoreBits(static_cast<uint32_t>(_bytes.size() - HeaderSize), std::span(_bytes).first(HeaderSize));
  // Gives the buffer away, header room included, so a writer serves one frame.
  return std::move(_bytes);
}

void WireWriter::WriteBits(uint32_t bits, size_t size) {
  _bytes.resize(_bytes.size() + size);
  StoreBits(bits, std::span(_bytes).last(size));
}

bool WireReader::ReadHeader() {
  uint32_t length = 0;
  // The header has already been taken off here, so the length counts only what follows it.
  return Read(length) && length == _rest.size();
}

bool WireReader::Read(float& value) {
  uint32_t bits = 0;
  if (!Read(bits)) return false;
  value = std::bit_cast<float>(bits);
  return true;
}

bool WireReader::Read(std::string& text) {
  uint32_t length = 0;
  // Checked before anything is copied, so a false length cannot cause a large allocation.
  if (!Read(length) || length > _rest.size()) return false;
  text.assign(_rest.begin(), _rest.begin() + length);
  _rest = _rest.subspan(length);
  return true;
}

bool WireReader::Read(WireTable& table) {
  std::vector<WireTable::Entry> entries;
  if (!Read(entries)) return false;
  for (auto& [key, value] : entries) table.Set(key, std::move(value));
  return table.size() == entries.size();
}

bool WireReader::ReadBits(uint32_t& bits, size_t size) {
  if (size > _rest.size()) return false;
  bits = 0;
  // The lowest byte comes first: 0x34, 0x12 reads as 0x1234.
  for (size_t i = 0; i < size; ++i) bits |= uint32_t{_rest[i]} << (8 * i);
  _rest = _rest.subspan(size);
  return true;
}

}  // namespace Velmora
