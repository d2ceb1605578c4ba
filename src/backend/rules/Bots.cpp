/*
 * Builds computer players as JSON cards, with every random choice taken from the caller's dice.
 * Trophies are rolled first, because the class they fall in decides which towers a deck may hold
 * and how far they are raised.
 */
#include "backend/rules/Bots.h"

#include "backend/rules/Accounts.h"

namespace Velmora::Backend::Bots {
namespace {

constexpr const char* NameStarts[] = {"Nova", "Luna", "Star", "Moon", "Sol",  "Vega",
                                      "Lyra", "Sky",  "Zen",  "Neo",  "Orbi", "Mira",
                                      "Ion",  "Halo", "Dusk", "Echo"};
constexpr const char* NameEnds[] = {"Fox", "Cat", "Owl", "Bee", "Pop", "Jam",
                                    "Kid", "Ace", "Ray", "Dot", "77",  "Bun"};

/// A computer player gains a rareness for its deck, and a level for its towers, every so many
/// classes.
constexpr int ClassesPerRareness = 3;
constexpr int ClassesPerUpgrade = 3;

Json RollDeck(const Catalog& sheets, Dice& random, int trophy) {
  // Both divisions below drop the remainder: class id 7 draws from rarenesses 1 to 3 and adds 2
  // levels, while id 2 draws from rareness 1 alone and adds none.
  const int userClass = sheets.ClassOf(trophy).GetInt("id");
  std::vector<int> towers;
  for (int rareness = 1; rareness <= 1 + userClass / ClassesPerRareness; ++rareness) {
    std::ranges::copy(sheets.TowersOf(rareness), std::back_inserter(towers));
  }
  return Deck(sheets, random.Draw(towers, Accounts::DeckSize), userClass / ClassesPerUpgrade);
}

}  // namespace

std::vector<Json> Make(const Catalog& sheets, Dice& random, int count, int minTrophy,
                       int maxTrophy) {
  // Joining 16 starts with 12 ends gives 192 distinct names to draw from.
  std::vector<std::string> names;
  for (const char* start : NameStarts) {
    for (const char* end : NameEnds) names.push_back(std::string(start) + end);
  }
  std::vector<Json> cards;
  for (const std::string& name : random.Draw(std::move(names), count)) {
    // Bounds may reach below zero: a roll of -20 becomes 0.
    const int trophy = std::max(0, random.Between(minTrophy, maxTrophy));
    cards.push_back(Json::Object({{"user_id", random.NewId('c')},
                                  {"nickname", name},
                                  {"trophy", trophy},
                                  {"match_deck", RollDeck(sheets, random, trophy)}}));
  }
  return cards;
}

// Keeps the order of the towers; with 2 upgrades, a first level of 3 becomes 5.
Json Deck(const Catalog& sheets, const std::vector<int>& towers, int upgrades) {
  Json deck = Json::Array();
  for (const int tower : towers) {
    deck.Add(Json::Object({{"id", tower}, {"lv", sheets.FirstLevel(tower) + upgrades}}));
  }
  return deck;
}

}  // namespace Velmora::Backend::Bots
