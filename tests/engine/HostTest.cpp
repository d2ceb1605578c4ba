/*
 * Checks the host's screen geometry and clocks, the drawing of a display in software, and the
 * state of an audio source that no device plays. The host tests need no window: time passes
 * through `BeginFrame`, so a count of frames stands for an exact time. The display test draws a
 * hand-made list offscreen and reads the pixels back.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioSource.h"
#include "engine/host/Display.h"
#include "engine/host/HeadlessHost.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureAtlas.h"

namespace Velmora {
namespace {

// Sixty frames make one second of the host's clock, so 6000 of them are the 100 seconds expected
// below.
void RunFrames(Host& host, int count) {
  for (int i = 0; i < count; ++i) host.BeginFrame();
}

TEST(Host, AWideWindowShowsACentredPortraitScreen) {
  HeadlessHost host(720, 1280);
  EXPECT_EQ(host.ScreenSize(), Vec2(720, 1280));
  EXPECT_TRUE(host.PollEvents().empty());

  // The screen is at most three quarters as wide as it is high: 1080 * 3 / 4 = 810. That leaves
  // (1920 - 810) / 2 = 555 on either side. Window y runs down and screen y runs up, so window y
  // 1000 is screen y 80.
  host.Resize(1920, 1080);
  EXPECT_EQ(host.PollEvents().at(0).type, EHostEvent::Resize);
  EXPECT_EQ(host.ScreenSize(), Vec2(810, 1080));
  EXPECT_EQ(host.WindowToScreen({555, 1000}), Vec2(0, 80));
  EXPECT_EQ(host.ScreenToWindow({0, 80}), Vec2(555, 1000));
}

TEST(Host, ASkipMovesTheWallClockAlone) {
  HeadlessHost host;
  host.SetWallTimeMs(1'000'000);
  RunFrames(host, 6000);
  host.SkipWallTime(3600);
  EXPECT_EQ(host.RealTime(), 100);
  EXPECT_EQ(host.WallTimeMs(), 1'000'000 + 100'000 + 3'600'000);
}

/// Displays opened meanwhile draw in software, as on a machine without a graphics driver.
class SoftwareRenderer {
 public:
  // SDL reads these variables when it sets up its drawing, so this object must exist before the
  // display is opened. The last argument replaces a value that is already set.
  SoftwareRenderer() {
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  }
  ~SoftwareRenderer() {
    unsetenv("SDL_RENDER_DRIVER");
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
  }
};

TEST(Display, DrawsArtFromFarIntoALargePageOverTheWholeScreenInSoftware) {
  constexpr uint32_t Red = 0xff0000ff;
  constexpr int PageSize = 4096, ArtSize = 16;
  // Far along the page the colours come from beside the art; far down it, from outside the page.
  for (const glm::ivec2 corner : {glm::ivec2(3800, 8), glm::ivec2(8, 3800)}) {
    const SoftwareRenderer software;
    const std::unique_ptr<Display> display = Display::OpenOffscreen(ReferenceScreen);
    Texture page{.size = glm::ivec2(PageSize)};
    // Only 16 by 16 pixels of the large page are ever supplied, through a function that makes them
    // on request.
    page.patches.push_back(
        {corner, glm::ivec2(ArtSize), [] { return Bitmap(ArtSize, ArtSize, Red); }});
    DrawList list;
    list.Begin(ReferenceScreen);
    Vertex* quad = list.AddQuad(&page, EBlend::Alpha);
    // The corners lie one pixel inside the art, so 14 of its 16 pixels are stretched over the
    // screen and smoothing at the rim does not bring in a neighbour's colour.
    const Vec2 uvMin = Vec2(corner + 1) / float(PageSize);
    const Vec2 uvMax = Vec2(corner + ArtSize - 1) / float(PageSize);
    const Vec2 screen = ReferenceScreen;
    // From the bottom left, as sprites come.
    quad[0] = {{0, screen.y}, 0xffffffff, {uvMin.x, uvMax.y}};
    quad[1] = {screen, 0xffffffff, uvMax};
    quad[2] = {{screen.x, 0}, 0xffffffff, {uvMax.x, uvMin.y}};
    quad[3] = {{0, 0}, 0xffffffff, uvMin};

    display->Draw(list);
    const Bitmap picture = display->ReadPixels();
    ASSERT_EQ(picture.Width(), screen.x);
    int otherCount = 0;
    for (int y = 0; y < picture.Height(); ++y) {
      for (int x = 0; x < picture.Width(); ++x) otherCount += picture.At(x, y) != Red;
    }
    EXPECT_EQ(otherCount, 0) << "art at " << corner.x << ", " << corner.y;
  }
}

TEST(AudioSource, KeepsItsStateByTheClockWithoutADevice) {
  HeadlessHost host;
  AudioSource source;
  // The function that would make the samples fails the test, so neither `Preload` nor `Play` may
  // ask for them without a device.
  source.SetClip(std::make_shared<AudioClip>("second", 1.0, [] {
    ADD_FAILURE() << "Nobody can hear this";
    return std::vector<float>();
  }));
  source.Clip()->Preload();
  source.Play();
  // The clip lasts 60 frames. It plays 30, the 300 paused frames do not count, and after 29 more
  // it is at 59 and still playing; two more carry it past its end.
  RunFrames(host, 30);
  source.Pause();
  EXPECT_FALSE(source.IsPlaying());
  RunFrames(host, 300);
  source.UnPause();
  RunFrames(host, 29);
  EXPECT_TRUE(source.IsPlaying());
  RunFrames(host, 2);
  EXPECT_FALSE(source.IsPlaying());

  source.SetLoop(true);
  source.Play();
  RunFrames(host, 300);
  EXPECT_TRUE(source.IsPlaying());
  source.Stop();
  // `UnPause` resumes a paused source but does not start a stopped one.
  source.UnPause();
  EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
}  // namespace Velmora
