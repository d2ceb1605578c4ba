/*
 * Keeps the enabled renderers in painting order and draws them once a frame. `Refresh` drops
 * removed entries, reads each renderer's state anew, mends the order and renumbers the slots.
 * `Draw` then paints for each camera by rising depth, and last for the screen itself. Each
 * renderer knows its slot in the list, so adding and removing need no search.
 */
#include "engine/render/RenderQueue.h"

#include "engine/host/Host.h"
#include "engine/render/Camera.h"
#include "engine/render/Paint.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace Velmora {
namespace {

/// Beyond this many, on average, the order has changed too much to mend it entry by entry.
constexpr size_t MostShiftsPerEntry = 4;

}  // namespace

RenderQueue& RenderQueue::Instance() {
  static RenderQueue queue;
  return queue;
}

RenderQueue::Key RenderQueue::KeyOf(const Renderer& renderer) {
  // Negated, so that a greater z is painted earlier. NaN would compare as neither less nor greater
  // and spoil the sort, so it counts as 0.
  const float z = renderer.OwnNode().Position().z;
  return {renderer._sortingLayerIndex, renderer._sortingOrder, std::isnan(z) ? 0 : -z,
          renderer._sequence};
}

void RenderQueue::Add(Renderer& renderer) {
  if (renderer._slot >= 0) return;
  renderer._slot = static_cast<int>(_entries.size());
  // The other members start as zero, so a renderer added while drawing stays unseen until the next
  // `Refresh`.
  _entries.push_back({&renderer});
}

void RenderQueue::Remove(Renderer& renderer) {
  // The entry is emptied, not erased, so the slots of the others stay right and a loop over the
  // list can go on.
  if (renderer._slot >= 0) _entries[std::exchange(renderer._slot, -1)].renderer = nullptr;
}

void RenderQueue::Refresh() {
  bool hasMoved = std::erase_if(_entries, [](const Entry& entry) { return !entry.renderer; }) > 0;
  for (Entry& entry : _entries) {
    const Renderer& renderer = *entry.renderer;
    const bool isDrawn = !renderer.IsEmbedded();
    entry.key = KeyOf(renderer);
    entry.layerBit = isDrawn && !renderer._isPinned ? 1u << renderer.OwnNode().Layer() : 0;
    entry.isPinned = isDrawn && renderer._isPinned;
    entry.camera = renderer._camera.Get();
  }
  // The sort stands first because `||` would skip it after a removal.
  hasMoved = SortByKey() || hasMoved;
  if (!hasMoved) return;
  for (int slot = 0; const Entry& entry : _entries) entry.renderer->_slot = slot++;
}

bool RenderQueue::SortByKey() {
  // From one frame to the next only a few renderers change places, and shifting each back to
  // where it belongs is then much cheaper than sorting afresh.
  size_t shifts = 0;
  bool hasMoved = false;
  for (size_t slot = 1; slot < _entries.size(); ++slot) {
    if (!(_entries[slot].key < _entries[slot - 1].key)) continue;
    hasMoved = true;
    const Entry entry = _entries[slot];
    size_t place = slot;
    for (; place > 0 && entry.key < _entries[place - 1].key; --place) {
      _entries[place] = _entries[place - 1];
    }
    // Put back before the limit is tested, since a full sort must find every entry in the list.
    // For 100 entries it takes over after more than 400 shifts.
    _entries[place] = entry;
    shifts += slot - place;
    if (shifts > _entries.size() * MostShiftsPerEntry) {
      std::ranges::sort(_entries, {}, &Entry::key);
      break;
    }
  }
  return hasMoved;
}

void RenderQueue::DrawFor(const Camera* camera, DrawList& list) const {
  // For the screen the mask is empty, which leaves just the pinned renderers without a camera.
  const uint32_t mask = camera ? camera->CullingMask : 0;
  for (size_t slot = 0; slot < _entries.size(); ++slot) {
    const Entry& entry = _entries[slot];
    const bool isSeen = (entry.layerBit & mask) || (entry.isPinned && entry.camera == camera);
    if (!isSeen || !entry.renderer) continue;
    try {
      entry.renderer->Draw(list, 1);
    } catch (...) {
      // One failing renderer does not stop the rest. Its entry is looked up again by slot, as the
      // reference would dangle had the list grown during the call.
      LogCurrentException(_entries[slot].renderer);
    }
  }
}

void RenderQueue::Draw(DrawList& list) {
  Refresh();
  const Rect screen = Rect::FromCorners({}, Host::Current().ScreenSize());
  list.Begin(screen.Size());

  std::vector<Camera*> cameras = Camera::All();
  std::ranges::stable_sort(cameras, {}, &Camera::Depth);
  for (const Camera* camera : cameras) {
    const Rect viewport = camera->PixelRect();
    if (camera->ClearColor) {
      list.SetView({}, viewport);
      Paint::Plain(list, nullptr, {}, viewport, {*camera->ClearColor});
      list.MarkClear();
    }
    list.SetView(camera->WorldToScreenTransform(), viewport);
    DrawFor(camera, list);
  }
  list.SetView({}, screen);
  DrawFor(nullptr, list);
}

}  // namespace Velmora
