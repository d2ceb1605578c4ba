#include "backend/store/Replies.h"

#include <algorithm>

#include "base/Bytes.h"
#include "base/Crypto.h"

namespace Velmora::Backend::Replies {

bool IsKey(std::string_view key) {
  return !key.empty() && key.size() <= MaxKeyBytes && std::ranges::all_of(key, [](char letter) {
    return (letter >= '0' && letter <= '9') || (letter >= 'a' && letter <= 'z') ||
           (letter >= 'A' && letter <= 'Z') || letter == '-' || letter == '_';
  });
}

std::string NameOf(std::string_view key, std::string_view path, std::string_view body) {
  if (!IsKey(key)) return "";
  // The key has no line break in it, and the path none either, so no two requests run together.
  std::string whole;
  whole.append(key).append(1, '\n').append(path).append(1, '\n').append(body);
  return ToHex(Crypto::Sha256(AsBytes(whole)));
}

std::string NameOf(std::string_view key, std::string_view path, std::string_view account,
                   const Json& body) {
  Json asked = body.Clone();
  asked.Remove("token");
  // An account's id has no line break in it, and a body begins with its brace.
  return NameOf(key, path, std::string(account) + "\n" + asked.Dump());
}

namespace {

/// Of the digest that tells a session's answers from another's.
constexpr size_t SenderDigits = 16;

std::optional<Json> AnswerOf(const Json& kept) {
  if (!kept.IsString()) return std::nullopt;
  Json answer = Json::Parse(kept.AsString());
  if (!answer.IsObject()) return std::nullopt;
  return answer;
}

}  // namespace

std::optional<Json> Find(Database& db, const std::string& name) {
  return AnswerOf(db.Value("SELECT answer FROM replies WHERE request = ?", {name}));
}

std::optional<Json> FindParting(Database& db, const std::string& name) {
  return AnswerOf(db.Value("SELECT answer FROM parting_replies WHERE request = ?", {name}));
}

void Keep(Database& db, const std::string& playerId, const Sender& sender, const std::string& name,
          const Json& answer, int64_t now) {
  // An answer of nothing but the time is kept as one.
  const std::string kept = answer.IsObject() ? answer.Dump() : "{}";
  if (!db.Value("SELECT 1 FROM players WHERE id = ?", {playerId})) {
    db.Run("DELETE FROM parting_replies WHERE kept_at < ?", {now - KeptMs});
    db.Run("INSERT OR REPLACE INTO parting_replies (request, answer, kept_at) VALUES (?, ?, ?)",
           {name, kept, now});
    return;
  }
  db.Run("DELETE FROM replies WHERE kept_at < ?", {now - KeptMs});
  // Each is kept by a digest, which is enough to tell one from another.
  const auto digest = [](std::string_view text) {
    return ToHex(Crypto::Sha256(AsBytes(text))).substr(0, SenderDigits);
  };
  db.Run(
      "INSERT INTO replies (player, request, answer, kept_at, sender, device) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
      {playerId, name, kept, now, digest(sender.Session), digest(sender.Device)});
  db.Run(
      "DELETE FROM replies WHERE player = ?1 AND id NOT IN "
      "(SELECT id FROM replies WHERE player = ?1 ORDER BY id DESC LIMIT ?2) AND id NOT IN "
      "(SELECT max(id) AS latest FROM replies WHERE player = ?1 GROUP BY sender "
      "ORDER BY latest DESC LIMIT ?3) AND id NOT IN "
      "(SELECT max(id) AS latest FROM replies WHERE player = ?1 GROUP BY device "
      "ORDER BY latest DESC LIMIT ?4)",
      {playerId, KeptPerPlayer, SessionsKeptPerPlayer, DevicesKeptPerPlayer});
  // One comes in at a time, but a store kept under a larger bound may hold more.
  for (int64_t over = db.Value("SELECT count(*) FROM replies").AsLong() - KeptInAll; over > 0;
       --over) {
    const Json heaviest =
        db.Value("SELECT player FROM reply_counts ORDER BY replies DESC, oldest LIMIT 1");
    db.Run("DELETE FROM replies WHERE id = (SELECT min(id) FROM replies WHERE player = ?)",
           {heaviest});
  }
}

}  // namespace Velmora::Backend::Replies
