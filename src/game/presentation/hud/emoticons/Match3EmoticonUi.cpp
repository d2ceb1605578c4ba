#include "game/presentation/hud/emoticons/Match3EmoticonUi.h"

#include <cmath>

#include "game/presentation/hud/HudUtil.h"

#include "base/Enum.h"
#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/Time.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/data/statics/Statics.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/util/RandomUtil.h"
#include "game/framework/util/SceneExtensions.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/presentation/hud/emoticons/EmoticonObject.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"

namespace Lumaris {
namespace {

constexpr float EntryScale = 0.3f;
constexpr float BubbleScale = 0.5f;
constexpr Vec2 LocalBubblePosition{-160, 50};
constexpr Vec2 RemoteBubblePosition{-160, -170};
/// Long enough for the list to close.
constexpr double BubbleDelaySeconds = 0.17;
/// In versus the player's button stands between the boards, on the row of the hearts and the
/// boss's timer, across the timer from the give-up flag; its list opens beside it, over that row.
constexpr float VersusButtonX = -146;
constexpr float VersusListGap = 6;
/// The other side's button in versus goes where the screen leaves room around the rows: beside
/// the road that comes in at its row's end on a wide screen, above the row's shuffle on a tall one,
/// so clear of the road and of its goal. A row is 80 high and stands 600 from the middle.
constexpr float RowHalfHeight = 40;
constexpr float RowGap = 8;
constexpr float OverRowShuffleX = 224;
/// Where the screen has no such room it stands where its road comes in, and an enemy walking there
/// shows through it.
constexpr float AlphaOverEnemy = 0.3f;
constexpr float FadePerSecond = 6;

constexpr int DefaultAiAnswerPercent = 20;
constexpr double AiAnswerSeconds = 2.5;

void MoveEntry(const EmoticonObject& entry, const Ref<Node>& parent, Vec2 anchor, float scale) {
  const Ref<Node> node = entry.GetNode();
  node->SetParent(parent, false);
  node->SetLocalScale(scale);
  RectOf(node)->SetAnchors(anchor, anchor);
}

}  // namespace

void Match3EmoticonUi::BindFields(Fields& fields) {
  Match3UiBaseGroupable::BindFields(fields);
  BIND(btnEmoticon, imgShow, rtListContainer, rtDisplayingContainer, animator);
}

void Match3EmoticonUi::OnAwake() {
  _roadInPosition = RectOf(btnEmoticon)->AnchoredPosition();
  _rowListPosition = RectOf(rtListContainer)->AnchoredPosition();
  btnEmoticon->Clicked.Subscribe(this, [this] { OnClickToggle(); });
}

void Match3EmoticonUi::PlaceButton() {
  // In co-op both roads come in at the left and end at the shared goal between the boards, so the
  // right end of a row is free, and enemies neither enter under the button nor push their numbers
  // off their bodies there. A versus row has the road coming in at one end and the goal at the
  // other, and its name, points, gauge and shuffle fill what lies between: the player's button
  // goes to the middle of the screen, which the rows stand the same distance from.
  Vec2 at = _roadInPosition;
  Vec2 list = _rowListPosition;
  if (Match3Config::IsCoOpMode()) at.x = std::abs(at.x);
  if (Match3Config::IsPvpMode() && IsLocalBoard()) {
    at = {VersusButtonX, -container->AnchoredPosition().y};
    const float buttonRight = at.x + RectOf(btnEmoticon)->Size().x / 2;
    list = {buttonRight + VersusListGap, at.y};
  }
  const Vec2 screen = RectOf(GetNode())->Size();
  _placedFor = screen;
  if (Match3Config::IsPvpMode() && !IsLocalBoard()) {
    const Vec2 button = RectOf(btnEmoticon)->Size();
    const float rowHalfWidth = RectOf(container)->Size().x / 2;
    const float sideRoom = screen.x / 2 - rowHalfWidth;
    const float roomAbove =
        screen.y / 2 - (std::abs(container->AnchoredPosition().y) + RowHalfHeight);
    if (sideRoom >= button.x + 2 * RowGap) {
      at.x = std::copysign(rowHalfWidth + RowGap + button.x / 2, _roadInPosition.x);
    } else if (roomAbove >= button.y + 2 * RowGap) {
      at = {std::copysign(OverRowShuffleX, _roadInPosition.x),
            RowHalfHeight + RowGap + button.y / 2};
    }
  }
  RectOf(btnEmoticon)->SetAnchoredPosition(at);
  RectOf(rtListContainer)->SetAnchoredPosition(list);
}

void Match3EmoticonUi::Init(int groupId) {
  Match3UiBaseGroupable::Init(groupId);
  PlaceButton();
  const bool isHidden = Match3Config::IsSoloEvent() || TutorialManager::IsTutorial;
  OwnNode().GetComponent<Canvas>()->SetEnabled(!isHidden);
  if (Match3Config::IsSoloEvent()) return;
  ShowMuted(false);
  ReadyForEmoticons();
}

void Match3EmoticonUi::Clear() { ShowMuted(false); }

void Match3EmoticonUi::ReadyForEmoticons() {
  HideEmoticonList();
  // A rejoin runs `Init` again; the earlier widgets go first, or each would show twice.
  ExtensionMethod::DestroySceneObjectList(_emoticonObjects);
  _isEmoticonActive = false;

  const std::vector<int>& ids =
      Server::Instance()->Relay->GetPlayerInfoByGroup(GroupId).EmoticonIds;
  if (ids.empty()) return Log::Error("emoticon list is null");
  const Template widget = Template::Load(EmoticonObject::AssetKey);
  for (const int id : ids) {
    // A card with fewer than five emoticons travels padded with zeros.
    if (id == 0) continue;
    const Ref<EmoticonObject> entry = widget.Instantiate<EmoticonObject>(rtListContainer);
    entry->GetNode()->SetLocalScale(EntryScale);
    entry->Init(GroupId, static_cast<EEmoticonType>(id));
    _emoticonObjects.push_back(entry);
  }
}

void Match3EmoticonUi::OnClickToggle() {
  if (!IsLocalBoard()) return TurnOffRemoteEmoticon();
  if (_isPanelActive) return HideEmoticonList();
  DisplayEmoticonList();
}

void Match3EmoticonUi::DisplayEmoticonList() {
  if (_isPanelActive || _isEmoticonActive) return;
  animator->Rebind();
  animator->Play("EmoticonUIAnim_show");
  _isPanelActive = true;
  for (const auto& entry : _emoticonObjects) {
    entry->Display(EmoticonObject::DisplayType::Panel, nullptr);
  }
}

void Match3EmoticonUi::HideEmoticonList() {
  if (!_isPanelActive) return;
  animator->Rebind();
  animator->Play("EmoticonUIAnim_hide");
  _isPanelActive = false;
  for (const auto& entry : _emoticonObjects) entry->Stop();
}

void Match3EmoticonUi::TurnOffRemoteEmoticon() { ShowMuted(!_turnOff); }

void Match3EmoticonUi::ShowMuted(bool muted) {
  _turnOff = muted;
  imgShow->SetSprite(SpriteManager::Instance()->Get(muted ? "ui_emo_off" : "ui_emo_show"));
}

void Match3EmoticonUi::OnUpdate() {
  // A window made wider or taller in play gives the other side's button room it lacked.
  if (_placedFor && RectOf(GetNode())->Size() != *_placedFor) PlaceButton();
  const std::optional<Rect> button = ButtonRect();
  if (!button) return;
  bool isOverEnemy = false;
  for (int groupId = 0; groupId < Match3Config::MultiGamePlayerCount; ++groupId) {
    const Ref<Match3EnemyController> enemies = Match3::Enemies[groupId];
    if (!enemies || isOverEnemy) continue;
    enemies->ForEachAllEnemies([&](Ref<EnemyObject> enemy) {
      isOverEnemy = isOverEnemy || (enemy && enemy->Overlaps(*button));
    });
  }
  const float target = isOverEnemy ? AlphaOverEnemy : 1.f;
  const float step = FadePerSecond * Time::Delta();
  const float alpha = imgShow->Alpha();
  imgShow->SetAlpha(alpha < target ? std::min(alpha + step, target)
                                   : std::max(alpha - step, target));
}

std::optional<Rect> Match3EmoticonUi::ButtonRect() const {
  if (!btnEmoticon || !btnEmoticon->IsActiveAndEnabled()) return std::nullopt;
  return btnEmoticon->GetRect()->WorldRect();
}

int Match3EmoticonUi::GetTargetEmoticonIndex(EEmoticonType type) const {
  for (int index = 0; index < std::ssize(_emoticonObjects); ++index) {
    if (_emoticonObjects[index]->EmoticonType == type) return index;
  }
  return -1;
}

Task<> Match3EmoticonUi::DisplayEmoticon(EEmoticonType type) {
  if (_turnOff || _isEmoticonActive) co_return;
  HideEmoticonList();
  co_await WaitSeconds(BubbleDelaySeconds);

  // Another may have come during the wait.
  const int index = GetTargetEmoticonIndex(type);
  if (_turnOff || _isEmoticonActive || index < 0) co_return;
  HideEmoticonList();
  _isEmoticonActive = true;
  const Ref<EmoticonObject> bubble = _emoticonObjects[index];
  MoveEntry(*bubble, rtDisplayingContainer, {0.5f, 0.5f}, BubbleScale);
  RectOf(bubble)->SetAnchoredPosition(IsLocalBoard() ? LocalBubblePosition : RemoteBubblePosition);
  bubble->Display(EmoticonObject::DisplayType::Normal, [this, index] { ReturnToList(index); });
}

void Match3EmoticonUi::ReturnToList(int index) {
  EmoticonObject& entry = *_emoticonObjects[index];
  MoveEntry(entry, rtListContainer, {0, 1}, EntryScale);
  entry.GetNode()->SetSiblingIndex(index);
  entry.DisplayArrow(false);
  _isEmoticonActive = false;
}

Task<> Match3EmoticonUi::DisplayAiEmoticon(EEmoticonType userEmoticonType) {
  if (TutorialManager::IsTutorial) co_return;
  const int percent = StaticsExtensions::GetSystem(StaticSystem::AiEmoticonResponseProbability,
                                                   DefaultAiAnswerPercent);
  if (RandomUtil::GetInt(0, 100) >= percent) co_return;
  co_await WaitSeconds(AiAnswerSeconds);

  for (const auto& [id, row] : Statics::Instance()->Emoticon) {
    if (id != ToInt(userEmoticonType) || IsNullOrEmpty(row->AiResponse)) continue;
    const std::string answer = RandomUtil::GetOneInList(Split(row->AiResponse, ','));
    DisplayEmoticon(static_cast<EEmoticonType>(ToInt(answer)));
  }
}

void Match3EmoticonUi::AddDrawnRects(std::vector<Rect>& rects) const {
  if (const std::optional<Rect> button = ButtonRect()) rects.push_back(*button);
}

}  // namespace Lumaris
