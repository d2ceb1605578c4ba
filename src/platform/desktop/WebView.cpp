/*
 * Shows a shipped page in a panel, or passes the address on to `Device::OpenUrl`. A page is built
 * by cloning a heading or paragraph template for each line after the title. If the address names a
 * heading, the finished content is then scrolled to it.
 */
#include "platform/desktop/WebView.h"

#include "base/Log.h"
#include "base/Text.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/device/Device.h"

namespace Velmora {
namespace {

constexpr std::string_view LocalScheme = "page:";

}  // namespace

bool WebView::Open(std::string_view url) {
  if (!url.starts_with(LocalScheme)) return Device::OpenUrl(url);
  const std::vector<std::string> address = Split(url.substr(LocalScheme.size()), '#');
  const std::optional<std::string> page = Assets::Read("Pages/" + address[0] + ".txt");
  if (!page) {
    Log::Error("[WebView] There is no {}", url);
    return false;
  }
  Template::LoadResource("Desktop/WebView")
      .Instantiate<WebView>()
      ->ShowPage(*page, address.size() > 1 ? address[1] : "");
  return true;
}

void WebView::BindFields(Fields& fields) {
  BIND(txtTitle, txtHeading, txtParagraph, viewport, content, btnClose);
}

void WebView::OnAwake() {
  btnClose->Clicked.Subscribe(this, [this] { DestroyNode(); });
}

void WebView::OnUpdate() {
  if (Input::BackPressed()) DestroyNode();
}

void WebView::ShowPage(std::string_view page, std::string_view anchor) {
  // Blank lines are dropped, so a page may use them freely, and its title is the first line with
  // text.
  const std::vector<std::string> lines = SplitNonEmpty(page, '\n');
  if (lines.empty()) return;
  txtTitle->SetText(lines.front());

  Ref<Text> anchored;
  for (const std::string& line : std::span(lines).subspan(1)) {
    const bool isHeading = line.starts_with('#');
    // In "#name Words" the gap is at 5, so the text starts at 6 and the name is the 4 letters from
    // 1. In "# Words" the name is empty and matches no anchor.
    const size_t gap = line.find(' ');
    const Ref<Text> text = Clone(isHeading ? txtHeading : txtParagraph, content->GetNode());
    text->SetText(isHeading ? line.substr(gap + 1) : line);
    text->SetActive(true);
    if (isHeading && !anchor.empty() && line.substr(1, gap - 1) == anchor) anchored = text;
  }
  // Waits until all lines are in, since the scroll limit depends on the full height of the
  // content.
  if (anchored) ScrollTo(*anchored->GetRect());
}

void WebView::ScrollTo(const RectTransform& line) {
  // The new lines have no final positions until the layout is rebuilt.
  content->RebuildLayout();
  // From the pivot up to the top edge: at y -300, with height 40 and pivot 0.5, the top is at
  // -280.
  const float lineTop = line.GetNode()->LocalPosition().y + line.Height() * (1 - line.Pivot().y);
  const float farthest = std::max(0.f, content->Height() - viewport->Height());
  // Stops at the end of the page: content of 1000 in a viewport of 600 scrolls by 400 at most, and
  // a shorter page not at all.
  content->SetAnchoredY(std::min(-lineTop, farthest));
}

}  // namespace Velmora
