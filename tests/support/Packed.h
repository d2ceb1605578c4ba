// Bodies packed as an HTTP peer sends them, for tests of what reads them.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <string_view>

namespace Velmora::Testing {

/// `text` packed in either encoding that unpacks as it is read, "gzip" or "deflate".
inline std::string Packed(std::string_view text, std::string_view encoding) {
  z_stream stream{};
  // Its window bits: with a header of gzip's, or of zlib's.
  constexpr int GzipWindow = 31, ZlibWindow = 15;
  const int window = encoding == "gzip" ? GzipWindow : ZlibWindow;
  EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, window, 9, Z_DEFAULT_STRATEGY),
            Z_OK);
  std::string packed(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}

}  // namespace Velmora::Testing
