/*
 * Builds the in-game HUD from its panels and passes calls from the match on to the panel
 * concerned. Build creates the instance, SetUp assigns the canvases their cameras and layers and
 * then starts the panels, and Dispose ends them and destroys the node. MatchPanels gives the
 * panels that exist once, chosen by the running mode, and BoardPanels those of one group. Set-up,
 * clearing, disposal and the gathering of drawn rectangles all walk these lists, so a panel
 * missing from them takes part in none of it.
 */
#include "game/presentation/hud/Match3Ui.h"

#include "base/Log.h"
#include "base/ScopeGuard.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/lifetime/Guarded.h"
#include "engine/lifetime/Owner.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "game/combat/waves/PopupRandomBossItem.h"
#include "game/data/records/StaticSystem.h"
#include "game/match/Groupable.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/popups/PopupManager.h"
#include "game/presentation/board/BgLayer.h"
#include "game/presentation/board/Match3Layer.h"
#include "game/presentation/devtools/Match3TestUi.h"
#include "game/presentation/hud/GalaxyPowerBonusEffect.h"
#include "game/presentation/hud/HudUtil.h"
#include "game/presentation/hud/Match3Camera.h"
#include "game/presentation/hud/Match3ChallengeModeUi.h"
#include "game/presentation/hud/Match3CoinUi.h"
#include "game/presentation/hud/Match3MiddleBossUi.h"
#include "game/presentation/hud/Match3MiddleHeartUi.h"
#include "game/presentation/hud/Match3RainbowUi.h"
#include "game/presentation/hud/Match3ShuffleUi.h"
#include "game/presentation/hud/Match3StaticUi.h"
#include "game/presentation/hud/Match3SwitchBlockUi.h"
#include "game/presentation/hud/Match3TowerInfoUi.h"
#include "game/presentation/hud/Match3UiBase.h"
#include "game/presentation/hud/Match3UiEffect.h"
#include "game/presentation/hud/Match3WaveUi.h"
#include "game/presentation/hud/emoticons/Match3EmoticonUi.h"
#include "game/realtime/RelayNotices.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"
#include "game/ui/CanvasUtil.h"

namespace Lumaris {
namespace {

constexpr const char* GalaxyPowerBonusKey =
    "Assets/Orbitile/AA/Local/Match3/Effects/GalaxyPowerBonus/GalaxyPowerBonusEffect";
constexpr double BossIconHoverSeconds = 0.75;
constexpr float OpponentLeftNoticeSeconds = 1;

void DrawWith(const Ref<Node>& root, const Ref<Camera>& camera, std::string_view sortingLayer) {
  for (const Ref<Canvas>& canvas : root->GetComponentsInChildren<Canvas>(true)) {
    canvas->SetCamera(camera);
    canvas->SetSortingLayer(sortingLayer);
  }
}

}  // namespace

void Match3Ui::BindFields(Fields& fields) {
  BIND(bossUi, heartUi, staticUi, effectUi, towerInfoUi, waveUi, switchBlockUi, supportTowerUi,
       challengeModeUi, coinUi, rainbowUi, shuffleUi, emoticonUi, testUi);
}

Task<> Match3Ui::Build(bool rejoin) {
  co_await InitializeAssetInstance(false);
  // Instance() is read only after the asset has been awaited. The HUD is made active last, when
  // its panels have been set up.
  const Ref<Match3Ui> hud = Instance();
  rejoin ? hud->Rejoin() : hud->Init();
  hud->SetActive(true);
}

// The support tower and challenge panels are listed only in their own mode. In other modes they
// get no Init, Clear or Dispose from here.
std::vector<Ref<Match3UiBase>> Match3Ui::MatchPanels() const {
  std::vector<Ref<Match3UiBase>> panels{heartUi,     bossUi, staticUi,     effectUi,
                                        towerInfoUi, waveUi, switchBlockUi};
  if (Match3Config::IsSingleSupportTower()) panels.emplace_back(supportTowerUi);
  if (Match3Config::IsSingleChallengeMode()) panels.emplace_back(challengeModeUi);
  return panels;
}

std::vector<Ref<Match3UiBaseGroupable>> Match3Ui::BoardPanels(int groupId) const {
  // Each of the four lists needs an entry for the group, as at() throws on a missing one.
  return {coinUi.at(groupId), rainbowUi.at(groupId), shuffleUi.at(groupId), emoticonUi.at(groupId)};
}

void Match3Ui::SetUp(bool rejoin) {
  // What the panels start belongs to the HUD, not to whoever is building the match.
  const OwnerScope scope(*this);
  SetUpCanvases();
  for (const Ref<Match3UiBase>& panel : MatchPanels()) rejoin ? panel->Rejoin() : panel->Init();
  // Done outside the loop because MatchPanels leaves these two out in other modes, which is just
  // when they have to be hidden.
  supportTowerUi->SetActive(Match3Config::IsSingleSupportTower());
  challengeModeUi->SetActive(Match3Config::IsSingleChallengeMode());

  // The remote group's panels are there in single mode too, but stay hidden.
  for (const auto& panel : BoardPanels(Match3Config::RemoteUserGroupId)) {
    panel->SetActive(!Match3Config::IsSingleMode());
  }
  GroupableObject::ForEachGroup([&](int groupId) {
    for (const auto& panel : BoardPanels(groupId)) {
      rejoin ? panel->Rejoin(groupId) : panel->Init(groupId);
    }
  });
  testUi->SetActive(Match3TestUi::IsEnabled());
  // Also after a rejoin: whoever stays is told whenever the other player drops out.
  ObserverManager::Instance()->Register(this, EObserverKey::RelayOnOpponentLeftRoom);
}

void Match3Ui::SetUpCanvases() {
  // The whole tree comes first and the exceptions after it. In the other order this call would
  // overwrite the cameras and layers of the tower info and the emoticons.
  DrawWith(GetNode(), Match3Camera::Ui(), Match3Config::SortingLayerUi);
  DrawWith(towerInfoUi->GetNode(), Match3Camera::TowerInfo(),
           Match3Config::SortingLayerMatch3TowerInfo);
  for (const Ref<Match3EmoticonUi>& panel : emoticonUi) {
    DrawWith(panel->GetNode(), Match3Camera::UpperEffect(),
             Match3Config::SortingLayerMatch3UpperEffect);
  }
  for (const Ref<CanvasScaler>& scaler : OwnNode().GetComponentsInChildren<CanvasScaler>(true)) {
    scaler->GetNode()->GetOrAddComponent<AutoCanvasScaler>()->SetResolution();
  }
  // Hidden outside the solo events, yet part of MatchPanels in every mode, so it is still
  // initialized and disposed there.
  switchBlockUi->SetActive(Match3Config::IsSoloEvent());
}

void Match3Ui::Dispose() {
  // The panels are disposed while their nodes still exist; DestroyNode has to stay last.
  for (const Ref<Match3UiBase>& panel : MatchPanels()) panel->Dispose();
  GroupableObject::ForEachGroup([this](int groupId) {
    for (const auto& panel : BoardPanels(groupId)) panel->Dispose();
  });
  ObserverManager::Instance()->Unregister(this);
  DestroyNode();
}

// Clears what the panels show but keeps their nodes and the HUD's registration, so the same HUD
// serves the next run.
void Match3Ui::StopGameByMapTool() {
  for (const Ref<Match3UiBase>& panel : MatchPanels()) panel->Clear();
  GroupableObject::ForEachGroup([this](int groupId) {
    for (const auto& panel : BoardPanels(groupId)) panel->Clear();
  });
}

// The key needs no test, since the HUD registers for just one.
void Match3Ui::OnReceive(EObserverKey key, Hashtable& param) {
  // Gone silent before it went, the other lost its link: it may be back in a moment.
  const Ref<RelayServer>& relay = Server::Instance()->Relay;
  if (relay && relay->HasOpponentsLinkBroken()) {
    return RelayNotices::TellOfPartnersLostLink();
  }
  RelayNotices::TellOfPartner("ERROR_OPPONENT_LEFT", OpponentLeftNoticeSeconds);
}

Vec3 Match3Ui::GetUiPosition(int groupId, EUiElement target) const {
  switch (target) {
    case EUiElement::Coin: return coinUi.at(groupId)->GetCurrentPointTextPosition();
    case EUiElement::Rainbow: return rainbowUi.at(groupId)->GetRainbowImagePosition();
    case EUiElement::Shuffle: return shuffleUi.at(groupId)->Position();
    case EUiElement::Heart: return heartUi->GetHeartUiPosition(groupId);
    // The end point lies on the board, not on a panel, so it is looked up in the match of that
    // group.
    case EUiElement::EndPoint:
      return Match3::GetInstance(groupId)
          ->GetNode()
          ->GetComponentInChildren<BgLayer>()
          ->GetEndPointPosition();
    case EUiElement::Switch: return switchBlockUi->Position();
    // The two challenge mode elements end up here, so a caller gets the origin for them.
    default: return {0, 0, 0};
  }
}

std::vector<Rect> Match3Ui::DrawnRects() const {
  std::vector<Rect> drawn;
  for (const Ref<Match3UiBase>& panel : MatchPanels()) {
    // Null panels are skipped, so this can be asked even when some are not there.
    if (panel) panel->AddDrawnRects(drawn);
  }
  // The number of groups comes from coinUi. The other three lists must be at least as long, or
  // at() throws.
  for (int groupId = 0; groupId < std::ssize(coinUi); ++groupId) {
    for (const Ref<Match3UiBaseGroupable>& panel : BoardPanels(groupId)) {
      if (panel) panel->AddDrawnRects(drawn);
    }
  }
  return drawn;
}

void Match3Ui::DisplaySpawnBoss(EEnemyType type, int hp) { staticUi->HideBossTypeUi(); }
void Match3Ui::DisplayBossTypeUi(EEnemyType type) { staticUi->DisplayBossTypeUi(type); }
void Match3Ui::HideTextBoss() { staticUi->HideBossText(); }

void Match3Ui::SetBossIconVisible(bool visible, bool scaleTween) {
  staticUi->SetBossIconVisible(visible, scaleTween);
}

Task<> Match3Ui::DisplaySetBossEffect(Ref<PopupRandomBossItem> target) {
  // The icon and the boss text make way first, before the picture hovers and flies to the icon's
  // place.
  SetBossIconVisible(false, false);
  HideTextBoss();
  target->GetNode()->SetParent(PopupManager::Instance()->PopupCanvas()->GetNode());
  // That canvas outlives the match.
  ScopeGuard discard([&] {
    if (target) target->DestroyNode();
  });
  // If the coroutine is dropped during this wait, the guard destroys the picture. Once the wait is
  // over the guard is dismissed, because the picture must live on for its flight.
  co_await WaitSeconds(BossIconHoverSeconds);
  discard.Dismiss();
  target->MoveToBossUiIcon();
}

// Group 0's panel, here and in the call below.
void Match3Ui::DisplayUnlockGalaxyPower() { rainbowUi.front()->Unlock(); }
void Match3Ui::CreateGalaxyPowerByTutorial() { rainbowUi.front()->CreateRainbowBlockByTutorial(); }

Task<> Match3Ui::DisplayGalaxyPowerBonusEffect(std::function<void()> callback) {
  const Ref<Node> node = co_await InstantiateAsync(GalaxyPowerBonusKey, effectUi->GetNode());
  if (!node) co_return Log::Error("instantiate error {}", GalaxyPowerBonusKey);
  const Ref<GalaxyPowerBonusEffect> banner = node->GetComponent<GalaxyPowerBonusEffect>();
  if (!banner) {
    co_return Log::Error("it doesn't have GalaxyPowerBonusEffect component {}",
                         GalaxyPowerBonusKey);
  }
  // Display only starts the banner. The lambda keeps the node and the callback, because this
  // coroutine has ended by the time the banner is done.
  banner->Display(GalaxyPowerBonusEffect::BonusType::SoloAdReward,
                  Guarded(this, [node, callback = std::move(callback)] {
                    node->Destroy();
                    // The match may have ended while the banner was up, and the callback is then
                    // dropped. An empty callback is allowed.
                    if (callback && Match3::Initialized) callback();
                  }));
}

void Match3Ui::DisplayNotEnoughCoinEffect(Vec3 worldPosition) {
  effectUi->DisplayNotEnoughCoinEffect(worldPosition);
}

void Match3Ui::ShuffleEffect(Vec3 worldPosition) { effectUi->DisplayShuffleEffect(worldPosition); }
// The fade time is fixed here; callers who need another go to the effect panel itself.
void Match3Ui::SetDimmed(bool dimmed) { effectUi->SetDimmed(dimmed, HudUtil::FadeSeconds); }
void Match3Ui::SetMasterOrSlave(bool isMaster) { testUi->SetMasterOrSlave(isMaster); }

void Match3Ui::ShowEmoticon(int groupId, int emoticonType) {
  emoticonUi.at(groupId)->DisplayEmoticon(static_cast<EEmoticonType>(emoticonType));
}

}  // namespace Lumaris
