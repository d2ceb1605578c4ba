// The profile, consents, emoticons, the key-value store, reports and log lines.
#include "backend/handlers/Handlers.h"
#include "backend/rules/Accounts.h"
#include "backend/rules/Wallet.h"
#include "base/Text.h"

namespace Velmora::Backend {
namespace {

constexpr std::string_view ReportTypes[] = {"nickname", "manner", "macro", "hacktool"};
constexpr size_t MaxKvBytes = 16 * 1024;
/// The entries are stored inside the account's document, which must stay readable.
constexpr int MaxKvDepth = 16;
constexpr int MaxStoredTextLength = 2000;
/// The log lines kept of all players together. Past it the oldest line of whoever holds the most
/// makes way, so that one player's flood pushes out only its own.
constexpr int LogLinesKept = 10'000;
/// What one player keeps on file of their reports: the latest, since a newer makes way for the
/// oldest, and any account can be reported four ways.
constexpr int ReportsKeptPerReporter = 100;
/// The reports kept of all players together. Past it the oldest report of whoever holds the most
/// makes way, so that accounts made to report cannot fill the store: each may keep some 600 KB,
/// many times its own document, and accounts are kept for good.
constexpr int ReportsKept = 10'000;

bool IsValidNickname(const Request& request, const std::string& name) {
  const int maxLength = ToInt(request.Sheets.Setting("nickname_max_length", "8"));
  return !IsNullOrEmpty(name) && Utf16Length(name) <= maxLength &&
         std::ranges::all_of(ToUtf32(name), IsShownLetterOrDigit);
}

int DepthOf(const Json& node) {
  int below = 0;
  for (const Json& item : node.Items()) below = std::max(below, DepthOf(item));
  for (const auto& [key, member] : node.Members()) below = std::max(below, DepthOf(member));
  return below + 1;
}

Json EmoticonAnswer(const Player& player) {
  // The client takes emoticons only as a part of the snapshot.
  return Json::Object({{"user_init", Json::Object({{"emoticon", player.Emoticon()}})}});
}

}  // namespace

Json HandleAccount(Request& request) { return request.Me().Sections({"account"}); }

Json HandleAccountDevicePushTokenUpdate(Request& request) {
  request.Me().Device().Set("push_token", request.Text("push_token")).Set("updated", request.Now);
  return {};
}

Json HandleAccountInfoUpdate(Request& request) {
  for (const char* consent : {"agree_push", "agree_push_night", "agree_tos"}) {
    if (!request.Body[consent]) continue;
    request.Me().Info().Set(
        consent, Json::Object({{"agree", request.Body[consent]}, {"updated", request.Now}}));
  }
  return {};
}

Json HandleAccountProfileNicknameUpdate(Request& request) {
  Json profile = request.Me().Profile();
  const std::string oldName = profile.GetText("nickname");
  const std::string name = request.Text("nickname");
  Require(IsValidNickname(request, name) && name != oldName, Refusals::BadNickname);
  if (!oldName.empty()) {
    Wallet::Pay(request, request.Me(), request.Sheets.Setting("change_nickname_price", "dia=>100"));
  }
  profile.Set("nickname", name).Set("updated", request.Now);
  return {};
}

Json HandleEmoticon(Request& request) { return EmoticonAnswer(request.Me()); }

Json HandleEmoticonEnabledUpdate(Request& request) {
  Json emoticon = request.Me().Emoticon();
  const std::vector<int64_t> ids = request.Body.GetLongList("enabled");
  Require(ids.size() <= Accounts::EmoticonSlots, Refusals::BadInput);
  for (const int64_t id : ids) {
    Require(std::ranges::count(ids, id) == 1, Refusals::BadInput);
    Require(!FindItem(emoticon["list"], "id", id).IsNull(), Refusals::NoSuchItem);
  }
  emoticon.Set("enabled", Json::ArrayOf(ids)).Set("updated", request.Now);
  return EmoticonAnswer(request.Me());
}

Json HandleKv(Request& request) { return Json::Object({{"kv", request.Me().Kv()}}); }

Json HandleKvPut(Request& request) {
  const Json payload = Json::Parse(request.Text("payload"));
  Require(payload.IsObject() && DepthOf(payload) <= MaxKvDepth, Refusals::BadInput);
  // The tutorials only go forward: the backend lets the one in progress play for free.
  const Accounts::ETutorialLevel reached = Accounts::TutorialLevel(request.Me());
  Json entries = request.Me().Kv();
  for (const auto& [name, value] : payload.Members()) entries.Set(name, value);
  Require(entries.Dump().size() <= MaxKvBytes, Refusals::TooLarge);
  Require(Accounts::TutorialLevel(request.Me()) >= reached, Refusals::BadInput);
  return HandleKv(request);
}

// The answer holds the whole entry that the path leads into: callers change what they got and put
// it back, and a put replaces an entry, so the members beside the path must come along.
Json HandleKvGet(Request& request) {
  const std::string name = Split(request.Text("path"), '.').front();
  Json entries = Json::Object();
  if (request.Me().Kv().Has(name)) entries.Set(name, request.Me().Kv()[name]);
  return Json::Object({{"kv", entries}});
}

Json HandleUserReport(Request& request) {
  const std::string type = request.Text("report_type");
  const std::string target = request.Text("target_user_id");
  Require(std::ranges::count(ReportTypes, type) > 0, Refusals::BadInput);
  // A computer player can be reported like anyone else, to no effect.
  if (!request.FindPlayer(target)) return {};
  // A report made again is renewed in place, so that the counts that the store keeps by its
  // triggers see no new one.
  request.Db.Run(
      "INSERT INTO reports VALUES (?, ?, ?, ?, ?) ON CONFLICT (reporter, target, type) "
      "DO UPDATE SET message = excluded.message, created = excluded.created",
      {request.Me().Id, target, type, TruncateUtf16(request.Text("message"), MaxStoredTextLength),
       request.Now});
  request.Db.Run(
      "DELETE FROM reports WHERE reporter = ?1 AND rowid NOT IN (SELECT rowid FROM reports "
      "WHERE reporter = ?1 ORDER BY created DESC, rowid DESC LIMIT ?2)",
      {request.Me().Id, ReportsKeptPerReporter});
  for (int64_t over = request.Db.Value("SELECT count(*) FROM reports").AsLong() - ReportsKept;
       over > 0; --over) {
    const Json heaviest = request.Db.Value(
        "SELECT reporter FROM report_counts ORDER BY reports DESC, oldest LIMIT 1");
    request.Db.Run(
        "DELETE FROM reports WHERE rowid = (SELECT rowid FROM reports WHERE reporter = ? "
        "ORDER BY created, rowid LIMIT 1)",
        {heaviest});
  }
  return {};
}

Json HandleLogAppend(Request& request) {
  request.Db.Run("INSERT INTO client_logs VALUES (NULL, ?, ?, ?, ?)",
                 {request.Me().Id, TruncateUtf16(request.Text("topic"), MaxStoredTextLength),
                  request.Number("client_timestamp"),
                  TruncateUtf16(request.Text("aux"), MaxStoredTextLength)});
  // Counted apart: grouping the lines by player at each line cost several times the line itself.
  request.Db.Run(
      "INSERT INTO client_log_lines VALUES (?, 1) "
      "ON CONFLICT (player) DO UPDATE SET lines = lines + 1",
      {request.Me().Id});
  if (request.Db.Value("SELECT count(*) FROM client_logs").AsLong() <= LogLinesKept) return {};
  const Json heaviest =
      request.Db.Value("SELECT player FROM client_log_lines ORDER BY lines DESC LIMIT 1");
  request.Db.Run(
      "DELETE FROM client_logs WHERE id = (SELECT min(id) FROM client_logs WHERE player = ?)",
      {heaviest});
  request.Db.Run("UPDATE client_log_lines SET lines = lines - 1 WHERE player = ?", {heaviest});
  return {};
}

}  // namespace Velmora::Backend
