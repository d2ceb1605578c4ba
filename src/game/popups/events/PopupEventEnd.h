// The result of a solo event's match.
#pragma once

#include "game/popups/match/PopupMatchEndBase.h"

namespace Velmora {
class Text;
}  // namespace Velmora

namespace Lumaris {

class DefenceUserInfo;

// Subclasses supply the result through `ShowResult`; the order of opening, waiting and closing
// stays here.
class PopupEventEnd : public PopupMatchEndBase {
 public:
  void BindFields(Fields& fields) override;

 protected:
  void PreOpen() override;
  // The task is not awaited, so the presentation runs on by itself after opening.
  void PostOpen() override { Present(); }
  void PreClose() override;
  void PostClose() override;

  // The delay before the OK button starts when this task ends, so an override should finish only
  // once its result is up.
  virtual Task<> ShowResult() = 0;
  void PlayState(std::string_view state);

  Ref<DefenceUserInfo> userInfo;

 private:
  Task<> Present();
};

class PopupEventSupportTowerEnd : public PopupEventEnd {
 public:
  static constexpr PopupAttribute Attribute{
      .AssetKey = "Popup/Match3/PopupEventSupportTowerEnd/PopupEventSupportTowerEnd"};

  void BindFields(Fields& fields) override;

 private:
  void PreOpen() override;
  Task<> ShowResult() override;
  std::string GetAnimationOpenLabel() const override { return "PopupEventSupportTowerEnd_show"; }
  std::string GetAnimationCloseLabel() const override { return "PopupEventSupportTowerEnd_hide"; }

  Ref<Text> txtWave;
  // Set in `PreOpen` and read again by `ShowResult`, so banner and panel agree.
  int _wave = 0;
};

class PopupEventChallengeModeEnd : public PopupEventEnd {
 public:
  static constexpr PopupAttribute Attribute{
      .AssetKey = "Popup/Match3/PopupEventChallengeModeEnd/PopupEventChallengeModeEnd"};

 private:
  // Has no waits, unlike the support tower's.
  Task<> ShowResult() override;
  std::string GetAnimationOpenLabel() const override { return "PopupEventChallengeModeEnd_show"; }
  std::string GetAnimationCloseLabel() const override { return "PopupEventChallengeModeEnd_hide"; }
};

}  // namespace Lumaris
