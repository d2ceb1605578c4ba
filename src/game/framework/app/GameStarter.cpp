/*
 * Waits a moment, loads the main scene, instantiates it, emits SceneLoaded and then destroys its
 * own node.
 */
#include "game/framework/app/GameStarter.h"

#include "game/framework/assets/AssetsUtil.h"
#include "platform/analytics/Analytics.h"

namespace Velmora {
namespace {

constexpr const char* MainScene = "Scenes/Orbitile";
constexpr double StartDelaySeconds = 0.05;

}  // namespace

void GameStarter::Launch() { Node::Create("GameStarter")->AddComponent<GameStarter>(); }

void GameStarter::OnStart() { LoadMainScene(); }

Task<> GameStarter::LoadMainScene() {
  co_await WaitSeconds(StartDelaySeconds);
  const auto scene = co_await AssetsUtil::LoadAsync(MainScene);
  // A failed load ends the work here: no scene is made, SceneLoaded stays silent and the starter
  // node remains.
  if (!scene.Success) co_return;
  Analytics::LogEvent("velmora_splash");
  Time::MarkSceneLoad();
  scene.Data.Instantiate();
  SceneLoaded.Emit();
  DestroyNode();
}

}  // namespace Velmora
