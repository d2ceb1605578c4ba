/*
 * Checks how sprites and node templates are found, built and given up on, using small files
 * written for each test. The fixture points the asset root at a temporary folder, Ship and Draw
 * fill it, and TearDown puts the former root back. Sprites are then looked up through the shared
 * SpriteManager, and templates through the loaders, with Flaky standing in for a template that
 * fails a set number of times.
 */
#include "base/Files.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentTable.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/framework/assets/AssetLoaders.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/match/board/EBlockType.h"
#include "support/EngineTest.h"
#include "support/TemporaryFolder.h"

namespace Lumaris {
namespace {

/// Refuses to be built while it has failures left.
class Flaky : public Component {
 public:
  // Counts down one failure for each attempt and throws until none is left: with 2 set, two builds
  // fail and the third succeeds.
  void BindFields(Fields&) override {
    if (failuresLeft <= 0) return;
    --failuresLeft;
    throw TemplateError("not yet");
  }
  // Static because every attempt builds a new object; it therefore also outlives a test and has to
  // be set back to 0.
  static inline int failuresLeft = 0;
};

class AssetsTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    Assets::SetRoot(folder.Path());
    REGISTER_COMPONENT(Flaky);
  }
  void TearDown() override { Assets::SetRoot(shipped); }

  void Ship(const std::string& key, std::string_view text) {
    // Files::Write returns an error, so false means that the file was written.
    ASSERT_FALSE(Files::Write(folder.Path() / "assets" / key, text));
  }
  // The width tells apart two sprites of the same name.
  void Draw(const std::string& sprite, int width = 8) {
    Ship("Art/" + sprite + ".svg", fmt::format(R"(<svg width="{}" height="8"></svg>)", width));
  }

  // Read while the fixture is constructed, before SetUp moves the root, and so still the former
  // one.
  const std::string shipped = Assets::Root();
  Testing::TemporaryFolder folder;
  Ref<SpriteManager> sprites = SpriteManager::Instance();
};

TEST_F(AssetsTest, AMissingAtlasEndsTheLoadAndTypesFindTheirSprites) {
  for (const char* name : {"BlockSpriteAtlas/blocks_3_5", "BlockSpriteAtlas/blocks_11",
                           "BlockSpriteAtlas/bullets_1", "EnemySpriteAtlas/enemy_1"}) {
    Draw(name);
  }
  Testing::ExpectError("UiInGameSpriteAtlas");
  Await(sprites->Init());
  EXPECT_TRUE(sprites->LoadFailed());
  EXPECT_FALSE(sprites->SpriteLoaded());

  // The atlases that were drawn can be used although the load failed. A common block is named by
  // type and level, 3 and 5 giving blocks_3_5, while GalaxyPower leaves the level out.
  EXPECT_EQ(sprites->GetBlockByTypeLevel(EBlockType{3}, 5).Name(), "blocks_3_5");
  EXPECT_EQ(sprites->GetBlockByTypeLevel(EBlockType::GalaxyPower, 5).Name(), "blocks_11");
  EXPECT_EQ(sprites->GetBulletByBlockType(EBlockType{4}).Name(), "bullets_1");
  EXPECT_EQ(sprites->GetEnemySprite(EEnemyType::Small).Name(), "enemy_1");
  // A type with no sprite gives an empty one and does not throw.
  EXPECT_FALSE(sprites->GetEnemySprite(EEnemyType{1001}));
}

TEST_F(AssetsTest, ANameBelongsToTheFirstTemporaryAtlasThatHasIt) {
  Draw("First/coin", 10);
  Draw("Second/coin", 20);
  Draw("Second/gem");
  Await(sprites->LoadTemporaryAtlasAsync("First"));
  Await(sprites->LoadTemporaryAtlasAsync("Second"));
  // Width 10 is the coin of "First"; the one in "Second" is 20 wide.
  EXPECT_EQ(sprites->Get("coin").Size().x, 10);

  // Takes "gem" away with its atlas, while "coin" stays because "First" still has it.
  sprites->RemoveAtlas("Second");
  EXPECT_TRUE(sprites->Get("coin"));
  EXPECT_FALSE(sprites->Get("gem"));
  EXPECT_THROW(Await(sprites->LoadTemporaryAtlasAsync("Third")), std::runtime_error);
}

TEST_F(AssetsTest, InstancesKeepTheirWorldPlaceAndFailuresAreReported) {
  Ship("Props/Crate.xml", R"(<Node at="30 40" z="5"/>)");
  Ship("Props/Drum.xml", R"(<Node id="drum"/>)");
  const Ref<Node> parent = Node::Create("parent");
  parent->SetLocalPosition({10, 10, 1});

  const auto crate = Await(AssetsUtil::InstantiateAsync<CreatedAssets>("Props/Crate", parent));
  EXPECT_TRUE(crate.Success);
  // Success says that the node was built; Data is empty because the crate carries no
  // CreatedAssets.
  EXPECT_FALSE(crate.Data);
  // The file's 30 40 is a place in the world, so under a parent at 10 10 it becomes 20 30; z comes
  // out as 0.
  EXPECT_EQ(parent->Child(0)->LocalPosition(), Vec3(20, 30, 0));
  // Loading the folder gives Crate at 0 and Drum at 1.
  EXPECT_EQ(Await(CreateAssetsLoader::InitAsset("Props")).at(1)->Name(), "drum");
  const auto drums = std::make_shared<std::vector<Ref<Node>>>();
  Await(AssetRefLoader::CreateAssetAddToList("Props/Drum", drums));
  ASSERT_EQ(drums->size(), 1u);
  EXPECT_EQ(drums->front()->Name(), "drum");

  Testing::AllowError("Props/Ghost");
  Testing::ExpectError("[AssetAssetUtil] Can't Instantiate asset async 'Props/Ghost'");
  EXPECT_FALSE(Await(AssetsUtil::InstantiateAsync<Node>("Props/Ghost")).Success);
}

TEST_F(AssetsTest, AnInstanceIsTriedAgainUpToItsBoundWhileItsParentLives) {
  Ship("Props/Flaky.xml", "<Flaky/>");
  const Ref<Node> parent = Node::Create("parent");
  const auto instantiate = [&] {
    return Await(AssetsUtil::InstantiateRetrying("Props/Flaky", parent, 3));
  };
  Testing::ExpectError("not yet");
  Flaky::failuresLeft = 2;
  EXPECT_TRUE(instantiate());
  // The two failed attempts leave no child behind.
  EXPECT_EQ(parent->ChildCount(), 1);

  Flaky::failuresLeft = 5;
  EXPECT_FALSE(instantiate());
  // Each attempt takes one off, so 5 - 3 leaves 2.
  EXPECT_EQ(Flaky::failuresLeft, 2) << "three tries in all";

  const Task<Ref<Node>> orphan = AssetsUtil::InstantiateRetrying("Props/Flaky", parent, 3);
  // The parent goes before the task is awaited; the unchanged count below shows that BindFields
  // never ran again.
  parent->Destroy();
  EXPECT_FALSE(Await(orphan));
  EXPECT_EQ(Flaky::failuresLeft, 2) << "nothing is built for a parent that is gone";
  Flaky::failuresLeft = 0;
}

}  // namespace
}  // namespace Lumaris
