#include "game/framework/time/TimeManager.h"

#include <utility>

#include "engine/Time.h"
#include "engine/tasks/Wait.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/server/ServerModel.h"

namespace Velmora {
namespace {

constexpr double RefreshSeconds = 1;
/// How much further the device's clock may go than the game's between two refreshes before the
/// game is taken to have stood still. Time set right by the network moves it by far less.
constexpr double StoodStillSeconds = 30;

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
  NoticeStandingStill();
  if (model->Time != _lastServerTime) {
    _lastServerTime = model->Time;
    _cachedServerTime = DateTime::FromUnixMilliseconds(model->Time);
    _cachedRealtimeSinceStartup = Time::RealSinceStart();
  }
  _serverTime = _cachedServerTime.AddSeconds(Time::RealSinceStart() - _cachedRealtimeSinceStartup);
  // Only past the latest day seen: a server's time that goes back over midnight and on again, as
  // servers whose clocks differ a little answer in turn, turns the day once.
  const DateTime day = LocalTime().Date();
  const DateTime last = _refreshDay;
  if (last < day) _refreshDay = day;
  if (last != DateTime{} && last < day) OnDayTurned.Emit();
}

void TimeManager::NoticeStandingStill() {
  const int64_t wallMs = Time::WallMs();
  const double realSeconds = Time::RealSinceStart();
  const bool isFirst = _refreshWallMs == 0;
  const double wallGone = static_cast<double>(wallMs - _refreshWallMs) / 1000;
  const double realGone = realSeconds - _refreshRealSeconds;
  _refreshWallMs = wallMs;
  _refreshRealSeconds = realSeconds;
  // A clock set back says nothing of the server's day, which only goes on.
  if (!isFirst && wallGone - realGone > StoodStillSeconds) OnStoodStill.Emit();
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
