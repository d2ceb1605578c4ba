#include "engine/scene/Scene.h"

#include <gmock/gmock.h>

#include "support/EngineTest.h"

namespace Velmora {
namespace {

using testing::ElementsAre;
using SceneTest = Testing::EngineTest;

class Witness : public Component {
 public:
  explicit Witness(std::vector<std::string>& trace) : _trace(trace) {}
  std::function<void()> onDestroy = [] {};

 private:
  void Note(const char* event) { _trace.push_back(OwnNode().Name() + " " + event); }
  void OnAwake() override { Note("awake"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override {
    Note("destroy");
    onDestroy();
  }

  std::vector<std::string>& _trace;
};

TEST_F(SceneTest, ComponentsWakeWhenFirstActiveAndUpdateInCreationOrder) {
  std::vector<std::string> trace;
  const Ref<Node> parent = Node::Create("a");
  parent->SetActive(false);
  parent->AddComponent<Witness>(trace);
  Node::Create("b", parent)->AddComponent<Witness>(trace);
  Step();
  EXPECT_FALSE(Scene::Find<Witness>());

  parent->SetActive(true);
  Step();
  parent->Destroy();
  Step();
  EXPECT_THAT(trace, ElementsAre("b awake", "a awake", "b start", "a start", "a update", "b update",
                                 "a disable", "a destroy", "b disable", "b destroy"));
}

TEST_F(SceneTest, DestroyCallbacksMayRescueAChildOrDestroyTheParent) {
  std::vector<std::string> trace;
  const Ref<Node> root = Node::Create("root");
  const Ref<Node> doomed = Node::Create("doomed", root);
  const Ref<Node> rescued = Node::Create("rescued", doomed);
  doomed->AddComponent<Witness>(trace)->onDestroy = [&] {
    rescued->SetParent(nullptr);
    root->Destroy();
  };
  doomed->Destroy();
  Step();
  EXPECT_TRUE(rescued);
  EXPECT_EQ(Scene::NodeCount(), 1);
  EXPECT_EQ(std::ranges::count(trace, "doomed destroy"), 1);
}

TEST_F(SceneTest, ReparentingKeepsOrDropsTheWorldPlacement) {
  const Ref<Node> board = Node::Create("board");
  board->SetLocalPosition({720, 1280, 5});
  board->SetLocalRotation(180);
  board->SetLocalScale(2);
  const Ref<Node> block = Node::Create("block");
  block->SetLocalPosition({40, 80, 1});

  block->SetParent(board);
  EXPECT_EQ(block->Position(), Vec3(40, 80, 1));
  EXPECT_EQ(block->LocalPosition(), Vec3(340, 600, -4));
  EXPECT_EQ(block->WorldScale(), Vec2(1, 1));
  board->SetLocalZ(0);
  EXPECT_EQ(block->Position().z, -4);
  block->SetParent(nullptr, false);
  EXPECT_EQ(block->Position(), Vec3(340, 600, -4));
}

}  // namespace
}  // namespace Velmora
