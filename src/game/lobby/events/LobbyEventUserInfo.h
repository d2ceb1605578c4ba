// A member of an event's group, inside their row: level, name, score and deck.
#pragma once

#include <vector>

#include "engine/tasks/Task.h"
#include "game/match/Match3Config.h"
#include "game/server/records/EventRecords.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class LobbyRankSkillItem;

// SetUp does the work common to both events and calls ShowScore for the one part that differs.
class LobbyEventUserInfo : public UiItem {
 public:
  void BindFields(Fields& fields) override;
  void SetUp(EGameType gameType, const Models::EventGroupUserInfo& member);

 protected:
  // Called on each SetUp, so what it changes on the text must be set for every member, not just
  // for some.
  virtual void ShowScore(const Models::EventGroupUserInfo& member) = 0;

  Ref<Text> txtPoint;

 private:
  Task<> ShowLevelIcon(int level);

  Ref<Image> imgLevelIcon;
  Ref<Text> txtNickname;
  // The deck's places in the row; their number caps how many skills are shown.
  std::vector<Ref<LobbyRankSkillItem>> skillItems;
  Task<> _levelIconLoad;
};

class LobbyEventSupportTowerUserInfo : public LobbyEventUserInfo {
  void ShowScore(const Models::EventGroupUserInfo& member) override;
};

class LobbyEventChallengeModeUserInfo : public LobbyEventUserInfo {
  void ShowScore(const Models::EventGroupUserInfo& member) override;
};

}  // namespace Lumaris
