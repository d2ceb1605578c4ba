/*
 * Checks the scene tree by what callers can observe: component searches, the order of lifecycle
 * callbacks, destruction that changes the tree from inside a callback, and reparenting. The search
 * test builds one tree and compares each node's answers with a plain walk that casts every
 * component, so its expected values are computed rather than listed. The lifecycle tests attach
 * components that write to one trace, and the order of its entries is what gets compared.
 */
#include "engine/scene/Scene.h"

#include <gmock/gmock.h>

#include "support/EngineTest.h"

namespace Velmora {
namespace {

using testing::ElementsAre;
using SceneTest = Testing::EngineTest;

// Records its lifecycle as "<node name> <event>". The trace is held by reference and shared
// between witnesses, so it must outlive each of them; the tests destroy the witnesses' nodes
// before the vector leaves scope.
class Witness : public Component {
 public:
  explicit Witness(std::vector<std::string>& trace) : _trace(trace) {}
  // Starts as a no-op because OnDestroy calls it unconditionally, and calling an empty
  // std::function throws.
  std::function<void()> onDestroy = [] {};

 private:
  void Note(const char* event) { _trace.push_back(OwnNode().Name() + " " + event); }
  void OnAwake() override { Note("awake"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override {
    // Noted before the hook runs, so the entry is in place even when the hook changes the tree.
    Note("destroy");
    onDestroy();
  }

  std::vector<std::string>& _trace;
};

/// Classes that a search of components tells apart: an interface shared by two unrelated
/// classes, a class derived from one of them, and a final one.
struct IMarked {
  virtual ~IMarked() = default;
};
class Plain : public Component {};
class Marked : public Component, public IMarked {};
class MoreMarked : public Marked {};
class OtherMarked final : public Component, public IMarked {};

/// What a search must find, by casting every component as it comes.
template <typename T>
std::vector<T*> CastEach(const Node& node, bool includeInactive) {
  // Depth first, a node before its children and children in list order. The comparison is of whole
  // vectors, so the engine's search must match this order too.
  std::vector<T*> found;
  for (Component* component : node.ComponentList()) {
    if (T* match = dynamic_cast<T*>(component)) found.push_back(match);
  }
  for (const Node* child : node.ChildList()) {
    // Only children are tested, never the node the search starts from: a search that begins on a
    // switched-off node still returns that node's own components.
    if (!includeInactive && !child->ActiveSelf()) continue;
    const std::vector<T*> below = CastEach<T>(*child, includeInactive);
    found.insert(found.end(), below.begin(), below.end());
  }
  return found;
}

/// An interface that is no owner is found on a node only.
template <typename T>
void ExpectSearchesAgree(const Node& node, bool includeInactive) {
  SCOPED_TRACE(node.Path());
  T* own = nullptr;
  for (Component* component : node.ComponentList()) {
    // Stops at the first match, so with two matches on one node FindComponent has to return the
    // earlier one.
    if ((own = dynamic_cast<T*>(component))) break;
  }
  EXPECT_EQ(node.FindComponent<T>(), own);
  // IMarked does not derive from Owner, so for it the check ends with the node's own components.
  if constexpr (std::is_base_of_v<Owner, T>) {
    const std::vector<T*> expected = CastEach<T>(node, includeInactive);
    std::vector<T*> listed;
    for (const Ref<T>& match : node.GetComponentsInChildren<T>(includeInactive)) {
      listed.push_back(match.Get());
    }
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(node.GetComponentInChildren<T>(includeInactive).Get(),
              expected.empty() ? nullptr : expected.front());
  }
}

TEST_F(SceneTest, ASearchFindsWhatACastOfEachComponentFinds) {
  // The answer for each class is remembered, so each class is met by searches for every kind,
  // on nodes that hold one or two of them, some switched off, and a component that went.
  const Ref<Node> root = Node::Create("root");
  std::vector<Ref<Node>> nodes = {root};
  for (int index = 1; index < 16; ++index) {
    // The parent index (index - 1) / 2 makes a binary tree: nodes 1 and 2 hang under the root,
    // node 15 under node 7. Node 5 is switched off, so nodes 11 and 12 below it are active
    // themselves yet out of reach of an active-only search from the root.
    const Ref<Node> node = Node::Create("n" + std::to_string(index), nodes[(index - 1) / 2]);
    const auto add = [&](int kind) {
      if (kind == 0) node->AddComponent<Plain>();
      if (kind == 1) node->AddComponent<Marked>();
      if (kind == 2) node->AddComponent<MoreMarked>();
      if (kind == 3) node->AddComponent<OtherMarked>();
    };
    add(index % 4);
    // Gives some nodes a second component: node 3 holds OtherMarked and then Marked, node 6 holds
    // MoreMarked twice.
    if (index % 3 == 0) add((index / 3) % 4);
    if (index % 5 == 0) node->SetActive(false);
    if (index == 7) node->AddComponent<Marked>()->DestroyComponent();
    nodes.push_back(node);
  }
  for (const Ref<Node>& node : nodes) {
    for (const bool includeInactive : {false, true}) {
      ExpectSearchesAgree<Plain>(*node, includeInactive);
      ExpectSearchesAgree<Marked>(*node, includeInactive);
      ExpectSearchesAgree<MoreMarked>(*node, includeInactive);
      ExpectSearchesAgree<OtherMarked>(*node, includeInactive);
      ExpectSearchesAgree<IMarked>(*node, includeInactive);
      ExpectSearchesAgree<Component>(*node, includeInactive);
    }
  }
}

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
  // Waking and starting reach the child before its parent, while updates follow creation, "a"
  // before "b". Each updates once, since the parent is destroyed before the last step.
  EXPECT_THAT(trace, ElementsAre("b awake", "a awake", "b start", "a start", "a update", "b update",
                                 "a disable", "a destroy", "b disable", "b destroy"));
}

TEST_F(SceneTest, DestroyCallbacksMayRescueAChildOrDestroyTheParent) {
  std::vector<std::string> trace;
  const Ref<Node> root = Node::Create("root");
  const Ref<Node> doomed = Node::Create("doomed", root);
  const Ref<Node> rescued = Node::Create("rescued", doomed);
  // Runs while "doomed" is being destroyed: it moves a child out of the dying subtree and destroys
  // the parent above. The child must survive as the one node left, and "doomed" must not be
  // destroyed a second time through the root.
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
  // The offset from the board is (-680, -1200); turned by 180 degrees and halved by the scale it
  // becomes (340, 600). Depth is neither turned nor scaled: 1 - 5 = -4.
  EXPECT_EQ(block->LocalPosition(), Vec3(340, 600, -4));
  EXPECT_EQ(block->WorldScale(), Vec2(1, 1));
  board->SetLocalZ(0);
  EXPECT_EQ(block->Position().z, -4);
  // With false the local values stay as they are, so without a parent they become the world
  // position.
  block->SetParent(nullptr, false);
  EXPECT_EQ(block->Position(), Vec3(340, 600, -4));
}

}  // namespace
}  // namespace Velmora
