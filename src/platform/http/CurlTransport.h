// HTTP and HTTPS over a real network, with certificates verified. It never blocks the main loop.
#pragma once

#include <memory>

#include "platform/http/HttpTransport.h"

namespace Velmora {

std::unique_ptr<HttpTransport> MakeCurlTransport();

}  // namespace Velmora
