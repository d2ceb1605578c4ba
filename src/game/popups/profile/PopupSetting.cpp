/*
 * Fills the settings screen on opening, switches between its tabs and keeps track of which update
 * notes the player has seen. One table pairs each tab button with the index of its content node,
 * and both the button wiring and the switching run from it. The seen notes are kept as one text of
 * ids in DataSaver, which decides whether the badge shows and is rewritten when the notes tab is
 * opened. What PreOpen sets up in the three tabs, PostClose disposes of.
 */
#include "game/popups/profile/PopupSetting.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/GameManager.h"
#include "game/data/statics/Statics.h"
#include "game/data/store/DataSaver.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/framework/events/ObserverManager.h"
#include "game/popups/PopupManager.h"
#include "game/popups/profile/SettingTabHome.h"
#include "game/popups/profile/SettingTabMatchHistory.h"
#include "game/popups/profile/SettingTabUpdateNote.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {
namespace {

// Joins the ids in the order in which the sheet yields them: notes 3 and 5 give "3,5".
std::string CurrentNoteIds() {
  std::vector<std::string> ids;
  for (const auto& [id, note] : Statics::Instance()->UpdateNote) ids.push_back(ToText(note->Id));
  return Join(ids, ",");
}

}  // namespace

void PopupSetting::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(btnTabSetting, btnTabUpdateNote, btnTabMatchHistory, btnClose, btnGetAllTowers);
  BIND(btnSpecialOfferNext, txtTabSetting, txtTabUpdateNote, txtTabMatchHistory, txtTitle);
  BIND(imgUpdateNoteNewIcon, tabHome, tabUpdateNote, tabMatchHistory, objContents, objTestButtons);
}

// Compares whole texts, so an added note, a removed one or a changed order all count as new: "3,5"
// stored against "3,5,6" now gives true. Asking can also write, as the first call on a device
// stores the current list.
bool PopupSetting::CheckNewIconRequired() {
  const std::string current = CurrentNoteIds();
  const std::string stored = DataSaver::LoadIfStored(DataSaverKey::NewUpdateNotes, "");
  if (!stored.empty()) return stored != current;
  // A fresh install has seen every note there is.
  DataSaver::Save(DataSaverKey::NewUpdateNotes, Json(current));
  return false;
}

void PopupSetting::PreOpen() {
  // The numbers are positions in objContents, so the order of the nodes there must match.
  _tabDictionary = {{btnTabSetting, 0}, {btnTabUpdateNote, 1}, {btnTabMatchHistory, 2}};
  Analytics::LogEventToBoth("setting");
  txtTitle->SetKey("POPUP_SETTING_MENU");
  txtTabSetting->SetKey("POPUP_SETTING_SETTINGS");
  txtTabUpdateNote->SetKey("POPUP_SETTING_UPDATE_NOTES");
  txtTabMatchHistory->SetKey("POPUP_SETTING_MATCH_HISTORIES");
  for (const auto& [tab, index] : _tabDictionary) {
    // The handler keeps its own reference to the button, as the table it came from is emptied in
    // PostClose.
    SetButtonAction(tab, [this, tab] { OnTabClicked(tab); }, ButtonType::Select);
  }
  SetCloseButton(btnClose);

  tabHome->SetUp();
  tabUpdateNote->SetUp();
  tabMatchHistory->SetUp();
  // Index 0 belongs to the settings tab, so that is the one shown first.
  for (size_t index = 0; index < objContents.size(); ++index) {
    objContents[index]->SetActive(index == 0);
  }

  objTestButtons->SetActive(VmGameConfig::IsDev());
  if (VmGameConfig::IsDev()) {
    SetButtonAction(btnGetAllTowers,
                    [] { Server::Instance()->TestTowerAll(ServerModel::Instance()->Token()); });
    SetButtonAction(btnSpecialOfferNext, [this] { TestSpecialOfferNext(); });
  }
  imgUpdateNoteNewIcon->SetActive(CheckNewIconRequired());
}

void PopupSetting::PostClose() {
  _tabDictionary.clear();
  tabHome->Dispose();
  tabUpdateNote->Dispose();
  tabMatchHistory->Dispose();
}

// Passes over every tab, so exactly the pressed one ends up lit with its content shown, whatever
// was open before.
void PopupSetting::OnTabClicked(Ref<Button> tab) {
  const Ref<SpriteManager> sprites = SpriteManager::Instance();
  for (const auto& [button, index] : _tabDictionary) {
    const bool isClicked = button == tab;
    button->GetImage()->SetSprite(sprites->Get(isClicked ? "common_tab_on" : "common_tab_off"));
    objContents.at(index)->SetActive(isClicked);
  }
  // From here on only the notes tab matters, and only while its badge is still up, so opening it
  // again neither saves nor notifies.
  if (tab != btnTabUpdateNote || !imgUpdateNoteNewIcon->ActiveSelf()) return;
  // Saved before the notice goes out, so that a receiver asking CheckNewIconRequired already gets
  // false.
  DataSaver::Save(DataSaverKey::NewUpdateNotes, Json(CurrentNoteIds()));
  imgUpdateNoteNewIcon->SetActive(false);
  ObserverManager::Instance()->Notify(EObserverKey::LobbySettingNewIconUpdate);
}

Task<> PopupSetting::TestSpecialOfferNext() {
  const ResponseData response =
      co_await Server::Instance()->TestSpecialOfferNext(ServerModel::Instance()->Token());
  if (response.Success) GameManager::ResetApp();
}

Task<> PopupSetting::TestUpdateAttr() {
  constexpr int64_t Grant = 1000;
  constexpr float NotificationSeconds = 2;
  const Models::Currency& currency = ServerModel::Instance()->UserInit.Attr.Currency;
  // Sends new totals, not differences: 250 gold goes out as 1250, while trophies and keys go out
  // unchanged. A total near the type's limit stays at that limit and does not wrap around.
  const ResponseData response = co_await Server::Instance()->TestAttrCurrencyUpdate(
      ServerModel::Instance()->Token(), SaturatingAdd(currency.Gold, Grant),
      SaturatingAdd(currency.DiaGoogle, Grant), SaturatingAdd(currency.DiaIos, Grant),
      SaturatingAdd(currency.DiaFree, Grant), currency.Trophy, currency.CoopKey);
  PopupManager::Instance()->ShowNotification(response.Success ? "성공" : "오류",
                                             NotificationSeconds);
}

}  // namespace Lumaris
