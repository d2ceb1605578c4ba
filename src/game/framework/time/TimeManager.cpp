#include "game/framework/time/TimeManager.h"

#include "engine/tasks/Wait.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/server/ServerModel.h"

namespace Velmora {
namespace {

constexpr double RefreshSeconds = 1;

DateTime EndOfDay(DateTime time) { return time.Date() + TimeSpan(23, 59, 59); }

}  // namespace

void TimeManager::Initialize() {
  if (_updater) return;
  const int64_t minutesWest =
      Lumaris::ServerModel::Instance()->UserInit.Account.Device.TimezoneOffset;
  UtcOffset = TimeSpan::FromHours(-(static_cast<int32_t>(minutesWest) / 60));
  if (VmGameConfig::IsDev()) {
    Log::Info("[TimeManager] Initialize - offset : {}", UtcOffset.ToString());
  }
  UpdateData();
  _updater = CallEvery(this, RefreshSeconds, [this] { UpdateData(); }, EClock::Real);
}

void TimeManager::UpdateData() {
  const Ref<Lumaris::ServerModel> model = Lumaris::ServerModel::Existing();
  if (!model || !model->Initialized) return;
  if (model->Time != _lastServerTime) {
    _lastServerTime = model->Time;
    _cachedServerTime = DateTime::FromUnixMilliseconds(model->Time);
    _cachedRealtimeSinceStartup = Time::RealSinceStart();
  }
  _serverTime = _cachedServerTime.AddSeconds(Time::RealSinceStart() - _cachedRealtimeSinceStartup);
}

void TimeManager::Stop() {
  if (const auto updater = std::exchange(_updater, {})) updater->Stop();
}

double TimeManager::UnixTimeStampNow() { return static_cast<double>(Time::WallMs()); }

DateTime TimeManager::ConvertUnixTimeToDateTime(double unixTimeStamp, bool isMilliseconds) {
  return EpochBeginTime().AddMilliseconds(std::round(unixTimeStamp * (isMilliseconds ? 1 : 1000)));
}

DateTime TimeManager::GetLocalMidnight() { return EndOfDay(Instance()->LocalTime()); }

DateTime TimeManager::GetServerMidnight() { return EndOfDay(Instance()->ServerTime()); }

TimeSpan TimeManager::GetRemainTimeToMidnight() {
  return GetLocalMidnight() - Instance()->LocalTime();
}

}  // namespace Velmora
