/*
 * Renders short recipes to samples and checks pitch, timing, loudness, looping and error messages.
 * Pitch is measured by counting zero crossings, which needs no reference recording.
 */
#include "engine/audio/Synthesizer.h"

#include <gmock/gmock.h>

#include "engine/audio/AudioClip.h"

namespace Velmora {
namespace {

std::vector<float> Render(const std::string& text) {
  return Synthesizer::Render(SoundRecipe::Parse(text, "test.sound"));
}

// A tone crosses zero upwards once per period, so the count is about frequency times seconds.
// Sample i + 1 is read as well, so the sound must reach past `to`, or at() throws.
int RisingCrossings(const std::vector<float>& samples, double from, double to) {
  int count = 0;
  for (size_t i = from * AudioClip::SampleRate; i < to * AudioClip::SampleRate; ++i) {
    count += samples.at(i) < 0 && samples.at(i + 1) >= 0;
  }
  return count;
}

TEST(SynthesizerTest, NotesHaveTheirPitchAndPlace) {
  // At 120 beats a minute a step lasts half a second. A4 is held through the first second, the dot
  // rests until 1.5, and Bb3 fills the last half second with half of its 233.08 periods.
  const auto samples =
      Render("tempo 120\nvoice a sustain=1\nplay a step=1 A4 -\nplay a step=1 . Bb3");
  EXPECT_NEAR(RisingCrossings(samples, 0, 1), 440, 1);
  EXPECT_NEAR(RisingCrossings(samples, 1.5, 2), 233.08 / 2, 1);
  EXPECT_NEAR(samples.at(1.3 * AudioClip::SampleRate), 0, 1e-4);
  EXPECT_NEAR(std::ranges::max(samples), Synthesizer::Peak, 0.05);
}

TEST(SynthesizerTest, ALoopRingsOnAcrossItsSeam) {
  const auto samples = Render("loop 1\nvoice a sustain=1 release=0.4 echo=0.3\nplay a . C3");
  ASSERT_EQ(samples.size(), AudioClip::SampleRate);
  // The line opens with a rest, so sound this early is the tail of C3 carried over from the end.
  EXPECT_GT(*std::max_element(samples.begin(), samples.begin() + 1000), 0.3f);
  EXPECT_NEAR(samples.front(), samples.back(), 0.02);
}

TEST(SynthesizerTest, ABadRecipeNamesItsLineAndCause) {
  const std::pair<const char*, const char*> cases[] = {
      {"play b C4", "unknown voice 'b'"},    {"play a H4", "'H4' is not a note"},
      {"play a C4+", "'' is not a note"},    {"play a step=0 C4", "'0' is not a number"},
      {"play a C4 |", "a bar is not four"},  {"play a at=500 C4", "the line runs past"},
      {"voice a wave=x", "unknown setting"}, {"use Missing", "cannot read Missing"},
  };
  for (const auto& [line, cause] : cases) {
    EXPECT_THAT([&] { Render(std::string("voice a gain=1\n") + line); },
                testing::ThrowsMessage<SoundRecipe::Error>(
                    testing::HasSubstr(std::string("test.sound:2: ") + cause)));
  }
}

}  // namespace
}  // namespace Velmora
