/*
 * Turns labels and key lists into scene nodes, one awaited instantiation after another. A label
 * first becomes a list of keys through AssetLocationLoader, and the list overload of
 * CreateAssetAddToList then feeds each key to the single-key one, which appends to a shared list.
 * The components at the end start this work from OnStart, so their public lists fill over later
 * frames.
 */
#include "game/framework/assets/AssetLoaders.h"

#include "base/Log.h"
#include "engine/assets/Fields.h"

namespace Velmora {

Task<std::vector<std::string>> AssetLocationLoader::GetAll(std::string label) {
  co_await NextFrame();
  co_return AssetsUtil::Locations(label);
}

Task<std::vector<Ref<Node>>> CreateAssetsLoader::InitAsset(std::string assetNameOrLabel) {
  co_return co_await ByLoadedAddress(co_await AssetLocationLoader::GetAll(assetNameOrLabel));
}

Task<std::vector<Ref<Node>>> CreateAssetsLoader::ByLoadedAddress(
    std::vector<std::string> locations) {
  // CreateAssetAddToList wants a shared list. Here it is awaited to the end, so the copy returned
  // is complete.
  const auto created = std::make_shared<std::vector<Ref<Node>>>();
  co_await AssetRefLoader::CreateAssetAddToList(std::move(locations), created);
  co_return *created;
}

Task<> AssetRefLoader::CreateAssetAddToList(
    std::string reference, std::shared_ptr<std::vector<Ref<Node>>> completedObjects) {
  // A null result is pushed too, so entry i still belongs to reference i.
  completedObjects->push_back(co_await InstantiateAsync(std::move(reference)));
}

Task<> AssetRefLoader::CreateAssetAddToList(
    std::vector<std::string> references, std::shared_ptr<std::vector<Ref<Node>>> completedObjects) {
  for (std::string& key : references)
    co_await CreateAssetAddToList(std::move(key), completedObjects);
}

void LoadedAssetLocations::BindFields(Fields& fields) { BIND(_label); }

Task<> LoadedAssetLocations::InitAndWaitUntilLocationLoaded() {
  AssetLocations = co_await AssetLocationLoader::GetAll(_label);
  for (const std::string& key : AssetLocations) Log::Info("{}", key);
}

void CreatedAssets::BindFields(Fields& fields) { BIND(_label, _assetName); }

void CreatedAssets::ClearAsset(const Ref<Node>& instance) {
  if (instance) instance->Destroy();
}

Task<> CreatedAssets::CreateAndWaitUntilCompleted() {
  for (const std::string& name : {_label, _assetName}) {
    const std::vector<Ref<Node>> created = co_await CreateAssetsLoader::InitAsset(name);
    Assets.insert(Assets.end(), created.begin(), created.end());
  }
  for (const Ref<Node>& asset : Assets) {
    // Entries of failed instantiations are null and have no name to log.
    if (asset) Log::Info("{}", asset->Name());
  }
}

void AssetRefObjectData::BindFields(Fields& fields) {
  BIND(_sqrARef);
  BIND_OPTIONAL(_references);
}

void AssetRefObjectData::OnStart() {
  // With references {a, b} and _sqrARef c, the completed list becomes a, b, c. The call takes a
  // copy of the member, so the moves in its loop leave _references whole.
  _references.push_back(_sqrARef);
  AssetRefLoader::CreateAssetAddToList(_references, _completedObj);
}

}  // namespace Velmora
