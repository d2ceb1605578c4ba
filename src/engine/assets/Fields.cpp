/*
 * Resolves a field's name to an attribute or, for nodes, to elements by id, searching outward from
 * the component's node. Each attribute taken is marked in `_used`, so RefuseUnused makes sense
 * only after all binding is done. Template scopes bound the id search, so that equal ids inside an
 * included template don't match by accident.
 */
#include "engine/assets/Fields.h"

#include <fmt/core.h>

namespace Velmora {
namespace {

bool OpensScope(const Node& node) { return !node.Source() || node.Source()->opensScope; }
bool IsGuest(const Node& node) { return node.Source() && node.Source()->isGuest; }

bool HasId(const Node& node, std::string_view id) {
  const std::string* own = node.Source() ? node.Source()->Find("id") : nullptr;
  return own && *own == id;
}

struct Match {
  Node* node;
  int depth;
};

/// In document order. Of an included template only the root and its guests are seen.
void CollectMatches(Node& node, std::string_view id, int depth, std::vector<Match>& matches) {
  if (HasId(node, id)) matches.push_back({&node, depth});
  // The starting node is open even if it is a template's root, or a component there couldn't find
  // its own elements.
  const bool isClosed = depth > 0 && OpensScope(node);
  for (Node* child : node.ChildList()) {
    if (!isClosed || IsGuest(*child)) CollectMatches(*child, id, depth + 1, matches);
  }
}

/// The matches below `start`, or else below the nearest ancestor in its template that has any.
std::vector<Match> FindMatches(Node& start, std::string_view id) {
  std::vector<Match> matches;
  bool isGuest = false;
  for (Node* node = &start; node; node = node->Parent().Get()) {
    CollectMatches(*node, id, 0, matches);
    // A template's root ends the climb, unless the climb came up through a guest, whose search
    // goes on into the surrounding template.
    if (!matches.empty() || (OpensScope(*node) && !isGuest)) break;
    isGuest = IsGuest(*node);
  }
  return matches;
}

Node* FindNearest(Node& start, std::string_view id) {
  const std::vector<Match> matches = FindMatches(start, id);
  // The shallowest match wins; among equal depths `min` keeps the first, which is the first in
  // document order.
  return matches.empty() ? nullptr : std::ranges::min(matches, {}, &Match::depth).node;
}

}  // namespace

// Called once for each field, from left to right. From "_initial, _speed" it takes "initial" and
// leaves " _speed", whose blank and underscore the next call skips.
std::string_view Fields::TakeName(std::string_view& names) {
  const size_t end = std::min(names.find(','), names.size());
  const size_t start = names.find_first_not_of(" _");
  const std::string_view name = names.substr(start, end - start);
  names.remove_prefix(std::min(end + 1, names.size()));
  return name;
}

const std::string* Fields::TakeAttribute(std::string_view name) {
  for (size_t i = 0; i < _element.attributes.size(); ++i) {
    if (_element.attributes[i].name != name) continue;
    _used[i] = true;
    return &_element.attributes[i].value;
  }
  return nullptr;
}

void Fields::RefuseUnused() const {
  for (size_t i = 0; i < _used.size(); ++i) {
    const TemplateElement::Attribute& attribute = _element.attributes[i];
    // Unread attributes that came from a style pass; only the element's own ones fail.
    if (!_used[i] && !attribute.isFromStyle) Fail("nothing reads the attribute " + attribute.name);
  }
}

Node* Fields::FindNode(std::string_view name) {
  const std::string* path = TakeAttribute(name);
  // A path given as an attribute replaces the search by id and fails if it leads nowhere. Without
  // one, a miss is null and the caller decides.
  return path ? FindByPath(*path) : FindNearest(_node, name);
}

std::vector<Node*> Fields::FindNodes(std::string_view name) {
  std::vector<Node*> nodes;
  if (const std::string* paths = TakeAttribute(name)) {
    for (const std::string_view path : SplitItems(*paths)) nodes.push_back(FindByPath(path));
    return nodes;
  }
  // The brackets are part of the id itself: the field `stars` collects the elements whose id is
  // "stars[]".
  for (const Match& match : FindMatches(_node, std::string(name) + "[]")) {
    nodes.push_back(match.node);
  }
  return nodes;
}

Node* Fields::FindByPath(std::string_view path) const {
  if (path == ".") return &_node;
  std::string_view rest = path;
  Node* node = nullptr;
  for (bool isFirst = true; isFirst || (node && !rest.empty()); isFirst = false) {
    const size_t end = std::min(rest.find('/'), rest.size());
    const std::string_view id = rest.substr(0, end);
    // For "list/row/icon", only "list" is searched outward; "row" must lie below it and "icon"
    // below that. A step that finds nothing ends the loop, and the failure names the whole path.
    node = isFirst ? FindNearest(_node, id) : node->FindDescendant(id).Get();
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  if (!node) Fail(fmt::format("no element has the id \"{}\"", path));
  return node;
}

void Fields::FailMissing(std::string_view name) const {
  Fail(fmt::format("nothing is bound to the required field {}", name));
}

void Fields::FailValue(std::string_view name, std::string_view text) const {
  Fail(fmt::format("{}=\"{}\" is not valid", name, text));
}

// Pick comes here when the node was found but not the component on it, hence the node's path in
// the message.
void Fields::FailType(std::string_view name, const Node& node) const {
  Fail(fmt::format("{} lacks the component that the field {} needs", node.Path(), name));
}

}  // namespace Velmora
