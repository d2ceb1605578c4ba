// Whole-buffer bzip2.
#pragma once

#include "base/Bytes.h"

namespace Velmora::Bzip2 {

inline constexpr size_t DefaultMaxSize = 32 << 20;

/// One complete stream with block size 9.
Bytes Compress(ByteView data);

/// Nothing when the stream is damaged or incomplete, or would give more than `maxSize` bytes.
std::optional<Bytes> Decompress(ByteView stream, size_t maxSize = DefaultMaxSize);

}  // namespace Velmora::Bzip2
