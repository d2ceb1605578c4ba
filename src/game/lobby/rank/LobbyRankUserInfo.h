// One player in a ranking row: class, nickname, trophies and the deck that they played.
#pragma once

#include <string>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/match/Match3Config.h"
#include "game/server/records/TowerRecords.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class LobbyRankSkillItem;

class LobbyRankUserInfo : public UiItem {
 public:
  void BindFields(Fields& fields) override;
  void SetUp(EGameType type, const std::string& nickname, int trophy,
             const std::vector<Models::SimpleBlock>& deck);

 private:
  Task<> LoadLevelIcon(int level);

  Ref<Image> imgLevelIcon;
  Ref<Text> txtNickname, txtTrophy;
  std::vector<Ref<LobbyRankSkillItem>> skillItems;

  Task<> _iconLoad;
};

}  // namespace Lumaris
