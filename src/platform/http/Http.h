// HTTP for tasks, through the transport that is installed on the platform.
#pragma once

#include <string>

#include "engine/tasks/Task.h"
#include "platform/http/HttpTransport.h"

namespace Velmora::Http {

/// Never throws: see `HttpResponse::Failed`.
Task<HttpResponse> Send(HttpRequest request);
Task<HttpResponse> Get(std::string url);

/// Whether the text is exactly one IPv4 or IPv6 address.
bool IsIpAddress(const std::string& text);

}  // namespace Velmora::Http
