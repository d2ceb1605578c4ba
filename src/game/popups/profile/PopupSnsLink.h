// Binding a guest account to a social login: the choice of platform, and, when that login owns an
// account already, the choice of which of the two accounts to keep.
#pragma once

#include "base/Json.h"
#include "engine/render/Sprite.h"
#include "game/app/sns/Sns.h"
#include "game/popups/PopupBase.h"

namespace Velmora {
class Text;
}

namespace Lumaris {

class SimpleUserTowerInfo;

class PopupSnsLink : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Lobby/PopupSnsLink/PopupSnsLink",
                                            .ForceDimmed = true};

  void BindFields(Fields& fields) override;

 private:
  void PreOpen() override;

  Ref<Button> btnApple, btnFaceBook, btnClose;
  Ref<Text> txtApple, txtFaceBook;
};

class PopupSnsLinkTarget : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{
      .AssetKey = "Popup/Lobby/PopupSnsLink/PopupSnsLinkTarget", .ForceDimmed = true};
  /// How much of a name each side has room for.
  static constexpr int Target1NameLength = 8;
  static constexpr int Target2NameLength = 6;

  void BindFields(Fields& fields) override;
  /// `target1` is the account of the social login, `target2` the guest's.
  void SetUp(Sns::PlatformType platform, Json target1, Json target2);

 private:
  struct Target {
    Ref<Node> towerContainer;
    Ref<Image> level;
    Ref<Text> name, winningRate, trophy;
  };

  void PostClose() override;
  Task<> ShowTarget(Target target, Json summary, int nameLength);
  Task<Ref<SimpleUserTowerInfo>> CreateUserTowerInfo(Ref<Node> parent);
  Task<> LinkSns(Sns::PlatformType target, Sns::PlatformType follows);

  Ref<Node> objTarget1TowerContainer, objTarget2TowerContainer;
  Ref<Image> imgTarget1Level, imgTarget2Level, imgSnsTarget;
  Ref<Text> txtTarget1Name, txtTarget1WinningRate, txtTarget1Trophy;
  Ref<Text> txtTarget2Name, txtTarget2WinningRate, txtTarget2Trophy, txtSnsTarget;
  Ref<Button> btnClose, btnTarget1, btnTarget2;
  Sprite spriteSnsGuest, spriteSnsApple, spriteSnsFacebook;

  std::vector<Ref<SimpleUserTowerInfo>> _towerInfos;
  /// A second tap while the server answers would link the account twice.
  bool _isLinking = false;
};

}  // namespace Lumaris
