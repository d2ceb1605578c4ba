// Every test fails on a logged error that it did not announce here.
#pragma once

#include <string>

namespace Velmora::Testing {

/// The running test must log at least one error that contains `fragment`.
void ExpectError(std::string fragment);

/// The running test may log errors that contain `fragment`.
void AllowError(std::string fragment);

}  // namespace Velmora::Testing
