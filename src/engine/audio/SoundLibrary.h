// Turns the sound recipes among the assets into clips.
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/tasks/Task.h"

namespace Velmora::SoundLibrary {

/// Throws `SoundRecipe::Error`, also for a key that names nothing.
SoundRecipe ReadRecipe(const std::string& key);

/// The clip of the recipe under `key`, with or without its ".sound", on a later frame. Null when
/// there is none, and for a bad recipe, which is logged.
///
/// With a loudspeaker the samples are rendered on another thread, once for the whole process, and
/// the task ends when they are ready. Without one they are never rendered.
Task<AudioClipPtr> Load(std::string key);

}  // namespace Velmora::SoundLibrary
