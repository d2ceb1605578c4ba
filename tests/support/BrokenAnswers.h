// What a broken or hostile game server makes of its answers: each kind given the good answer.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/Json.h"
#include "platform/http/HttpTransport.h"

namespace Velmora::Testing {

/// What the broken server does to one answer, given the good one.
using Breakage = std::function<HttpResponse(const std::string& goodBody)>;

/// The tree with each scalar replaced by what `change` makes of it, and each list by what
/// `changeList` makes of it once its items are changed.
inline Json WithScalars(const Json& node, const std::function<Json(const Json&)>& change,
                        const std::function<Json(Json)>& changeList = nullptr) {
  if (node.IsObject()) {
    Json changed = Json::Object();
    for (const auto& [name, value] : node.Members()) {
      changed.Set(name, WithScalars(value, change, changeList));
    }
    return changed;
  }
  if (node.IsArray()) {
    Json changed = Json::Array();
    for (const Json& item : node.Items()) changed.Add(WithScalars(item, change, changeList));
    return changeList ? changeList(std::move(changed)) : changed;
  }
  return change(node);
}

inline Json ParsedOrNull(const std::string& body) { return Json::TryParse(body).value_or(Json()); }

inline HttpResponse Ok(std::string body) { return HttpResponse::Answer(200, std::move(body)); }

/// A breakage that rewrites every scalar of a good answer.
inline Breakage EachScalar(std::function<Json(const Json&)> change,
                           std::function<Json(Json)> changeList = nullptr) {
  return [change, changeList](const std::string& good) {
    return Ok(WithScalars(ParsedOrNull(good), change, changeList).Dump());
  };
}

inline Json Unchanged(const Json& scalar) { return scalar; }

/// The tree with each outermost list `times` as long, its items over and over; the lists within
/// them stay as they were, so that the answer grows by `times` and no more.
inline Json Lengthened(const Json& node, int times) {
  if (node.IsArray()) {
    Json many = Json::Array();
    for (int copy = 0; copy < times; ++copy) {
      for (const Json& item : node.Items()) many.Add(item);
    }
    return many;
  }
  if (!node.IsObject()) return node;
  Json changed = Json::Object();
  for (const auto& [name, value] : node.Members()) changed.Set(name, Lengthened(value, times));
  return changed;
}

/// The ways of making one thing of an answer wrong, by the kind of thing it is.
constexpr int WaysOfOneWrongThing = 9;

/// What the `how`th way makes of `node`: missing from its object or list, null, of another type,
/// huge, negative or empty, an id that no sheet has, the lowest number, past 32 bits, and a list
/// whose first item comes again.
inline std::optional<Json> MadeWrong(const Json& node, int how) {
  switch (how) {
    case 0: return std::nullopt;
    case 1: return Json();
    case 2:
      if (node.IsNumber()) return Json("many");
      if (node.IsString()) return Json(12345);
      if (node.IsBool()) return Json("perhaps");
      if (node.IsArray()) return Json::Object({{"0", node.Count() ? node[0] : Json()}});
      return Json::Array({node});
    case 3:
      if (node.IsNumber()) return Json(std::numeric_limits<int64_t>::max());
      if (node.IsString()) return Json(std::string(20000, 'W'));
      if (node.IsArray()) return Lengthened(node, 500);
      return node;
    case 4:
      if (node.IsNumber()) return Json(-1);
      if (node.IsString()) return Json("");
      if (node.IsArray()) return Json::Array();
      return node.IsObject() ? Json::Object() : Json(false);
    case 5:
      if (node.IsNumber()) return Json(99999);
      if (node.IsString()) return Json("nothing_known");
      return node;
    case 6: return node.IsNumber() ? Json(std::numeric_limits<int64_t>::min()) : Json(-1);
    case 7: return node.IsNumber() ? Json(int64_t{1} << 31) : Json(1e300);
    default: {
      if (!node.IsArray() || node.Count() == 0) return Json::Array({node, node});
      Json again = Json::Array({node[0]});
      for (const Json& item : node.Items()) again.Add(item);
      return again;
    }
  }
}

/// How many members, items and values lie within `node`.
inline int ThingsWithin(const Json& node) {
  int count = 0;
  if (node.IsObject()) {
    for (const auto& [name, value] : node.Members()) count += 1 + ThingsWithin(value);
  } else if (node.IsArray()) {
    for (const Json& item : node.Items()) count += 1 + ThingsWithin(item);
  }
  return count;
}

/// `node` with its `target`th thing (in document order, counted from `seen`) made wrong the
/// `how`th way; a missing item of a list is left out of it.
inline Json WithOneWrong(const Json& node, int target, int how, int& seen) {
  if (!node.IsObject() && !node.IsArray()) return node;
  const auto within = [&](const Json& child) -> std::optional<Json> {
    if (seen++ == target) return MadeWrong(child, how);
    return WithOneWrong(child, target, how, seen);
  };
  if (node.IsObject()) {
    Json changed = Json::Object();
    for (const auto& [name, value] : node.Members()) {
      if (std::optional<Json> made = within(value)) changed.Set(name, *made);
    }
    return changed;
  }
  Json changed = Json::Array();
  for (const Json& item : node.Items()) {
    if (std::optional<Json> made = within(item)) changed.Add(*made);
  }
  return changed;
}

/// A breakage that makes one thing of each answer wrong, the rest left whole: answer after
/// answer, a different thing in a different way, picked from `seed` and how many answers came
/// before, so that a walk of the game meets every kind of thing wrong alone.
inline Breakage OneThingWrong(int seed) {
  return [seed, answered = std::make_shared<int64_t>(0)](const std::string& good) {
    const Json answer = ParsedOrNull(good);
    const int64_t turn = (*answered)++;
    const int things = ThingsWithin(answer);
    if (things == 0) return Ok(good);
    const int target = static_cast<int>((turn * 7919 + int64_t{seed} * 104729) % things);
    const int how = static_cast<int>((turn + seed) % WaysOfOneWrongThing);
    int seen = 0;
    return Ok(WithOneWrong(answer, target, how, seen).Dump());
  };
}

/// Each kind of wrong answer, by name: transport failures, pages that are no answer, and
/// answers of the right outline whose values are of the wrong type, out of range or missing.
inline const std::vector<std::pair<std::string, Breakage>>& Breakages() {
  static const std::vector<std::pair<std::string, Breakage>> all = {
      {"down", [](const std::string&) { return HttpResponse::Failure(HttpError::CannotConnect); }},
      {"timeout", [](const std::string&) { return HttpResponse::Failure(HttpError::Timeout); }},
      {"500",
       [](const std::string&) { return HttpResponse::Answer(500, "Internal Server Error"); }},
      {"garbage", [](const std::string&) { return Ok("<html><body>Bad Gateway</body></html>"); }},
      {"empty", [](const std::string&) { return Ok(""); }},
      {"empty object", [](const std::string&) { return Ok("{}"); }},
      {"wrong types", EachScalar([](const Json& scalar) -> Json {
         if (scalar.IsNumber()) return "many";
         if (scalar.IsString()) return 12345;
         return scalar.IsBool() ? Json("perhaps") : scalar;
       })},
      {"huge numbers", EachScalar([](const Json& scalar) {
         return scalar.IsNumber() ? Json(std::numeric_limits<int64_t>::max()) : scalar;
       })},
      {"negative numbers", EachScalar([](const Json& scalar) {
         return scalar.IsNumber() ? Json(std::numeric_limits<int64_t>::min()) : scalar;
       })},
      {"repeated items", EachScalar(&Unchanged,
                                    [](Json list) {
                                      Json twice = Json::Array();
                                      for (const Json& item : list.Items()) {
                                        twice.Add(item);
                                        twice.Add(item);
                                      }
                                      return twice;
                                    })},
      {"texts with placeholders", EachScalar([](const Json& scalar) {
         return scalar.IsString() ? Json("{0}{1}{99}%s%n\\u0000<b>") : scalar;
       })},
      {"long texts", EachScalar([](const Json& scalar) {
         return scalar.IsString() ? Json(std::string(20000, 'W')) : scalar;
       })},
      {"rewards of unknown kinds", EachScalar([](const Json& scalar) {
         return scalar.IsString() ? Json("nothing_known=>7, block:99999=>1, gold=>-5, box:-3=>2")
                                  : scalar;
       })},
      {"unknown error",
       [](const std::string&) {
         return HttpResponse::Answer(400, R"({"error":{"code":987654,"message":"?"}})");
       }},
      {"unknown error in an answer",
       [](const std::string& good) {
         Json answer = ParsedOrNull(good);
         if (!answer.IsObject()) answer = Json::Object();
         answer.Set("error", Json::Object({{"code", 987654}, {"until", -1}}));
         return Ok(answer.Dump());
       }},
      {"another requests answer",
       [earlier = std::make_shared<std::string>("{}")](const std::string& good) {
         return Ok(std::exchange(*earlier, good));
       }},
      {"small numbers", EachScalar([](const Json& scalar) {
         constexpr int64_t Unknown[] = {-1, 7, 99};
         return scalar.IsNumber() ? Json(Unknown[std::abs(scalar.AsLong() % 3)]) : scalar;
       })},
      {"long lists",
       [](const std::string& good) { return Ok(Lengthened(ParsedOrNull(good), 200).Dump()); }},
      {"nulls", EachScalar([](const Json&) { return Json(); })},
      {"empty lists", EachScalar(&Unchanged, [](Json) { return Json::Array(); })},
      {"lists of one null", EachScalar(&Unchanged,
                                       [](Json) {
                                         Json list = Json::Array();
                                         list.Add(Json());
                                         return list;
                                       })},
      {"500 without a body", [](const std::string&) { return HttpResponse::Answer(500, ""); }},
      {"502 page",
       [](const std::string&) {
         return HttpResponse::Answer(502, "<html><body>502 Bad Gateway</body></html>");
       }},
      {"429 without a body", [](const std::string&) { return HttpResponse::Answer(429, ""); }},
      {"429 with a wait",
       [](const std::string&) {
         return HttpResponse::Answer(429, R"({"error":{"code":429,"retry_after":3}})");
       }},
      {"cut short", [](const std::string& good) { return Ok(good.substr(0, good.size() / 2)); }},
      {"the answer twice", [](const std::string& good) { return Ok(good + good); }},
      {"numbers past 32 bits", EachScalar([](const Json& scalar) {
         return scalar.IsNumber() ? Json(int64_t{1} << 31) : scalar;
       })},
      {"numbers of 1e300",
       EachScalar([](const Json& scalar) { return scalar.IsNumber() ? Json(1e300) : scalar; })},
      {"fractions", EachScalar([](const Json& scalar) {
         return scalar.IsNumber() ? Json(scalar.AsDouble() + 0.5) : scalar;
       })},
      // One member or item of each answer at a time, of all of its kinds: the game must do as well
      // with one thing wrong amid a good answer as with everything wrong.
      {"one thing wrong in each answer", OneThingWrong(9)},
      {"texts with NULs and broken UTF-8", EachScalar([](const Json& scalar) {
         using namespace std::string_literals;
         return scalar.IsString() ? Json(scalar.AsString() + "\0\xff\xc3(\xed\xa0\x80"s) : scalar;
       })},
  };
  return all;
}

}  // namespace Velmora::Testing
