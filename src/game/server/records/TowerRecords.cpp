/*
 * Ties the tower and deck records to the keys of the server's answers and answers questions about
 * the owned towers and the decks. `Fields` pairs members with keys; `Decks::ParseCustomData` then
 * reads the lists bound there, so they must be filled before it runs. It turns each list into a
 * map from block type to skill, which `PlayingDeckInfo` and `IsEquipped` read through
 * `PlayingDeckIndex`.
 */
#include "game/server/records/TowerRecords.h"

#include "base/Enum.h"
#include "base/Log.h"
#include "base/Numbers.h"
#include "game/data/statics/Statics.h"
#include "game/framework/events/ObserverManager.h"

namespace Lumaris::Models {
namespace {

constexpr int DeckSize = 5;

}  // namespace

void Block::Fields(FieldVisitor& field) {
  field("id", Id);
  field("lv", Lv);
  field("exp", Exp);
  field("updated", Updated);
  field("created", Created);
}

// Takes the cost of every level below `Lv` off the lifetime total. With a lowest class of 1, `Lv`
// 3, costs of 2 and 4 and an `Exp` of 10, 10 - 2 - 4 leaves 4.
int Skill::CurrentExp() const {
  const auto statics = Statics::Instance();
  const EBlockSkillRareness rareness =
      statics->GetBlockSkillRarenessBySkillType(EBlockSkillTypeExtension::FromId(Id));
  int64_t cards = Exp;
  if (rareness == EBlockSkillRareness::NotDefined) return SaturateToInt(cards);
  for (int level = statics->GetMinClassLevelByRareness(rareness); level < Lv; ++level) {
    const int spent = statics->GetRequiredDeckCountByClass(rareness, level);
    // A negative cost ends the count, since subtracting it would add cards.
    if (spent < 0) break;
    cards = SaturatingSubtract(cards, spent);
  }
  return SaturateToInt(cards);
}

void SimpleBlock::Fields(FieldVisitor& field) {
  field("id", Id);
  field("lv", Lv);
}

void Decks::Fields(FieldVisitor& field) {
  field("deck_1", Deck1);
  field("deck_2", Deck2);
  field("deck_3", Deck3);
  field("active", Active);
  field("updated", Updated);
}

void Decks::ParseCustomData(const Json& data, EServerApi api) {
  // The order must match `NameOf`: index 0 is both `Deck1` and "deck_1".
  std::vector<int64_t>* const lists[DeckCount] = {&Deck1, &Deck2, &Deck3};
  for (int index = 0; index < DeckCount; ++index) {
    std::vector<int64_t>& list = *lists[index];
    Deck& deck = DeckInfo[index];
    // A longer list is accepted too: its first five entries fill the deck, and the whole list is
    // kept.
    if (list.size() >= DeckSize) {
      for (int position = 0; position < DeckSize; ++position) {
        // No skill for a number past the skills: the match refuses such a deck, and says so.
        const auto skill = EnumFromInt<EBlockSkillType>(list[position]);
        if (!skill) Log::Warning("[Decks] {} holds no skill {}", NameOf(index), list[position]);
        // Positions count from 0 but the deck's block types from 1, so the first entry goes to
        // block type 1.
        deck[static_cast<EBlockType>(position + 1)] = skill.value_or(EBlockSkillType::None);
      }
      _acceptedDecks[index] = list;
    } else if (data.Has(NameOf(index))) {
      Log::Warning("[Decks] {} is too short; the previous deck stays", NameOf(index));
      // `DeckInfo` still holds the accepted deck, so the list goes back to match it. Before any
      // list was accepted, this empties it.
      list = _acceptedDecks[index];
    }
  }
}

std::string Decks::NameOf(int index) { return fmt::format("deck_{0}", index + 1); }

int Decks::CheckedIndex(int index) {
  if (index >= 0 && index < DeckCount) return index;
  Log::Warning("[Decks] There is no deck of index {}; the first is used", index);
  return 0;
}

const Decks::Deck& Decks::PlayingDeckInfo() const { return GetDeckByIndex(PlayingDeckIndex); }

const Decks::Deck& Decks::GetDeckByIndex(int index) const { return DeckInfo[CheckedIndex(index)]; }

bool Decks::IsEquipped(EBlockSkillType type) const {
  return std::ranges::count(PlayingDeckInfo(), type, &Deck::value_type::second) > 0;
}

void Tower::Fields(FieldVisitor& field) {
  field("blocks", Blocks);
  field("decks", Decks);
}

void Tower::ParseCustomData(const Json& data, EServerApi api) {
  ObserverManager::Instance()->Notify(EObserverKey::LobbyTowerModelUpdated);
}

int Tower::GetSkillLevelBySkillType(EBlockSkillType type) const {
  if (const std::optional<Block> block = GetSkillDataBySkillType(type))
    return SaturateToInt(block->Lv);
  static Log::Unknowns unknown;
  unknown.Error(ToInt(type), "유저가 가지고 있지 않는 스킬!");
  return -1;
}

// A copy: the next answer with `blocks` rebuilds the list under any reference held across a wait.
std::optional<Block> Tower::GetSkillDataBySkillType(EBlockSkillType type) const {
  // Compares as 64-bit numbers, so an id of 257 is not taken for type 1. Of duplicate ids, the
  // first wins.
  const auto found = std::ranges::find(Blocks, static_cast<int64_t>(type), &Block::Id);
  return found == Blocks.end() ? std::nullopt : std::optional(*found);
}

bool Tower::HasSkill(EBlockSkillType type) const {
  return GetSkillDataBySkillType(type).has_value();
}

}  // namespace Lumaris::Models
