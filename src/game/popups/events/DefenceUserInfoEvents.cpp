#include "game/popups/events/DefenceUserInfoEvents.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/MatchClaim.h"
#include "game/events/solo/SoloEvent.h"
#include "game/presentation/hud/HudUtil.h"

namespace Lumaris {
namespace {

constexpr float PlainRecordAlpha = 0.6f;

/// What the event's claim paid, on its line, or no line at all for a match that did not count:
/// the session's last change of gold may be another answer's.
void ShowGoldGained(const Ref<Text>& text) {
  const std::optional<int> paid = EventGoldPaid();
  text->SetText(paid ? ToText(*paid) : "");
  text->GetNode()->Parent()->SetActive(paid.has_value());
}

}  // namespace

void DefenceUserInfoSupportTower::BindFields(Fields& fields) {
  BIND(objSoloRewardInfo, txtSoloWave, txtSoloReward, txtSoloGold);
}

void DefenceUserInfoSupportTower::SetUp(int wave) {
  objSoloRewardInfo->SetActive(true);
  txtSoloWave->SetText(HudUtil::WaveText(wave));
  txtSoloReward->SetText(ToText(wave));
  ShowGoldGained(txtSoloGold);
}

void DefenceUserInfoChallengeMode::BindFields(Fields& fields) {
  BIND(objChallengeModeRewardInfo, imgTxtRecordTitleBg, imgTxtRecordBg, txtCurrentRecordTitle,
       txtCurrentRecord, txtLastBestRecord, txtChallengeModeRewardGold);
}

void DefenceUserInfoChallengeMode::SetUp(int currentRecord, int lastBestRecord) {
  objChallengeModeRewardInfo->SetActive(true);
  SetTime(txtCurrentRecord, currentRecord);
  // A first run has no best before it: a line of 00:00:00 would read as a time someone played.
  // The gold line then stands half way to where the best's was, in the middle of the space.
  const bool hasBest = lastBestRecord > 0;
  SetTime(txtLastBestRecord, lastBestRecord);
  const Ref<Node> bestLine = txtLastBestRecord->GetNode()->Parent();
  const Ref<RectTransform> goldLine = RectOf(txtChallengeModeRewardGold->GetNode()->Parent());
  if (!_goldLineY) _goldLineY = goldLine->AnchoredPosition().y;
  const float bestLineY = RectOf(bestLine)->AnchoredPosition().y;
  bestLine->SetActive(hasBest);
  goldLine->SetAnchoredY(hasBest ? *_goldLineY : (*_goldLineY + bestLineY) / 2);
  ShowGoldGained(txtChallengeModeRewardGold);

  // Only a run that counted can be a record.
  const bool isNewRecord = EventGoldPaid() && currentRecord > lastBestRecord;
  imgTxtRecordTitleBg->SetActive(isNewRecord);
  imgTxtRecordBg->SetAlpha(isNewRecord ? 1 : PlainRecordAlpha);
  txtCurrentRecordTitle->SetKey(isNewRecord ? "POPUP_EVENT_CHALLENGE_MODE_END_UPDATE_RECORD"
                                            : "POPUP_EVENT_CHALLENGE_MODE_END_CUR_RECORD");
}

void DefenceUserInfoChallengeMode::SetTime(const Ref<Text>& text, int time) {
  text->SetText(PlayTimeText(time));
}

}  // namespace Lumaris
