// The event tab: a choice of the two solo events, and the page of the one that was chosen.
#pragma once

#include <array>

#include "game/events/solo/SoloEvent.h"
#include "game/lobby/LobbyViewBase.h"
#include "game/lobby/common/BusListener.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class LobbyEventPage;

class LobbyEvent : public LobbyViewBase, public BusListener {
 public:
  enum class EventStatus { NotDefined, OnGoing, Reward, End };

  void BindFields(Fields& fields) override;
  void Init() override;
  void UpdateView() override;
  bool IsTabSlidingLocked() const override;
  void OnReceive(EObserverKey key, Hashtable& param) override;

  // Where the crowns of a support-tower match fly to, and from.
  Vec3 RankTabPosition() const;
  Vec3 PlayButtonPosition() const;

  void DisplaySelectView();
  void UpdateSkillSlots();
  /// Starts an event's page and ranking over, if an edition of it is running. A start-over still
  /// asking the server for that event is stopped first, so only the latest one asks again.
  void ResetUi(EventType type);

 private:
  /// One event's button on the selection screen, and what it opens.
  struct Choice {
    const SoloEvent& Event;
    const char* TitleKey;
    Ref<Button> OpenButton;
    Ref<Text> Title, RemainTime;
    Ref<Image> Alert;
    Ref<Node> Container;
    Ref<LobbyEventPage> Page;
    EventStatus Status = EventStatus::NotDefined;
    Task<> StartingOver;
  };

  void OnEnable() override;
  void OnDisable() override { StopListening(); }

  void OpenPage(const Choice& choice);
  void UpdateUi();
  void UpdateAlerts();
  /// True when the status has moved on, so that a reset is due.
  static bool CheckEventStatus(Choice& choice);
  Routine UpdateEventRemainTimeRoutine(EventRow edition, Ref<Text> text);
  Task<> StartOver(EventType type);

  Ref<Node> objSelectEvent;
  std::array<Choice, 2> _choices{{{SoloEvent::ChallengeMode, "LOBBY_EVENT_CHALLENGE_MODE"},
                                  {SoloEvent::SupportTower, "LOBBY_EVENT_SOLO_MODE"}}};
  Choice& _challengeMode = _choices[0];
  Choice& _supportTower = _choices[1];
  Ref<LobbyEventPage> _activeEventView;
};

}  // namespace Lumaris
