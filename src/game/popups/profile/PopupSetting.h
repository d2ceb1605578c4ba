// The settings screen: the settings, the update notes and the match histories, one tab at a time,
// with the badge for update notes that the player has not seen.
#pragma once

#include <utility>
#include <vector>

#include "game/popups/PopupBase.h"

namespace Velmora {
class Text;
}

namespace Lumaris {

class SettingTabHome;
class SettingTabMatchHistory;
class SettingTabUpdateNote;

class PopupSetting : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Lobby/PopupSetting/PopupSetting"};

  void BindFields(Fields& fields) override;

  /// Whether the update-note sheet holds notes that the player has not seen.
  static bool CheckNewIconRequired();

 private:
  void PreOpen() override;
  void PostClose() override;
  void OnTabClicked(Ref<Button> tab);
  Task<> TestSpecialOfferNext();
  /// Adds a thousand of each currency but trophies and keys; bound to no button.
  Task<> TestUpdateAttr();

  Ref<Button> btnTabSetting, btnTabUpdateNote, btnTabMatchHistory, btnClose;
  Ref<Button> btnGetAllTowers, btnSpecialOfferNext;
  Ref<Text> txtTabSetting, txtTabUpdateNote, txtTabMatchHistory, txtTitle;
  Ref<Image> imgUpdateNoteNewIcon;
  Ref<SettingTabHome> tabHome;
  Ref<SettingTabUpdateNote> tabUpdateNote;
  Ref<SettingTabMatchHistory> tabMatchHistory;
  std::vector<Ref<Node>> objContents;
  Ref<Node> objTestButtons;

  std::vector<std::pair<Ref<Button>, int>> _tabDictionary;
};

}  // namespace Lumaris
