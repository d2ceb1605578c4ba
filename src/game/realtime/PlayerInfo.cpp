/*
 * Fills a match card from one of three sources, the local session, the other player's published
 * table or the computer's data, and turns a card into the table that is published. Skills travel
 * as two byte arrays in colour order, a level sharing its skill's index, but are held as two maps,
 * colour to skill and skill to level. A remote card's skills and emoticons are stored only after
 * its checks pass, while its plain fields are overwritten before them.
 */
#include "game/realtime/PlayerInfo.h"

#include <algorithm>

#include "base/Bytes.h"
#include "base/Log.h"
#include "base/Numbers.h"
#include "game/data/statics/Statics.h"
#include "game/events/solo/SoloModeManager.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/util/RandomUtil.h"
#include "game/match/stage/StageData.h"
#include "game/server/ServerModel.h"
#include "platform/rooms/RelayNetwork.h"
#include "platform/rooms/RoomClient.h"
#include "protocol/PlayerCard.h"

namespace Lumaris {
namespace {

namespace Key {
constexpr const char* UserId = PlayerCard::UserIdKey;
constexpr const char* Level = PlayerCard::LevelKey;
constexpr const char* Trophy = PlayerCard::TrophyKey;
constexpr const char* WinningRate = PlayerCard::WinningRateKey;
constexpr const char* CriticalDamage = PlayerCard::CriticalDamageKey;
constexpr const char* SkillTypes = PlayerCard::SkillTypesKey;
constexpr const char* SkillLevels = PlayerCard::SkillLevelsKey;
constexpr const char* Emoticons = PlayerCard::EmoticonsKey;
}  // namespace Key

constexpr int NoCriticalBonus = PlayerCard::BaseCriticalDamage;
constexpr int MaxCriticalDamage = 1'000'000;
constexpr int MinAiWinningRate = 48;
constexpr int MaxAiWinningRate = 54;

// Index 0 is the block type of value 1, so index 2 gives value 3. Reading and writing the arrays
// both use this, which keeps their order the same on both clients.
EBlockType ColourAt(int index) { return static_cast<EBlockType>(index + 1); }

bool AreSkills(const Bytes& types, const Bytes& levels) {
  const auto isSkill = [](uint8_t type) { return type >= 1 && type <= BlockSkillTypeCount; };
  // Equal sizes matter as much as the values: SetRemotePlayer indexes both arrays up to
  // BlockTypeCount without looking again. A type byte of 0 is refused.
  return types.size() == StageData::BlockTypeCount && levels.size() == types.size() &&
         std::ranges::all_of(types, isSkill);
}

/// Every skill has its row in `block_skill`: the match is built from those rows.
bool AreKnownSkills(const Bytes& types) {
  const auto hasRow = [](uint8_t type) {
    return Statics::Instance()->GetBlockSkillType(static_cast<EBlockSkillType>(type)) != nullptr;
  };
  return std::ranges::all_of(types, hasRow);
}

}  // namespace

void PlayerInfo::Clear() {
  SkillTypes.clear();
  SkillLevels.clear();
  EmoticonIds.clear();
}

void PlayerInfo::InitializeLocalPlayer() {
  const Models::UserInit& user = ServerModel::Instance()->UserInit;
  UserId = user.UserId;
  NickName = user.Account.Profile.Nickname;
  // With an empty table every lookup falls back, so the standing is the local account's own.
  TakeStanding({});
  CriticalDamage = ServerModel::Instance()->GetCriticalDamage();

  // The maps below are filled key by key, so a colour left from an earlier card would survive
  // without this.
  Clear();
  for (const auto& [colour, skill] : user.Tower.Decks.PlayingDeckInfo()) {
    SkillTypes[colour] = skill;
    SkillLevels[skill] = user.Tower.GetSkillLevelBySkillType(skill);
  }
  // Runs after the deck so that the support tower's skill replaces whatever the deck put on gray.
  if (Match3Config::IsSingleSupportTower()) {
    const auto& support = SoloModeManager::Instance()->SupportTower;
    SkillTypes[EBlockType::NormalGray] = support->SupportSkillType;
    SkillLevels[support->SupportSkillType] = support->SupportTowerLevel;
  }
  EmoticonIds.assign(user.Emoticon.Enabled.begin(), user.Emoticon.Enabled.end());
}

bool PlayerInfo::SetRemotePlayer(const WireTable& properties) {
  // Emptied before any check, so a refused card is left with no skills or emoticons rather than
  // those of the previous opponent.
  Clear();
  UserId = properties.GetOr<std::string>(Key::UserId, "");
  TakeStanding(properties);
  // Has to follow TakeStanding, which also writes Trophy; the computer's own trophies would be
  // lost the other way round.
  if (Match3Config::AiPlay) {
    TakeAiIdentity();
  } else if (const RoomPlayer* other = RelayNetwork::Client().OtherPlayer()) {
    NickName = other->NickName;
  }
  CriticalDamage = properties.GetOr(Key::CriticalDamage, NoCriticalBonus);

  const Bytes* types = properties.FindAs<Bytes>(Key::SkillTypes);
  const Bytes* levels = properties.FindAs<Bytes>(Key::SkillLevels);
  // The pointers are dereferenced by the checks below, so a missing array must end here.
  if (!types || !levels) {
    Log::Error("remote player's properties doesn't have essential property");
    return false;
  }
  const Bytes* emoticons = properties.FindAs<Bytes>(Key::Emoticons);
  if (!AreSkills(*types, *levels) || !emoticons || emoticons->size() != GameConfig::EmoticonCount ||
      CriticalDamage < 0 || CriticalDamage > MaxCriticalDamage) {
    Log::Error("[PlayerInfo] The remote player's card is malformed");
    return false;
  }
  // Asked only once the bytes are known to lie in the skill range, and logged apart because here
  // the local table lacks the row.
  if (!AreKnownSkills(*types)) {
    Log::Error("[PlayerInfo] The remote player's card names a skill that block_skill lacks");
    return false;
  }
  for (int i = 0; i < StageData::BlockTypeCount; ++i) {
    const auto skill = static_cast<EBlockSkillType>((*types)[i]);
    SkillTypes[ColourAt(i)] = skill;
    // Levels are keyed by skill, not colour: if two colours name the same skill, the level at the
    // higher index stands for both.
    SkillLevels[skill] = (*levels)[i];
  }
  EmoticonIds.assign(emoticons->begin(), emoticons->end());
  return true;
}

void PlayerInfo::SetAi(int criticalDamage, SkillTypeMap skillTypes, SkillLevelMap skillLevels) {
  UserId = ServerModel::Instance()->Ai.UserId;
  TakeAiIdentity();
  // Level is looked up from Trophy, so the computer's identity must be taken first.
  Level = Statics::Instance()->GetUserLevelByTrophy(Trophy);
  WinningRate =
      TutorialManager::IsTutorial ? 0 : RandomUtil::GetInt(MinAiWinningRate, MaxAiWinningRate + 1);
  CriticalDamage = criticalDamage;
  SkillTypes = std::move(skillTypes);
  SkillLevels = std::move(skillLevels);
  EmoticonIds = {1, 2, 3, 4, 5};
}

// The nickname is not among the keys; SetRemotePlayer takes it from the room's player instead.
WireTable PlayerInfo::GetProperties() const {
  const auto [types, levels] = GetSkillTypeByteArray();
  return {{Key::UserId, UserId},
          {Key::Level, Level},
          {Key::Trophy, Trophy},
          {Key::WinningRate, WinningRate},
          {Key::CriticalDamage, CriticalDamage},
          {Key::SkillTypes, types},
          {Key::SkillLevels, levels},
          {Key::Emoticons, GetEmoticonByteArray()}};
}

std::pair<Bytes, Bytes> PlayerInfo::GetSkillTypeByteArray() const {
  Bytes types;
  Bytes levels;
  for (int i = 0; i < StageData::BlockTypeCount; ++i) {
    const auto found = SkillTypes.find(ColourAt(i));
    // A colour without a skill still takes its place in both arrays, as None, since a skipped
    // entry would shift every later colour by one.
    const EBlockSkillType skill = found == SkillTypes.end() ? EBlockSkillType::None : found->second;
    types.push_back(static_cast<uint8_t>(skill));
    levels.push_back(static_cast<uint8_t>(GetSkillLevel(skill)));
  }
  return {types, levels};
}

Bytes PlayerInfo::GetEmoticonByteArray() const {
  Bytes ids(EmoticonIds.begin(), EmoticonIds.end());
  // Cuts a longer list as well as padding a shorter one: 4, 7, 9 goes out as 4, 7, 9, 0, 0.
  // SetRemotePlayer refuses any other length.
  ids.resize(GameConfig::EmoticonCount);
  return ids;
}

int PlayerInfo::GetSkillLevel(EBlockSkillType type) const {
  const auto found = SkillLevels.find(type);
  return found == SkillLevels.end() ? 1 : found->second;
}

void PlayerInfo::TakeStanding(const WireTable& properties) {
  const Models::UserInit& user = ServerModel::Instance()->UserInit;
  Level = properties.GetOr(Key::Level, user.Attr.Currency.Lv());
  Trophy = properties.GetOr(Key::Trophy, SaturateToInt(user.Attr.Currency.Trophy));
  WinningRate = properties.GetOr(Key::WinningRate, user.Match.Statistics.Pvp.WinningRate());
}

// Leaves Level and UserId alone, so each caller sets those itself.
void PlayerInfo::TakeAiIdentity() {
  const Models::Ai& ai = ServerModel::Instance()->Ai;
  NickName = ai.Nickname;
  Trophy = SaturateToInt(ai.Trophy);
}

}  // namespace Lumaris
