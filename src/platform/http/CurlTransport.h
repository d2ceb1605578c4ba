// HTTP and HTTPS over a real network, with certificates verified. It never blocks the main loop.
#pragma once

#include <memory>

#include "platform/http/HttpTransport.h"

namespace Velmora {

std::unique_ptr<HttpTransport> MakeCurlTransport();

/// The text of `HttpError` that a failure with the library's code `code` is told by: never the
/// library's own words, which are for the log.
const char* CurlErrorText(int code);

}  // namespace Velmora
