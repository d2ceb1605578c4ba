// HTTP and HTTPS over a real network, with certificates verified. It never blocks the main loop.
#pragma once

#include <memory>

#include "platform/http/HttpTransport.h"

namespace Velmora {

/// The largest answer that is read, after it is unpacked. Every honest answer is far smaller: the
/// sheets, the largest, are some 140 KB, and the server keeps its lists short (50 mails, 20
/// matches of history). An answer is read whole and then parsed, which holds some 20 times its
/// size, so a larger one, as a broken or hostile server may send, is refused as unreadable.
inline constexpr size_t MaxHttpAnswerBytes = 4 << 20;

std::unique_ptr<HttpTransport> MakeCurlTransport();

/// The text of `HttpError` that a failure with the library's code `code` is told by: never the
/// library's own words, which are for the log.
const char* CurlErrorText(int code);

}  // namespace Velmora
