// A fresh folder that goes with this object.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace Velmora::Testing {

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = std::filesystem::temp_directory_path() / "orbitile-test-XXXXXX";
    // mkdtemp writes the real name over the X's in place, so it needs the string's own buffer, and
    // the same string then holds the folder's path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("No temporary folder can be made");
    _path = pattern;
  }
  ~TemporaryFolder() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

}  // namespace Velmora::Testing
