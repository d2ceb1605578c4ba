// Renders sound recipes, tells how long and how loud they are, and writes them as WAV files.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "base/Files.h"
#include "base/Log.h"
#include "engine/assets/Assets.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/audio/Synthesizer.h"

namespace {

using namespace Velmora;

std::string ToWav(std::span<const int16_t> samples) {
  std::string wav;
  // Writes the lowest byte first, as WAV wants it: 36 in four bytes becomes 36, 0, 0, 0.
  const auto put = [&](size_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) wav += static_cast<char>(value >> 8 * i);
  };
  wav += "RIFF";
  // The size counts what follows this field: the 44 bytes of header less the first 8, and the
  // samples.
  put(36 + samples.size_bytes(), 4);
  wav += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // Plain samples,
  put(1, 2);  // in one channel.
  put(AudioClip::SampleRate, 4);
  put(AudioClip::SampleRate * sizeof(int16_t), 4);
  put(sizeof(int16_t), 2);
  put(16, 2);
  wav += "data";
  put(samples.size_bytes(), 4);
  // A negative sample wraps when it widens to size_t, but its low two bytes stay right: -2 is
  // written as FE FF.
  for (const int16_t sample : samples) put(sample, 2);
  return wav;
}

// Takes the mean of the squares against a full scale of 1: a steady 0.5 gives 0.25, about -6.0 dB,
// and pure silence gives minus infinity.
double Decibels(const std::vector<float>& samples) {
  double energy = 0;
  for (const float sample : samples) energy += sample * sample;
  return 10 * std::log10(energy / samples.size());
}

void Render(const std::string& key, const std::filesystem::path& folder) {
  const SoundRecipe recipe = SoundLibrary::ReadRecipe(key);
  const auto start = std::chrono::steady_clock::now();
  const std::vector<float> samples = Synthesizer::Render(recipe);
  // The clock stops before anything is printed or written, so the time is that of the synthesis
  // alone.
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  fmt::print("{:32} {:6.2f} s {:6.1f} dB {:6.0f} ms to render\n", recipe.name, recipe.Length(),
             Decibels(samples), took.count());

  // Without a folder the recipe is only measured.
  if (folder.empty()) return;
  const std::string wav = ToWav(AudioClip(recipe.name, samples).Samples());
  if (const std::error_code error = Files::Write(folder / (recipe.name + ".wav"), wav)) {
    throw std::system_error(error, folder.string());
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Renders the game's sound recipes.");
  std::string filter;
  std::filesystem::path folder;
  app.add_option("filter", filter, "Only the recipes whose key contains this");
  app.add_option("-o,--out", folder, "The folder to write WAV files to");
  CLI11_PARSE(app, argc, argv);

  for (const std::string& key : Assets::List("LocalSounds")) {
    // With no filter given, find matches at once, so all the recipes are rendered.
    if (!key.ends_with(".sound") || key.find(filter) == std::string::npos) continue;
    try {
      Render(key, folder);
    } catch (const std::exception& error) {
      // A recipe that fails is logged and the rest still get their turn; the error count then
      // makes the exit code 1.
      Log::Error("{}", error.what());
    }
  }
  return Log::ErrorCount() > 0;
}
