/*
 * Links a guest to a social login and settles which account survives when that login already has
 * one. The first popup only passes the chosen platform to Sns. The second shows both accounts side
 * by side from their JSON summaries, and its two buttons lead into the same LinkSns call,
 * differing only in which account is followed. A successful link updates the data cached on the
 * device and closes the popup with a result for its callback; the tower nodes built for the
 * display are destroyed after closing.
 */
#include "game/popups/profile/PopupSnsLink.h"

#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/store/DataSaver.h"
#include "game/framework/assets/AssetsUtil.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/lobby/towers/SimpleUserTowerInfo.h"
#include "game/popups/PopupManager.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "game/server/records/AccountRecords.h"
#include "game/server/records/AttrRecords.h"
#include "game/server/records/MatchRecords.h"
#include "game/server/records/TowerRecords.h"
#include "game/ui/ShownNickname.h"
#include "platform/device/Device.h"

namespace Lumaris {
namespace {

constexpr float TowerScale = 0.6f;
constexpr const char* TowerTemplate = "Lobby/Deck/SimpleUserTowerInfo";

}  // namespace

void PopupSnsLink::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(btnApple, btnFaceBook, btnClose, txtApple, txtFaceBook);
}

void PopupSnsLink::PreOpen() {
  using enum Sns::PlatformType;
  // Apple's button is shown and wired only on an Apple device; Facebook's is there on every
  // platform.
  btnApple->SetActive(Device::IsApple());
  if (Device::IsApple()) {
    txtApple->SetText("Apple");
    SetButtonAction(btnApple, [this] {
      if (!IsClosing()) Sns::Instance()->TryToLinkSns(apple);
    });
  }
  txtFaceBook->SetText("Facebook");
  SetButtonAction(btnFaceBook, [this] {
    if (!IsClosing()) Sns::Instance()->TryToLinkSns(facebook);
  });
  SetCloseButton(btnClose);
}

void PopupSnsLinkTarget::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(objTarget1TowerContainer, objTarget2TowerContainer, imgTarget1Level, imgTarget2Level);
  BIND(imgSnsTarget, txtTarget1Name, txtTarget1WinningRate, txtTarget1Trophy, txtTarget2Name);
  BIND(txtTarget2WinningRate, txtTarget2Trophy, txtSnsTarget, btnClose, btnTarget1, btnTarget2);
  BIND(spriteSnsGuest, spriteSnsApple, spriteSnsFacebook);
}

void PopupSnsLinkTarget::SetUp(Sns::PlatformType platform, Json target1, Json target2) {
  using enum Sns::PlatformType;
  // Neither call is awaited, so both sides fill independently and the buttons below are wired
  // without waiting for the towers.
  ShowTarget({objTarget1TowerContainer, imgTarget1Level, txtTarget1Name, txtTarget1WinningRate,
              txtTarget1Trophy},
             target1, Target1NameLength);
  ShowTarget({objTarget2TowerContainer, imgTarget2Level, txtTarget2Name, txtTarget2WinningRate,
              txtTarget2Trophy},
             target2, Target2NameLength);
  // A platform that is none of these three leaves the picture as it was.
  if (platform == guest) imgSnsTarget->SetSprite(spriteSnsGuest);
  if (platform == apple) imgSnsTarget->SetSprite(spriteSnsApple);
  if (platform == facebook) imgSnsTarget->SetSprite(spriteSnsFacebook);
  txtSnsTarget->SetText(SnsExtension::ToPlatformName(platform));
  SetCloseButton(btnClose);
  // The second argument names the account to keep. With Apple as the platform, the first button
  // sends apple and apple, the second apple and guest.
  SetButtonAction(btnTarget1, [this, platform] { LinkSns(platform, platform); });
  SetButtonAction(btnTarget2, [this, platform] { LinkSns(platform, guest); });
}

// Takes its arguments by value, since the task goes on after SetUp has returned. The texts are set
// before the first tower is awaited, so they do not depend on the towers loading.
Task<> PopupSnsLinkTarget::ShowTarget(Target target, Json summary, int nameLength) {
  const auto account = Models::FromJson<Models::Account>(summary["account"]);
  const auto tower = Models::FromJson<Models::Tower>(summary["tower"]);
  const auto attr = Models::FromJson<Models::Attr>(summary["attr"]);
  const auto match = Models::FromJson<Models::Match>(summary["match"]);
  target.name->SetText(CutNickname(account.Profile.Nickname, nameLength));
  target.winningRate->SetText(ToText(match.Statistics.Pvp.WinningRate()) + "%");
  target.trophy->SetText(ToText(attr.Currency.Trophy));
  // The icon's callback holds its own reference to the image, as it may run after this task has
  // moved on.
  const Ref<Image> level = target.level;
  Spawn(*this, [&] {
    return SpriteManager::LoadLevelIcon(attr.Currency.Lv(),
                                        [level](Sprite icon) { level->SetSprite(icon); });
  });
  // Towers are created one after another, which keeps them in the deck's order in the container.
  // One that fails to load is skipped and the rest still appear.
  for (const auto& [blockType, towerType] : tower.Decks.PlayingDeckInfo()) {
    const Ref<SimpleUserTowerInfo> info = co_await CreateUserTowerInfo(target.towerContainer);
    if (!info) continue;
    info->Display(towerType);
    // Has to follow the creation, which sets the scale to 1.
    info->GetNode()->SetLocalScale(TowerScale);
    _towerInfos.push_back(info);
  }
}

// Gives null on failure, after logging it, so the caller must check before use.
Task<Ref<SimpleUserTowerInfo>> PopupSnsLinkTarget::CreateUserTowerInfo(Ref<Node> parent) {
  const auto created = co_await AssetsUtil::InstantiateAsync<SimpleUserTowerInfo>(TowerTemplate);
  if (!created.Success || !created.Data) {
    Log::Error("[PopupSnsLinkTarget] Can't create {0}", TowerTemplate);
    co_return nullptr;
  }
  const Ref<Node> node = created.Data->GetNode();
  node->SetParent(parent, false);
  node->SetLocalScale(1);
  co_return created.Data;
}

// One link runs at a time, and none starts once the popup is closing. The flag falls when the task
// ends, so after a failure the player can choose again.
Task<> PopupSnsLinkTarget::LinkSns(Sns::PlatformType target, Sns::PlatformType follows) {
  if (_isLinking || IsClosing()) co_return;
  const ScopedFlag linking(_isLinking);
  const Ref<Sns> sns = Sns::Instance();
  const ResponseData response =
      co_await PopupManager::Instance()->WhileLoading(Server::Instance()->LinkPlatform(
          ServerModel::Instance()->Token(), Sns::GetGuestUniqueId(), EnumName(target),
          sns->GetPlatformId(), sns->GetPlatformToken(), EnumName(follows)));
  if (response.Success) {
    // The guest gave way to the identity's own account, and went with its link: what this device
    // kept of it would never be read again.
    if (follows != Sns::PlatformType::guest) {
      DataSaver::DeleteAllOf(ServerModel::Instance()->UserInit.UserId);
    }
    Sns::CacheUserId(target, sns->GetPlatformId());
    // Added before the close, so that the popup's closing callback can find it.
    AddCallbackParam("linked", true);
    co_return co_await ClosePopup();
  }
  // Only an Apple login that has to be renewed is worth a second attempt; any other failure ends
  // here with the popup still open.
  if (!Sns::NeedsAppleReLogin(target, response.ErrorCode)) co_return;
  // The old platform data goes before the new login, and the repeated call below reads the id and
  // token afresh from Sns.
  Sns::RemoveCachedPlatformData();
  // A text that is not empty means that the login did not succeed, and the link is given up.
  if (!(co_await sns->Login(Sns::PlatformType::apple)).empty()) co_return;
  // Lowered by hand because the scoped flag is still alive here: the nested call would otherwise
  // return at its first check. It raises the flag again for itself.
  _isLinking = false;
  co_await LinkSns(target, follows);
}

// Both sides add to this one list, so a single pass removes the towers of both.
void PopupSnsLinkTarget::PostClose() {
  for (const Ref<SimpleUserTowerInfo>& info : _towerInfos) {
    if (info) info->GetNode()->Destroy();
  }
  _towerInfos.clear();
}

}  // namespace Lumaris
