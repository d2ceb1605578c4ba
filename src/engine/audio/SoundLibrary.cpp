/*
 * Finds a recipe's text among the assets, parses it and wraps it in a clip that the synthesizer
 * fills. Loads share one map of futures keyed by the located file, and a waiting task polls its
 * future once a frame instead of blocking.
 */
#include "engine/audio/SoundLibrary.h"

#include <future>
#include <map>

#include "base/Log.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Synthesizer.h"
#include "engine/host/Host.h"
#include "engine/tasks/Wait.h"

namespace Velmora::SoundLibrary {
namespace {

using Clip = std::shared_future<AudioClipPtr>;

std::string FileOf(const std::string& key) {
  return key.ends_with(".sound") ? key : key + ".sound";
}

Clip MakeClip(SoundRecipe recipe) {
  const bool isHeard = Host::Current().Audio() != nullptr;
  const auto make = [isHeard, recipe = std::move(recipe)] {
    const auto clip = std::make_shared<const AudioClip>(
        recipe.name, recipe.Length(), [recipe] { return Synthesizer::Render(recipe); });
    if (isHeard) clip->Samples();
    return clip;
  };
  // A deferred future never reports a timeout, so the loop in Load ends at once and get() builds
  // the clip on the calling thread.
  return std::async(isHeard ? std::launch::async : std::launch::deferred, make);
}

}  // namespace

SoundRecipe ReadRecipe(const std::string& key) {
  const std::optional<std::string> text = Assets::Read(FileOf(key));
  if (!text) throw SoundRecipe::Error(FileOf(key) + ": no such recipe");
  return SoundRecipe::Parse(*text, FileOf(key), &Assets::Read);
}

Task<AudioClipPtr> Load(std::string key) {
  static std::map<std::string, Clip> clips;

  co_await NextFrame();
  const std::optional<std::string> file = Assets::Locate(FileOf(key));
  if (!file) co_return nullptr;
  try {
    // The recipe is parsed before anything is inserted, so a bad one leaves no entry and is read
    // again on the next load.
    if (!clips.contains(*file)) clips.emplace(*file, MakeClip(ReadRecipe(key)));
  } catch (const SoundRecipe::Error& error) {
    Log::Error("{}", error.what());
    co_return nullptr;
  }

  const Clip clip = clips.at(*file);
  while (clip.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) {
    co_await NextFrame();
  }
  co_return clip.get();
}

}  // namespace Velmora::SoundLibrary
