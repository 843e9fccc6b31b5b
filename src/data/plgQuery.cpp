/*
 * Implements an in-memory dataset. The query owns its fields and keeps each record as a vector of
 * Variants in field order; each field's FValue is the buffer of the current record. NactiBuffer
 * copies the record at FRecNo into the fields, Post copies the buffer back (appending it in insert
 * state), and Cancel reloads it. The state moves between inactive, browse, edit and insert. Fields
 * can be added only while the query is closed, and field changes go through SetValue, which checks
 * the state and fires the change event.
 */
#include "data/plgQuery.h"

#include "data/PomFunk.h"
#include "platform/exceptions.h"

namespace plg {

TplgField::TplgField(TplgQuery& dataSet, std::string name, TplgFieldType type, int size)
    : FDataSet(dataSet), FName(std::move(name)), FType(type), FSize(size) {}

void TplgField::SetValue(const Variant& v) {
  if (FDataSet.FState != TplgQuery::State::dsEdit &&
      FDataSet.FState != TplgQuery::State::dsInsert) {
    throw Exception("Data set not in edit or insert mode");
  }
  if (FDataSet.ReadOnly) {
    throw Exception("Cannot modify a read-only dataset");
  }
  // An empty Variant is stored as Null. The change handler runs after both the value and the
  // modified flag are set.
  FValue = v.IsEmpty() ? Variant::Null() : v;
  FDataSet.FModified = true;
  if (FDataSet.OnFieldChange) {
    FDataSet.OnFieldChange(*this);
  }
}

bool TplgField::IsText() const {
  return FType == TplgFieldType::ftString || FType == TplgFieldType::ftMemo ||
         FType == TplgFieldType::ftWideString || FType == TplgFieldType::ftWideMemo;
}

bool TplgField::IsNumeric() const {
  switch (FType) {
  case TplgFieldType::ftInteger:
  case TplgFieldType::ftLargeint:
  case TplgFieldType::ftSmallint:
  case TplgFieldType::ftByte:
  case TplgFieldType::ftWord:
  case TplgFieldType::ftFloat:
  case TplgFieldType::ftBoolean:
    return true;
  default:
    return false;
  }
}

std::string TplgField::Text() const {
  // A text handler replaces the whole conversion, including for null values.
  if (OnGetText) {
    return OnGetText(*this);
  }
  if (IsNull()) {
    return {};
  }
  // DisplayValues holds "true text;false text". With "Yes;No", true shows "Yes" and false shows
  // "No"; without ';', false shows an empty text.
  if (FType == TplgFieldType::ftBoolean && !DisplayValues.empty()) {
    const auto semi = DisplayValues.find(';');
    const std::string ano = DisplayValues.substr(0, semi);
    const std::string ne = semi == std::string::npos ? "" : DisplayValues.substr(semi + 1);
    return FValue.AsBoolean() ? ano : ne;
  }
  return FValue.AsString();
}

void TplgField::SetText(const std::string& text) {
  if (OnSetText) {
    OnSetText(*this, text);
    return;
  }
  SetTextPrimo(text);
}

void TplgField::SetTextPrimo(const std::string& text) {
  // An empty text sets a non-text field to Null; text fields store the empty string.
  if (text.empty() && !IsText()) {
    SetValue(Variant::Null());
    return;
  }
  switch (FType) {
  case TplgFieldType::ftInteger:
  case TplgFieldType::ftLargeint:
  case TplgFieldType::ftSmallint:
  case TplgFieldType::ftByte:
  case TplgFieldType::ftWord: {
    const std::string t = Trim(text);
    bool ok = !t.empty();
    for (std::size_t i = 0; i < t.size() && ok; ++i) {
      // A sign counts only at the start, only when AcceptSign is set and something follows it.
      // "+5" gives 5, while "-" alone or "5-" throws. Surrounding spaces are trimmed.
      const bool sign = i == 0 && (t[i] == '-' || t[i] == '+') && AcceptSign && t.size() > 1;
      ok = sign || (t[i] >= '0' && t[i] <= '9');
    }
    if (!ok) {
      throw Exception("'" + text + "' is not a valid integer value");
    }
    SetValue(Variant(static_cast<std::int64_t>(std::stoll(t))));
    return;
  }
  case TplgFieldType::ftFloat: {
    double d = 0;
    // TextNaCislo also accepts a decimal comma, so "1,5" stores 1.5.
    if (!TextNaCislo(text, "", d)) {
      throw Exception("'" + text + "' is not a valid floating point value");
    }
    SetValue(Variant(d));
    return;
  }
  case TplgFieldType::ftBoolean: {
    const auto semi = DisplayValues.find(';');
    const std::string ano = DisplayValues.substr(0, semi);
    // True when the text equals the first part of DisplayValues ignoring case, or is "1", or is
    // "true" in any case; any other text stores false.
    SetValue(
        Variant(UpperCase(text) == UpperCase(ano) || text == "1" || UpperCase(text) == "TRUE"));
    return;
  }
  default:
    SetValue(Variant(text));
    return;
  }
}

TplgField& TplgQuery::AddField(std::string name, TplgFieldType type, int size) {
  if (Active()) {
    throw Exception("Cannot add a field to an open dataset");
  }
  // Fields are held by unique_ptr, so a returned reference stays valid as more fields are added.
  FFields.push_back(std::make_unique<TplgField>(*this, std::move(name), type, size));
  return *FFields.back();
}

TplgField* TplgQuery::FindField(const std::string& name) const {
  const std::string hledany = UpperCase(name);
  for (const auto& f : FFields) {
    // The lookup ignores case, and the first field with the name wins.
    if (UpperCase(f->FieldName()) == hledany) {
      return f.get();
    }
  }
  return nullptr;
}

TplgField& TplgQuery::FieldByName(const std::string& name) const {
  TplgField* f = FindField(name);
  if (f == nullptr) {
    throw Exception("Field '" + name + "' not found");
  }
  return *f;
}

void TplgQuery::Open() {
  if (!Active()) {
    FState = State::dsBrowse;
    // Does nothing when already open; otherwise the cursor goes to the first record, or to -1 when
    // there are none.
    FRecNo = FRecords.empty() ? -1 : 0;
    NactiBuffer();
  }
}

void TplgQuery::Close() {
  // Records are kept; a pending edit is neither posted nor reloaded into the fields.
  FState = State::dsInactive;
  FModified = false;
}

void TplgQuery::NactiBuffer() {
  for (std::size_t i = 0; i < FFields.size(); ++i) {
    FFields[i]->FValue = FRecNo >= 0 && static_cast<std::size_t>(FRecNo) < FRecords.size()
                             ? FRecords[static_cast<std::size_t>(FRecNo)][i]
                             : Variant::Null();
  }
}

void TplgQuery::Append() {
  if (!Active()) {
    throw Exception("Cannot perform this operation on a closed dataset");
  }
  if (FState == State::dsEdit || FState == State::dsInsert) {
    // A pending edit or insert is posted first. The new record exists only in the buffer until
    // Post.
    Post();
  }
  FState = State::dsInsert;
  for (auto& f : FFields) {
    f->FValue = Variant::Null();
  }
  FModified = false;
}

void TplgQuery::Edit() {
  if (!Active()) {
    throw Exception("Cannot perform this operation on a closed dataset");
  }
  if (FState == State::dsEdit || FState == State::dsInsert) {
    return;
  }
  if (ReadOnly) {
    throw Exception("Cannot modify a read-only dataset");
  }
  // On an empty dataset, Edit starts an insert instead, so the following Post adds a record.
  if (FRecords.empty()) {
    Append();
    return;
  }
  FState = State::dsEdit;
  FModified = false;
}

void TplgQuery::Post() {
  if (FState != State::dsEdit && FState != State::dsInsert) {
    return;
  }
  // BeforePost runs before the buffer is copied, so it can still change field values; if it
  // throws, the state stays as it was.
  if (BeforePost) {
    BeforePost(*this);
  }
  std::vector<Variant> zaznam;
  zaznam.reserve(FFields.size());
  for (const auto& f : FFields) {
    zaznam.push_back(f->FValue);
  }
  if (FState == State::dsInsert) {
    FRecords.push_back(std::move(zaznam));
    // The cursor moves to the appended record.
    FRecNo = static_cast<int>(FRecords.size()) - 1;
  } else {
    FRecords[static_cast<std::size_t>(FRecNo)] = std::move(zaznam);
  }
  FState = State::dsBrowse;
  FModified = false;
}

void TplgQuery::Cancel() {
  if (FState != State::dsEdit && FState != State::dsInsert) {
    return;
  }
  FState = State::dsBrowse;
  // Restores the fields from the stored record; after an insert, this is the record the cursor was
  // on before.
  NactiBuffer();
  FModified = false;
  if (AfterCancel) {
    AfterCancel(*this);
  }
}

void TplgQuery::First() {
  if (FState == State::dsEdit || FState == State::dsInsert) {
    // A pending edit is posted before the cursor moves.
    Post();
  }
  FRecNo = FRecords.empty() ? -1 : 0;
  NactiBuffer();
}

void TplgQuery::Delete() {
  if (FState == State::dsInsert) {
    Cancel();
    return;
  }
  if (FRecNo < 0) {
    return;
  }
  // The current record is removed even in edit state, dropping the edit. The cursor keeps its
  // index, or moves to the new last record, or goes to -1 when none remain.
  FRecords.erase(FRecords.begin() + FRecNo);
  FState = Active() ? State::dsBrowse : State::dsInactive;
  if (FRecNo >= static_cast<int>(FRecords.size())) {
    FRecNo = static_cast<int>(FRecords.size()) - 1;
  }
  NactiBuffer();
}

void TplgQuery::ClearRecords() {
  FRecords.clear();
  FRecNo = -1;
  if (Active()) {
    FState = State::dsBrowse;
  }
  // With no records left, NactiBuffer sets every field to Null.
  NactiBuffer();
}

} // namespace plg
