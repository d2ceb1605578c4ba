// The rows that hold texts and small lookup lists.
#pragma once

#include "game/data/statics/StaticDataBase.h"

namespace Velmora {

/// The texts of one kind of local notification.
class StaticPush : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }
  // In the current language if the sheet has it, else in English.
  std::string GetTitle() const;
  std::string GetBody() const;

  int Id = 0;
  std::string Img;
  std::string TitleKorean;
  std::string BodyKorean;
  std::string TitleEnglish;
  std::string BodyEnglish;
  std::string TitleJapanese;
  std::string BodyJapanese;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id},
            {"img", &Img},
            {"title_Korean", &TitleKorean},
            {"body_Korean", &BodyKorean},
            {"title_English", &TitleEnglish},
            {"body_English", &BodyEnglish},
            {"title_Japanese", &TitleJapanese},
            {"body_Japanese", &BodyJapanese}};
  }
};

/// A mail template: `Kind` picks its button and `Type` its layout.
class StaticMessage : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }

  int Id = 0;
  int Kind = 0;
  int Type = 0;

 private:
  std::vector<Column> Columns() override { return {{"id", &Id}, {"kind", &Kind}, {"type", &Type}}; }
};

/// An update note. Title and note are JSON objects keyed by language name.
class StaticUpdateNote : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }

  int Id = 0;
  std::string Date;
  std::string Title;
  std::string Note;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id}, {"date", &Date}, {"title", &Title}, {"note", &Note}};
  }
};

/// A text in each language.
class StaticLocale : public StaticDataBase {
 public:
  std::string DictionaryKey() const { return Key; }

  std::string Key;
  std::string Korean;
  std::string English;
  std::string Japanese;

 private:
  std::vector<Column> Columns() override {
    return {{"key", &Key}, {"Korean", &Korean}, {"English", &English}, {"Japanese", &Japanese}};
  }
};

/// A reward for inviting a friend.
class StaticInvite : public StaticDataBase {
 public:
  enum class InviteRewardType { TutorialComplete = 1 };

  int DictionaryKey() const { return Id; }

  int Id = 0;

 private:
  std::vector<Column> Columns() override { return {{"id", &Id}}; }
};

/// An emoticon, and those with which the computer opponent may answer it.
class StaticEmoticon : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }

  int Id = 0;
  std::string AiResponse;

 private:
  std::vector<Column> Columns() override { return {{"id", &Id}, {"ai_response", &AiResponse}}; }
};

/// A row for trying out the download of sheets.
class StaticTest : public StaticDataBase {
 public:
  std::string DictionaryKey() const { return A; }

  std::string A;
  int D = 0;

 private:
  std::vector<Column> Columns() override { return {{"a", &A}, {"d", &D}}; }
};

/// The name of a sheet under test. No sheet uses this shape at present.
class StaticClientStaticTest : public StaticDataBase {
 public:
  std::string DictionaryKey() const { return SheetName; }

  std::string SheetName;

 private:
  std::vector<Column> Columns() override { return {{"sheet_name", &SheetName}}; }
};

}  // namespace Velmora
