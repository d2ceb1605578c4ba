// The in-app web view. It shows the pages that ship with the game: "page:terms_en#cancellation" is
// assets/Pages/terms_en.txt, scrolled to that heading.
//
// A page's first line is its title. Each further line is a paragraph, or a heading: "# Words", or
// "#name Words" for one that an address can point to.
#pragma once

#include <string>
#include <string_view>

#include "platform/desktop/SystemPanel.h"

namespace Velmora {

class Button;
class RectTransform;
class Text;

class WebView : public SystemPanel {
 public:
  /// Any other address goes to the system's browser. False where neither could show it.
  static bool Open(std::string_view url);

  void BindFields(Fields& fields) override;

 private:
  void OnAwake() override;
  void OnUpdate() override;
  void ShowPage(std::string_view page, std::string_view anchor);
  void ScrollTo(const RectTransform& line);

  Ref<Text> txtTitle, txtHeading, txtParagraph;
  Ref<RectTransform> viewport, content;
  Ref<Button> btnClose;
};

}  // namespace Velmora
