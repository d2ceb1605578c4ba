#include "game/server/records/Record.h"

#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Text.h"

namespace Lumaris::Models {
namespace {

/// Whether the value is a number, or a text that reads as one, as the backend writes numbers.
bool ReadsAsNumber(const Json& value) {
  return value.IsNumber() || (value.IsString() && ParseDouble(value.AsString()).has_value());
}

/// A list whose key holds no array stays as it is, and a number whose key holds none (null, a
/// word, a list) stays as it is: an answer broken on its way must not empty a wallet.
class Reader final : public FieldVisitor {
 public:
  Reader(const Json& data, EServerApi api) : _data(data), _api(api) {}

  void operator()(std::string_view key, int64_t& value) override {
    if (ReadsAsNumber(_data[key])) value = _data.GetLong(key, value);
  }
  void operator()(std::string_view key, int& value) override {
    if (ReadsAsNumber(_data[key])) value = _data.GetInt(key, value);
  }
  void operator()(std::string_view key, bool& value) override { value = _data.GetBool(key, value); }
  void operator()(std::string_view key, std::string& value) override {
    value = _data.GetString(key, value);
  }
  void operator()(std::string_view key, Record& child) override {
    if (_data.Has(key)) child.ParseData(_data[key], _api);
  }
  void operator()(std::string_view key, std::vector<int64_t>& numbers) override {
    numbers = _data.GetLongList(key, numbers);
  }

 private:
  void VisitList(std::string_view key, const RecordList& list) override {
    const Json array = _data[key];
    if (!array.IsArray()) return;
    list.Reset(array.Count());
    for (int index = 0; index < array.Count(); ++index) list.At(index).ParseData(array[index]);
  }

  const Json& _data;
  EServerApi _api;
};

class Writer final : public FieldVisitor {
 public:
  void operator()(std::string_view key, int64_t& value) override { Object.Set(key, ToText(value)); }
  void operator()(std::string_view key, int& value) override { Object.Set(key, ToText(value)); }
  void operator()(std::string_view key, bool& value) override { Object.Set(key, ToText(value)); }
  void operator()(std::string_view key, std::string& value) override { Object.Set(key, value); }
  void operator()(std::string_view key, Record& child) override {
    Object.Set(key, child.SaveAsJson());
  }
  void operator()(std::string_view key, std::vector<int64_t>& numbers) override {
    Json array = Json::Array();
    for (const int64_t number : numbers) array.Add(ToText(number));
    Object.Set(key, array);
  }

  Json Object = Json::Object();

 private:
  void VisitList(std::string_view key, const RecordList& list) override {
    Json array = Json::Array();
    for (size_t index = 0; index < list.Size; ++index) array.Add(list.At(index).SaveAsJson());
    Object.Set(key, array);
  }
};

}  // namespace

void FieldVisitor::WarnOfRepeatedKeys(std::string_view key, size_t repeats) {
  Log::Warning("[Record] The list '{0}' repeated {1} of its items, kept once", key, repeats);
}

void FieldVisitor::WarnOfNegativeAmount(std::string_view key, int64_t value) {
  Log::Warning("[Record] The amount '{0}' came as {1}, below none; kept as it was", key, value);
}

void Record::ParseData(const Json& data, EServerApi api) {
  Reader reader(data, api);
  Fields(reader);
  ParseCustomData(data, api);
}

Json Record::SaveAsJson() const {
  Writer writer;
  // One field list serves both directions; the writer changes nothing.
  const_cast<Record*>(this)->Fields(writer);
  SaveCustomData(writer.Object);
  return writer.Object;
}

}  // namespace Lumaris::Models
