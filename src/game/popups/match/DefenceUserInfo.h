// A player's panel in the intro and in the results: who they are, their deck, and what they won.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Velmora {
class Animator;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class DefenceEndTitleWinLose;
class DefenceUserInfoChallengeMode;
class DefenceUserInfoSupportTower;
class DefenceUserTowerInfo;
class LoadingEffect;

class DefenceUserInfo : public Component {
 public:
  Task<> SetUp(bool isLocalUser);
  Task<> ShowWinLose(bool win, bool isMine);
  /// After the claim, whose answer has this match in the winning streak: what the backend paid
  /// for the match, which the screen's `win` only signs while nothing is. A claim whose match
  /// the backend settles later shows spinners in place of the figures until its record comes.
  Task<> ShowPvpResult(bool win);
  /// The title of the result that the backend settled: "win", "lose" or "draw", in place of the
  /// one shown where it differs.
  Task<> ShowSettledTitle(std::string result, bool isMine);
  /// The sound of a result: "win", "lose" or "draw", which has the sound of a result without a
  /// loser, as a co-op's.
  static const char* ResultSound(std::string_view result);
  void ShowSoloSupportResult(int wave);
  void ShowChallengeModeResult(int currentRecord, int lastBestRecord);
  void Hide();
  /// Destroys the title and the towers.
  void Destroy();
  void BindFields(Fields& fields) override;

 private:
  Task<> ShowLevelIcon();
  /// The title shown before gives way to it.
  Task<> ShowTitle(std::string result, bool isMine);
  void ShowStreak(int streak, int trophyBonus, int goldBonus);
  void ShowFiguresUnknown();
  Task<> ShowWaitingSpinners();
  void HideWaitingSpinners();

  Ref<Image> imgLevel;
  Ref<Text> txtNickname, txtWinningRate, txtTrophy;
  Ref<Node> objSkillContainer, objTitleContainer, objWinningStreakInfo;
  Ref<Animator> animUserInfo;
  Ref<Text> txtTrophyDefault, txtGoldDefault, txtTrophyTotal, txtGoldTotal;
  Ref<Image> imgWinIconStreak, imgArrowStreak, imgTrophyStreak, imgGoldStreak;
  Ref<Text> txtStreakCount, txtTrophyStreak, txtGoldStreak;
  Ref<DefenceUserInfoSupportTower> supportTowerInfo;
  Ref<DefenceUserInfoChallengeMode> challengeModeInfo;

  /// From before the match, which sets its rewards.
  int _lastLevel = 0;
  bool _showPvpResult = false;
  bool _isHiding = false;
  std::vector<Ref<DefenceUserTowerInfo>> _userTowers;
  /// Over the totals while their figures are awaited.
  std::vector<Ref<LoadingEffect>> _spinners;
  Ref<DefenceEndTitleWinLose> _winLoseLoseTitle;
  /// What the title shows, or is on its way to show.
  std::string _titleResult;
  /// The count-ups of the trophy and gold totals; 0 when none runs.
  int _ctsId0 = 0, _ctsId1 = 0;
};

}  // namespace Lumaris
