// A tree of nodes and components described in XML. See docs/templates.md.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/TemplateElement.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Task.h"

namespace Velmora {

class Template {
 public:
  Template() = default;

  /// Parsed once and kept. Throws `TemplateError` for a missing or malformed file.
  static Template Load(std::string_view key);
  /// A built-in resource: the same, under assets/Resources/.
  static Template LoadResource(std::string_view path);
  /// From text, named `file` in errors.
  static Template Parse(std::string_view xml, std::string file);

  explicit operator bool() const { return _root != nullptr; }

  /// Builds, binds and wakes a copy. Throws `TemplateError` and leaves nothing if that fails.
  /// With `inWorldSpace` the root's placement is taken as world values.
  Ref<Node> Instantiate(Ref<Node> parent = nullptr, bool inWorldSpace = false) const;

  /// The same, answering a component of the root.
  template <typename T>
  Ref<T> Instantiate(Ref<Node> parent = nullptr, bool inWorldSpace = false) const {
    return Instantiate(parent, inWorldSpace)->GetComponent<T>();
  }

 private:
  explicit Template(std::shared_ptr<const TemplateElement> root) : _root(std::move(root)) {}

  std::shared_ptr<const TemplateElement> _root;
};

/// Instantiates in the next frame. A failure is logged and answered with no node, as is, without
/// a log, a parent that was destroyed meanwhile.
Task<Ref<Node>> InstantiateAsync(std::string key, Ref<Node> parent = nullptr,
                                 bool inWorldSpace = false);

/// Builds another copy of a node that came from a template, as the template describes it, with
/// its own field bindings and the given node's present placement and active flag.
Ref<Node> Clone(Ref<Node> node, Ref<Node> parent);

template <std::derived_from<Component> T>
Ref<T> Clone(Ref<T> component, Ref<Node> parent) {
  return Clone(component->GetNode(), std::move(parent))->template GetComponent<T>();
}

/// A field that names a template by its key.
bool ParseValue(std::string_view key, Template& value);

}  // namespace Velmora
