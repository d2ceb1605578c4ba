#include "backend/HttpRequestReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "base/Text.h"
#include "protocol/Endpoint.h"

namespace Velmora::Backend {
namespace {

/// The headers that the router is handed beside those that frame the body and the codings of the
/// answer, which are read here: whether the connection stays open, the body's type and coding,
/// which it unpacks, and the request key. The router acts on others that no request here may ask
/// for: given a `Range` of a thousand parts, it built an answer of the whole repeated a thousand
/// times over and held it in memory to be sent, 140 MB of the sheets' 140 KB for one request.
bool IsHandedOn(std::string_view name) {
  constexpr std::string_view HandedOn[] = {"host", "connection", "content-type",
                                           "content-encoding"};
  static const std::string RequestKey = ToLower(RequestKeyHeader);
  return std::ranges::count(HandedOn, name) > 0 || name == RequestKey;
}

/// Whether `text` is a token, as a header's name must be: letters, digits and `!#$%&'*+-.^_`|~`.
bool IsToken(std::string_view text) {
  constexpr std::string_view Marks = "!#$%&'*+-.^_`|~";
  return !text.empty() && std::ranges::all_of(text, [&](char each) {
    return std::isalnum(static_cast<unsigned char>(each)) || Marks.find(each) != Marks.npos;
  });
}

/// Whether `line` can be the request line of a head that the router answers with more than a
/// refusal: of its words between spaces (a carriage return alone is made one, as in `ReadHead`),
/// three at least, the last the version, of HTTP/1, which spaces and tabs may follow. Only what the
/// router is sure to refuse is refused here, and the router refuses the rest.
bool CanBeARequestLine(std::string_view line) {
  std::string words(line);
  std::ranges::replace(words, '\r', ' ');
  const std::string kept = TrimEnd(words, " \t");
  const size_t last = kept.rfind(' ');
  if (last == std::string::npos) return false;
  const std::string_view version = std::string_view(kept).substr(last + 1);
  const std::string before = Trim(std::string_view(kept).substr(0, last), " ");
  return before.find(' ') != std::string::npos && (version == "HTTP/1.1" || version == "HTTP/1.0");
}

std::optional<uint64_t> ParseLength(std::string_view text, int base) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

size_t HttpRequestReader::FindEnd(std::string_view input, size_t at, std::string_view ending) {
  // The ending may have begun in the last bytes searched.
  const size_t from = at + (_searched >= ending.size() ? _searched - ending.size() + 1 : 0);
  const size_t end = input.find(ending, from);
  _searched = end == std::string_view::npos ? input.size() - at : 0;
  return end;
}

std::optional<std::string> HttpRequestReader::TakeLine(std::string_view input, size_t& at) {
  const size_t end = FindEnd(input, at, "\r\n");
  if (end == std::string_view::npos) return std::nullopt;
  std::string line(input.substr(at, end - at));
  at = end + 2;
  return line;
}

HttpRequestReader::EProgress HttpRequestReader::Read(std::string& input) {
  // What is read is cut from the input once, at the end: cut piece by piece, a body of tiny chunks
  // moved the rest of the input along at every chunk.
  size_t at = 0;
  const EProgress progress = ReadFrom(input, at);
  input.erase(0, at);
  return progress;
}

HttpRequestReader::EProgress HttpRequestReader::ReadFrom(std::string_view input, size_t& at) {
  using enum EProgress;
  while (_part != EPart::Done) {
    const size_t left = input.size() - at;
    switch (_part) {
      case EPart::Head: {
        const size_t end = FindEnd(input, at, "\r\n\r\n");
        if (end == std::string_view::npos) {
          return left > MaxHeadBytes || !CanStillBeAHead(input.substr(at)) ? Bad : Wanting;
        }
        if (end + 4 - at > MaxHeadBytes || !ReadHead(input.substr(at, end + 2 - at))) return Bad;
        at = end + 4;
        break;
      }
      case EPart::Body:
      case EPart::ChunkData: {
        if (left == 0) return Wanting;
        const size_t count = std::min<uint64_t>(_remaining, left);
        Keep(input.substr(at, count));
        at += count;
        if (_remaining == 0) _part = _part == EPart::Body ? EPart::Done : EPart::ChunkEnd;
        break;
      }
      case EPart::ChunkSize: {
        const std::optional<std::string> line = TakeLine(input, at);
        // The same bound whether the line came whole or in pieces: what waits of it may end in
        // the carriage return of its end.
        if (!line) return left > MaxChunkLineBytes + 1 ? Bad : Wanting;
        if (line->size() > MaxChunkLineBytes) return Bad;
        const std::optional<uint64_t> size =
            ParseLength(Trim(line->substr(0, line->find(';'))), 16);
        if (!size) return Bad;
        if (Cuts(*size)) break;
        _remaining = *size;
        _part = _remaining == 0 ? EPart::Trailers : EPart::ChunkData;
        break;
      }
      case EPart::ChunkEnd:
        if (left < 2) return Wanting;
        if (input.substr(at, 2) != "\r\n") return Bad;
        at += 2;
        _part = EPart::ChunkSize;
        break;
      case EPart::Trailers: {
        // Read and dropped: nothing here reads them.
        // Bounded in all, the lines that came counted with what waits of the next.
        const size_t before = at;
        const std::optional<std::string> line = TakeLine(input, at);
        _trailerBytes += at - before;
        if (_trailerBytes + (line ? 0 : left) > MaxHeadBytes) return Bad;
        if (!line) return Wanting;
        if (line->empty()) _part = EPart::Done;
        break;
      }
      case EPart::Done: break;
    }
  }
  return Done;
}

bool HttpRequestReader::CanStillBeAHead(std::string_view head) {
  // The bytes looked at before stay as they were; the last of them may be the carriage return
  // of a line feed that has come since.
  for (; _lookedAt < head.size(); ++_lookedAt) {
    const char each = head[_lookedAt];
    if (each == '\0' || (each == '\n' && (_lookedAt == 0 || head[_lookedAt - 1] != '\r'))) {
      return false;
    }
    if (each == '\n' && !std::exchange(_hasRequestLine, true) &&
        !CanBeARequestLine(head.substr(0, _lookedAt - 1))) {
      return false;
    }
  }
  return true;
}

bool HttpRequestReader::ReadHead(std::string_view head) {
  std::optional<uint64_t> length;
  bool isChunked = false;
  bool isFirst = true;
  for (size_t start = 0; start < head.size();) {
    const size_t end = head.find("\r\n", start);
    // A line feed alone ends a line for the HTTP library, and a NUL may: either would hand it a
    // header that the checks here read as part of another's value (a `Range` behind the host or
    // the request key). A carriage return alone ends none, and is made a space.
    std::string line(head.substr(start, end - start));
    start = end + 2;
    if (line.find_first_of(std::string_view("\n\0", 2)) != std::string::npos) return false;
    std::ranges::replace(line, '\r', ' ');
    if (std::exchange(isFirst, false)) {
      _head.append(line).append("\r\n");
      continue;
    }
    // A folded line could hide a header from one reader and show it to another.
    const size_t colon = line.find(':');
    if (line.empty() || line[0] == ' ' || line[0] == '\t' || colon == std::string_view::npos) {
      return false;
    }
    // Nor may a name be anything but a name, nor a value be padded but by spaces and tabs: read
    // here as the length or the chunks that frame the body, "Content-Length : 5" or a vertical
    // tab before "chunked" is a header that another reader on the way ignores, and the two would
    // frame the bytes that follow differently.
    const std::string_view rawName = std::string_view(line).substr(0, colon);
    if (!IsToken(rawName)) return false;
    const std::string name = ToLower(rawName);
    const std::string value = Trim(line.substr(colon + 1), " \t");
    if (name == "content-length") {
      const std::optional<uint64_t> stated = ParseLength(value, 10);
      if (!stated || (length && *length != *stated)) return false;
      length = stated;
    } else if (name == "transfer-encoding") {
      if (isChunked || ToLower(value) != "chunked") return false;
      isChunked = true;
    } else if (name == "expect") {
      _waitsToContinue = ToLower(value) == "100-continue";
    } else if (name == "accept-encoding") {
      // Of the codings that the client takes for its answer, gzip alone is offered: the router
      // would pack it in br, at a pace of its own choosing, which for the sheets' 140 KB took
      // 175 ms of an answering thread, where gzip takes 2 ms.
      if (ToLower(value).find("gzip") != std::string::npos)
        _head.append("Accept-Encoding: gzip\r\n");
    } else if (name == "content-encoding") {
      _coding.append(line).append("\r\n");
    } else if (IsHandedOn(name)) {
      _head.append(line).append("\r\n");
    }
  }
  // Both at once is how one request is smuggled inside another.
  if (length && isChunked) return false;
  _hasBody = length || isChunked;
  _remaining = length.value_or(0);
  _part = isChunked ? EPart::ChunkSize : _remaining > 0 ? EPart::Body : EPart::Done;
  if (_part == EPart::Body) Cuts(_remaining);
  return true;
}

bool HttpRequestReader::Cuts(uint64_t more) {
  if (more <= _maxBodyBytes - _body.size()) return false;
  // As much as a body that came whole would keep of it, which the router refuses as too long.
  _body.resize(_maxBodyBytes + 1);
  _remaining = 0;
  _isCut = true;
  _part = EPart::Done;
  return true;
}

void HttpRequestReader::Keep(std::string_view piece) {
  const size_t room = _maxBodyBytes + 1 - std::min(_body.size(), _maxBodyBytes + 1);
  _body.append(piece.substr(0, room));
  _remaining -= piece.size();
}

std::string HttpRequestReader::Request() const {
  // A body cut short is refused as too long however it was packed: handed on as packed, what
  // stands for it was refused as malformed.
  std::string request = _head + (_isCut ? "" : _coding);
  if (_hasBody) request += "Content-Length: " + std::to_string(_body.size()) + "\r\n";
  return request + "\r\n" + _body;
}

}  // namespace Velmora::Backend
