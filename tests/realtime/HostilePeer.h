// What a hostile opponent sends: one well-formed payload of every event that a match carries, each
// element of which it spoils in every way a peer can, and every room property with extreme values.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "base/WireValue.h"
#include "game/Namespace.h"
#include "game/realtime/events/RaiseEventIds.h"
#include "platform/rooms/RoomClient.h"

namespace Lumaris::Hostile {

using Ints = std::vector<int>;

/// As long as the service carries: a longer packet would only get the peer dropped.
inline const std::string HugeText(16 * 1024, 'x');

/// What a hostile peer may put in place of an element.
inline std::vector<WireValue> ExtremesLike(const WireValue& element) {
  std::vector<WireValue> values{HugeText, WireValue(), 0.5f};
  if (std::holds_alternative<int>(element) || std::holds_alternative<int16_t>(element)) {
    // 29,999 is the id of no enemy, block or anchor that a match makes.
    values.insert(values.end(), {0, -1, INT_MAX, INT_MIN, 29'999, int16_t{-1}, int16_t{SHRT_MAX}});
  } else if (std::holds_alternative<uint8_t>(element)) {
    values.insert(values.end(), {uint8_t{0}, uint8_t{255}, INT_MAX});
  } else if (std::holds_alternative<float>(element)) {
    values.insert(values.end(), {NAN, INFINITY, -1e30f, 0.0f});
  } else if (const auto* ints = std::get_if<std::vector<int>>(&element)) {
    // Each of its own ids twice, as well as numbers of nothing.
    std::vector<int> twice = *ints;
    twice.insert(twice.end(), ints->begin(), ints->end());
    values.insert(values.end(), {std::vector<int>(), std::vector<int>(30, INT_MAX),
                                 std::vector<int>(30, INT_MIN), std::vector<int>(4096, -1), twice});
  } else if (std::holds_alternative<std::vector<int16_t>>(element)) {
    values.insert(values.end(), {std::vector<int16_t>(), std::vector<int16_t>(30, SHRT_MIN),
                                 std::vector<int16_t>(4096, SHRT_MAX)});
  } else if (std::holds_alternative<Bytes>(element)) {
    values.insert(values.end(), {Bytes(), Bytes(30, 255), Bytes(30'000, 0)});
  } else if (std::holds_alternative<Vec2>(element)) {
    values.insert(values.end(), {Vec2{NAN, 0}, Vec2{0, INFINITY}, Vec2{-1e30f, 1e30f}, Vec3{}});
  } else if (std::holds_alternative<Vec3>(element)) {
    values.insert(values.end(), {Vec3{NAN, 0, 0}, Vec3{0, 0, INFINITY}, Vec3{1e30f, 0, 0}, Vec2{}});
  } else if (std::holds_alternative<Quaternion>(element)) {
    values.insert(values.end(), {Quaternion{NAN, 0, 0, 1}, Quaternion{0, 0, 0, 0},
                                 Quaternion{INFINITY, 1e30f, -1e30f, 1}});
  } else {
    values.insert(values.end(), {INT_MAX, INT_MIN});
  }
  return values;
}

/// One well-formed payload of each kind, whose elements the peer then spoils one at a time.
struct Sample {
  uint8_t Code;
  WireList Payload;
};

inline const Ints Ids{20001, 30001};
inline const Ints Pair{0, 0};

inline const std::vector<Sample> Samples = {
    {RaiseEventIds::SyncSharedObject, {uint8_t{0}, 3, 20001, 100, 200}},
    {RaiseEventIds::SyncSharedObjectDetailInfo,
     {uint8_t{1}, 20001, 0, 1, 500, 500, -1, false, Vec2{100, 200}}},
    {RaiseEventIds::MasterStatus, {uint8_t{1}}},
    {RaiseEventIds::Match3ServerCheck, {1006, 3}},
    {101, {uint8_t{1}, Ints(30, 1), Ints(30, 2)}},
    {101, {uint8_t{2}, true}},
    {101, {uint8_t{3}, Bytes{'B', 'Z', 'h', '3'}}},
    {101, {uint8_t{4}, true}},
    {101, {uint8_t{6}, true}},
    {101, {uint8_t{11}, uint8_t{0}, uint8_t{1}}},
    {101,
     {uint8_t{12}, uint8_t{0}, uint8_t{1}, 100, Ints(30, 1), Bytes(30, 0), Bytes{1, 2}, Bytes(),
      Ints{0, 0}, 10, 0}},
    {101, {uint8_t{13}, false, Ints(30, 1), Ints(30, 1), Bytes(30, 0), Bytes(), Bytes()}},
    {101, {uint8_t{14}, uint8_t{0}, 20001, 10, uint8_t{0}, uint8_t{1}, 1, false, false, false}},
    {101, {uint8_t{15}, uint8_t{0}, 20001, Bytes{1, 2}}},
    {101,
     {uint8_t{16}, uint8_t{0}, uint8_t{0}, 20002, uint8_t{1}, 10.0f, 100, Vec3{1, 2, 0},
      Vec3{3, 4, 0}, 1}},
    {101, {uint8_t{17}, uint8_t{0}, 20001, 1, 2}},
    {101, {uint8_t{18}, uint8_t{0}, uint8_t{1}, Ints{20001}}},
    {101, {uint8_t{19}, 0, 1, 500, Ids, Pair}},
    {101, {uint8_t{20}, uint8_t{0}, 0, 1, 500, 20003}},
    {101, {uint8_t{21}, 0, 1001, 5000, Pair, Ints{20004, 30004}}},
    {101, {uint8_t{22}, uint8_t{0}, 20001, Bytes{1, 2}}},
    {101, {uint8_t{23}, uint8_t{3}, 1}},
    {101, {uint8_t{24}, Bytes{1}, std::vector<int16_t>{1}, Bytes{1}}},
    {101, {uint8_t{25}, uint8_t{0}, 20001, 50, 1}},
    {101, {uint8_t{26}, uint8_t{0}, 20001}},
    {101, {uint8_t{27}, uint8_t{0}, 20001, false, int16_t{2}}},
    {101,
     {uint8_t{28}, uint8_t{1}, uint8_t{0}, 20005, Vec2{1, 2}, Quaternion{0, 0, 0, 1}, uint8_t{1},
      10, 100, 1}},
    {101, {uint8_t{29}, uint8_t{3}, 20001}},
    {101, {uint8_t{31}, uint8_t{0}, 20001, Ints{}, Ints{}, Ints{1}, true}},
    {101, {uint8_t{32}, uint8_t{0}, 20001, 10, uint8_t{0}, uint8_t{1}, 1}},
    {101, {uint8_t{33}, uint8_t{0}, uint8_t{1}, WireValue()}},
    {101, {uint8_t{34}, uint8_t{5}}},
    {101, {uint8_t{35}, uint8_t{0}, uint8_t{1}, 20001, uint8_t{3}}},
    {101, {uint8_t{36}, uint8_t{0}, 20001, Bytes{1, 2}}},
    {101, {uint8_t{37}, uint8_t{0}, 20001, 1, 1, 1}},
    {101, {uint8_t{38}, uint8_t{0}, 20001}},
    {101, {uint8_t{39}, uint8_t{0}, 5, Vec2{100, 200}}},
    {101, {uint8_t{40}, uint8_t{0}, 100, 50, 10, 20, 3, 10}},
    {101, {uint8_t{41}, uint8_t{0}, 20005, 20001}},
};

/// The one event that ends a match by the rules, which a rogue may still send out of its phase.
inline const Sample Surrender{101, {uint8_t{30}}};

inline const char* const PropertyKeys[] = {"GT",  "RN",  "RS",  "RD",   "BT",  "BP",
                                           "BST", "CW",  "CP",  "EC",   "RBC", "WSL",
                                           "WSH", "RHL", "RHH", "RBCL", "RBCH"};

/// The service holds no more than 8 KB of properties for a room.
inline const std::string LongText(6 * 1024, 'x');

inline const std::vector<WireValue> PropertyExtremes{0,
                                                     -1,
                                                     INT_MAX,
                                                     INT_MIN,
                                                     LongText,
                                                     WireValue(),
                                                     0.5f,
                                                     NAN,
                                                     -INFINITY,
                                                     uint8_t{255},
                                                     int16_t{-1},
                                                     std::vector<int>{1},
                                                     std::vector<int>(256, INT_MAX),
                                                     Bytes(1024, 255),
                                                     Vec2{}};

/// Every hostile form of a sample: the honest one twice, which out of its phase is hostile too;
/// each element missing, and in place of each every extreme like it; and the whole one element too
/// long, cut to its kind, and empty, so that both the parser and the handlers take them.
inline std::vector<WireList> HostileForms(const Sample& sample) {
  const WireList& honest = sample.Payload;
  std::vector<WireList> forms{honest, honest};
  for (size_t element = 1; element < honest.size(); ++element) {
    WireList missing = honest;
    missing.erase(missing.begin() + static_cast<std::ptrdiff_t>(element));
    forms.push_back(std::move(missing));
    for (const WireValue& value : ExtremesLike(honest[element])) {
      WireList spoiled = honest;
      spoiled[element] = value;
      forms.push_back(std::move(spoiled));
    }
  }
  WireList longer = honest;
  longer.push_back(INT_MAX);
  forms.push_back(std::move(longer));
  if (!honest.empty()) forms.push_back({honest.front()});
  forms.emplace_back();
  return forms;
}

/// Up to `count` of the forms, picked by `random`; all of them for a count of 0.
inline std::vector<WireList> SomeHostileForms(const Sample& sample, size_t count,
                                              std::mt19937& random) {
  std::vector<WireList> forms = HostileForms(sample);
  if (count == 0 || count >= forms.size()) return forms;
  std::shuffle(forms.begin(), forms.end(), random);
  forms.resize(count);
  return forms;
}

inline void SendSpoiled(RoomClient& peer, const Sample& sample) {
  for (WireList& form : HostileForms(sample)) {
    peer.RaiseEvent(sample.Code, std::move(form), EReceivers::Others);
  }
}

/// A goal at 0 hearts ends a match by the rules, which is no attack.
inline bool EndsTheMatch(std::string_view key, const WireValue& value) {
  return (key == "RHL" || key == "RHH") && value == WireValue(0);
}

}  // namespace Lumaris::Hostile
