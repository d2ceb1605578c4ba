// Opens every template that ships, so that a slip in editing one fails here and not on a screen.
#include <gmock/gmock.h>

#include <regex>
#include <set>

#include "base/Files.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/ui/Text.h"
#include "protocol/sheets/SheetBook.h"
#include "support/GameTest.h"

namespace Lumaris {
namespace {

constexpr const char* Languages[] = {"Korean", "English", "Japanese"};

/// Every template by its key: the files of assets/ but for the shared styles.
std::vector<std::string> TemplateKeys() {
  std::vector<std::string> keys;
  for (const std::string& file : Assets::List("")) {
    if (!file.ends_with(".xml") || file.starts_with("Styles/")) continue;
    keys.push_back(file.substr(0, file.size() - 4));
  }
  return keys;
}

/// The keys that some template includes. Such a part may need its includer's values to stand.
std::set<std::string> IncludedKeys(const std::vector<std::string>& keys) {
  static const std::regex include(R"re(<Include[^>]*\skey="([^"$]+)")re");
  std::set<std::string> included;
  for (const std::string& key : keys) {
    const std::string text = Assets::Read(key).value_or("");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), include);
         match != std::sregex_iterator(); ++match) {
      included.insert(std::string(Assets::Relative((*match)[1].str())));
    }
  }
  return included;
}

/// Key by key, whether both the built-in file and the server's sheet give it in every language.
std::map<std::string, bool> LocaleKeys() {
  std::vector<Sheet> sheets{SheetBook::Load(SheetBook::ShippedFolder()).Get("locale")};
  for (const std::string& file : Assets::List("Locale")) {
    if (!file.ends_with(".tsv")) continue;
    const std::string path = Assets::Root() + "/assets/" + file;
    sheets.push_back(Sheet::Parse(Files::Read(path).value_or(""), path));
  }
  std::map<std::string, bool> keys;
  for (const Sheet& sheet : sheets) {
    for (const SheetRow& row : sheet.Rows()) {
      bool whole = true;
      for (const char* language : Languages) whole = whole && !row.Text(language).empty();
      keys[row.Text("key")] = whole;
    }
  }
  return keys;
}

/// The animator states that a template names in attributes of its own, such as `ownedState`.
std::vector<std::string> NamedStates(std::string_view key) {
  static const std::regex named(R"re(\s\w+State="([^"$]+)")re");
  const std::string text = Assets::Read(key).value_or("");
  std::vector<std::string> states;
  for (auto match = std::sregex_iterator(text.begin(), text.end(), named);
       match != std::sregex_iterator(); ++match) {
    states.push_back((*match)[1].str());
  }
  return states;
}

bool SomeAnimatorHas(const Node& root, const std::string& state) {
  const auto animators = root.GetComponentsInChildren<Animator>(true);
  return std::ranges::any_of(animators,
                             [&](const Ref<Animator>& one) { return one->HasState(state); });
}

class EveryTemplateTest : public GameTest {
 protected:
  void SetUp() override {
    Open();
    // Each text looks its key up as it is built; this hears them all.
    Text::SetLocalizer([this](const std::string& key) {
      asked.insert(key);
      return key;
    });
  }
  void TearDown() override { Text::SetLocalizer(nullptr); }

  std::set<std::string> asked;
};

TEST_F(EveryTemplateTest, BindsEveryFieldAndFindsEverySpriteStateAndText) {
  const std::vector<std::string> keys = TemplateKeys();
  ASSERT_GT(keys.size(), 200u) << "the templates were not found under " << Assets::Root();
  const std::set<std::string> parts = IncludedKeys(keys);
  const std::map<std::string, bool> texts = LocaleKeys();

  // Built under a switched-off node, so that nothing starts to play; binding and looking up
  // the texts happen all the same.
  const Ref<Node> shelf = Node::Create("shelf");
  shelf->SetActive(false);
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    asked.clear();
    Ref<Node> built;
    try {
      built = Template::Load(key).Instantiate(shelf);
    } catch (const std::exception& error) {
      // A part that cannot stand alone was opened, with real values, inside its includers.
      if (!parts.contains(key)) ADD_FAILURE() << key << ": " << error.what();
      continue;
    }
    for (const std::string& state : NamedStates(key)) {
      if (!SomeAnimatorHas(*built, state)) ADD_FAILURE() << key << ": no animator state " << state;
    }
    for (const std::string& text : asked) {
      if (text.empty() || text.starts_with('$')) continue;
      const auto found = texts.find(text);
      if (found == texts.end()) {
        ADD_FAILURE() << key << ": no locale row " << text;
      } else if (!found->second) {
        ADD_FAILURE() << key << ": locale row " << text << " lacks a language";
      }
    }
  }
}

}  // namespace
}  // namespace Lumaris
