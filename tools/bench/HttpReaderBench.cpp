// What the HTTP front's reader spends on a body sent in the smallest chunks there are, as much of
// it as one read from a socket brings at once, and on a head sent a byte at a time. A sender may
// send any number of them, so the cost of each must not grow with what is still to be read, nor
// with what was read before.
#include <benchmark/benchmark.h>

#include <string>

#include "backend/HttpRequestReader.h"

namespace Lumaris {
namespace {

using Velmora::Backend::HttpRequestReader;

/// One read from a socket, as the front takes them.
constexpr size_t ReadBytes = 16 * 1024;
constexpr size_t MaxBodyBytes = 64 * 1024;

void OneByteChunks(benchmark::State& state) {
  std::string bytes;
  while (bytes.size() + 6 <= ReadBytes) bytes += "1\r\nx\r\n";
  const std::string head = "POST /ping HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
  HttpRequestReader reader(MaxBodyBytes);
  std::string input = head;
  reader.Read(input);
  for (auto _ : state) {
    input = bytes;
    benchmark::DoNotOptimize(reader.Read(input));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

/// A head that never ends, of carriage returns that end no line, read as it comes, a byte at a
/// time, until it is too long.
void OneByteHead(benchmark::State& state) {
  for (auto _ : state) {
    HttpRequestReader reader(MaxBodyBytes);
    std::string input = "POST /ping HTTP/1.1\r\nX: ";
    while (reader.Read(input) == HttpRequestReader::EProgress::Wanting) input += '\r';
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * HttpRequestReader::MaxHeadBytes));
}

}  // namespace
}  // namespace Lumaris

BENCHMARK(Lumaris::OneByteChunks)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lumaris::OneByteHead)->Unit(benchmark::kMicrosecond);
