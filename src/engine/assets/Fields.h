// A component's one list of what its template supplies.
//
//   void PopupAlert::BindFields(Fields& fields) {
//     PopupBase::BindFields(fields);
//     BIND(txtTitle, btnOk, stars);
//     BIND_OPTIONAL(btnCancel, fadeSeconds);
//   }
//
// A `Ref` to a node or component is found by `id`, nearest first; a vector of them collects
// `id="stars[]"`. Anything else is read from the attribute of that name, by `ParseValue`.
// A leading underscore is not part of the name.
#pragma once

#include <string_view>
#include <vector>

#include "engine/assets/ParseValue.h"
#include "engine/assets/TemplateElement.h"
#include "engine/scene/Node.h"

#define BIND(...) fields.BindAll(true, #__VA_ARGS__, __VA_ARGS__)
#define BIND_OPTIONAL(...) fields.BindAll(false, #__VA_ARGS__, __VA_ARGS__)

namespace Velmora {

class Fields {
 public:
  /// `used` marks the element's attributes that somebody has read.
  Fields(const TemplateElement& element, Node& node, std::vector<bool>& used)
      : _element(element), _node(node), _used(used) {}

  template <typename T>
  void Required(std::string_view name, T& field) {
    if (!Bind(name, field, true)) FailMissing(name);
  }

  /// Answers whether the template gave it; otherwise the field keeps its value.
  template <typename T>
  bool Optional(std::string_view name, T& field) {
    return Bind(name, field, false);
  }

  template <typename... T>
  void BindAll(bool required, std::string_view names, T&... field) {
    if (required) {
      (Required(TakeName(names), field), ...);
    } else {
      (Optional(TakeName(names), field), ...);
    }
  }

  /// The children of a `<Component>` element are data, for its component to read.
  const TemplateElement& Element() const { return _element; }
  [[noreturn]] void Fail(std::string_view cause) const { _element.Fail(cause); }

  /// Reads one such child through `read(Fields&)`, and refuses the attributes that it left unread.
  template <typename Read>
  void ReadChild(const TemplateElement& child, Read&& read) const {
    std::vector<bool> used(child.attributes.size());
    Fields fields(child, _node, used);
    read(fields);
    fields.RefuseUnused();
  }

  void RefuseUnused() const;

 private:
  template <typename T>
  bool Bind(std::string_view name, T& field, bool) {
    const std::string* text = TakeAttribute(name);
    if (text && !ParseValue(*text, field)) FailValue(name, *text);
    return text != nullptr;
  }

  template <typename T>
  bool Bind(std::string_view name, Ref<T>& field, bool required) {
    if (Node* node = FindNode(name)) {
      field = Pick<T>(*node, name);
    } else if constexpr (!std::is_same_v<T, Node>) {
      // A required component needs no id when it sits on the same node.
      if (required) field = _node.GetComponent<T>();
    }
    return static_cast<bool>(field);
  }

  template <typename T>
  bool Bind(std::string_view name, std::vector<Ref<T>>& field, bool) {
    field.clear();
    for (Node* node : FindNodes(name)) field.push_back(Pick<T>(*node, name));
    return !field.empty();
  }

  template <typename T>
  Ref<T> Pick(Node& node, std::string_view name) const {
    if constexpr (std::is_same_v<T, Node>) {
      return &node;
    } else {
      T* component = node.FindComponent<T>();
      if (!component) FailType(name, node);
      return component;
    }
  }

  static std::string_view TakeName(std::string_view& names);
  const std::string* TakeAttribute(std::string_view name);
  Node* FindNode(std::string_view name);
  std::vector<Node*> FindNodes(std::string_view name);
  Node* FindByPath(std::string_view path) const;
  [[noreturn]] void FailMissing(std::string_view name) const;
  [[noreturn]] void FailValue(std::string_view name, std::string_view text) const;
  [[noreturn]] void FailType(std::string_view name, const Node& node) const;

  const TemplateElement& _element;
  Node& _node;
  std::vector<bool>& _used;
};

}  // namespace Velmora
