// Loaders that instantiate whole groups of templates, by label or by a list of keys, and the
// components that run them when their node starts.
#pragma once

#include "game/framework/assets/AssetsUtil.h"

namespace Velmora {

namespace AssetLocationLoader {

Task<std::vector<std::string>> GetAll(std::string label);

}  // namespace AssetLocationLoader

// These make one instance after another at the scene's root. A failure leaves an empty entry.
namespace CreateAssetsLoader {

Task<std::vector<Ref<Node>>> InitAsset(std::string assetNameOrLabel);
Task<std::vector<Ref<Node>>> ByLoadedAddress(std::vector<std::string> locations);

}  // namespace CreateAssetsLoader

namespace AssetRefLoader {

// The list is shared because it fills while the caller goes on.
Task<> CreateAssetAddToList(std::string reference,
                            std::shared_ptr<std::vector<Ref<Node>>> completedObjects);
Task<> CreateAssetAddToList(std::vector<std::string> references,
                            std::shared_ptr<std::vector<Ref<Node>>> completedObjects);

}  // namespace AssetRefLoader

/// Lists and logs the locations of `label`.
class LoadedAssetLocations : public Component {
 public:
  std::vector<std::string> AssetLocations;

  void BindFields(Fields& fields) override;

 private:
  void OnStart() override { InitAndWaitUntilLocationLoaded(); }
  Task<> InitAndWaitUntilLocationLoaded();

  std::string _label;
};

/// Instantiates the templates of `label`, then `assetName`, and logs their names.
class CreatedAssets : public Component {
 public:
  std::vector<Ref<Node>> Assets;

  void ClearAsset(const Ref<Node>& instance);
  void BindFields(Fields& fields) override;

 private:
  void OnStart() override { CreateAndWaitUntilCompleted(); }
  Task<> CreateAndWaitUntilCompleted();

  std::string _label;
  std::string _assetName;
};

/// Instantiates `references`, then `sqrARef`.
class AssetRefObjectData : public Component {
 public:
  const std::vector<Ref<Node>>& CompletedObjects() const { return *_completedObj; }

  void BindFields(Fields& fields) override;

 private:
  void OnStart() override;

  std::string _sqrARef;
  std::vector<std::string> _references;
  std::shared_ptr<std::vector<Ref<Node>>> _completedObj =
      std::make_shared<std::vector<Ref<Node>>>();
};

}  // namespace Velmora
