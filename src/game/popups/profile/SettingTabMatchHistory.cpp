/*
 * Shows the matches held in the session's server data as rows of a recycling list. SetUp copies
 * them in, and each enable draws what is there at once; if a record is still owed, a request
 * follows, and its success rebuilds and redraws the list. Since one row serves different matches
 * in turn, the cell sets its texts, pictures and tower slots anew for each.
 */
#include "game/popups/profile/SettingTabMatchHistory.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/MatchClaim.h"
#include "game/data/statics/Statics.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/util/CommonUtil.h"
#include "game/popups/PopupManager.h"
#include "game/server/ResponseData.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "game/skills/EBlockSkillTypeExtension.h"
#include "game/ui/ShownNickname.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {
namespace {

constexpr Vec2 ClassFrameSize{108, 108};
// Legend frames are 7 units taller than the others, while the tower picture keeps one size.
constexpr Vec2 LegendClassFrameSize{108, 115};
constexpr Vec2 TowerSize{60, 60};

}  // namespace

void SettingTabMatchHistory::SetUp() {
  SetCellData({});
  UpdateList();
}

Task<> SettingTabMatchHistory::FetchOwedRecords() {
  // The answer's match section replaces the session's history.
  const ResponseData answer =
      co_await Server::Instance()->MatchHistories(ServerModel::Instance()->Token());
  // A failed request leaves the rows already shown in place.
  if (!answer.Success) co_return;
  UpdateList();
  ReloadData(false, false);
}

// Rebuilds only the data, from copies of the histories; a caller has to reload the list to show
// it. Clearing first keeps a second call from doubling the rows.
void SettingTabMatchHistory::UpdateList() {
  auto& items = CellData();
  items.clear();
  for (const Models::MatchHistory& history : ServerModel::Instance()->UserInit.Match.Histories) {
    items.push_back({history});
  }
}

void SettingTabMatchHistory::OnEnable() {
  RecyclingList::OnEnable();
  // Draws the history at hand, so the rows do not wait for the request below.
  ReloadData(false, false);
  // Only a player who looks at the history waits on the request, or hears of its failure.
  if (!_fetch.IsRunning() && IsMatchRecordOwed()) _fetch = FetchOwedRecords();
  Analytics::LogEventToBoth("setting_battle_log");
}

void SettingTabMatchHistoryItemSkillUi::BindFields(Fields& fields) {
  BIND(imgClassBg, imgSkillType);
}

void SettingTabMatchHistoryItemSkillUi::SetUp(int blockSkillType) {
  const auto type = EBlockSkillTypeExtension::FromId(blockSkillType);
  // The rareness decides the frame and its size, the type only the picture.
  const EBlockSkillRareness rareness = EBlockSkillTypeExtension::ToRareness(type);
  imgSkillType->SetSprite(EBlockSkillTypeExtension::ToUiSprite(type));
  imgClassBg->SetSprite(EBlockSkillTypeExtension::ToUiSprite(rareness));
  imgClassBg->GetRect()->SetSizeDelta(rareness == EBlockSkillRareness::Legend ? LegendClassFrameSize
                                                                              : ClassFrameSize);
  imgSkillType->GetRect()->SetSizeDelta(TowerSize);
}

void SettingTabMatchHistoryCell::BindFields(Fields& fields) {
  BIND(imgTitleBg, imgIcon, imgLevel, txtTitle, txtNickname, txtTrophyCount, btnReport);
  BIND(skillUis, titleBgSprites);
}

void SettingTabMatchHistoryCell::UpdateContent(const SettingTabMatchHistoryItem& item) {
  SetUp(item.MatchHistory);
}

void SettingTabMatchHistoryCell::SetUp(const Models::MatchHistory& history) {
  // Kept for the report button, which reads it at the click and so reports the opponent the row
  // shows by then.
  _opponentId = history.OpId;
  // A substring test: every match type containing "pvp" is versus, and the rest are treated as
  // co-op.
  const bool isVersus = history.MatchType.find("pvp") != std::string::npos;
  imgIcon->SetSprite(SpriteManager::Instance()->Get(isVersus ? "icon_pvp" : "icon_co_op"));
  const bool isWin = history.MatchResult == "win";
  // A match that the backend settled as a draw was lost by neither, and moved no trophies; it
  // takes the neutral look of a co-op row.
  const bool isDraw = history.MatchResult == "draw";
  // A co-op match gets 2 whatever its result. In versus a win gives 0, a draw 2 and any other
  // result 1. The at call throws if fewer sprites are bound than the index needs.
  imgTitleBg->SetSprite(titleBgSprites.at(!isVersus || isDraw ? 2 : isWin ? 0 : 1));
  txtTitle->SetText(!isVersus
                        ? LocaleUtil::ToLocale("COMMON_TEXT_WAVE") + " " + ToText(history.MaxWave)
                    : isWin  ? LocaleUtil::ToLocale("COMMON_TEXT_WIN")
                    : isDraw ? LocaleUtil::ToLocale("COMMON_TEXT_DRAW")
                             : LocaleUtil::ToLocale("COMMON_TEXT_DEFEAT"));
  txtTitle->SetOutlineColor(CommonUtil::ParseColor(!isVersus || isDraw ? "#1C61A4"
                                                   : isWin             ? "#7C6702"
                                                                       : "#AB2022"));
  txtNickname->SetText(ShownNickname(history.OpNickname));
  // The level is not read from the history but looked up from the trophies, and its icon is set
  // through the callback.
  const int trophies = static_cast<int>(history.OpTrophy);
  Spawn(*this, [&] {
    return SpriteManager::LoadLevelIcon(Statics::Instance()->GetUserLevelByTrophy(trophies),
                                        [this](Sprite icon) { imgLevel->SetSprite(icon); });
  });
  txtTrophyCount->SetText(ToText(history.OpTrophy));
  // Slots past the deck are hidden, or a recycled row would keep another match's towers.
  for (size_t index = 0; index < skillUis.size(); ++index) {
    const bool isShown = index < history.OpMatchDeck.size();
    skillUis[index]->SetActive(isShown);
    if (isShown) skillUis[index]->SetUp(static_cast<int>(history.OpMatchDeck[index].Id));
  }
}

// Subscribed on enable and disposed on disable, so a row switched off and on again still answers
// one click once.
void SettingTabMatchHistoryCell::OnEnable() {
  _disposable = btnReport->Clicked.Subscribe(this, [this] {
    SoundManager::PlaySfx("sfx_ui_select");
    PopupManager::Instance()->ShowPopupReport(_opponentId);
  });
}

void SettingTabMatchHistoryCell::OnDisable() { _disposable.Dispose(); }

}  // namespace Lumaris
