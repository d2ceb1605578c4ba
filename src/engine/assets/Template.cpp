/*
 * Turns a template's element tree into live nodes and components. Build creates the whole tree and
 * then binds the fields, and Wake attaches the components and starts them. Instantiate and Clone
 * use the gap between the two to settle placement and parent, so callbacks see the final state.
 * The element tree is shared and read-only, and each node keeps a pointer to its element, from
 * which Clone builds another copy.
 */
#include "engine/assets/Template.h"

#include "base/Log.h"
#include "engine/assets/ComponentTable.h"
#include "engine/assets/Fields.h"
#include "engine/assets/TemplateReader.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Wait.h"

namespace Velmora {

/// Makes one instance in three passes, so that a field may point anywhere in the tree and no
/// callback runs before every field is bound.
class TemplateBuilder {
 public:
  /// Builds and binds; nothing has heard of the new nodes yet.
  Node& Build(const std::shared_ptr<const TemplateElement>& root, Node* parent) {
    // Binding starts after the last node exists, so a field can refer to a node that comes later
    // in the tree. A failure in either step removes what was built before the error goes on.
    try {
      BuildNode(root, parent);
      for (Part& part : _parts) Bind(part);
    } catch (...) {
      Discard();
      throw;
    }
    _root->_isInstanceRoot = true;
    return *_root;
  }

  void Wake() {
    // Two loops, so that each component has had OnAttach before the first one is refreshed. Both
    // go from children to parents.
    for (Component* component : _components) {
      component->_isAttached = true;
      InvokeFor(*component, [&] { component->OnAttach(); });
    }
    for (Component* component : _components) component->RefreshRunning();
  }

  static std::shared_ptr<const TemplateElement> SourceOf(const Node& node) { return node._source; }

 private:
  /// The components that share one element's attributes.
  struct Part {
    // Not owned: the tree under the root element, which the caller holds, keeps it alive during
    // the build.
    const TemplateElement* element;
    Node* node;
    // Marks the attributes that were read, from BuildNode through to Bind. Its size comes from
    // `element`, which must therefore be declared before it.
    std::vector<bool> used = std::vector<bool>(element->attributes.size());
    std::vector<Component*> components;
  };

  void BuildNode(const std::shared_ptr<const TemplateElement>& element, Node* parent) {
    Node* node = new Node(element->tag, parent);
    node->_source = element;
    if (!_root) _root = node;

    Part part{element.get(), node};
    Fields fields(*element, *node, part.used);
    ReadPlacement(fields, *node);

    std::vector<std::string> classes;
    std::string id;
    fields.Optional("component", classes);
    fields.Optional("id", id);
    // An id such as "slot[]" names the node "slot".
    if (id.ends_with("[]")) id.resize(id.size() - 2);
    // The root of an instance takes its first component's name even when it has an id; other nodes
    // do so only without one. With neither id nor component the node keeps the name it was created
    // with.
    const bool isNamedByClass = id.empty() || (node == _root && element->opensScope);
    if (!classes.empty() && isNamedByClass) id = classes.front();
    if (!id.empty()) node->_name = id;

    std::vector<std::string> types = TypesOfTag(element->tag);
    for (std::string& name : classes) {
      // A component that the tag already brings is not added twice. The names are moved out of
      // `classes` here, so the node's name has to be taken before this loop.
      if (!std::ranges::count(types, name)) types.push_back(std::move(name));
    }
    for (const std::string& type : types) AddComponent(part, type);
    // Pushed before the children are visited, so a parent's fields are bound before those of its
    // children.
    _parts.push_back(std::move(part));

    for (const auto& child : element->children) {
      // A Component child adds to this node and has its own attributes; other tags become child
      // nodes.
      if (child->tag == "Component") {
        BuildComponent(*child, *node);
      } else {
        BuildNode(child, node);
      }
    }
    // Done last, to include what the Component children added and to put the components of child
    // nodes first.
    _components.insert(_components.end(), node->_components.begin(), node->_components.end());
  }

  // The table comes first, then the plain Node without components; another tag is itself taken as
  // a component type, and AddComponent fails if that is not registered.
  static std::vector<std::string> TypesOfTag(const std::string& tag) {
    if (const auto* types = ComponentTable::FindTag(tag)) return *types;
    if (tag == "Node") return {};
    return {tag};
  }

  static void ReadPlacement(Fields& fields, Node& node) {
    fields.Optional("at", node._position);
    // Read after "at", so that at="1 2" with z="5" gives (1, 2, 5).
    fields.Optional("z", node._position.z);
    fields.Optional("scale", node._scale);
    fields.Optional("rotation", node._rotation);
    fields.Optional("active", node._activeSelf);
    // Only ever lowers the flag: active="true" does not make a node active in a hierarchy where it
    // was not.
    node._activeInHierarchy = node._activeInHierarchy && node._activeSelf;
    if (std::string layer; fields.Optional("layer", layer)) node._layer = Scene::LayerIndex(layer);
  }

  void BuildComponent(const TemplateElement& element, Node& node) {
    Part part{&element, &node};
    Fields fields(element, node, part.used);
    std::string type;
    fields.Required("type", type);
    AddComponent(part, type);
    fields.Optional("enabled", part.components.back()->_enabled);
    _parts.push_back(std::move(part));
  }

  static void AddComponent(Part& part, const std::string& type) {
    const ComponentTable::Factory factory = ComponentTable::Find(type);
    if (!factory) part.element->Fail("no component is registered as " + type);
    part.components.push_back(factory());
    part.node->Adopt(part.components.back());
  }

  static void Bind(Part& part) {
    Fields fields(*part.element, *part.node, part.used);
    for (Component* component : part.components) component->BindFields(fields);
    // Comes after the loop, since components of one element share its attributes and each may read
    // different ones.
    fields.RefuseUnused();
  }

  // Half-bound components must not get `OnDestroy`.
  void Discard() {
    // Each component leaves its node's list before it is deleted, so that destroying the root
    // finds none of them.
    for (Component* component : _root->CollectComponents(true)) {
      std::erase(component->_node->_components, component);
      delete component;
    }
    _root->Destroy();
  }

  Node* _root = nullptr;
  std::vector<Part> _parts;
  /// Children before their parents.
  std::vector<Component*> _components;
};

Template Template::Load(std::string_view key) { return Template(ReadTemplateFile(key)); }

Template Template::LoadResource(std::string_view path) {
  return Load(fmt::format("Resources/{}", path));
}

Template Template::Parse(std::string_view xml, std::string file) {
  return Template(ReadTemplateText(xml, std::move(file)));
}

Ref<Node> Template::Instantiate(Ref<Node> parent, bool inWorldSpace) const {
  if (!_root) throw TemplateError("an empty template was instantiated");
  TemplateBuilder builder;
  Node& node = builder.Build(_root, parent.Get());
  // A widget's place is always given by its anchors.
  const bool isAnchored = std::ranges::any_of(node.ComponentList(), [](const Component* component) {
    return component->GetProperty(EProperty::Position).has_value();
  });
  // The values just read as local ones are applied again as world values, before a callback can
  // see the node.
  if (inWorldSpace && !isAnchored)
    node.SetWorldPlacement(node.LocalPosition(), node.LocalRotation(), node.LocalScale());
  // Taken before Wake, as a callback may destroy the node.
  const Ref<Node> instance = &node;
  builder.Wake();
  return instance;
}

Task<Ref<Node>> InstantiateAsync(std::string key, Ref<Node> parent, bool inWorldSpace) {
  // Remembered now, because after the wait a destroyed parent looks the same as no parent, and the
  // instance would end up without one.
  const bool hadParent = parent.GetLifeline() != nullptr;
  co_await NextFrame();
  if (hadParent && !parent) co_return nullptr;
  try {
    co_return Template::Load(key).Instantiate(parent, inWorldSpace);
  } catch (const TemplateError& error) {
    Log::Error("[Template] {}", error.what());
  }
  co_return nullptr;
}

Ref<Node> Clone(Ref<Node> node, Ref<Node> parent) {
  // The element describes the node as it was written, so later changes to its components are not
  // copied.
  const auto source = TemplateBuilder::SourceOf(*node);
  if (!source) throw TemplateError(node->Path() + " is not from a template, so it has no copies");

  // Beside the node that it copies, fields that point outside the copy find the same targets.
  TemplateBuilder builder;
  const Ref<Node> copy = &builder.Build(source, node->Parent().Get());
  copy->SetName(node->Name());
  // Gives the whole copy the layer of the node, over the layers that the template sets further
  // down.
  copy->SetLayerRecursively(node->Layer());
  copy->SetLocalPosition(node->LocalPosition());
  copy->SetLocalRotation(node->LocalRotation());
  copy->SetLocalScale(node->LocalScale());
  copy->SetActive(node->ActiveSelf());
  copy->SetParent(std::move(parent), false);
  builder.Wake();
  return copy;
}

bool ParseValue(std::string_view key, Template& value) {
  // A missing or malformed file throws from Load instead of answering false.
  value = Template::Load(key);
  return true;
}

}  // namespace Velmora
