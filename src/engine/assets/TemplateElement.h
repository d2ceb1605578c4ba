// One element of a template, with its styles applied and its includes expanded.
#pragma once

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora {

/// The text gives file, line and cause.
struct TemplateError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct TemplateElement {
  struct Attribute {
    std::string name;
    std::string value;
    bool isFromStyle = false;
  };

  std::string tag;
  std::vector<Attribute> attributes;
  std::vector<std::shared_ptr<const TemplateElement>> children;
  std::string file;
  int line = 0;
  /// The root of an included template: the ids inside are its own.
  bool opensScope = false;
  /// Written inside an `<Include>`: its ids also belong to the including template.
  bool isGuest = false;
  /// Room for a component to keep what it parsed from here, for the next instance.
  mutable std::any parsed;

  const std::string* Find(std::string_view name) const;
  [[noreturn]] void Fail(std::string_view cause) const;
};

}  // namespace Velmora
