/*
 * Loads the figure of one emoticon and plays it either as a list entry or as a bubble. Init has to
 * finish loading before Display can show anything. An entry plays its idle animation and sends the
 * emoticon when tapped; a bubble plays with sound, hides itself and then runs the callback.
 */
#include "game/presentation/hud/emoticons/EmoticonObject.h"

#include "base/Enum.h"
#include "base/Log.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Image.h"
#include "game/framework/sound/SoundManager.h"
#include "game/match/Match3Config.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/presentation/hud/emoticons/Match3EmoticonUi.h"
#include "game/realtime/RelayWrapper.h"

namespace Lumaris {
namespace {

constexpr Vec2 FigureInBubble{90, 0};
constexpr double HideSeconds = 1;

}  // namespace

void EmoticonObject::BindFields(Fields& fields) {
  BIND(animator, imgBg, imgArrow, skeleton, btnClick);
}

Task<> EmoticonObject::Init(int groupId, EEmoticonType type) {
  _groupId = groupId;
  EmoticonType = type;
  const std::string key = EmoticonExtension::GetSkeletonPath(type);
  if (!key.empty()) {
    const Ref<Node> figure = co_await InstantiateAsync(key, skeleton);
    if (figure) _figure = figure->GetComponent<Animator>();
  }
  // Also reached when the loaded node has no Animator. Leaving here means the button gets no
  // action.
  if (!_figure) {
    Log::Error("emoticon skeleton path is null - {0}", type);
    co_return;
  }
  skeleton->SetLocalScale(EmoticonExtension::GetSkeletonScale(type));
  DisplayArrow(false);
  SetButtonAction(btnClick, [this] { OnClickSendEmoticon(); });
}

void EmoticonObject::Display(DisplayType type, Action complete) {
  const bool isBubble = type == DisplayType::Normal;
  if (!_figure) {
    // The callback must run even without a figure, or a caller waiting for the bubble to end would
    // wait forever.
    if (isBubble && complete) complete();
    return;
  }
  // Undoes the last bubble's hide, which leaves the widget shrunk to nothing.
  animator->Rebind();
  imgBg->SetActive(isBubble);
  DisplayArrow(isBubble);
  // A bubble is no entry of the list: tapping it must not send it again.
  btnClick->SetActive(!isBubble);
  skeleton->SetLocalXY(isBubble ? FigureInBubble : Vec2(0));
  // Rebinding first makes the figure start afresh, whatever it was playing before.
  Stop();
  _figure->Play(isBubble ? "idle1" : "idle2");
  // Not awaited: Display returns while the bubble is still showing, and complete runs later.
  if (isBubble) Speak(std::move(complete));
}

Task<> EmoticonObject::Speak(Action complete) {
  animator->Play("EmoticonObjectAnim_show");
  DisplaySound();
  // Reads the length of the state that Display has just started on the figure, so Speak must come
  // after that Play.
  co_await WaitSeconds(_figure->StateLength());
  co_await DisplayHideAnimation(std::move(complete));
}

Task<> EmoticonObject::DisplayHideAnimation(Action callback) {
  animator->Rebind();
  animator->Play("EmoticonObjectFinAnim_hide");
  co_await WaitSeconds(HideSeconds);
  if (callback) callback();
}

void EmoticonObject::Stop() {
  if (_figure) _figure->Rebind();
}

void EmoticonObject::DisplayArrow(bool show) {
  // A request to show is refused for the remote group; hiding works for both.
  imgArrow->SetActive(show && _groupId != Match3Config::RemoteUserGroupId);
}

void EmoticonObject::DisplaySound() const {
  SoundManager::PlaySfx(EmoticonExtension::GetSound(EmoticonType));
}

void EmoticonObject::OnClickSendEmoticon() {
  RelayWrapper::SendEmoticon(ToInt(EmoticonType));
  const Ref<Match3Ui> hud = Match3Ui::Instance();
  // The player's own bubble is shown directly, without waiting for the relay.
  hud->ShowEmoticon(Match3Config::LocalUserGroupId, ToInt(EmoticonType));
  if (!Match3Config::AiPlay) return;
  // Only in AI play does the remote side's widget get the type, to choose an answer to it.
  hud->EmoticonUi(Match3Config::RemoteUserGroupId)->DisplayAiEmoticon(EmoticonType);
}

}  // namespace Lumaris
