// The part of a player's panel that shows the result of a solo event.
#pragma once

#include <optional>

#include "engine/scene/Component.h"
#include "game/Namespace.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class DefenceUserInfoSupportTower : public Component {
 public:
  void BindFields(Fields& fields) override;
  /// Every wave is a crown.
  void SetUp(int wave);

 private:
  Ref<Node> objSoloRewardInfo;
  Ref<Text> txtSoloWave, txtSoloReward, txtSoloGold;
};

class DefenceUserInfoChallengeMode : public Component {
 public:
  void BindFields(Fields& fields) override;
  /// Both in seconds.
  void SetUp(int currentRecord, int lastBestRecord);
  /// Seconds as hours, minutes and seconds; the hours grow past two digits.
  static void SetTime(const Ref<Text>& text, int time);

 private:
  Ref<Node> objChallengeModeRewardInfo;
  Ref<Image> imgTxtRecordTitleBg, imgTxtRecordBg;
  Ref<Text> txtCurrentRecordTitle, txtCurrentRecord, txtLastBestRecord, txtChallengeModeRewardGold;
  /// Where the template puts the gold line, under the best's.
  std::optional<float> _goldLineY;
};

}  // namespace Lumaris
