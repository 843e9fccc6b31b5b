// TplgQuery: a dataset held entirely in memory, as the record editors use it: typed fields
// with their edit buffer, the states browse, edit and insert, posting with a before-post
// handler that may refuse (the record then stays in edit), cancelling with an after-cancel
// handler, the "modified" flag, read-only and a free Tag.
#pragma once

#include "hostapi/Variant.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plg {

enum class TplgFieldType {
  ftInteger,
  ftLargeint,
  ftSmallint,
  ftByte,
  ftWord,
  ftBoolean,
  ftString,
  ftMemo,
  ftWideString,
  ftWideMemo,
  ftBlob,
  ftDateTime,
  ftTime,
  ftFloat,
  ftUnknown
};

class TplgQuery;

class TplgField {
public:
  TplgField(TplgQuery& dataSet, std::string name, TplgFieldType type, int size);

  const std::string& FieldName() const { return FName; }
  TplgFieldType DataType() const { return FType; }
  int Size() const { return FSize; }
  TplgQuery& DataSet() const { return FDataSet; }

  // Table name, ".", column name.
  std::string Origin;
  // The owner's reference (the column definition of the record editors).
  const void* Tag = nullptr;
  bool Required = false;
  // Spare text: the record editors keep the change marker here ("1" = changed).
  std::string ImportedConstraint;
  std::string DisplayFormat;
  // Boolean fields: the texts of true and false ("A;N").
  std::string DisplayValues;
  int Precision = 0;
  bool LeftAligned = false;
  // Integer fields: whether "+" and "-" may be typed.
  bool AcceptSign = true;
  // Text shown for the value, and entered text turned into a value; when set they replace
  // the default text forms.
  std::function<std::string(const TplgField&)> OnGetText;
  std::function<void(TplgField&, const std::string&)> OnSetText;

  bool IsNull() const { return FValue.IsNullOrEmpty(); }
  const Variant& Value() const { return FValue; }
  // Changes the value; needs the data set in edit or insert state. Fires the data set's
  // field-change handler.
  void SetValue(const Variant& v);
  void Clear() { SetValue(Variant::Null()); }
  std::string AsString() const { return FValue.ToStr(); }
  // The text a control shows; the text typed by the user.
  std::string Text() const;
  void SetText(const std::string& text);
  // The text parsed by the field's type, without OnSetText.
  void SetTextPrimo(const std::string& text);

  bool IsText() const;
  bool IsNumeric() const;

private:
  friend class TplgQuery;
  TplgQuery& FDataSet;
  std::string FName;
  TplgFieldType FType;
  int FSize;
  Variant FValue;
};

class TplgQuery {
public:
  enum class State { dsInactive, dsBrowse, dsEdit, dsInsert };

  TplgQuery() = default;
  TplgQuery(const TplgQuery&) = delete;
  TplgQuery& operator=(const TplgQuery&) = delete;

  // Defining fields: only while closed.
  TplgField& AddField(std::string name, TplgFieldType type, int size = 0);
  const std::vector<std::unique_ptr<TplgField>>& Fields() const { return FFields; }
  TplgField* FindField(const std::string& name) const; // letter case ignored
  TplgField& FieldByName(const std::string& name) const;

  void Open();
  void Close();
  bool Active() const { return FState != State::dsInactive; }
  State GetState() const { return FState; }
  int RecordCount() const { return static_cast<int>(FRecords.size()); }
  bool IsEmpty() const { return FRecords.empty(); }

  // A new empty record at the end, in insert state.
  void Append();
  // The current record into edit state (nothing when already editing).
  void Edit();
  // Runs the before-post handler (an exception leaves the record in its state and passes on),
  // then stores the buffer.
  void Post();
  // Drops the buffer (an appended record disappears), then runs the after-cancel handler.
  void Cancel();
  void First();
  void Delete();
  // Removes every record.
  void ClearRecords();

  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }
  bool ReadOnly = false;
  // Whether the record may be changed (open, not read-only).
  bool CanModify() const { return Active() && !ReadOnly; }
  int Tag = 0;

  std::function<void(TplgQuery&)> BeforePost;
  std::function<void(TplgQuery&)> AfterCancel;
  // After a field changed its value.
  std::function<void(TplgField&)> OnFieldChange;

private:
  friend class TplgField;
  void NactiBuffer();
  std::vector<std::unique_ptr<TplgField>> FFields;
  std::vector<std::vector<Variant>> FRecords;
  int FRecNo = -1;
  State FState = State::dsInactive;
  bool FModified = false;
};

} // namespace plg
