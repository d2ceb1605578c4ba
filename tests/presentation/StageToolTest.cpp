/*
 * Works the developer tool through its buttons, and judges it by its log line and by the files it
 * writes. The fixture opens the game before the tool.
 */
#include "base/CompactJson.h"
#include "base/Files.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/presentation/devtools/VelmoraUtilTool.h"
#include "support/GameTest.h"

namespace Lumaris {
namespace {

class StageToolTest : public GameTest {
 protected:
  void SetUp() override {
    Open();
    VelmoraUtilTool::Open();
  }

  static std::string LogLine() {
    const Ref<Node> tool = Scene::Find<VelmoraUtilTool>()->GetNode();
    return tool->FindDescendant("txtLog")->GetComponent<Text>()->GetText();
  }

  void Compress(const std::string& path) {
    Do("tap btnJsonCompressor\nwait 0.1\ntype " + path + "\ntap btnSelect");
  }
};

TEST_F(StageToolTest, ReportsWhetherTheSheetsWereDeployed) {
  // The net command makes the first release fail with a 500. The second tap goes through, so the
  // fault is used up by one request.
  Do("net 500 1\ntap btnStaticRelease\nwait 0.5");
  EXPECT_TRUE(LogLine().starts_with("스태틱 오류 : ")) << LogLine();
  Do("tap btnStaticRelease\nwait 0.5");
  EXPECT_EQ(LogLine(), "스태틱 배포 완료");
}

TEST_F(StageToolTest, WritesBothCompactFormsOfJsonOnly) {
  const std::string path = (profile.Path() / "stage.json").string();
  // Write returns something that tests true on failure, hence the negated assertion. The broken
  // JSON must leave no compressed file behind.
  ASSERT_FALSE(Files::Write(path, "{rows"));
  Compress(path);
  EXPECT_FALSE(Files::Read(path + "_compressed"));

  ASSERT_FALSE(Files::Write(path, R"({"rows":5})"));
  Compress(path);
  const Json tree = CompactJson::FromCompressedForm(Files::Read(path + "_compressed").value());
  EXPECT_EQ(tree.GetInt("rows"), 5);
  // The binary file is compared with a fresh encoding of the tree read back from the text form,
  // which ties both outputs to one content.
  EXPECT_EQ(Files::Read(path + "_binary_compressed"), CompactJson::ToBinaryForm(tree));
}

TEST_F(StageToolTest, DoesNotOpenInTheLiveService) {
  // The service type is shared state, so it is put back to Dev at the end.
  VmGameConfig::SetServiceType(EServiceType::Service);
  EXPECT_THROW(VelmoraUtilTool::Open(), std::logic_error);
  VmGameConfig::SetServiceType(EServiceType::Dev);
}

}  // namespace
}  // namespace Lumaris
