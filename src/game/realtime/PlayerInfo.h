// A player's card for a match: who they are, and what they bring to the board.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/WireValue.h"
#include "game/match/board/EBlockType.h"
#include "game/skills/EBlockSkillType.h"

namespace Lumaris {

class PlayerInfo {
 public:
  using SkillTypeMap = std::map<EBlockType, EBlockSkillType>;
  using SkillLevelMap = std::map<EBlockSkillType, int>;

  std::string UserId;
  int Level = 0;
  int Trophy = 0;
  int WinningRate = 0;  ///< Percent.
  std::string NickName;
  int CriticalDamage = 0;  ///< Percent; 100 is no bonus.
  SkillTypeMap SkillTypes;
  SkillLevelMap SkillLevels;
  std::vector<int> EmoticonIds;

  /// Empties the skills and emoticons; the rest stays.
  void Clear();
  /// Fills the card from the session model.
  void InitializeLocalPlayer();
  /// Fills the card from what the other player has published. False, logged, if it is malformed.
  bool SetRemotePlayer(const WireTable& properties);
  /// Takes copies of the computer's maps: neither side changes them during a match.
  void SetAi(int criticalDamage, SkillTypeMap skillTypes, SkillLevelMap skillLevels);

  /// The card as it is published in a room.
  WireTable GetProperties() const;
  /// Each colour's skill, and those skills' levels.
  std::pair<std::vector<uint8_t>, std::vector<uint8_t>> GetSkillTypeByteArray() const;
  /// Always five: a shorter list is padded with 0, which is no emoticon.
  std::vector<uint8_t> GetEmoticonByteArray() const;
  /// 1 for a skill that the card lacks.
  int GetSkillLevel(EBlockSkillType type) const;

 private:
  /// Level, trophies and winning rate; the local account's own where `properties` has none.
  void TakeStanding(const WireTable& properties);
  void TakeAiIdentity();
};

}  // namespace Lumaris
