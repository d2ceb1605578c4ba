/*
 * Drives the app's root object and the helpers around it from the outside, with key presses, log
 * lines and canned HTTP answers. Three of the tests call StartRoot first, which launches the game
 * and then stills its routines, so that a later callback or request can be put down to the test.
 * The reporting tests point the error hook at a fake server through AnswerReports and read back
 * the requests it recorded. That url lives in a shared config object, so the fixture clears it
 * again when it is destroyed.
 */
#include <gmock/gmock.h>

#include "base/Json.h"
#include "base/Text.h"
#include "engine/Engine.h"
#include "game/app/GameLoader.h"
#include "game/framework/app/VelmoraAppManager.h"
#include "game/framework/app/VelmoraUtils.h"
#include "game/framework/config/SlackConfig.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/framework/singletons/AppRoot.h"
#include "game/popups/PopupManager.h"
#include "support/FakeHttp.h"
#include "support/GameTest.h"

namespace Lumaris {
namespace {

/// The app root with its boot stopped, so that nothing else is on the screen or the network.
class AppRootTest : public GameTest {
 protected:
  void StartRoot() {
    Launch();
    // The manager appears only some frames after the launch. If it fails to, this assertion leaves
    // StartRoot alone, with `root` still empty.
    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(VelmoraAppManager::Instance()); }, 1));
    root = VelmoraAppManager::Instance();
    root->StopWork();
    Owner::Run().StopWork();
  }

  /// Points the error hook at `url`, until the test ends, behind a server that answers so.
  Testing::FakeHttp& AnswerReports(const std::string& url, HttpResponse answer) {
    Testing::FakeHttp& http = Testing::FakeHttp::Install();
    http.Answer = [answer](const HttpRequest&) { return answer; };
    SlackConfig::Instance()->urlByWebHookType.at(0).url = url;
    return http;
  }

  // Runs for tests that set no url as well, where clearing changes nothing that matters to them.
  ~AppRootTest() override { SlackConfig::Instance()->urlByWebHookType.at(0).url.clear(); }

  // Empty until StartRoot has run.
  Ref<VelmoraAppManager> root;
};

TEST_F(AppRootTest, TheBackKeyUsesUpCallbacksThenAsksToQuit) {
  StartRoot();
  // The question whether to quit is a popup, so the popups must be ready before the last presses.
  Await(PopupManager::Instance()->Initialize());
  std::string calls;
  const Ref<Node> removed = Node::Create("removed"), dead = Node::Create("dead");
  root->AddBackButtonCallback(removed, [&] { calls += 'r'; });
  root->AddBackButtonCallback(dead, [&] { calls += 'd'; });
  root->AddBackButtonCallback(root, [&] { calls += 'a'; });
  root->AddBackButtonCallback(root, [&] { calls += 'b'; });
  root->RemoveBackButtonCallback(removed);
  // Unlike `removed`, this node goes while its entry is still in the queue.
  dead->Destroy();

  // Until the game is loaded a press is ignored and uses up no callback: all three remaining
  // entries are still there afterwards.
  GameLoader::GameLoaded = false;
  Do("back");
  EXPECT_EQ(calls, "");
  const ScopedFlag loaded(GameLoader::GameLoaded);
  // The entry whose owner has gone takes its press, and calls nothing.
  Do("back\nback");
  // Entries are used oldest first, one a press: the first press goes to the entry of `dead`, the
  // second to 'a', and 'b' is left for the third.
  EXPECT_EQ(calls, "a");
  Do("back");
  EXPECT_EQ(calls, "ab");

  // With no callbacks left, the first press opens the alert and the second closes it, which counts
  // as a refusal to quit.
  Do("back\nuntil PopupAlert\nwait 1\nback\nwait 1");
  EXPECT_FALSE(PopupManager::Instance()->HasOpenedPopup());
  EXPECT_FALSE(Engine::Current().HasQuit());
  Do("back\nuntil PopupAlert\nwait 1\ntap PopupAlert/btnOk");
  // The key pressed again, frame after frame, meets the quit in one of them and is ignored.
  for (int frame = 0; frame < 200 && !Engine::Current().HasQuit(); ++frame) Do("back");
  EXPECT_TRUE(Engine::Current().HasQuit());
}

TEST_F(AppRootTest, AnErrorIsReportedOnceEvenWhenTheReportFails) {
  VmGameConfig::SetServiceType(EServiceType::Dev);
  StartRoot();
  Testing::FakeHttp& http = AnswerReports("http://hook", HttpResponse::Answer(500, "no"));

  Testing::ExpectError("broken");
  Log::Warning("only a warning");
  Log::Error("a \"broken\" thing");
  Do("wait 1");
  // The fake server records the connection probes too, so they are dropped before the reports are
  // counted.
  std::erase_if(http.Requests, [](const HttpRequest& request) { return request.IsProbe; });
  // One request for three events: the warning sends none, the error sends one, and the 500 that
  // answers it sets off no further report.
  ASSERT_EQ(http.Requests.size(), 1u);
  const std::string body = PercentDecode(http.Requests[0].Body);
  ASSERT_TRUE(body.starts_with("payload="));
  // The JSON is a form field, and "payload=" is 8 characters long, so it starts at index 8.
  const Json attachment = Json::Parse(body.substr(8))["attachments"][0];
  EXPECT_EQ(attachment.GetText("title"), "[Linux] 오류 알림");
  // The message, then the calls that led to it, one a line.
  const std::string text = attachment.GetText("text");
  EXPECT_TRUE(text.starts_with("Type : Error\na \"broken\" thing\n")) << text;
  // The type and the message take two line ends, so at least three more lines must come from the
  // calls.
  EXPECT_GT(std::ranges::count(text, '\n'), 4) << text;
  EXPECT_TRUE(text.ends_with('\n'));
}

TEST_F(AppRootTest, AReportPostedAsARoutineEndsWithItsAnswerAndNamesOnlyWhatWentWrong) {
  StartRoot();
  const std::string url = "https://hooks.example/T0/B0/secret";
  Testing::FakeHttp& http = AnswerReports(url, HttpResponse::Answer(403, "invalid_token"));
  std::vector<std::string> lines;
  // Each line is copied, as a view need not outlive the call that hands it over.
  const Log::Listener listener([&](ELogLevel, std::string_view line) { lines.emplace_back(line); });

  const Routine post = Spawn(*root, [] {
    return VelmoraUtils::PostToSlackWebHookRoutine(SlackConfig::EWebHookType::Exception,
                                                   "title \"quoted\"", "text");
  });
  ASSERT_TRUE(RunUntil([&] { return !post.IsRunning(); }, 5));
  EXPECT_TRUE(post.IsDone());
  // Probes are taken out here as well, so that index 0 is the report.
  std::erase_if(http.Requests, [](const HttpRequest& request) { return request.IsProbe; });
  ASSERT_EQ(http.Requests.size(), 1u);
  EXPECT_EQ(http.Requests[0].Url, url);
  const Json attachment =
      Json::Parse(PercentDecode(http.Requests[0].Body).substr(8))["attachments"][0];
  // The quotes in the title are escaped once, by the JSON, and come back whole after the percent
  // decoding.
  EXPECT_EQ(attachment.Dump(), R"({"title":"title \"quoted\"","text":"text"})");
  EXPECT_THAT(lines, testing::Contains(testing::HasSubstr("Slack Web Hook | ")));
  EXPECT_THAT(lines, testing::Contains(testing::HasSubstr("(invalid_token)")));
  // The answer's text may be logged but the hook's url may not, since its last part is what lets a
  // sender post.
  EXPECT_THAT(lines, testing::Not(testing::Contains(testing::HasSubstr("secret"))));
}

TEST_F(AppRootTest, EditorLinesAreMarkedUnlessTheyNameTheirObject) {
  Open();
  std::vector<std::string> lines;
  const Log::Listener listener([&](ELogLevel, std::string_view line) { lines.emplace_back(line); });
  using namespace VelmoraUtils;
  // The expected "dev" and "stage" lines rest on these flags, so another kind of build stops here
  // and not at a puzzling mismatch.
  static_assert(IsDevBuild && IsDevOrStageBuild, "the tests are a development build");
  LogDev("dev");
  LogWarningDevStage("stage");
  // In an editor build a plain line gets the mark, while a line about a node ends in that node's
  // path instead. In other builds EditorLog writes nothing, so only the first two lines arrive.
  if constexpr (IsEditorBuild) {
    const Ref<Node> node = Node::Create("Probe");
    EditorLog("plain");
    EditorLogWarning("about", *node);
    EXPECT_THAT(lines, testing::ElementsAre("dev", "stage", "[EDITOR_ONLY] plain",
                                            "about (" + node->Path() + ")"));
    node->Destroy();
  } else {
    EditorLog("plain");
    EXPECT_THAT(lines, testing::ElementsAre("dev", "stage"));
  }
}

}  // namespace
}  // namespace Lumaris
