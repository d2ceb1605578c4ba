/*
 * Checks how singletons come to exist, where they live and when they end. A scene singleton is
 * found in the scene or made under the application root, an asset singleton has to be loaded
 * first, and a plain one lasts until the disposer runs. The small types at the top each set up one
 * of these cases.
 */
#include "game/framework/singletons/Singleton.h"

#include "base/Files.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentTable.h"
#include "game/framework/singletons/SceneDoubleton.h"
#include "game/framework/singletons/SceneSingleton.h"
#include "support/EngineTest.h"
#include "support/TemporaryFolder.h"

namespace Velmora {

struct Keeper : SceneSingleton<Keeper> {
  void OnQuit() override { sawItselfAtQuit = Instance() == this; }
  bool sawItselfAtQuit = false;
};
struct Hud : SceneSingleton<Hud> {
  static constexpr std::string_view AssetPath = "Hud";
  static constexpr bool DontDestroyOnLoad = false;
};
struct Twin : SceneDoubleton<Twin> {};
struct Ledger : Singleton<Ledger> {};
struct Clerk : Singleton<Clerk> {
  // Asks for another singleton in the middle of DisposeAll, which must then end that one too.
  void Dispose() override { Ledger::Instance(); }
};

using SingletonTest = Testing::EngineTest;

TEST_F(SingletonTest, LivesUnderTheRootAndIsMadeAgainAfterAReset) {
  AppRoot::Set(Node::Create("old"));
  const Ref<Keeper> first = Keeper::Instance();
  EXPECT_EQ(first, Keeper::Instance());
  EXPECT_EQ(first->GetNode()->Path(), "old/[VM]Keeper");

  // The singleton goes with its root, and the next request makes a new one instead of returning
  // the dead one.
  AppRoot::Get()->Destroy();
  EXPECT_FALSE(Keeper::Initialized());
  // Made in the gap between two roots.
  const Ref<Keeper> second = Keeper::Instance();
  AppRoot::Set(Node::Create("new"));
  EXPECT_EQ(second->GetNode()->Path(), "new/[VM]Keeper");

  engine.Quit();
  EXPECT_TRUE(second->sawItselfAtQuit);
  // After the quit a request gives null and makes nothing new.
  EXPECT_FALSE(Keeper::Instance());
}

TEST_F(SingletonTest, AdoptsWhatTheSceneHas) {
  const auto placed = Node::Create("placed")->AddComponent<Keeper>();
  EXPECT_EQ(Keeper::Instance(), placed);
  // Being found in the scene does not count as being initialised.
  EXPECT_FALSE(Keeper::Initialized());

  const auto twin = Node::Create("twin")->AddComponent<Twin>();
  Twin::InitDoubleton(nullptr);
  EXPECT_EQ(Twin::First(), twin);
  EXPECT_EQ(Twin::Second()->GetNode()->Path(),
            "Velmora::Twin_SceneDoubleton/Velmora::Twin_SceneDoubleton[2]");
  // The valid indexes are 0 and 1; 2 gives null.
  EXPECT_FALSE(Twin::GetInstance(2));
  Twin::DisposeDoubleton();
  EXPECT_TRUE(Scene::FindAll<Twin>().empty());
}

TEST_F(SingletonTest, AnAssetSingletonIsInitialisedOnlyWhileItExists) {
  const Testing::TemporaryFolder folder;
  const std::string shipped = Assets::Root();
  // Write returns something that tests true on failure, hence ASSERT_FALSE.
  ASSERT_FALSE(Files::Write(folder.Path() / "assets/Hud.xml", R"(<Node component="Hud"/>)"));
  Assets::SetRoot(folder.Path());
  REGISTER_COMPONENT(Hud);

  Testing::ExpectError("should be initialized by InitializeAssetInstance");
  EXPECT_FALSE(Hud::Instance());
  for (int match = 0; match < 2; ++match) {
    Hud::InitializeAssetInstance(false);
    // The load is asynchronous, so nothing exists yet right after the call. The second round shows
    // that a destroyed instance can be loaded again.
    EXPECT_FALSE(Hud::Initialized());
    ASSERT_TRUE(RunUntil(Hud::Initialized));
    EXPECT_FALSE(Hud::Instance()->ActiveSelf());
    Hud::Instance()->DestroyNode();
  }
  Assets::SetRoot(shipped);
}

TEST_F(SingletonTest, DisposeAllAlsoEndsWhatADisposeMakes) {
  const Ref<Clerk> clerk = Clerk::Instance();
  SingletonDisposer::DisposeAll();
  EXPECT_FALSE(clerk);
  // Existing looks without creating; Instance here would make a new Ledger and hide the answer.
  EXPECT_FALSE(Ledger::Existing());
  EXPECT_TRUE(Ledger::Instance());
  SingletonDisposer::DisposeAll();
}

}  // namespace Velmora
