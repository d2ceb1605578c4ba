// The addresses of the pages that the game opens. See `WebView` for those that ship with it.
#pragma once

#include <string>

#include "base/Json.h"
#include "game/Namespace.h"
#include "game/framework/config/VelmoraConfigAsset.h"

namespace Lumaris {

class WebPageConfig : public VelmoraConfigAsset<WebPageConfig> {
 public:
  static constexpr const char* AssetName = "WebPages";

  /// A page's address for an edition such as "kr", or else its "other" one.
  static std::string Url(std::string_view page, std::string_view edition) {
    const Json editions = Instance()->_pages[page];
    return editions.GetText(edition, editions.GetText("other"));
  }

  void Load(const Json& json) { _pages = json; }

 private:
  Json _pages;
};

}  // namespace Lumaris
