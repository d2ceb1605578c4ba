// The result of a versus or co-op match.
#pragma once

#include <string>

#include "engine/render/Sprite.h"
#include "engine/tasks/Task.h"
#include "game/popups/PopupBase.h"
#include "game/popups/match/PopupMatchEndBase.h"

namespace Velmora {
class Button;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class DefenceUserInfo;

class PopupDefenceEnd : public PopupMatchEndBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey =
                                                "Popup/Match3/PopupDefenceEnd/PopupDefenceEnd"};

  void SetUp(bool win) { _win = win; }
  void BindFields(Fields& fields) override;

 private:
  void PreOpen() override;
  void OnPostActive() override;
  void PostOpen() override;
  void PreClose() override;
  void PostClose() override;
  std::string GetAnimationOpenLabel() const override;
  std::string GetAnimationCloseLabel() const override;

  /// The co-op's wave and keys, as the backend settled them where it has.
  void ShowCoOpFigures();
  Task<> AwaitCoOpFigures();
  /// Both panels' titles as the backend settled the match, where its record has come.
  void ShowSettledTitles();
  Task<> OfferPvpResultView();
  void OnBtnScreenTouchClicked();
  Task<> ShowPvpResultView();

  Ref<Node> objCoOp, objCoOpKeys, objPvpReward;
  Ref<Text> txtCoOpWave, txtCoOpKeys;
  Ref<Button> btnScreenTouch;
  Ref<DefenceUserInfo> userItem, opponentItem;
  Ref<Image> opponentStripe;
  Sprite partnerStripe;
  bool _win = false;
  bool _isCoOp = false;
  /// Such a match has no stakes, and so no view of them.
  bool _isMatchWithFriend = false;
  /// The steps that lead up to the trophies, and then those that show them.
  Task<> _presentation;
};

}  // namespace Lumaris
