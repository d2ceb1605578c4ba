// Rijndael with 256-bit blocks and keys. AES is the 128-bit-block case only, so OpenSSL lacks it.
#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>

#include "base/Crypto.h"

namespace Velmora::Crypto {
namespace {

constexpr int Columns = 8, Rounds = 14;
constexpr size_t BlockSize = 4 * Columns;
/// How far each row of the state moves left in a round.
constexpr int RowShifts[4] = {0, 1, 3, 4};

/// Each word is a column, with row 0 in its lowest byte.
using State = std::array<uint32_t, Columns>;
using RoundKeys = std::array<State, Rounds + 1>;
using ByteTable = std::array<uint8_t, 256>;
using MixTable = std::array<uint32_t, 256>;

/// The product in the cipher's field.
constexpr uint8_t Multiply(uint8_t a, uint8_t b) {
  uint8_t product = 0;
  // Adds up the doublings of `a` that the bits of `b` select. Bit 7 falling off is folded back in:
  // 0x80 doubled gives 0x1B.
  for (; b != 0; b >>= 1) {
    if (b & 1) product ^= a;
    a = static_cast<uint8_t>(a << 1 ^ (a & 0x80 ? 0x1B : 0));
  }
  return product;
}

constexpr ByteTable Substitution = [] {
  // Zero has no inverse, so the walk below never reaches its entry and it is set here.
  ByteTable table{0x63};
  // 3 generates the field and 0xF6 is its inverse, so the two walk through all inverse pairs.
  for (uint8_t value = 1, inverse = 1, step = 0; step < 255; ++step) {
    table[value] = 0x63;
    // For value 1 the inverse is 1, whose five rotations combine to 0x1F, and 0x63 ^ 0x1F gives
    // 0x7C.
    for (int turn = 0; turn <= 4; ++turn) table[value] ^= std::rotl(inverse, turn);
    value = Multiply(value, 3);
    inverse = Multiply(inverse, 0xF6);
  }
  return table;
}();

constexpr ByteTable InverseSubstitution = [] {
  ByteTable table{};
  // Swapping index and entry works because no two values share a substitute.
  for (int value = 0; value < 256; ++value) table[Substitution[value]] = value;
  return table;
}();

/// What a byte of row 0 adds to its mixed column; the other rows add the same, rotated.
constexpr MixTable MakeMixTable(std::array<uint8_t, 4> factors) {
  MixTable table{};
  for (int value = 0; value < 256; ++value) {
    for (int row = 0; row < 4; ++row)
      table[value] |= uint32_t{Multiply(value, factors[row])} << 8 * row;
  }
  return table;
}

// The factors go by row, lowest byte first, so the entry for 1 is 0x03010102.
constexpr MixTable Mixing = MakeMixTable({2, 1, 1, 3});
constexpr MixTable InverseMixing = MakeMixTable({14, 9, 13, 11});

uint8_t ByteOf(uint32_t column, int row) { return static_cast<uint8_t>(column >> 8 * row); }

// Needs at least 32 bytes and ignores those after them, so callers may pass all that remains of a
// message.
State ReadState(ByteView bytes) {
  State state{};
  for (size_t i = 0; i < BlockSize; ++i) state[i / 4] |= uint32_t{bytes[i]} << 8 * (i % 4);
  return state;
}

void AppendState(Bytes& bytes, const State& state) {
  for (size_t i = 0; i < BlockSize; ++i) bytes.push_back(ByteOf(state[i / 4], i % 4));
}

void Add(State& state, const State& other) {
  for (int column = 0; column < Columns; ++column) state[column] ^= other[column];
}

State SubstituteAndShift(const State& state, const ByteTable& table, int direction) {
  State result{};
  for (int column = 0; column < Columns; ++column) {
    for (int row = 0; row < 4; ++row) {
      // Direction 1 fetches from the right and so moves rows left; -1 undoes that. Adding Columns
      // keeps the index from going negative: column 0, shift 4 and direction -1 give 4.
      const uint32_t source = state[(column + Columns + direction * RowShifts[row]) % Columns];
      result[column] |= uint32_t{table[ByteOf(source, row)]} << 8 * row;
    }
  }
  return result;
}

void MixColumns(State& state, const MixTable& table) {
  for (uint32_t& column : state) {
    uint32_t mixed = 0;
    for (int row = 0; row < 4; ++row) mixed ^= std::rotl(table[ByteOf(column, row)], 8 * row);
    column = mixed;
  }
}

uint32_t SubstituteWord(uint32_t word) {
  uint32_t result = 0;
  for (int row = 0; row < 4; ++row) result |= uint32_t{Substitution[ByteOf(word, row)]} << 8 * row;
  return result;
}

// The first round key is the key itself. Each later word combines the word before it with the one
// in the same column a round earlier, so the keys can only be made in order.
RoundKeys ExpandKey(ByteView key) {
  RoundKeys keys{ReadState(key)};
  uint8_t roundConstant = 1;
  for (int round = 1; round <= Rounds; ++round) {
    // The rotation brings row 1 down to row 0, the row that also takes the round constant.
    uint32_t word = SubstituteWord(std::rotr(keys[round - 1].back(), 8)) ^ roundConstant;
    for (int column = 0; column < Columns; ++column) {
      word = (column == 4 ? SubstituteWord(word) : word) ^ keys[round - 1][column];
      keys[round][column] = word;
    }
    // Doubling must happen in the field, because 14 rounds outrun eight bits: round 8 uses 0x80
    // and round 9 uses 0x1B.
    roundConstant = Multiply(roundConstant, 2);
  }
  return keys;
}

State EncryptBlock(State state, const RoundKeys& keys) {
  Add(state, keys[0]);
  for (int round = 1; round <= Rounds; ++round) {
    state = SubstituteAndShift(state, Substitution, 1);
    // The last round goes unmixed, and DecryptBlock leaves out the same step in the round it
    // undoes first.
    if (round < Rounds) MixColumns(state, Mixing);
    Add(state, keys[round]);
  }
  return state;
}

State DecryptBlock(State state, const RoundKeys& keys) {
  for (int round = Rounds; round >= 1; --round) {
    // Undoes a round's steps from last to first: key, mixing, then shift and substitution.
    Add(state, keys[round]);
    if (round < Rounds) MixColumns(state, InverseMixing);
    state = SubstituteAndShift(state, InverseSubstitution, -1);
  }
  Add(state, keys[0]);
  return state;
}

void CheckSizes(ByteView key, ByteView iv) {
  if (key.size() != BlockSize || iv.size() != BlockSize) {
    throw std::invalid_argument("Rijndael-256 takes a key and an IV of 32 bytes each");
  }
}

}  // namespace

Bytes Rijndael256Encrypt(ByteView plain, ByteView key, ByteView iv) {
  CheckSizes(key, iv);
  const RoundKeys keys = ExpandKey(key);
  Bytes padded(plain.begin(), plain.end());
  // Runs from 1 to 32 and is never 0: 30 bytes gain two bytes of value 2, and 32 bytes gain a
  // whole block of value 32. Decryption can therefore rely on a last byte that tells the padding.
  const auto padding = static_cast<uint8_t>(BlockSize - plain.size() % BlockSize);
  padded.insert(padded.end(), padding, padding);

  Bytes cipher;
  State chain = ReadState(iv);
  for (ByteView rest = padded; !rest.empty(); rest = rest.subspan(BlockSize)) {
    // Each block is combined with the cipher block before it, the first one with the IV.
    Add(chain, ReadState(rest));
    chain = EncryptBlock(chain, keys);
    AppendState(cipher, chain);
  }
  return cipher;
}

std::optional<Bytes> Rijndael256Decrypt(ByteView cipher, ByteView key, ByteView iv) {
  CheckSizes(key, iv);
  // Encryption emits at least one block, so empty input is no valid cipher text. Refusing it also
  // guarantees that plain.back() exists below.
  if (cipher.empty() || cipher.size() % BlockSize != 0) return std::nullopt;
  const RoundKeys keys = ExpandKey(key);

  Bytes plain;
  for (ByteView previous = iv; !cipher.empty(); cipher = cipher.subspan(BlockSize)) {
    State block = DecryptBlock(ReadState(cipher), keys);
    Add(block, ReadState(previous));
    AppendState(plain, block);
    // This view still spans all the remaining cipher text, but ReadState takes only its first
    // block.
    previous = cipher;
  }

  const uint8_t padding = plain.back();
  if (padding == 0 || padding > BlockSize) return std::nullopt;
  // The range stays within `plain`, which holds at least 32 bytes, while `padding` is at most 32
  // here.
  if (std::count(plain.end() - padding, plain.end(), padding) != padding) return std::nullopt;
  plain.resize(plain.size() - padding);
  return plain;
}

}  // namespace Velmora::Crypto
