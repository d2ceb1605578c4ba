// The rules of each solo event, and those of its ranking.
#pragma once

#include "game/events/solo/SoloEvent.h"
#include "game/popups/PopupBase.h"

namespace Velmora {
class Text;
}  // namespace Velmora

namespace Lumaris {

// A subclass gives only its key stem and line count; the text is put together from them at each
// `PreOpen`.
class PopupEventInfo : public PopupBase {
 public:
  void BindFields(Fields& fields) override;

 protected:
  /// The lines' keys are `keyStem` and a number from 1.
  PopupEventInfo(const char* keyStem, int lineCount) : _keyStem(keyStem), _lineCount(lineCount) {}
  void PreOpen() override;

 private:
  Ref<Text> txtContents;
  Ref<Button> btnClose;
  // Only the pointer is kept, so the string must outlive the popup; the literals passed below do.
  const char* _keyStem;
  // Has to match the numbered texts: a rule added to the locale shows only when this count grows
  // too.
  int _lineCount;
};

/// Also counts down to the event's end.
class PopupGroupEventInfo : public PopupEventInfo {
 public:
  void BindFields(Fields& fields) override;

 protected:
  PopupGroupEventInfo(const SoloEvent& event, const char* keyStem, int lineCount)
      : PopupEventInfo(keyStem, lineCount), _event(event) {}

 private:
  // Starts the countdown at each enabling, with the edition running then.
  void OnEnable() override { UpdateRemainTimeRoutine(); }
  Routine UpdateRemainTimeRoutine();

  Ref<Text> txtRemainTime;
  // A reference, so the event must outlive the popup.
  const SoloEvent& _event;
};

class PopupSupportTowerEventInfo : public PopupEventInfo {
 public:
  static constexpr PopupAttribute Attribute{
      .AssetKey = "Popup/Lobby/Events/SupportTower/PopupSupportTowerEventInfo"};
  // Reads the keys from `LOBBY_EVENT_SUPPORT_TOWER_INFO_1` to `LOBBY_EVENT_SUPPORT_TOWER_INFO_4`.
  PopupSupportTowerEventInfo() : PopupEventInfo("LOBBY_EVENT_SUPPORT_TOWER_INFO_", 4) {}
};

class PopupSupportTowerGroupEventInfo : public PopupGroupEventInfo {
 public:
  static constexpr PopupAttribute Attribute{
      .AssetKey = "Popup/Lobby/Events/SupportTower/PopupSupportTowerGroupEventInfo"};
  // The event sets the countdown and the stem sets the rules; they are independent, so a change of
  // one needs a look at the other.
  PopupSupportTowerGroupEventInfo()
      : PopupGroupEventInfo(SoloEvent::SupportTower, "LOBBY_EVENT_RANK_EVENT_INFO_", 5) {}
};

class PopupChallengeModeEventInfo : public PopupEventInfo {
 public:
  static constexpr PopupAttribute Attribute{
      .AssetKey = "Popup/Lobby/Events/ChallengeMode/PopupChallengeModeEventInfo"};
  PopupChallengeModeEventInfo() : PopupEventInfo("LOBBY_EVENT_CHALLENGE_MODE_INFO_", 6) {}
};

class PopupChallengeModeGroupEventInfo : public PopupGroupEventInfo {
 public:
  static constexpr PopupAttribute Attribute{
      .AssetKey = "Popup/Lobby/Events/ChallengeMode/PopupChallengeModeGroupEventInfo"};
  PopupChallengeModeGroupEventInfo()
      : PopupGroupEventInfo(SoloEvent::ChallengeMode, "LOBBY_EVENT_CHALLENGE_RANK_INFO_", 5) {}
};

}  // namespace Lumaris
