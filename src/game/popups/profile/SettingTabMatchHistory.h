// The player's recent matches: the other player, the result, their towers and a report button.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/tasks/Task.h"
#include "game/server/records/MatchRecords.h"
#include "game/ui/ScrollViewController.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

struct SettingTabMatchHistoryItem {
  Models::MatchHistory MatchHistory;
};

class SettingTabMatchHistory : public ScrollViewController<SettingTabMatchHistoryItem> {
 public:
  void SetUp();
  void Dispose() {}
  void UpdateList();

 private:
  void OnEnable() override;
  /// A match claimed in this run may have been settled after its claim was answered; the list
  /// then asks for the history as the backend keeps it, or that match would be missing from it.
  Task<> FetchOwedRecords();

  /// The request for owed records, asked once the tab shows and at most one at a time.
  Task<> _fetch;
};

/// One tower of the other player's deck.
class SettingTabMatchHistoryItemSkillUi : public UiItem {
 public:
  void BindFields(Fields& fields) override;
  void SetUp(int blockSkillType);

 private:
  Ref<Image> imgClassBg, imgSkillType;
};

class SettingTabMatchHistoryCell : public ScrollViewBaseCell<SettingTabMatchHistoryItem> {
 public:
  void BindFields(Fields& fields) override;
  void UpdateContent(const SettingTabMatchHistoryItem& item) override;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void SetUp(const Models::MatchHistory& history);

  Ref<Image> imgTitleBg, imgIcon, imgLevel;
  Ref<Text> txtTitle, txtNickname, txtTrophyCount;
  Ref<Button> btnReport;
  std::vector<Ref<SettingTabMatchHistoryItemSkillUi>> skillUis;
  /// Versus won, versus lost, co-op.
  std::vector<Sprite> titleBgSprites;
  std::string _opponentId;
  Subscription _disposable;
};

}  // namespace Lumaris
