/*
 * Works out the player's country, looks up the language and currency that go with it, posts
 * messages to Slack, and holds small text, network and debug helpers. At start the country comes
 * from the stored value or else from the system language, and a web lookup may replace it later.
 * Code that reads CountryCode early can therefore see another value afterwards.
 */
#include "game/framework/app/VelmoraUtils.h"

#include "base/Json.h"
#include "base/Text.h"
#include "engine/render/LineRenderer.h"
#include "engine/tasks/Wait.h"
#include "game/framework/config/NetworkConfig.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/framework/network/NetworkHelper.h"
#include "game/popups/PopupManager.h"
#include "platform/Platform.h"
#include "platform/device/Device.h"
#include "platform/http/Http.h"

namespace Velmora::VelmoraUtils {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;

constexpr Pair CountryByLanguage[] = {
    {"Chinese", "CN"},
    {"ChineseSimplified", "CN"},
    {"ChineseTraditional", "CN"},
    {"Japanese", "JP"},
    {"Korean", "KR"},
    {"Thai", "TH"},
};
constexpr Pair LanguageByCountry[] = {{"KR", "Korean"}, {"JP", "Japanese"}};
constexpr Pair CurrencyByCountry[] = {
    {"TH", "THB"}, {"DE", "EUR"}, {"CN", "CNY"}, {"HK", "HKD"}, {"KR", "₩"}, {"JP", "¥"},
};

constexpr float DevNoticeSeconds = 2;

// The match is exact, so the lookups by country upper-case their key first: "kr" becomes "KR" and
// gives "₩". A key that is not listed gives the fallback.
std::string LookUp(std::span<const Pair> table, std::string_view key, std::string_view fallback) {
  const auto found = std::ranges::find(table, key, &Pair::first);
  return std::string(found == table.end() ? fallback : found->second);
}

}  // namespace

void Initialize() {
  const PreferenceStore& preferences = Platform::Preferences();
  CountryCode =
      preferences.GetString(PreferenceKey::LocationByIpAddress, GetCountryCodeBySystemLanguage());
  // Without a service nothing is stored, so that one configured later still gets asked.
  const bool canLookUp = !NetworkConfig::Instance()->geoIpUrl.empty();
  // The lookup is not awaited, so start-up goes on with the value set above until the answer
  // comes.
  if (canLookUp && !preferences.HasKey(PreferenceKey::LocationByIpAddress)) SetCountryCodeByIp();
}

std::string GetCountryCodeBySystemLanguage() {
  return LookUp(CountryByLanguage, Device::SystemLanguage(), "US");
}

Task<> SetCountryCodeByIp() {
  // An exception from the lookup leaves before anything is stored, so the next start asks again.
  CountryCode = co_await GetCountryCodeByIpAddress();
  Platform::Preferences().SetString(PreferenceKey::LocationByIpAddress, CountryCode);
  Platform::Preferences().Save();
}

Task<std::string> GetCountryCodeByIpAddress() {
  const std::string service = NetworkConfig::Instance()->geoIpUrl;
  if (service.empty()) co_return GetCountryCodeBySystemLanguage();
  const std::string address = co_await NetworkHelper::GetPublicIp();
  const HttpResponse response = co_await Http::Get(service + "/json/" + address);
  if (IsNullOrEmpty(response.Body)) co_return GetCountryCodeBySystemLanguage();

  const std::optional<Json> answer = Json::TryParse(response.Body);
  if (!answer) throw std::runtime_error("[VelmoraUtils] The geo-IP answer is not JSON");
  const std::string code = answer->GetString("country_code");
  // An empty code in a readable answer counts as no answer, and the system language decides.
  co_return IsNullOrEmpty(code) ? GetCountryCodeBySystemLanguage() : code;
}

std::string GetCountryLocaleKey() {
  // Only KR and JP are listed, so "TH" gives "English" even though a Thai system language is what
  // leads to TH.
  return LookUp(LanguageByCountry, ToUpper(CountryCode), "English");
}

std::string GetCurrencyCodeByCountryCode(std::string_view countryCode) {
  return LookUp(CurrencyByCountry, ToUpper(countryCode), "$");
}

Task<> PostToSlackWebHookAsync(SlackConfig::EWebHookType type, std::string title,
                               std::string content) {
  HttpRequest request = CreateSlackWebHookForm(title, content);
  // A type without an address ends up with an empty Url, and the post is dropped without a log
  // line.
  request.Url = SlackConfigExtensionMethod::GetUrl(type).value_or("");
  if (request.Url.empty()) co_return;
  const HttpResponse response = co_await Http::Send(std::move(request));
  // An Error line here would reach the log listener of VelmoraAppManager, which posts to Slack
  // again, so one failed post could set off the next.
  if (response.Failed()) Log::Info("Slack Web Hook | {} ({})", response.Error, response.Body);
}

Routine PostToSlackWebHookRoutine(SlackConfig::EWebHookType type, std::string title,
                                  std::string content) {
  co_await PostToSlackWebHookAsync(type, std::move(title), std::move(content));
}

HttpRequest CreateSlackWebHookForm(std::string_view title, std::string_view content) {
  const Json attachment = Json::Object({{"title", title}, {"text", content}});
  const Json payload = Json::Object({{"attachments", Json::Array().Add(attachment)}});
  // The JSON travels as the form field "payload". Without the percent-encoding, an "&" in a
  // message would end the field early and a "+" would be read as a space.
  return {.Method = EHttpMethod::Post,
          .Headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
          .Body = "payload=" + PercentEncode(payload.Dump())};
}

std::string SnakeToPascal(std::string_view value) {
  // For an empty value, substr(0, 1) is empty too and the loop does not run, so the result is
  // empty.
  std::string pascal = ToUpper(value.substr(0, 1));
  for (size_t i = 1; i < value.size(); ++i) {
    if (value[i] == '_') continue;
    const std::string_view letter = value.substr(i, 1);
    // In "block_skill_lv" the underscore at index 5 is skipped, and the "s" at 6 is raised because
    // index 5 holds one. The test i > 1 leaves a leading underscore out of this: "_ab" stays
    // "_ab".
    pascal += i > 1 && value[i - 1] == '_' ? ToUpper(letter) : std::string(letter);
  }
  return pascal;
}

std::string GetLocalIpAddress() {
  if (const std::optional<std::string> address = Device::LocalIpAddress()) return *address;
  throw std::runtime_error("No network adapters with an IPv4 address in the system!");
}

void DrawLine(Vec3 start, Vec3 end, Color color, float seconds) {
  if (!IsEditorBuild) return;
  const Ref<LineRenderer> line = Node::Create("DebugLine")->AddComponent<LineRenderer>();
  line->SetPositions({start, end});
  line->SetColor(color);
  // The unscaled clock removes the line on time even while game time is slowed or stopped.
  CallAfter(line, seconds, [line] { line->DestroyNode(); }, EClock::Unscaled);
}

void ShowNotificationDev(std::string_view message) {
  if (!IsDebugBuild()) return;
  Lumaris::PopupManager::Instance()->ShowNotification(
      fmt::format("[DEV_ONLY] 내부 오류 - 특이한 게 있었다면 개발자에게 알려주세요.\n{}", message),
      DevNoticeSeconds);
}

}  // namespace Velmora::VelmoraUtils
