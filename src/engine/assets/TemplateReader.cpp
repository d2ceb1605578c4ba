/*
 * Reads template XML in two stages. Document turns the text into elements as written, and the
 * Expand functions build new elements from these with parameters filled in, styles laid under and
 * includes replaced by the roots they name. Written files and expanded templates are cached in
 * separate static maps for the rest of the program. Written elements are shared between uses, so
 * expansion must leave them unchanged: the same file can be included again with other parameters.
 */
#include "engine/assets/TemplateReader.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <pugixml.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/ParseValue.h"

namespace Velmora {
namespace {

// Deep enough for any screen; it ends an include or a style that names itself.
constexpr int DepthLimit = 64;

using Element = TemplateElement;
using ElementPtr = std::shared_ptr<const Element>;
template <typename T>
using ByName = std::map<std::string, T, std::less<>>;
using Parameters = ByName<std::string>;

class Document {
 public:
  // Keeps only a view of `xml`, so the text must live until Parse returns.
  Document(std::string_view xml, std::string file) : _xml(xml), _file(std::move(file)) {}

  /// The elements exactly as written.
  ElementPtr Parse() {
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(_xml.data(), _xml.size());
    if (!result) {
      throw TemplateError(
          fmt::format("{}:{}: {}", _file, LineAt(result.offset), result.description()));
    }
    return Convert(document.document_element());
  }

 private:
  // Offsets only rise, as elements are converted in document order.
  int LineAt(ptrdiff_t offset) {
    // Goes on from where the last call stopped, so the text is scanned once in all. An offset
    // behind that point would get the current line, not its own.
    for (; _offset < std::min(offset, std::ssize(_xml)); ++_offset) _line += _xml[_offset] == '\n';
    return _line;
  }

  ElementPtr Convert(pugi::xml_node source) {
    auto element = std::make_shared<Element>();
    element->tag = source.name();
    element->file = _file;
    element->line = LineAt(source.offset_debug());
    for (const pugi::xml_attribute attribute : source.attributes()) {
      // pugixml accepts repeated attributes, so they are refused here.
      if (element->Find(attribute.name())) {
        element->Fail(fmt::format("the attribute {} is given twice", attribute.name()));
      }
      element->attributes.push_back({attribute.name(), attribute.value()});
    }
    for (const pugi::xml_node child : source.children()) {
      // With its default options pugixml drops comments and blank text between elements, so what
      // fails here is real text or CDATA.
      if (child.type() != pugi::node_element) element->Fail("text belongs in an attribute");
      element->children.push_back(Convert(child));
    }
    return element;
  }

  std::string_view _xml;
  std::string _file;
  ptrdiff_t _offset = 0;
  int _line = 1;
};

/// Null when there is no such file.
ElementPtr WrittenFile(std::string_view key) {
  static ByName<ElementPtr> files;
  const std::string name(Assets::Relative(key));
  if (const auto found = files.find(name); found != files.end()) return found->second;
  const std::optional<std::string> xml = Assets::Read(name);
  // A missing file is not cached, so the next request looks for it again.
  if (!xml) return nullptr;
  const std::string file = fmt::format("assets/{}{}", name, name.ends_with(".xml") ? "" : ".xml");
  // The right side runs first, so a file that fails to parse leaves no null entry behind.
  return files[name] = Document(*xml, file).Parse();
}

ByName<ElementPtr> ReadStyles() {
  ByName<ElementPtr> styles;
  for (const std::string& key : Assets::List("Styles")) {
    const ElementPtr sheet = WrittenFile(key);
    if (!sheet) throw TemplateError(fmt::format("assets/{} cannot be read", key));
    for (const ElementPtr& style : sheet->children) {
      const std::string* name = style->Find("name");
      if (!name) style->Fail("a style needs a name");
      // Names are unique across the sheets, not just within one.
      if (!styles.emplace(*name, style).second) style->Fail("another style is named " + *name);
    }
  }
  return styles;
}

const Element& FindStyle(std::string_view name, const Element& user) {
  // Read at first use. If ReadStyles throws, the map stays unset and the next use reads the sheets
  // again.
  static const ByName<ElementPtr> styles = ReadStyles();
  const auto found = styles.find(name);
  if (found == styles.end()) user.Fail(fmt::format("no style is named {}", name));
  return *found->second;
}

// Replaces $name and ${name}. With size = 12, "${size}px" gives "12px", while "$sizepx" looks for
// a parameter "sizepx". Inserted values are not scanned again, so a "$" inside one stays.
std::string Substitute(std::string_view text, const Parameters& parameters) {
  std::string result;
  for (size_t sign; (sign = text.find('$')) != text.npos;) {
    const bool isBraced = text.substr(sign).starts_with("${");
    const size_t start = sign + (isBraced ? 2 : 1);
    size_t end = start;
    while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) ++end;
    const auto found = parameters.find(text.substr(start, end - start));
    if (isBraced && text.substr(end).starts_with('}')) ++end;
    result += text.substr(0, sign);
    // An unknown name stays as written, with its sign and braces. A lone "$" is kept the same way,
    // and the text still gets shorter, so the loop ends.
    result += found == parameters.end() ? text.substr(sign, end - sign) : found->second;
    text.remove_prefix(end);
  }
  return result += text;
}

std::shared_ptr<Element> Expand(const Element& written, const Parameters& parameters, int depth);

/// Lays what is written on an element, a style or an include over `element`.
void Overlay(Element& element, const Element& written, const Parameters& parameters, int depth,
             const std::vector<std::string>& skipped) {
  // Depth grows with each nested child as well as with styles and includes, so plain nesting
  // beyond the limit fails too.
  if (depth > DepthLimit) written.Fail("includes or styles nest without end");
  if (const std::string* names = written.Find("style")) {
    // Kept in a variable because the items from SplitItems are views into it.
    const std::string filled = Substitute(*names, parameters);
    for (const std::string_view name : SplitItems(filled)) {
      // Styles go first, so that the attributes written on the element replace theirs. With
      // style="a b", b wins over a. The parameters are those of the template that uses the style.
      Overlay(element, FindStyle(name, written), parameters, depth + 1, {"name"});
    }
  }
  for (const Element::Attribute& attribute : written.attributes) {
    if (attribute.name == "style" || std::ranges::count(skipped, attribute.name)) continue;
    // The old entry is removed rather than changed, so the new one carries its own style flag.
    std::erase_if(element.attributes, [&](const auto& old) { return old.name == attribute.name; });
    element.attributes.push_back(
        {attribute.name, Substitute(attribute.value, parameters), written.tag == "Style"});
  }
  // Children add up instead of replacing each other: those of styles come before the element's
  // own, and those of an included root before those written in the include.
  for (const ElementPtr& child : written.children) {
    if (child->tag == "Param") continue;
    const std::shared_ptr<Element> expanded = Expand(*child, parameters, depth + 1);
    expanded->isGuest = written.tag == "Include";
    element.children.push_back(expanded);
  }
}

/// The values of `root`'s parameters: what `include` gives, else their defaults.
Parameters GatherParameters(const Element& root, const Element* include, const Parameters& outer) {
  Parameters parameters;
  for (const ElementPtr& child : root.children) {
    if (child->tag != "Param") continue;
    const std::string* name = child->Find("name");
    if (!name) child->Fail("a parameter needs a name");
    const std::string* given = include ? include->Find(*name) : nullptr;
    const std::string* fallback = child->Find("default");
    if (!given && !fallback) (include ? *include : *child).Fail("no value is given for " + *name);
    // A given value is written in the including template and uses its parameters. A default can
    // use the parameters declared before it: with size = 10, a later default of "${size}0" gives
    // "100".
    parameters[*name] = given ? Substitute(*given, outer) : Substitute(*fallback, parameters);
  }
  return parameters;
}

std::shared_ptr<Element> ExpandInclude(const Element& include, const Parameters& outer, int depth) {
  if (depth > DepthLimit) include.Fail("includes nest without end");
  const std::string* key = include.Find("key");
  if (!key) include.Fail("an include needs a key");
  const ElementPtr root = WrittenFile(Substitute(*key, outer));
  if (!root) include.Fail("there is no template " + *key);

  const Parameters parameters = GatherParameters(*root, &include, outer);
  std::vector<std::string> skipped{"key", "inline"};
  // Parameters are used up by the included template and must not also land on its root as
  // attributes.
  for (const auto& parameter : parameters) skipped.push_back(parameter.first);

  const std::shared_ptr<Element> element = Expand(*root, parameters, depth + 1);
  // Laid over the expanded root, so other attributes on the include, such as "id", replace the
  // root's own. They are filled in with the outer parameters.
  Overlay(*element, include, outer, depth, skipped);
  const std::string* isInline = include.Find("inline");
  // Set after Expand, so the include decides. Only the exact text "true" makes it inline.
  element->opensScope = !isInline || *isInline != "true";
  return element;
}

std::shared_ptr<Element> Expand(const Element& written, const Parameters& parameters, int depth) {
  if (written.tag == "Include") return ExpandInclude(written, parameters, depth);
  auto element = std::make_shared<Element>();
  element->tag = written.tag;
  element->file = written.file;
  element->line = written.line;
  Overlay(*element, written, parameters, depth, {});
  return element;
}

ElementPtr ExpandRoot(const Element& written) {
  // There is no include to give values, so a template loaded directly needs a default for each of
  // its parameters.
  const std::shared_ptr<Element> root = Expand(written, GatherParameters(written, nullptr, {}), 0);
  root->opensScope = true;
  return root;
}

}  // namespace

ElementPtr ReadTemplateFile(std::string_view key) {
  static ByName<ElementPtr> templates;
  const std::string name(Assets::Relative(key));
  if (const auto found = templates.find(name); found != templates.end()) return found->second;
  const ElementPtr written = WrittenFile(name);
  if (!written) throw TemplateError(fmt::format("assets/{}.xml: there is no such template", name));
  // Assigned after the expansion succeeds; a template that throws is tried again at the next call.
  return templates[name] = ExpandRoot(*written);
}

ElementPtr ReadTemplateText(std::string_view xml, std::string file) {
  // Not cached, so equal texts are parsed each time.
  return ExpandRoot(*Document(xml, std::move(file)).Parse());
}

}  // namespace Velmora
