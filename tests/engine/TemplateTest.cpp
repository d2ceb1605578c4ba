/*
 * Builds node trees from XML text and checks how component fields are bound, and how faulty
 * templates are reported. The Slot component stands for the general case: it has a required
 * reference, an optional one, a list and plain values.
 */
#include "engine/assets/Template.h"

#include <gmock/gmock.h>

#include "engine/assets/ComponentTable.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Ease.h"
#include "support/EngineTest.h"

namespace Velmora {
namespace {

class Slot : public Component {
 public:
  void BindFields(Fields& fields) override {
    // Leaving out a required field makes the template fail, as the first bad case below shows; the
    // optional ones keep their defaults.
    BIND(icon);
    BIND_OPTIONAL(stars, title, _ease, tint);
  }

  Ref<Node> icon, title;
  std::vector<Ref<Node>> stars;
  EEase _ease = EEase::Linear;
  Color tint;
};

class TemplateTest : public Testing::EngineTest {
 protected:
  // Registered before a test body runs, since templates create the component by the name Slot.
  TemplateTest() { REGISTER_COMPONENT(Slot); }
};

TEST_F(TemplateTest, FieldsBindToTheNearestIdAlsoInAClone) {
  const Ref<Node> root = Template::Parse(R"(
      <Node>
        <Node id="title"/>
        <Slot id="first"><Node id="icon"/></Slot>
        <Slot id="second" ease="outBack" tint="#f00" active="false">
          <Node id="icon"/><Node id="stars[]" at="1 0"/><Node id="stars[]" at="2 0"/>
        </Slot>
      </Node>)",
                                         "slots.xml")
                             .Instantiate();
  const Ref<Slot> second = root->Find("second")->GetComponent<Slot>();
  // Both slots have an icon of their own, so each must get the one inside it. The title lies
  // outside the slot, and the clone, which has no parent, must still refer to the original title.
  for (const Ref<Slot>& slot : {second, Clone(second, nullptr)}) {
    EXPECT_EQ(slot->icon->Parent(), slot->GetNode());
    EXPECT_EQ(slot->title, root->Find("title"));
    ASSERT_EQ(slot->stars.size(), 2);
    // Ids ending in [] fill the list in document order, so index 1 is the star placed at x = 2.
    EXPECT_EQ(slot->stars[1]->LocalPosition().x, 2);
    EXPECT_EQ(slot->_ease, EEase::OutBack);
    EXPECT_EQ(slot->tint, Color::FromHex(0xff0000));
    EXPECT_FALSE(slot->icon->ActiveInHierarchy());
  }
}

TEST_F(TemplateTest, ABadTemplateNamesFileLineAndCauseAndLeavesNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"<Slot/>", "required field icon"},
      {"<Slot icon='.' tint='red'/>", "tint=\"red\""},
      {"<Slot icon='nowhere'/>", "nowhere"},
      {"<Node scael='2'/>", "scael"},
      {"<Sloth/>", "Sloth"},
      {"<Node style='plaid'/>", "plaid"},
      {"<Include key='../../packages.txt'/>", "no template"},
      {"<Node id=>", "attribute"},
  };
  for (const auto& [line, cause] : cases) {
    const std::string xml = std::string("<Node>\n") + line + "\n</Node>";
    EXPECT_THAT([&] { Template::Parse(xml, "bad.xml").Instantiate(); },
                testing::ThrowsMessage<TemplateError>(
                    testing::AllOf(testing::StartsWith("bad.xml:2:"), testing::HasSubstr(cause))));
  }
  Testing::ExpectError("assets/Nowhere.xml");
  // A missing file does not throw here: the error is logged and the result is empty.
  EXPECT_FALSE(Await(InstantiateAsync("Nowhere")));
  // The failed templates must not leave behind nodes that were created before the error.
  EXPECT_EQ(Scene::NodeCount(), 0);
}

}  // namespace
}  // namespace Velmora
