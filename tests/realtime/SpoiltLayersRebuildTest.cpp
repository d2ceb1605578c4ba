// The honest game comes back to a match whose snapshot the one who stayed spoilt in the layers that
// the room service passes on unread: the lane objects, the tracers, the obstacles and what each
// skill keeps between its strikes. Whatever those texts say, the returner rebuilds a match that
// stands and plays on; and from the texts as the game wrote them, the match that wrote them.
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/Numbers.h"
#include "base/Text.h"
#include "game/app/GameManager.h"
#include "game/app/LoadingView.h"
#include "game/combat/anchors/ELineAnchorType.h"
#include "game/combat/anchors/LineAnchorObject.h"
#include "game/combat/bullets/BulletController.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/lobby/LobbyMain.h"
#include "game/match/Match3.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/match/removal/BlockTowerController.h"
#include "game/match/spawning/Match3Spawner.h"
#include "game/match/spawning/ObstacleSpawner.h"
#include "game/presentation/board/ObstacleObject.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/events/RaiseEvents.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/gauges/SkillClock.h"
#include "game/skills/tracers/LineTracerObject.h"
#include "realtime/RelayTest.h"
#include "stage/MatchStage.h"

namespace Lumaris {
namespace {

using SubId = RaiseMatch3EventSubIds;

/// Both boards' decks: between them, every skill that leaves something on the road or keeps a
/// state that the snapshot carries.
struct Decks {
  const char* Name;
  std::vector<EBlockSkillType> Own, Others;
  /// What of the snapshot its towers fill.
  bool HasLaneObjects, HasTracers;
};

const Decks EveryKeepingSkill[] = {
    {"LaneObjects",
     {EBlockSkillType::Mine, EBlockSkillType::SpiderWeb, EBlockSkillType::Poison,
      EBlockSkillType::Rock, EBlockSkillType::FireWall},
     {EBlockSkillType::Potion, EBlockSkillType::Trap, EBlockSkillType::Shield,
      EBlockSkillType::Clock, EBlockSkillType::Sleep},
     true,
     false},
    {"TracersAndCounts",
     {EBlockSkillType::SuicideBomb, EBlockSkillType::SnowBall, EBlockSkillType::Storm,
      EBlockSkillType::Wave, EBlockSkillType::Absorb},
     {EBlockSkillType::Infinity, EBlockSkillType::Coin, EBlockSkillType::Heat,
      EBlockSkillType::Absorb, EBlockSkillType::Sleep},
     false,
     true},
};

/// A spoiling of a layer's text, as a rogue that stayed may write it.
struct Spoil {
  const char* Name;
  std::function<std::string(const std::string&)> Apply;
};

bool IsNumberCharacter(char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; }

/// Each number of the text, a run of digits and points, made `into(number, n)` for the n-th one.
std::string EachNumber(const std::string& text,
                       const std::function<std::string(const std::string&, int)>& into) {
  std::string spoilt;
  int n = 0;
  for (size_t at = 0; at < text.size();) {
    if (!IsNumberCharacter(text[at])) {
      spoilt += text[at++];
      continue;
    }
    size_t end = at;
    while (end < text.size() && IsNumberCharacter(text[end])) ++end;
    spoilt += into(text.substr(at, end - at), n++);
    at = end;
  }
  return spoilt;
}

/// Each number of the text with a fractional part made `into`.
std::string EachFraction(const std::string& text, const std::string& into) {
  return EachNumber(text, [&](const std::string& number, int) {
    return number.find('.') == std::string::npos ? number : into;
  });
}

/// The texts alike but for what their fractions lost in a few frames: every separator the same,
/// every whole number the same.
void ExpectSameNumbers(const std::string& was, const std::string& is, const std::string& what) {
  std::vector<std::string> wasNumbers, isNumbers;
  const auto shape = [](const std::string& text, std::vector<std::string>& numbers) {
    return EachNumber(text, [&](const std::string& number, int) {
      numbers.push_back(number);
      return std::string("#");
    });
  };
  ASSERT_EQ(shape(was, wasNumbers), shape(is, isNumbers)) << what << ": " << was << " / " << is;
  for (size_t n = 0; n < wasNumbers.size(); ++n) {
    const bool fraction =
        wasNumbers[n].find('.') != std::string::npos || isNumbers[n].find('.') != std::string::npos;
    if (fraction) {
      EXPECT_NEAR(ParseDouble(wasNumbers[n]).value_or(NAN), ParseDouble(isNumbers[n]).value_or(NAN),
                  0.1)
          << what << ", number " << n << ": " << was << " / " << is;
    } else {
      EXPECT_EQ(wasNumbers[n], isNumbers[n])
          << what << ", number " << n << ": " << was << " / " << is;
    }
  }
}

/// What walks on the road may go one frame further in the rebuild before its stand: the fastest
/// kind takes no more than this in a frame.
constexpr double OneFramesWalk = 4;

/// Where an enemy's and a lane object's or tracer's texts have their places across the road.
constexpr size_t EnemyXField = 2, RoadObjectXField = 1;

/// The text as the other side of a co-op reads it, each entry's `field` of places across the shared
/// road mirrored: the entries of each kind between ";", each entry between ",", each field ":".
std::string Mirrored(const std::string& text, size_t field) {
  std::vector<std::string> kinds;
  for (const std::string& kind : Split(text, ';')) {
    std::vector<std::string> entries;
    for (const std::string& entry : Split(kind, ',')) {
      std::vector<std::string> fields = Split(entry, ':');
      if (fields.size() > field) {
        const auto x = ParseDouble(fields[field]);
        fields[field] = x ? NumberText(IndexUtil::ScreenSize.x - *x) : fields[field];
      }
      entries.push_back(Join(fields, ":"));
    }
    kinds.push_back(Join(entries, ","));
  }
  return Join(kinds, ";");
}

/// The lane objects' text with only the enemies that `enemies` has on the road among those that
/// each web, rock and shield holds: the one who stayed keeps the ids of enemies that died in them,
/// which a returner has no enemy for.
std::string HoldingOnlyThoseOnTheRoad(const std::string& anchors, const std::string& enemies) {
  std::set<std::string> onRoad;
  for (const std::string& enemy : Split(enemies, ','))
    if (!enemy.empty()) onRoad.insert(Split(enemy, ':')[0]);
  // By kind, where its ids begin.
  const std::map<ELineAnchorType, size_t> firstId{
      {ELineAnchorType::SpiderWeb, 6}, {ELineAnchorType::Rock, 5}, {ELineAnchorType::Shield, 7}};
  std::vector<std::string> kinds;
  for (const std::string& kind : Split(anchors, ';')) {
    const auto found = firstId.find(static_cast<ELineAnchorType>(ToInt(Split(kind, '-')[0])));
    std::vector<std::string> entries;
    for (const std::string& entry : Split(kind, ',')) {
      std::vector<std::string> fields = Split(entry, ':');
      if (found != firstId.end() && fields.size() > found->second) {
        std::erase_if(fields, [&, n = size_t{0}](const std::string& field) mutable {
          return n++ >= found->second && !onRoad.contains(field);
        });
      }
      entries.push_back(Join(fields, ":"));
    }
    kinds.push_back(Join(entries, ","));
  }
  return Join(kinds, ";");
}

/// The road's texts alike, their entries' fields as `ExpectSameNumbers` has them, but for the
/// places (the fields from `xField` on, across and along the road), which may differ by a frame's
/// walk.
void ExpectSameRoad(const std::string& was, const std::string& is, size_t xField,
                    const std::string& what) {
  const auto entries = [](const std::string& text) {
    std::vector<std::vector<std::string>> all;
    for (const std::string& kind : Split(text, ';'))
      for (const std::string& entry : Split(kind, ',')) all.push_back(Split(entry, ':'));
    return all;
  };
  const auto wasEntries = entries(was), isEntries = entries(is);
  ASSERT_EQ(wasEntries.size(), isEntries.size()) << what << ": " << was << " / " << is;
  for (size_t n = 0; n < wasEntries.size(); ++n) {
    ASSERT_EQ(wasEntries[n].size(), isEntries[n].size()) << what << ": " << was << " / " << is;
    for (size_t field = 0; field < wasEntries[n].size(); ++field) {
      const std::string& wasField = wasEntries[n][field];
      const std::string& isField = isEntries[n][field];
      if (field == xField || field == xField + 1) {
        EXPECT_NEAR(ParseDouble(wasField).value_or(NAN), ParseDouble(isField).value_or(NAN),
                    OneFramesWalk)
            << what << ", entry " << n << ": " << was << " / " << is;
      } else {
        ExpectSameNumbers(wasField, isField, Format("{0}, entry {1}", what, n));
      }
    }
  }
}

/// Each entry between `separator`s, made `into(entry)`.
std::string EachEntry(const std::string& text, char separator,
                      const std::function<std::string(const std::string&)>& into) {
  std::vector<std::string> entries;
  for (const std::string& entry : Split(text, separator)) entries.push_back(into(entry));
  return Join(entries, std::string(1, separator));
}

/// Each entry's second and third fields, where a lane object or a tracer keeps its position, made
/// `into`.
std::string EachPosition(const std::string& text, const std::string& into) {
  return EachEntry(text, ',', [&](const std::string& entry) {
    std::vector<std::string> fields = Split(entry, ':');
    for (size_t field = 1; field < std::min<size_t>(3, fields.size()); ++field)
      fields[field] = into;
    return Join(fields, ":");
  });
}

const Spoil Spoils[] = {
    {"EveryNumberHuge",
     [](const std::string& t) {
       return EachNumber(t, [](auto&, int) { return std::string("2147483647"); });
     }},
    {"EveryNumberLongerThanAnyInt",
     [](const std::string& t) {
       return EachNumber(t, [](auto&, int) { return std::string("99999999999999999999"); });
     }},
    {"EveryNumberNone",
     [](const std::string& t) {
       return EachNumber(t, [](auto&, int) { return std::string("0"); });
     }},
    {"EveryNumberNegative",
     [](const std::string& t) {
       return EachNumber(t, [](const std::string& n, int) { return "-" + n; });
     }},
    {"EveryNumberOneMore",
     [](const std::string& t) {
       return EachNumber(t, [](const std::string& n, int) {
         return n.find('.') == std::string::npos && n.size() < 9 ? std::to_string(std::stoi(n) + 1)
                                                                 : n;
       });
     }},
    {"EveryFractionOffTheBoard", [](const std::string& t) { return EachFraction(t, "1e30"); }},
    {"EveryFractionNotANumber", [](const std::string& t) { return EachFraction(t, "nan"); }},
    {"EveryFractionEndless", [](const std::string& t) { return EachFraction(t, "inf"); }},
    {"EveryOtherNumberGone",
     [](const std::string& t) {
       return EachNumber(t, [](const std::string& n, int i) { return i % 2 ? std::string() : n; });
     }},
    {"EveryNumberALetter",
     [](const std::string& t) {
       return EachNumber(t, [](auto&, int) { return std::string("x"); });
     }},
    {"EveryPositionNotANumber", [](const std::string& t) { return EachPosition(t, "nan"); }},
    {"EveryPositionEndless", [](const std::string& t) { return EachPosition(t, "-inf"); }},
    {"EveryPositionFarOffTheBoard", [](const std::string& t) { return EachPosition(t, "1e30"); }},
    {"EveryPositionJustOffTheBoard", [](const std::string& t) { return EachPosition(t, "2000"); }},
    {"EveryEntryTwice",
     [](const std::string& t) {
       return EachEntry(t, ',', [](const std::string& e) { return e.empty() ? e : e + "," + e; });
     }},
    {"EveryEntryManyTimes",
     [](const std::string& t) {
       // As many times as keeps the snapshot within what the returner unpacks.
       const size_t times = std::min<size_t>(1000, 40'000 / std::max<size_t>(1, t.size()));
       return EachEntry(t, ',', [&](const std::string& e) {
         std::string many;
         for (size_t i = 0; i < times && !e.empty(); ++i) many += (i ? "," : "") + e;
         return many;
       });
     }},
    {"EveryFieldsLastGone",
     [](const std::string& t) {
       return EachEntry(t, ',', [](const std::string& e) { return e.substr(0, e.rfind(':')); });
     }},
    {"EveryFieldsFirstGone",
     [](const std::string& t) {
       return EachEntry(t, ',', [](const std::string& e) {
         const size_t colon = e.find(':');
         return colon == std::string::npos ? std::string() : e.substr(colon + 1);
       });
     }},
    {"EveryFieldDoubled",
     [](const std::string& t) {
       return EachEntry(t, ',', [](const std::string& e) { return e.empty() ? e : e + ":" + e; });
     }},
    {"EveryKindUnknown",
     [](const std::string& t) {
       return EachEntry(t, ';', [](const std::string& e) {
         const size_t dash = e.find('-');
         return dash == std::string::npos ? e : "99" + e.substr(dash);
       });
     }},
    {"CutInHalf", [](const std::string& t) { return t.substr(0, t.size() / 2); }},
    {"SeparatorsSwapped",
     [](const std::string& t) {
       std::string s = t;
       for (char& c : s) c = c == ',' ? ':' : c == ':' ? ',' : c == ';' ? '-' : c == '-' ? ';' : c;
       return s;
     }},
};

/// Which of the snapshot's texts a case spoils.
enum class ELayer { Obstacles, LaneObjects, Tracers, Skills };

/// The layer's texts of each board, by actor.
std::vector<std::string*> TextsOf(Match3RejoinData& data, ELayer layer) {
  std::vector<std::string*> texts;
  const auto all = [&](Match3RejoinData::Texts& byActor) {
    for (auto& [actor, text] : byActor) texts.push_back(&text);
  };
  switch (layer) {
    case ELayer::Obstacles: all(data.ObstacleData); break;
    case ELayer::LaneObjects: all(data.LineAnchors); break;
    case ELayer::Tracers: all(data.LineTracers); break;
    case ELayer::Skills:
      for (auto& [actor, skills] : data.SkillData) all(skills);
      break;
  }
  return texts;
}

constexpr std::array<std::pair<ELayer, const char*>, 4> Layers{
    {{ELayer::Obstacles, "obstacles"},
     {ELayer::LaneObjects, "lane objects"},
     {ELayer::Tracers, "tracers"},
     {ELayer::Skills, "skills"}}};

/// This game leads a co-op in the peer's room for a while, with towers of every skill that keeps
/// something on both boards, then hands the role back and drops out.
class SpoiltLayersRebuild : public RelayTest, public testing::WithParamInterface<Decks> {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    // The one who stayed may say anything: what the returner drops of it is logged.
    Testing::AllowError("");
    decks[0] = GetParam().Own;
    decks[1] = GetParam().Others;
    PlayAsGuest(EGameType::CoOp);
    peer.SetRoomProperties(
        {{"GT", ToInt(EGameType::CoOp)}, {"CP", 0}, {"CW", 1}, {"WSH", 0}, {"WSL", 0}});
    Await(LoadingView::InitializeAssetInstance(false));
    Await(LobbyMain::InitializeAssetInstance(false));
    // Every colour a tower on both boards, raised as a blessing raises one, so that its skill
    // counts it from then on.
    for (const int group : {0, 1}) {
      SetBoard("r2 y2 b2 g2 p2 r1 y1 b1 g1 p1", group);
      for (int cell = 0; cell < 10; ++cell)
        Match3::TowerControllers[group]->UpgradeAt(cell, ELevelChangeBy::SkillBless, 1);
    }
    Settle();
    ASSERT_TRUE(peer.SetMasterClient(Rooms().LocalActorNumber()));
    ASSERT_TRUE(RunUntil([] { return RelayHelper::HasAuthority(); }, 2));
    // An ice box, formed and thawing as every one that the snapshot carries does: one made without
    // a time stands for good here and is written as thawing now.
    for (const int group : {0, 1}) {
      Match3::Spawners[group]->Obstacle->CreateObstacle(
          29, EObstacleType::IceBox,
          [](Ref<ObstacleObject> view, int) { view.As<ObstacleIceBox>()->Thaw(6); });
    }
    RunFor(0.6);
    StartWaves();
    // Of each layer, the snapshot of the match that holds the most of it, of both boards, taken
    // every quarter second over the first waves.
    std::map<ELayer, size_t> most;
    for (int look = 0; look < 160; ++look) {
      RunFor(0.25);
      // Every two seconds a clock tower's gauge takes its last step, as a match beside it takes
      // it, and puts the road's enemies to sleep: the clock's and the sleep's texts hold them.
      if (look % 8 == 0) FillEveryClock();
      const std::shared_ptr<Match3RejoinData> data =
          Match3RejoinData::Decode(Match3RejoinData::CreateRejoinData());
      // As the peer that stays writes it, from its side of the shared road.
      for (auto& [actor, text] : data->EnemyData) text = Mirrored(text, EnemyXField);
      for (auto* texts : {&data->LineAnchors, &data->LineTracers})
        for (auto& [actor, text] : *texts) text = Mirrored(text, RoadObjectXField);
      const Bytes now = data->Encode();
      for (const auto& [layer, name] : Layers) {
        const size_t held = Held(*data, layer);
        if (held > most[layer]) {
          most[layer] = held;
          written[layer] = now;
        }
      }
    }
    EXPECT_TRUE(written.contains(ELayer::Obstacles));
    EXPECT_TRUE(written.contains(ELayer::Skills));
    EXPECT_EQ(written.contains(ELayer::LaneObjects), GetParam().HasLaneObjects);
    EXPECT_EQ(written.contains(ELayer::Tracers), GetParam().HasTracers);
    ASSERT_TRUE(Rooms().SetMasterClient(peer.LocalActorNumber()));
    ASSERT_TRUE(RunUntil([] { return !RelayHelper::HasAuthority(); }, 2));
    relay->LeaveRoom(true);
    RunFor(0.1);
  }

  static void FillEveryClock() {
    for (const int group : {0, 1}) {
      const auto clock = Match3::Skills[group]->GetController<SkillClock>(EBlockSkillType::Clock);
      if (!clock) continue;
      for (const int cell : IndexUtil::AllIndexes()) {
        BlockData& tower = Block(cell, group);
        if (tower.SkillType != EBlockSkillType::Clock || !tower.IsTower()) continue;
        tower.GaugeInfo = SkillClock::MaxGauge - 1;
        clock->UpdateGauge(cell, {});
      }
    }
  }

  /// How many numbers the snapshot holds of the layer, of both boards.
  static size_t Held(Match3RejoinData& data, ELayer layer) {
    size_t numbers = 0;
    for (const std::string* text : TextsOf(data, layer)) {
      EachNumber(*text, [&](const std::string& number, int) {
        ++numbers;
        return number;
      });
    }
    return numbers;
  }

  /// Everything on the board's road stands somewhere, and no more of it than a road holds.
  static void ExpectRoadSound(int group) {
    const auto isSomewhere = [](Vec3 at) {
      return std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z);
    };
    for (const Ref<EnemyObject>& enemy : Match3::Enemies[group]->Enemies) {
      EXPECT_TRUE(isSomewhere(enemy->LocalPosition())) << "enemy " << enemy->Id;
    }
    const Ref<Match3BlockSkillController> skills = Match3::Skills[group];
    size_t objects = 0;
    for (const auto& [type, anchors] : skills->ActiveLineAnchors) {
      objects += anchors.size();
      for (const Ref<LineAnchorObject>& anchor : anchors)
        EXPECT_TRUE(isSomewhere(anchor->GetNode()->LocalPosition())) << anchor->GetRejoinData();
    }
    for (const auto& [type, tracers] : skills->ActiveLineTracers) {
      objects += tracers.size();
      for (const Ref<LineTracerObject>& tracer : tracers)
        EXPECT_TRUE(isSomewhere(tracer->GetNode()->LocalPosition())) << tracer->GetRejoinData();
    }
    EXPECT_LE(objects, 2 * 300u) << "board " << group;
  }

  /// Comes back, and is sent `snapshot` to rebuild from; none if it found no room.
  std::optional<Task<bool>> ReturnTo(const Bytes& snapshot) {
    Task<bool> rejoin = relay->TryRejoin("theirs");
    if (!RunUntil(RelayNetwork::InRoom, 5)) return std::nullopt;
    // The cards as the match was dealt them, which the return took afresh from the account: the
    // skills' texts are read by the skills of the decks that wrote them.
    MatchStage::DealCards({decks[0], decks[1]});
    peer.RaiseEvent(RaiseEventIds::Match3CustomEvent,
                    RejoinMatch3Event::Create(SubId::RejoinMatch3Game, snapshot),
                    EReceivers::Others);
    return rejoin;
  }

  /// Comes back, and rebuilds from `snapshot`, the peer holding the match. Whether it rebuilt.
  bool ComeBackHeldTo(const Bytes& snapshot) {
    // The match left behind stands held too, until the rebuild takes it down.
    const Ref<ObstacleWrapper> left = Match3::Obstacles[0];
    if (!ReturnTo(snapshot)) return false;
    return RunUntil(
        [&] {
          return !left && Match3::Initialized &&
                 GameManager::Instance()->Status == GameManager::EStatus::InGamePause;
        },
        5);
  }

  /// Comes back, and rebuilds from `snapshot`; the peer resumes at once. Whether it rebuilt.
  bool ComeBackTo(const Bytes& snapshot) {
    const std::optional<Task<bool>> rejoin = ReturnTo(snapshot);
    if (!rejoin) return false;
    peer.RaiseEvent(RaiseEventIds::Match3CustomEvent,
                    PauseGameEvent::Create(SubId::PauseGame, false), EReceivers::Others);
    return Await(*rejoin, 10);
  }

  std::map<ELayer, Bytes> written;
};

// Each layer's texts, as the game wrote them, spoilt every way: ids unknown or repeated, positions
// off the board, counts beyond any, fields and entries missing or doubled. The returner rebuilds,
// plays on for a while with both boards standing whole and the roads walking, and can come back
// again after.
TEST_P(SpoiltLayersRebuild, StandsWhateverTheOneWhoStayedWroteInTheLayersItReads) {
  for (const auto& [layer, layerName] : Layers) {
    if (!written.contains(layer)) continue;
    const std::shared_ptr<Match3RejoinData> original = Match3RejoinData::Decode(written[layer]);
    ASSERT_TRUE(original);
    for (const Spoil& spoil : Spoils) {
      SCOPED_TRACE(Format("{0}, {1}", layerName, spoil.Name));
      Match3RejoinData spoilt = *original;
      for (std::string* text : TextsOf(spoilt, layer)) *text = spoil.Apply(*text);
      ASSERT_TRUE(ComeBackTo(spoilt.Encode()));
      // As rebuilt, before the tracers that the one who stayed no longer reports go.
      Step(2);
      for (const int group : {0, 1}) ExpectRoadSound(group);
      RunFor(3);
      ASSERT_TRUE(Match3::Initialized);
      for (const int group : {0, 1}) {
        Settle();
        ExpectSound(group);
        ExpectRoadSound(group);
      }
      relay->LeaveRoom(true);
      RunFor(0.1);
    }
  }
  // And whole again, as written.
  for (const auto& [layer, snapshot] : written) {
    EXPECT_TRUE(ComeBackTo(snapshot));
    relay->LeaveRoom(true);
    RunFor(0.1);
  }
}

// The snapshot that the rebuilt match writes while it is held, before play goes on, against the
// one that it was rebuilt from: every layer of both boards, number by number, so that every field
// of each kind of block, box, obstacle, lane object, tracer, enemy and skill that the match made is
// read as it was written. What lasts may have lost the few frames of the rebuild before its stand.
TEST_P(SpoiltLayersRebuild, RebuildsFromEachWholeSnapshotTheMatchThatWroteIt) {
  for (const auto& [layer, snapshot] : written) {
    SCOPED_TRACE(Layers[static_cast<size_t>(layer)].second);
    ASSERT_TRUE(ComeBackHeldTo(snapshot));
    // The lane objects and tracers come from their pools a few frames on.
    Step(5);
    const std::shared_ptr<Match3RejoinData> original = Match3RejoinData::Decode(snapshot);
    const std::shared_ptr<Match3RejoinData> rebuilt =
        Match3RejoinData::Decode(Match3RejoinData::CreateRejoinData());
    ASSERT_TRUE(original && rebuilt);
    // Read here as the other's text, whose places on the shared road are mirrored.
    const auto compare = [](const Match3RejoinData::Texts& was, const Match3RejoinData::Texts& is,
                            const std::string& name, std::optional<size_t> place = {}) {
      EXPECT_EQ(std::ssize(was), std::ssize(is)) << name;
      for (const auto& [actor, text] : was) {
        const auto found = is.find(actor);
        if (found == is.end()) {
          ADD_FAILURE() << name << " of " << actor << " missing";
          continue;
        }
        const std::string what = Format("{0} of {1}", name, actor);
        if (place) {
          ExpectSameRoad(Mirrored(text, *place), found->second, *place, what);
        } else {
          ExpectSameNumbers(text, found->second, what);
        }
      }
    };
    compare(original->BlockData, rebuilt->BlockData, "blocks");
    compare(original->ObstacleData, rebuilt->ObstacleData, "obstacles");
    compare(original->PointData, rebuilt->PointData, "points");
    compare(original->EnemyData, rebuilt->EnemyData, "enemies", EnemyXField);
    Match3RejoinData::Texts anchors = original->LineAnchors;
    for (auto& [actor, text] : anchors)
      text = HoldingOnlyThoseOnTheRoad(text, original->EnemyData[actor]);
    compare(anchors, rebuilt->LineAnchors, "lane objects", RoadObjectXField);
    compare(original->LineTracers, rebuilt->LineTracers, "tracers", RoadObjectXField);
    EXPECT_EQ(std::ssize(original->SkillData), std::ssize(rebuilt->SkillData));
    for (const auto& [actor, skills] : original->SkillData)
      compare(skills, rebuilt->SkillData[actor], Format("skills of {0}", actor));
    EXPECT_EQ(original->RandomBossTick, rebuilt->RandomBossTick);
    EXPECT_EQ(original->RandomBlockDataTick, rebuilt->RandomBlockDataTick);
    EXPECT_EQ(original->BlockIdTick, rebuilt->BlockIdTick);
    relay->LeaveRoom(true);
    RunFor(0.1);
  }
}

INSTANTIATE_TEST_SUITE_P(, SpoiltLayersRebuild, testing::ValuesIn(EveryKeepingSkill),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace Lumaris
