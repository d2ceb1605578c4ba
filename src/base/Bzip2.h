// Whole-buffer bzip2.
#pragma once

#include "base/Bytes.h"

namespace Velmora::Bzip2 {

inline constexpr size_t DefaultMaxSize = 32 << 20;

/// One complete stream. The block size, from 1 to 9, counts 100,000 bytes.
Bytes Compress(ByteView data, int blockSize = 9);

/// Nothing when the stream is damaged or incomplete, or would give more than `maxSize` bytes.
std::optional<Bytes> Decompress(ByteView stream, size_t maxSize = DefaultMaxSize);

}  // namespace Velmora::Bzip2
