// The registry's life cycle and its synchronisation. The lookups are in StaticsLookups.cpp.
#include "game/data/statics/Statics.h"

#include "base/Log.h"
#include "base/Text.h"
#include "game/app/UserTokenManager.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"

namespace Velmora {
namespace {

using Lumaris::Server;
using Lumaris::ServerModel;
using Lumaris::UserTokenManager;

constexpr const char* DefaultMatchSheets =
    "wave_normal,wave_coop,enemy,stage_data,block_skill,system";

}  // namespace

void Statics::WarmUp() {
  _serverStaticVersion.Clear();
  UserTokenManager::Instance()->OnTokenRefreshed.Subscribe(
      this, [this](const Json& payload, EServerApi) { OnUserTokenRefreshed(payload); });
}

void Statics::Clear() {
  VelmoraStatics::Clear();
  _serverStaticVersion.Clear();
}

void Statics::Dispose() {
  Clear();
  Singleton::Dispose();
}

Task<> Statics::Init(bool forceUpdate) {
  Initialize();
  if (IsNullOrEmpty(ServerModel::Instance()->UserInit.Match.Unclaimed)) {
    co_await UpdateStatic(false, forceUpdate);
    co_return;
  }
  if (localStaticVersionInfo.IsEmpty()) co_await UpdateStatic(false, false);
  _forceUpdateHasSkipped = forceUpdate;
}

Task<> Statics::UpdateStatic(bool updateEssentialStatic, bool forceUpdateAll) {
  const std::vector<std::string> names = updateEssentialStatic && !forceUpdateAll
                                             ? GetEssentialStaticsToUpdate()
                                             : GetAllStaticsToUpdate(forceUpdateAll);
  if (names.empty()) {
    CheckAvailableData();
    co_return;
  }

  // Noted now: a token that arrives during the download may announce sheets newer than its answer.
  Versions asked;
  for (const std::string& name : names) asked.Set(name, GetStaticServerVersion(name));

  const std::string token = ServerModel::Instance()->Token();
  const auto download = names.size() == _serverStaticVersion.size()
                            ? Server::Instance()->Statik(token)
                            : Server::Instance()->StatikGet(token, Join(names, ","));
  const Lumaris::ResponseData response = co_await download;
  if (!response.Success) co_return;
  ApplyDownload(response.ResponseModels["statik"], asked);
  if (forceUpdateAll) _hasForcedUpdateCompleted = true;
}

Task<> Statics::UpdateStaticAfterRejoinFail() { return UpdateStatic(true, _forceUpdateHasSkipped); }

void Statics::ApplyDownload(const Json& sheets, const Versions& asked) {
  // Only a sheet that came and was taken counts as current. One that was asked for but is missing
  // from the answer, or was refused, keeps its old version and so is asked for again; labelling
  // its old rows as current would also feed them into the version that players compare.
  for (const auto& [name, sheet] : sheets.Members()) {
    if (!sheet.IsArray() || !ParseStatics(name, sheet)) continue;
    if (const int* version = asked.Find(name)) localStaticVersionInfo.Set(name, *version);
  }
  SaveToJson();
  CheckAvailableData();
}

void Statics::OnUserTokenRefreshed(const Json& tokenPayload) {
  const Json versions = tokenPayload["version"];
  for (const auto& [name, version] : versions.Members())
    _serverStaticVersion.Set(name, version.AsInt());
}

std::vector<std::string> Statics::GetEssentialStaticsToUpdate() const {
  std::vector<std::string> names = MatchSheetNames();
  std::erase_if(names, [this](const std::string& name) { return !IsOutdated(name); });
  return names;
}

std::vector<std::string> Statics::GetAllStaticsToUpdate(bool forceUpdate) const {
  std::vector<std::string> names = _serverStaticVersion.Keys();
  std::erase_if(names, [&](const std::string& name) { return !forceUpdate && !IsOutdated(name); });
  return names;
}

int Statics::GetStaticServerVersion(std::string_view name) const {
  return _serverStaticVersion.Get(name, NoVersion);
}

int Statics::GetMatchStaticVersionString() const {
  std::string digits;
  for (const std::string& name : MatchSheetNames()) {
    if (const int* version = localStaticVersionInfo.Find(name)) {
      digits += std::to_string(*version);
    } else {
      Log::Error("local static version info is NOT exist - {}", name);
    }
  }
  return TextHash(digits);
}

std::vector<std::string> Statics::MatchSheetNames() const {
  return Split(StaticsExtensions::Get(System, StaticSystem::MatchSheets, DefaultMatchSheets), ',');
}

bool Statics::IsOutdated(std::string_view name) const {
  return GetCachedStaticVersion(name) != GetStaticServerVersion(name);
}

}  // namespace Velmora
