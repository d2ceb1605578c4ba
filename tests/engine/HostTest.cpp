#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/host/HeadlessHost.h"

namespace Velmora {
namespace {

void RunFrames(Host& host, int count) {
  for (int i = 0; i < count; ++i) host.BeginFrame();
}

TEST(Host, AWideWindowShowsACentredPortraitScreen) {
  HeadlessHost host(720, 1280);
  EXPECT_EQ(host.ScreenSize(), Vec2(720, 1280));
  EXPECT_TRUE(host.PollEvents().empty());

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

TEST(AudioSource, KeepsItsStateByTheClockWithoutADevice) {
  HeadlessHost host;
  AudioSource source;
  source.SetClip(std::make_shared<AudioClip>("second", 1.0, [] {
    ADD_FAILURE() << "Nobody can hear this";
    return std::vector<float>();
  }));
  source.Clip()->Preload();
  source.Play();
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
  source.UnPause();
  EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
}  // namespace Velmora
