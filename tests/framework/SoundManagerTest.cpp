/*
 * Checks the sound manager from its data to the volume at the audio source: overlap limits, music
 * fades, stored levels, and the loading and release of clips by group. Plays return an id, through
 * which the tests look up the channel. Each test boots the manager itself, since some need
 * preferences in place before it starts.
 */
#include "game/framework/sound/SoundManager.h"

#include "base/Json.h"
#include "engine/Time.h"
#include "engine/assets/Assets.h"
#include "game/framework/config/PreferenceKey.h"
#include "platform/Platform.h"
#include "support/EngineTest.h"

namespace Velmora {
namespace {

using enum Audio::AudioType;

class SoundManagerTest : public Testing::EngineTest {
 protected:
  void TearDown() override { Platform::Shutdown(); }

  // Kept out of SetUp so that a test can store its levels first. The extra frames let the work
  // begun by Initialize go on.
  void Boot() {
    sound->Initialize();
    Step(5);
  }

  static float Heard(int id) { return SoundManager::GetAudio(id)->Source()->Volume(); }

  Ref<SoundManager> sound = SoundManager::Instance();
};

TEST_F(SoundManagerTest, OverlapRulesDecideWhetherAPlayGetsAChannel) {
  Boot();
  // "one" is listed twice. Its unknown overlap value allows a single channel, and the later entry,
  // which alone would allow three like "free", does not replace it.
  sound->ReadSoundData(Json::Parse(R"({"data": {"sfx": [
      {"id": "free"}, {"id": "two", "overlap_max_count": 2}, {"id": "one", "overlap": "?"},
      {"id": "one"}, {"id": "again", "overlap": "overwrite"}]}})"));
  for (const auto& [id, channels] : {std::pair{"free", 3}, {"two", 2}, {"one", 1}, {"again", 1}}) {
    SCOPED_TRACE(id);
    sound->AddAudioClip(std::make_shared<AudioClip>(id, 0.2, nullptr), AudioPlace::Common);
    const int first = SoundManager::PlaySfx(id);
    for (int i = 0; i < 2; ++i) SoundManager::PlaySfx(id);
    EXPECT_EQ(SoundManager::GetPlayingAudioCount(Sound, id), channels);

    // The clip lasts 0.2 seconds, so all its channels have ended by now.
    RunFor(0.3);
    EXPECT_TRUE(SoundManager::GetAudio(first)->Pooled());
    // An overwriting sound plays again under its old id; the others get a new one. The conversion
    // to std::string compares the text, not the pointers.
    EXPECT_EQ(SoundManager::PlaySfx(id) == first, id == std::string("again"));
    EXPECT_EQ(SoundManager::GetPlayingAudioCount(Sound, id), 1);
  }
  SoundManager::StopAllSounds();
  Step();
  EXPECT_TRUE(SoundManager::GetAudioTypeDictionary(Sound).empty());
}

TEST_F(SoundManagerTest, MusicCrossFadesAndFadesOutInRealTime) {
  Boot();
  RunFor(1);
  const int lobby = SoundManager::GetPlayingAudioId(Bgm, "bgm_lobby");
  const float full = Heard(lobby);
  // With game time stopped, the fades can only advance on real time.
  Time::SetScale(0);
  SoundManager::LoadAndPlayBgm("LocalSounds/Bgm/bgm_pvp", "bgm_versus");
  Step(30);
  // Thirty frames are about half a second, half of the cross-fade, so the old music is at half its
  // volume while the new one is already audible.
  EXPECT_NEAR(Heard(lobby), full / 2, 0.02);
  EXPECT_GT(Heard(SoundManager::GetPlayingAudioId(Bgm, "bgm_versus")), 0.1);

  Step(40);
  EXPECT_EQ(SoundManager::GetAudioTypeDictionary(Bgm).size(), 1u);
  SoundManager::StopAllMusic(0.5);
  // Half a second is thirty frames; two more leave room for the channel to be removed.
  Step(32);
  EXPECT_TRUE(SoundManager::GetAudioTypeDictionary(Bgm).empty());
}

TEST_F(SoundManagerTest, TheStoredLevelsApplyAtStart) {
  Platform::Preferences().SetFloat(PreferenceKey::UserSettingSfxOn, 0.3f);
  Platform::Preferences().SetFloat(PreferenceKey::UserSettingBgmOn, 0);
  Boot();
  const int click = SoundManager::PlaySfx("sfx_ui_button");
  EXPECT_FLOAT_EQ(Heard(click), SoundManager::GetAudio(click)->Volume() * 0.3f);
  // Without this, the comparison above would also hold if both sides were zero.
  EXPECT_GT(Heard(click), 0);
  // Music at level zero gets no channel at all, rather than a silent one.
  EXPECT_TRUE(SoundManager::GetAudioTypeDictionary(Bgm).empty());
}

TEST_F(SoundManagerTest, EveryShippedSoundHasAClipUntilItsGroupIsReleased) {
  Boot();
  sound->LoadInGameSounds();
  for (const char* mode : {"coop", "pvp", "solo"}) {
    SoundManager::LoadAndPlayBgm(std::string("LocalSounds/Bgm/bgm_") + mode, "");
  }
  Step(3);
  const Json data = Json::Parse(*Assets::Read("Data/SoundData.json"))["data"];
  size_t entries = 0;
  for (const auto& [type, list] : data.Members()) {
    for (const Json& entry : list.Items()) {
      EXPECT_EQ(SoundManager::GetPlayingAudioCount(Sound, entry.GetText("id")), 0) << entry.Dump();
      ++entries;
    }
  }
  // Compares totals, so a sound file added without its data entry, or an entry without a file,
  // shows up here.
  EXPECT_EQ(entries,
            Assets::List("LocalSounds/Sfx").size() + Assets::List("LocalSounds/Bgm").size());

  sound->ReleaseSoundsByGroup(AudioPlace::Lobby);
  Testing::ExpectError("Audio clip is null");
  // -1 is the answer for a sound whose clip is not loaded; loading the group again makes it
  // playable.
  EXPECT_EQ(SoundManager::PlaySfx("sfx_ui_swipe"), -1);
  sound->LoadLobbySounds();
  Step(2);
  EXPECT_GE(SoundManager::PlaySfx("sfx_ui_swipe"), 0);
}

}  // namespace
}  // namespace Velmora
