// One row of an event's ranking, with the reward of its rank.
#pragma once

#include <optional>
#include <vector>

#include "game/data/rewards/RewardInfos.h"
#include "game/events/solo/SoloEvent.h"
#include "game/server/records/EventRecords.h"
#include "game/ui/ScrollViewBaseCell.h"

namespace Velmora {
class Animator;
class Button;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class LobbyEventUserInfo;

// What the list hands to a row. The member is held by value, so this data does not point into the
// group it was filled from.
struct LobbyEventRankScrollViewData {
  /// From 1.
  int rank = 0;
  Models::EventGroupUserInfo item;
};

// Common to the rows of both events. The constructor is protected, so a row is made through a
// subclass, which passes on its event and its state names.
class LobbyEventRankItem : public ScrollViewBaseCell<LobbyEventRankScrollViewData> {
 public:
  void BindFields(Fields& fields) override;
  void UpdateContent(const LobbyEventRankScrollViewData& data) override;
  // The list calls this with true on the copy that travels, and with false on the real row when
  // that is shown again.
  void DisplayRankUpAnimation(bool begin);
  int Rank() const { return _rank; }

 protected:
  // Bare pointers, copied as pointers: the names must outlive the row, as string literals do.
  struct States {
    const char* Idle;
    const char* Rewardable;
    const char* RankUpBegin;
    const char* RankUpEnd;
  };

  LobbyEventRankItem(const SoloEvent& event, States states) : _event(event), _states(states) {}

 private:
  void OnAwake() override;
  // The row goes back to idle whenever it is enabled, whatever state it was hidden in.
  void OnEnable() override { Play(_states.Idle); }
  void Play(const char* state);
  void ShowRank();
  void ShowReward();
  void UpdateClaimableRewardStatus(bool alreadyClaimed);

  Task<> OnClaimButtonTouched();
  void DisplayRewardBoxInfoPopup(int eventSeason) const;
  std::shared_ptr<StaticEventReward> FindReward(int eventSeason) const;
  /// The same, with an error when there is none.
  std::shared_ptr<StaticEventReward> RequireReward(int eventSeason) const;

  Ref<Animator> animator;
  Ref<Image> imgRankIconTop3, imgTop, imgReward, imgRewardClaimable, imgCheck;
  Ref<Text> txtRank;
  Ref<Button> btnReward;
  Ref<LobbyEventUserInfo> userInfo;
  /// Claimable, claimed.
  std::vector<Sprite> rewardClaimableSprites;
  /// Another player's, the player's own.
  std::vector<Sprite> topBgSprites;

  // A reference, so the event has to outlive the row.
  const SoloEvent& _event;
  States _states;
  std::optional<SimpleRewardInfo> _rewardInfo;
  int _rank = 0;
  bool _isUserData = false;
};

class LobbyEventSupportTowerRankItem : public LobbyEventRankItem {
 public:
  LobbyEventSupportTowerRankItem();
};

class LobbyEventChallengeModeRankItem : public LobbyEventRankItem {
 public:
  LobbyEventChallengeModeRankItem();
};

}  // namespace Lumaris
