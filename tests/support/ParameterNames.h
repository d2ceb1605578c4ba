// Names for the cases of a parameterised test, which may hold only letters and digits.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace Velmora::Testing {

/// The parameter's text without what a test name cannot hold: "store/x.json" names "storexjson".
struct LettersAndDigits {
  template <typename Info>
  std::string operator()(const Info& info) const {
    std::string name = info.param;
    std::erase_if(name,
                  [](char letter) { return !std::isalnum(static_cast<unsigned char>(letter)); });
    return name;
  }
};

}  // namespace Velmora::Testing
