// The player's towers and decks.
#pragma once

#include <array>
#include <map>
#include <optional>

#include "engine/tasks/Task.h"
#include "game/match/board/EBlockType.h"
#include "game/server/records/Record.h"
#include "game/skills/EBlockSkillType.h"

namespace Lumaris::Models {

/// One owned tower.
struct Block : Record {
  /// Its skill type.
  int64_t Id = 0;
  int64_t Lv = 0;
  /// Cards collected toward the next level.
  int64_t Exp = 0;
  int64_t Updated = 0;
  int64_t Created = 0;

  int64_t Key() const { return Id; }

 protected:
  void Fields(FieldVisitor& field) override;
};

/// A tower whose `Exp` counts every card it ever got.
struct Skill : Block {
  /// Cards collected within the current level.
  int CurrentExp() const;
};

/// One tower of somebody's deck.
struct SimpleBlock : Record {
  int64_t Id = 0;
  int64_t Lv = 0;

 protected:
  void Fields(FieldVisitor& field) override;
};

using SimpleSkill = SimpleBlock;

/// The three decks, and which of them this device plays with.
struct Decks : Record {
  std::vector<int64_t> Deck1;
  std::vector<int64_t> Deck2;
  std::vector<int64_t> Deck3;
  /// "deck_1", "deck_2" or "deck_3".
  std::string Active;
  int64_t Updated = 0;

  static constexpr int DeckCount = 3;
  using Deck = std::map<EBlockType, EBlockSkillType>;
  std::array<Deck, DeckCount> DeckInfo;
  int PlayingDeckIndex = 0;

  /// "deck_1" for index 0.
  static std::string NameOf(int index);

  const Deck& PlayingDeckInfo() const;
  /// The first deck for an index out of range.
  const Deck& GetDeckByIndex(int index) const;
  bool IsEquipped(EBlockSkillType type) const;

  /// Restores the selection at start-up. The device's choice wins over the server's.
  Task<> UpdatePlayingDeckIndex();
  /// Selects a deck at once, and tells the server when the player has stopped switching.
  void UpdatePlayingDeckIndex(int index);

 protected:
  void Fields(FieldVisitor& field) override;
  void ParseCustomData(const Json& data, EServerApi api) override;

 private:
  static int CheckedIndex(int index);
  static Task<> SendSelectionLater(int index, int ctsId);

  int _ctsId = 0;
  /// The last lists that were long enough, whole: a short one from the server gives way to them.
  std::array<std::vector<int64_t>, DeckCount> _acceptedDecks;
};

/// Raises LobbyTowerModelUpdated on every parse.
struct Tower : Record {
  std::vector<Block> Blocks;
  Models::Decks Decks;

  /// Logs an error and gives -1 for a tower that the player does not own.
  int GetSkillLevelBySkillType(EBlockSkillType type) const;
  std::optional<Block> GetSkillDataBySkillType(EBlockSkillType type) const;
  bool HasSkill(EBlockSkillType type) const;

 protected:
  void Fields(FieldVisitor& field) override;
  void ParseCustomData(const Json& data, EServerApi api) override;
};

}  // namespace Lumaris::Models
