/*
 * Fills the view while it is hidden, then shows it and moves a gauge by named steps or plain
 * percentages. One random tip number ties together the text, background, picture and pivot, and
 * both kinds of update end in the same tween of the bar's width.
 */
#include "game/app/LoadingView.h"

#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/Random.h"
#include "engine/assets/Fields.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/framework/assets/AssetsUtil.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/ui/CanvasUtil.h"

namespace Lumaris {
namespace {

using enum LoadingView::ELoadingStep;

constexpr std::pair<LoadingView::ELoadingStep, int> GaugeByStep[] = {
    {LoadUtilities, 50},
    {LoadControllers, 80},
    {LoadUi, 100},
    {ReadyForRejoin, 0},
    {DisposeMatch3, 10},
    {RejoinRoomSuccess, 20},
    {ReceiveCurrentRoomStatus, 30},
};

constexpr float ImagePivotYValue[LoadingView::LoadingViewImageCount] = {0.3f, 0.3f};
/// What the gauge leaves free of the canvas's width.
constexpr int GaugeMargins = 160;
constexpr float GaugeTweenSeconds = 0.3f;

}  // namespace

void LoadingView::BindFields(Fields& fields) {
  BIND(canvas, imgBg, imgMainContent, imgSlider, txtTipTitle, txtTipContents, txtGauge, imgBgs);
}

void LoadingView::OnAwake() {
  CanvasUtil::SetScreenMatch(canvas->GetNode()->GetComponent<CanvasScaler>(),
                             CanvasUtil::ScreenMatch());
}

Task<> LoadingView::Show() {
  // The number is 0 or 1, and imgBgs needs a sprite for each: at() throws on a missing one.
  const int tipId = Random::Visual().Range(0, LoadingViewImageCount);
  txtTipTitle->SetText(LocaleUtil::ToLocale("LOADING_VIEW_TIP_TITLE"));
  txtTipContents->SetText(LocaleUtil::ToLocale(Format("LOADING_VIEW_TIP_TEXT_{0}", tipId)));
  imgBg->SetSprite(imgBgs.at(tipId));
  imgBg->SetEnabled(true);
  UpdateLoadingGauge(0);
  // Or the last match's full gauge would be seen draining.
  CompleteTweens(imgSlider->GetRect());
  // Awaited before the view is activated, so the picture does not pop in late.
  co_await SetTipImage(tipId);
  SetActive(true);
}

void LoadingView::UpdateStep(ELoadingStep step) {
  // Only the text changes; the bar keeps its width, and the next gauge update writes a percentage
  // over the text.
  if (step == WaitForOpponentLoad) {
    return txtGauge->SetText(LocaleUtil::ToLocale("NETWORK_STATUS_WAITING"));
  }
  for (const auto& [known, gauge] : GaugeByStep) {
    if (known == step) UpdateLoadingGauge(gauge);
  }
}

void LoadingView::UpdateLoadingGauge(int value) {
  txtGauge->SetText(fmt::format("{}%", value));
  const Ref<RectTransform> fill = imgSlider->GetRect();
  // On a canvas 1080 wide the full bar is 920, so 50% makes it 460.
  const int fullWidth = TruncateToInt(canvas->Size().x) - GaugeMargins;
  // Otherwise an unfinished tween would pull at the same width as the new one.
  KillTweens(fill);
  TweenSize(fill, {0.01f * value * fullWidth, fill->Height()}, GaugeTweenSeconds);
}

Task<> LoadingView::SetTipImage(int tipId) {
  const std::string address = fmt::format("LoadingTipImages/loading_view_contents_{}.png", tipId);
  const Sprite picture = co_await AssetsUtil::LoadAsset<Sprite>(address);
  // Hidden when loading fails, so that an earlier tip's picture does not stay under the new text.
  imgMainContent->SetActive(static_cast<bool>(picture));
  // The view opens all the same, with the tip's title, text and background.
  if (!picture)
    co_return Log::Warning("[LoadingView] The tip picture {} cannot be loaded", address);
  imgMainContent->SetSprite(picture);
  // Takes its size from the sprite, which therefore has to be set first.
  imgMainContent->SetNativeSize();
  imgMainContent->GetRect()->SetPivot({0.5f, ImagePivotYValue[tipId]});
  imgMainContent->GetRect()->SetAnchoredPosition({0, 0});
}

}  // namespace Lumaris
