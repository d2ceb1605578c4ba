#include "base/Bzip2.h"

#include <bzlib.h>

#include <stdexcept>
#include <utility>

#include "base/ScopeGuard.h"

namespace Velmora::Bzip2 {
namespace {

constexpr size_t ChunkSize = 16 << 10;

/// The library wants writable, non-null input, though it only reads it.
char* AsInput(ByteView data) { return const_cast<char*>(data.empty() ? "" : AsText(data).data()); }

}  // namespace

Bytes Compress(ByteView data, int blockSize) {
  // The library's own bound on how much incompressible data grows.
  Bytes stream(data.size() + data.size() / 100 + 601);
  auto size = static_cast<unsigned>(stream.size());
  if (!std::in_range<unsigned>(stream.size()) ||
      BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(stream.data()), &size, AsInput(data),
                               data.size(), blockSize, 0, 0) != BZ_OK) {
    throw std::runtime_error("bzip2 could not compress the data");
  }
  stream.resize(size);
  return stream;
}

std::optional<Bytes> Decompress(ByteView stream, size_t maxSize) {
  bz_stream state{};
  if (!std::in_range<unsigned>(stream.size()) || BZ2_bzDecompressInit(&state, 0, 0) != BZ_OK)
    return std::nullopt;
  const ScopeGuard release([&] { BZ2_bzDecompressEnd(&state); });
  state.next_in = AsInput(stream);
  state.avail_in = stream.size();

  Bytes data;
  while (true) {
    data.resize(data.size() + ChunkSize);
    state.next_out = reinterpret_cast<char*>(data.data() + data.size() - ChunkSize);
    state.avail_out = ChunkSize;
    const int status = BZ2_bzDecompress(&state);
    data.resize(data.size() - state.avail_out);
    if (data.size() > maxSize) return std::nullopt;
    if (status == BZ_STREAM_END) return data;
    // Room left over means that the input ran out early.
    if (status != BZ_OK || state.avail_out > 0) return std::nullopt;
  }
}

}  // namespace Velmora::Bzip2
