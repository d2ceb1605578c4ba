// Finds where one HTTP request ends in the bytes of a connection, as they arrive, and gives it
// back in the one form the router needs: its body whole, with its length stated.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Velmora::Backend {

class HttpRequestReader {
 public:
  enum class EProgress { Wanting, Done, Bad };

  /// A longer request line with its headers is refused.
  static constexpr size_t MaxHeadBytes = 16 * 1024;
  /// A chunk's size line, with any extension and without its line end. The trailers together are
  /// held to `MaxHeadBytes`. Each bound holds however the bytes arrive.
  static constexpr size_t MaxChunkLineBytes = 1024;

  /// Of a longer body only this much and one byte more is kept: enough to refuse it. A body
  /// stated to be longer, by its length or its chunks' sizes, is not waited for: the request is
  /// done at once, as that much, and the bytes that follow are the rest of it (`IsCut`).
  explicit HttpRequestReader(size_t maxBodyBytes) : _maxBodyBytes(maxBodyBytes) {}

  /// Takes from the front of `input` what belongs to this request, and leaves the rest there.
  /// Bad is for framing that cannot be trusted: conflicting or malformed lengths, folded headers,
  /// a line feed or NUL within a line of the head, a header name that is no token, a framing value
  /// padded by other than spaces and tabs, a transfer coding other than chunked, or a head that is
  /// too long. A line feed alone, a NUL or a first line that cannot be a request line is Bad as
  /// soon as it comes, before the head is whole.
  EProgress Read(std::string& input);

  /// The client waits to be told to go on before it sends the body.
  bool WaitsToContinue() const { return _waitsToContinue && _part != EPart::Done; }
  void Continued() { _waitsToContinue = false; }
  /// Once done: whether the body was too long to be read to its end, so that what follows it on
  /// the connection cannot be told from the rest of it. Waited for, a body stated as 2^64-1
  /// bytes held its connection to the deadline, to be refused at the end whatever came.
  bool IsCut() const { return _isCut; }

  /// Once done: the request line and the headers that the router reads, a `Content-Length` for
  /// the body, and the body. Of the codings that the client takes for its answer, only gzip is
  /// named.
  std::string Request() const;

 private:
  enum class EPart { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Done };

  /// Reads on from `at` in `input`, and moves `at` past what belongs to this request.
  EProgress ReadFrom(std::string_view input, size_t& at);
  bool ReadHead(std::string_view head);
  /// Whether the head that has not all arrived holds no line feed alone and no NUL, either of
  /// which `ReadHead` refuses once it comes whole, and begins with a line that can be a request
  /// line once that has ended. Waited for, a head of line feeds alone, which never holds the blank
  /// line that ends a head, held its connection until the deadline, and so did a request line
  /// with no version (`GET /ping` and silence), which the router answers only with a refusal.
  bool CanStillBeAHead(std::string_view head);
  /// Keeps what fits of a piece of the body, which is all read.
  void Keep(std::string_view piece);
  /// Whether `more` bytes of body are too many beside those kept; if so, the request is done as
  /// one too long to be taken.
  bool Cuts(uint64_t more);
  /// A line without its CRLF, read from `at` on; nothing while it has not all arrived.
  std::optional<std::string> TakeLine(std::string_view input, size_t& at);
  /// Where `ending` begins in `input`, searched from `at` on but not again over what an earlier
  /// search of the same part went through; npos while it has not arrived.
  size_t FindEnd(std::string_view input, size_t at, std::string_view ending);

  size_t _maxBodyBytes;
  EPart _part = EPart::Head;
  bool _waitsToContinue = false;
  bool _hasBody = false;
  bool _isCut = false;
  /// Of the body, or of the chunk, still to come.
  uint64_t _remaining = 0;
  size_t _trailerBytes = 0;
  /// How much of the part that begins the input has been searched for its end: searched anew at
  /// every piece, a head that came a few bytes at a time cost the square of its length.
  size_t _searched = 0;
  /// How much of the head that has not all arrived has been looked at by `CanStillBeAHead`.
  size_t _lookedAt = 0;
  /// Whether `CanStillBeAHead` has seen the request line end.
  bool _hasRequestLine = false;
  /// Without the headers that frame the body or that the router is not to act on, and with gzip
  /// alone of the codings that the answer may be packed in.
  std::string _head;
  /// The body's coding, which the router unpacks it by.
  std::string _coding;
  std::string _body;
};

}  // namespace Velmora::Backend
