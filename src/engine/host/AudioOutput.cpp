/*
 * Plays clips on the mixer's channels and hands callers growing voice numbers instead of channel
 * numbers. A channel keeps its clip and chunk until it is stopped, reused or the output is
 * destroyed; once reused, the old voice number matches nothing and calls with it do nothing.
 */
#include "engine/host/AudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "base/Log.h"

namespace Velmora {
namespace {

constexpr int BufferSamples = 1024;

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open() {
  // No changes to the format are allowed, so that clips play as they are.
  if (Mix_OpenAudioDevice(AudioClip::SampleRate, AUDIO_S16SYS, 1, BufferSamples, nullptr, 0) != 0) {
    Log::Info("[Host] Playing without sound: {}", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(ChannelCount);
  return std::unique_ptr<AudioOutput>(new AudioOutput);
}

AudioOutput::~AudioOutput() {
  for (int channel = 0; channel < ChannelCount; ++channel) Release(channel);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioOutput::Play(AudioClipPtr clip, bool loop, float gain) {
  const int channel = Mix_GroupAvailable(-1);
  if (channel < 0) return 0;
  const std::span<const std::byte> bytes = std::as_bytes(clip->Samples());
  if (bytes.empty()) return 0;

  // The channel is idle but may still hold the chunk of a finished voice, which would leak if
  // overwritten.
  Release(channel);
  auto* data = reinterpret_cast<Uint8*>(const_cast<std::byte*>(bytes.data()));
  // The chunk points at the samples without copying or owning them, so the channel has to hold the
  // clip.
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(data, static_cast<Uint32>(bytes.size()));
  _channels[channel] = {++_lastVoice, std::move(clip), chunk};
  // Set before playing, so that no sound comes out at the previous voice's volume.
  SetGain(_lastVoice, gain);
  Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
  return _lastVoice;
}

void AudioOutput::Stop(int voice) {
  if (const int channel = ChannelOf(voice); channel >= 0) Release(channel);
}

void AudioOutput::SetPaused(int voice, bool paused) {
  const int channel = ChannelOf(voice);
  if (channel >= 0) paused ? Mix_Pause(channel) : Mix_Resume(channel);
}

void AudioOutput::SetGain(int voice, float gain) {
  const int channel = ChannelOf(voice);
  if (channel >= 0) Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
}

int AudioOutput::ChannelOf(int voice) const {
  const auto found = std::ranges::find(_channels, voice, &Channel::voice);
  // Empty channels carry voice 0, so 0 must not count as found.
  return voice == 0 || found == _channels.end() ? -1 : static_cast<int>(found - _channels.begin());
}

void AudioOutput::Release(int channel) {
  // Halting comes first: the mixer may be reading the samples, and clearing the channel can drop
  // the clip's last owner.
  Mix_HaltChannel(channel);
  Mix_FreeChunk(_channels[channel].chunk);
  _channels[channel] = {};
}

}  // namespace Velmora
