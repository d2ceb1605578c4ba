// Base of the configuration assets: `assets/config/<AssetName>.json`, read once on first use.
//
//   class ApiConfig : public VelmoraConfigAsset<ApiConfig> {
//    public:
//     static constexpr const char* AssetName = "ApiConfig";
//     void Load(const Json& json);
//   };
#pragma once

#include <functional>
#include <string_view>

namespace Velmora {

class Json;

/// Calls `load` with the asset's content, unless there is no such file or it is not JSON.
void ReadConfigAsset(std::string_view name, const std::function<void(const Json&)>& load);

template <typename T>
class VelmoraConfigAsset {
 public:
  /// Never null: without a file every field keeps its default.
  static T* Instance() {
    static T instance = [] {
      T loaded;
      ReadConfigAsset(T::AssetName, [&](const Json& json) { loaded.Load(json); });
      return loaded;
    }();
    return &instance;
  }
};

}  // namespace Velmora
