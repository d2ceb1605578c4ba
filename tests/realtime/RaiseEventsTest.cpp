/*
 * Checks events' wire form both ways: Parse must refuse all but whole payloads of the right types
 * and values, and Create must write each value in its element's type. Samples gives a good payload
 * per event type with values that must spoil it. The first test sees that payload accepted, then
 * derives more bad ones from it by cutting it, changing an element's type and lengthening it, so a
 * new row in the table gets all these checks. The second test compares built lists with literal
 * ones and needs no table.
 */
#include "game/realtime/events/RaiseEvents.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/Bytes.h"

namespace Lumaris {
namespace {

using Ints = std::vector<int>;

// A bare literal would be stored in a WireValue as an int, which Parse must tell apart from a
// byte.
constexpr uint8_t Byte(int value) { return static_cast<uint8_t>(value); }

// Gives each event's Parse, whose result type differs, one common signature, so that a Sample can
// point to it.
template <typename Event>
bool Parses(const WireList& payload) {
  return Event::Parse(payload).has_value();
}

/// A good payload, written out as it travels, and values that spoil one element of it.
struct Sample {
  bool (*Parses)(const WireList&);
  // Element 0 must be the event's id as a byte: the test reads it with std::get, which throws on
  // another type.
  WireList Payload;
  // Each pair is an index into Payload and the value put there. An index may recur, and a row may
  // have none, as the test adds a wrong type for every element.
  std::vector<std::pair<size_t, WireValue>> Spoilers;
};

std::vector<Sample> Samples() {
  // Parentheses matter: this is thirty ones, while braces would make the two elements 30 and 1.
  const Ints types(30, 1);
  const Bytes levels(30, 7);
  // Lists that run beside this one must match its length: SpawnEnemyEvent takes it with Ints{0,
  // 300}, but not Ints{20001} with those two.
  const Ints ids{20001, 30001};
  // Spoilers written here keep the type of the element they replace, so only value or length can
  // be at fault. SwapEvent's last byte, 29, is spoilt by 30 and by 28, which repeats the byte
  // before it.
  return {
      {Parses<InitMatch3Event>, {Byte(1), types, types}, {{1, Ints(29, 1)}, {2, Ints(30, 7)}}},
      {Parses<RejoinMatch3Event>, {Byte(3), Bytes{1}}},
      {Parses<PauseGameEvent>, {Byte(6), true}},
      {Parses<SwapEvent>, {Byte(11), Byte(28), Byte(29)}, {{2, Byte(30)}, {2, Byte(28)}}},
      {Parses<SwapWithDataEvent>,
       {Byte(12), Byte(0), Byte(1), 50, types, levels, Bytes{29, 3}, Bytes{}, Ints{0, 9}, 20, 12},
       {{4, Ints(31, 1)},
        {4, Ints(30, 0)},
        {5, Bytes(30, 8)},
        {6, Bytes{30, 3}},
        {7, Bytes{1}},
        {8, Ints{INT32_MAX}},
        {8, Ints{-1}},
        {9, -1},
        {10, -1}}},
      {Parses<ShuffleEvent>,
       {Byte(13), false, Ints(30, -1), Ints(30, -1), levels, Bytes{}, Bytes{}},
       {{2, Ints(3, 1)}}},
      {Parses<HitEnemyEvent>,
       {Byte(14), Byte(0), 20001, 10, Byte(19), Byte(50), -1, true, false, false},
       {{3, INT32_MIN}, {4, Byte(20)}, {5, Byte(51)}}},
      {Parses<BossCellsEvent>, {Byte(15), Byte(1), 20001, Bytes{0, 29}}, {{3, Bytes{0, 30}}}},
      {Parses<CreateAnchorEvent>,
       {Byte(16), Byte(0), Byte(7), 20001, Byte(3), 1.5f, 100, Vec3(1, 2, 0), Vec3(3, 4, 0), 9},
       {{2, Byte(8)}, {3, -5}, {5, NAN}, {8, Vec3(0, INFINITY, 0)}}},
      {Parses<AttackEndPointEvent>, {Byte(17), Byte(0), 20001, 1001, 0}, {{3, 1002}, {4, -1}}},
      {Parses<AttackMultiTargetByEvent>, {Byte(18), Byte(0), Byte(5), ids}, {{3, Ints{}}}},
      {Parses<SpawnEnemyEvent>,
       {Byte(19), 1, 2, 100, ids, Ints{0, 300}},
       {{2, -1}, {3, -100}, {4, Ints{20001}}, {5, Ints{0, -1}}}},
      {Parses<SpawnEnemyOneGroupOnlyEvent>, {Byte(20), Byte(1), 1, 101, 40, 30002}, {{3, 4}}},
      {Parses<SpawnBossEnemyEvent>,
       {Byte(21), 1, 1003, 900, Ints{0, 5}, ids},
       {{2, 1}, {4, Ints{0, 5, 5}}}},
      {Parses<CreateRainbowBlockEvent>, {Byte(23), Byte(4), 2}, {{1, Byte(255)}}},
      {Parses<SyncBlockDataEvent>,
       {Byte(24), Bytes{3}, std::vector<int16_t>{301}, Bytes{0}},
       {{3, Bytes{}}}},
      {Parses<MoveBackByMagnetEvent>, {Byte(25), Byte(0), 20001, 80, 1}, {{3, INT32_MAX}}},
      {Parses<SetBossMovableEvent>,
       {Byte(27), Byte(0), 20001, true, int16_t{2}},
       {{4, int16_t{8}}}},
      {Parses<CreateLineTracerEvent>,
       {Byte(28), Byte(3), Byte(0), 20001, Vec2(1, 2), Quaternion(), Byte(1), 5, 100, 9},
       {{1, Byte(4)}}},
      {Parses<RequestSharedObjectDetailInfoEvent>, {Byte(29), Byte(3), 20001}, {{1, Byte(0)}}},
      {Parses<SurrenderEvent>, {Byte(30)}},
      {Parses<MortarAttackEvent>,
       {Byte(31), Byte(0), 20001, ids, std::monostate(), Ints{0, 6}, false},
       {{5, Ints{-1}}}},
      {Parses<HealEnemyEvent>, {Byte(32), Byte(0), 20001, 5, Byte(0), Byte(40), 9}, {{4, Byte(1)}}},
      {Parses<AttackTopSideTargetTargetByEvent>,
       {Byte(33), Byte(0), Byte(5), std::monostate()},
       {{2, Byte(30)}}},
      {Parses<AttackMultiShotByEvent>, {Byte(35), Byte(0), Byte(5), 20001, Byte(3)}},
      {Parses<SendAbsorbDataEvent>, {Byte(37), Byte(0), 20001, 9, 1, 2}, {{5, -1}}},
      {Parses<BonusCoinEvent>,
       {Byte(39), Byte(0), 15, Vec2(160, 460)},
       {{2, -15}, {3, Vec2(1e9, 0)}, {3, Vec2(0, NAN)}}},
      {Parses<BoardPointsEvent>,
       {Byte(40), Byte(0), 140, 90, 12, 30, 4, 10},
       {{2, -1}, {3, INT32_MIN}, {4, -12}, {6, -4}, {7, -10}}},
      {Parses<AnchorUsedUpEvent>, {Byte(41), Byte(0), 20001, 30002}, {{2, 9999}}},
      {Parses<SharedObjectPositionEvent>, {Byte(0), 3, 20001, 12, -3}, {{1, 259}, {3, INT32_MIN}}},
      {Parses<SyncEnemyObjectEvent>,
       {Byte(1), 20001, 2, 1001, 40, 100, 50, true, Vec2(1, 2)},
       {{8, Vec2(NAN, 0)}}},
  };
}

TEST(RaiseEvents, TakeOnlyWholePayloadsOfExactTypesAndPossibleValues) {
  // A copy, because the loop below adds to its Spoilers.
  for (Sample sample : Samples()) {
    const WireList& good = sample.Payload;
    SCOPED_TRACE(fmt::format("id {} of {} elements", std::get<uint8_t>(good[0]), good.size()));
    EXPECT_TRUE(sample.Parses(good));

    // Starts at 0, so the empty list is tried too, and stops one short of the whole payload.
    for (size_t i = 0; i < good.size(); ++i) {
      EXPECT_FALSE(sample.Parses({good.begin(), good.begin() + i})) << "cut to " << i;
      // The nearest thing to right: the same small number, as another type.
      const bool isInt = std::holds_alternative<int>(good[i]);
      // Never the element's own type: the int 20001 becomes the byte 1, while a bool, list or byte
      // becomes the int 1.
      sample.Spoilers.emplace_back(i, isInt ? WireValue(Byte(1)) : WireValue(1));
    }
    for (const auto& [index, value] : sample.Spoilers) {
      // A fresh copy each time, so that just one element is wrong and a refusal can be traced to
      // it.
      WireList spoilt = good;
      spoilt[index] = value;
      EXPECT_FALSE(sample.Parses(spoilt)) << "element " << index;
    }
    WireList longer = good;
    longer.push_back(0);
    EXPECT_FALSE(sample.Parses(longer));
  }
}

TEST(RaiseEvents, AreBuiltWithEachValueNarrowedToItsElement) {
  const EnemyHitData hit{70, EEnemyHitBy::SkillMine, EBlockSkillType::Mine, 11002, true};
  // Variants are equal only if they hold the same type, so an int 1 in place of Byte(1) would fail
  // here. The 99 passed first does not show in the list, which begins with the id 14.
  EXPECT_EQ(HitEnemyEvent::Create(99, 1, 30004, hit, false, true),
            (WireList{Byte(14), Byte(1), 30004, 70, Byte(9), Byte(21), 11002, true, false, true}));
  EXPECT_EQ(SetBossMovableEvent::Create(27, 0, 20001, false, EMoveLockBy::BossUseSkill),
            (WireList{Byte(27), Byte(0), 20001, false, int16_t{2}}));
  // Narrowing keeps the low eight bits: 261 - 256 = 5.
  EXPECT_EQ(DisplayEmoticonEvent::Create(34, 261), (WireList{Byte(34), Byte(5)}));
}

}  // namespace
}  // namespace Lumaris
