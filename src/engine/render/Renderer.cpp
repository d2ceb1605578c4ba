/*
 * Holds what decides a renderer's place in the painting order, and enters it in the `RenderQueue`
 * while it is enabled. The queue reads these members anew each frame, so setters just store
 * values. Setting a layer or an order also marks the renderer as sorted on its own, which takes it
 * out of the hands of a container above it.
 */
#include "engine/render/Renderer.h"

#include "base/Log.h"
#include "base/Text.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderQueue.h"

namespace Velmora {
namespace {

constexpr std::string_view SortingLayersKey = "config/SortingLayers.txt";
constexpr std::string_view DefaultLayer = "Default";

uint64_t lastSequence = 0;

std::vector<std::string> ReadSortingLayers() {
  std::vector<std::string> names = SplitNonEmpty(Assets::Read(SortingLayersKey).value_or(""), '\n');
  std::erase_if(names, [](const std::string& line) { return line.starts_with('#'); });
  return names;
}

}  // namespace

Renderer::Renderer() : _sequence(++lastSequence) {}

void Renderer::DrawScene(DrawList& list) { RenderQueue::Instance().Draw(list); }

int Renderer::SortingLayerIndex(std::string_view name) {
  // Answered without the file, so the default layer works even when that cannot be read.
  if (name == DefaultLayer) return 0;
  static const std::vector<std::string> names = ReadSortingLayers();
  const auto found = std::ranges::find(names, name);
  // Counted from the default layer: with the lines Back, Default, Front, the results are -1, 0 and
  // 1.
  if (found != names.end()) return static_cast<int>(found - std::ranges::find(names, DefaultLayer));
  Log::Error("[Renderer] {} names no sorting layer \"{}\"", SortingLayersKey, name);
  return 0;
}

void Renderer::BindFields(Fields& fields) {
  // Set only when the field is there, since even naming the default layer would end the embedding.
  if (std::string layer; fields.Optional("sortingLayer", layer)) SetSortingLayer(layer);
  if (int order = 0; fields.Optional("order", order)) SetSortingOrder(order);
}

void Renderer::SetSortingLayer(std::string_view name) {
  _sortingLayerIndex = SortingLayerIndex(name);
  _sortingLayer = name;
  _hasOwnSorting = true;
}

void Renderer::SetSortingOrder(int order) {
  _sortingOrder = order;
  _hasOwnSorting = true;
}

bool Renderer::SortsBefore(const Renderer& other) const {
  return RenderQueue::KeyOf(*this) < RenderQueue::KeyOf(other);
}

void Renderer::DrawOnlyWith(Ref<Camera> camera) {
  _camera = std::move(camera);
  // A separate flag, because a null camera is a valid choice here and means the screen.
  _isPinned = true;
}

void Renderer::OnEnable() {
  FindContainer();
  RenderQueue::Instance().Add(*this);
}

void Renderer::OnDisable() { RenderQueue::Instance().Remove(*this); }

void Renderer::OnParentChanged() { FindContainer(); }

void Renderer::FindContainer() {
  const auto isOtherContainer = [this](Component* component) {
    // The renderer itself is passed over, or a container would count as lying below itself.
    // Another container on the same node does count, as the search starts there.
    const Renderer* renderer = ComponentAs<Renderer>(component);
    return renderer && renderer != this && renderer->IsContainer();
  };
  const Node* node = &OwnNode();
  while (node && std::ranges::none_of(node->ComponentList(), isOtherContainer)) {
    node = node->Parent().Get();
  }
  _isBelowContainer = node != nullptr;
}

void TintedRenderer::BindFields(Fields& fields) {
  Renderer::BindFields(fields);
  BindColor(fields);
}

}  // namespace Velmora
