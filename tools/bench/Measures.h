// What the benchmarks read from the process: its own CPU time and its memory.
#pragma once

#include <ctime>
#include <fstream>
#include <string>
#include <string_view>

namespace Lumaris {

/// Of this thread alone, so that other load on the machine counts little.
inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// A line of /proc/self/status that counts kilobytes, such as "VmHWM", in megabytes.
inline double StatusMegabytes(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
      return std::stod(line.substr(field.size() + 1)) / 1024;
    }
  }
  return 0;
}

}  // namespace Lumaris
