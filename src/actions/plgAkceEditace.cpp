// Record editing of the action host: the one-record data set built from the table's
// definition, the editor lock in BlokovaniEditoru, the statements that save and delete.
#include "actions/plgAkce.h"
#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "forms/plgEdit.h"
#include "i18n/plgHlasky.h"
#include "platform/exceptions.h"
#include "platform/scopeguard.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <system_error>

namespace plg {

namespace {

// The edit and new modes live in the low byte of the data set's Tag, read as Tag & 0xFF; the flag
// bits above it are masked out, so a mode test ignores the lock flags.
constexpr int kRezimOprava = 0x55;
constexpr int kRezimNovy = 0xAA;
// Set when the lock statement found the record held by another user; Blokovano reports it, and
// kZamcenoNami stays clear for that record.
constexpr int kBlokovanoJinym = 0x100;
// The editor lock of the record is ours: saving and cancelling release it.
constexpr int kZamcenoNami = 0x200;

// Placeholders in order are the column list, the table, the key column and the key value;
// NactiZaznam puts the key value in only after the digits-only check.
constexpr const char* kSelectZaznamu = "SELECT %s FROM %s WHERE %s=%s";
// The update used when the record is not under our lock; PredUlozenim passes a set list that
// begins with a line break.
constexpr const char* kUpdate = "UPDATE %s SET %s\r"
                                "WHERE %s=%s";
// The save of a record under our lock changes it only while the lock is still ours; a save
// that finds no such row returns no ID.
constexpr const char* kUpdateZamceny = "UPDATE %s SET %s\r"
                                       "WHERE %s=%s AND BlokovaniEditoru=%s";
// Follows the update in kUpdateSeSkriptem when there is no lock: only an error rolls back.
constexpr const char* kKontrolaChyby = "IF @@ERROR<>0 GOTO CHYBAROLLBACK";
// Used instead under our lock: an update that touched no row means the lock is no longer ours, so
// the after-update script is rolled back too and no ID is selected.
constexpr const char* kKontrolaZamku = "IF @@ROWCOUNT=0 GOTO CHYBAROLLBACK";
// Placeholders are the update, its check, the ID assigned to @ID and the after-update script; @ID
// comes back only after a commit, otherwise no row, which PredUlozenim reads as a null FLastID.
constexpr const char* kUpdateSeSkriptem = "BEGIN TRANSACTION\r"
                                          "DECLARE @ID INT\r"
                                          "%s\r"
                                          "%s\r"
                                          "SET @ID=%s\r"
                                          "%s\r"
                                          "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
                                          "COMMIT\r"
                                          "SELECT @ID\r"
                                          "GOTO KONEC\r"
                                          "CHYBAROLLBACK:\r"
                                          "ROLLBACK\r"
                                          "KONEC:";
// With no script, the update is followed by selecting the ID literal, which becomes FLastID.
constexpr const char* kUpdateBezSkriptu = "%s\r"
                                          "SELECT %s";
// Under our lock the ID is selected only if the update touched a row; an empty result is what
// PredUlozenim turns into an exception.
constexpr const char* kUpdateZamcenyBezSkriptu = "%s\r"
                                                 "IF @@ROWCOUNT<>0 SELECT %s";
// Takes the table, the column list and the value list; PredUlozenim strips the leading comma of
// both lists.
constexpr const char* kInsert = "INSERT %s(%s)VALUES(%s)";
// The first placeholder is INT or BIGINT, as PredUlozenim finds among the fields; the new identity
// is kept in @ID before the after-insert script runs and is returned only after the commit.
constexpr const char* kInsertSeSkriptem = "BEGIN TRANSACTION\r"
                                          "DECLARE @ID %s\r"
                                          "%s\r"
                                          "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
                                          "SET @ID=SCOPE_IDENTITY()\r"
                                          "%s\r"
                                          "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
                                          "COMMIT\r"
                                          "SELECT @ID\r"
                                          "GOTO KONEC\r"
                                          "CHYBAROLLBACK:\r"
                                          "ROLLBACK\r"
                                          "KONEC:";
// With no script, the new identity value is the result row that becomes FLastID.
constexpr const char* kInsertBezSkriptu = "%s\r"
                                          "SELECT SCOPE_IDENTITY()";
// The lock is taken only when it is free or already ours; the row count tells which.
constexpr const char* kZamkni =
    "UPDATE %s SET BlokovaniEditoru=%s\r"
    "WHERE ID=%s AND (BlokovaniEditoru IS NULL OR BlokovaniEditoru=%s)\r"
    "SELECT @@ROWCOUNT";
// Only our own lock is released.
constexpr const char* kUvolniZamek = "UPDATE %s SET BlokovaniEditoru=NULL\r"
                                     "WHERE ID=%s AND BlokovaniEditoru=%s";
// Delete prefix used when locks are tested: while any editor lock is set, whoever holds it, the
// script raises the quoted message given as the second placeholder and stops.
constexpr const char* kTestZamku = "IF EXISTS(SELECT*FROM %s WHERE ID=@ID AND BlokovaniEditoru IS "
                                   "NOT NULL)\r"
                                   "BEGIN\r"
                                   "RAISERROR(%s, 16, 1)\r"
                                   "RETURN\r"
                                   "END\r";
// SkriptSmazani leaves the ID placeholder as "%s", so callers format the finished script once for
// each ID.
constexpr const char* kSmazaniHlavicka = "DECLARE @ID INT\r"
                                         "SET @ID = %s\r"
                                         "%s";
// The before-delete trigger text runs inside the transaction and may clear @Mazat to skip the
// delete; the @@TRANCOUNT checks let it end the transaction itself without COMMIT or ROLLBACK
// failing.
constexpr const char* kSmazaniSTriggerem = "%s\r"
                                           "DECLARE @Mazat BIT\r"
                                           "SET @Mazat = 1\r"
                                           "BEGIN TRANSACTION\r"
                                           "%s\r"
                                           "IF @@ERROR <> 0 GOTO CHYBAROLLBACK\r"
                                           "IF @Mazat = 1\r"
                                           "BEGIN\r"
                                           "DELETE %s WHERE ID=@ID\r"
                                           "IF @@ERROR <> 0 GOTO CHYBAROLLBACK\r"
                                           "END\r"
                                           "IF @@TRANCOUNT <> 0 COMMIT\r"
                                           "RETURN\r"
                                           "CHYBAROLLBACK:\r"
                                           "IF @@TRANCOUNT <> 0 ROLLBACK";
// With no trigger, only the optional lock test comes before the delete.
constexpr const char* kSmazani = "%s\r"
                                 "DELETE %s WHERE ID=@ID";

// Fields built by VytvorDataSet carry their column definition in Tag; for a field without one this
// yields null, and every caller skips it.
const TplgAtributTabulky* Sloupec(const TplgField& f) {
  return static_cast<const TplgAtributTabulky*>(f.Tag);
}

// Both identity widths count, so their values are always left to the server.
bool JeIdentita(const TplgAtributTabulky& a) {
  return a.Typ == taIdentity || a.Typ == taIdentity64;
}

// The field class of a column; ftUnknown for columns that get no field.
TplgFieldType TypPole(const TplgAtributTabulky& a, int& size) {
  // size stays 0 except for bounded texts: a varchar of length 50 gives ftString with size 50,
  // while length -1 falls to ftMemo with size 0.
  size = 0;
  switch (a.Typ) {
  case taInt:
  case taIdentity:
    return TplgFieldType::ftInteger;
  case taInt64:
  case taIdentity64:
    return TplgFieldType::ftLargeint;
  case taSmallInt:
    return TplgFieldType::ftSmallint;
  case taByte:
    return TplgFieldType::ftByte;
  case taBoolean:
    return TplgFieldType::ftBoolean;
  case taVarChar:
  case taChar:
    if (a.Delka == -1) {
      return TplgFieldType::ftMemo;
    }
    size = a.Delka;
    return TplgFieldType::ftString;
  case taText:
    return TplgFieldType::ftMemo;
  case taNVarChar:
  case taNChar:
    if (a.Delka == -1) {
      return TplgFieldType::ftWideMemo;
    }
    size = a.Delka;
    return TplgFieldType::ftWideString;
  case taNText:
    return TplgFieldType::ftWideMemo;
  case taImage:
    return TplgFieldType::ftBlob;
  case taDateTime:
    return TplgFieldType::ftDateTime;
  case taTime:
    return TplgFieldType::ftTime;
  case taFloat:
  case taNumeric_4_2:
  case taNumeric_5_2:
  case taNumeric_7_2:
  case taNumeric_9_2:
  case taNumeric_15_0:
  case taNumeric_19_2:
  case taNumeric_19_6:
  case taNumeric_20_6:
  case taNumeric_28_0:
    return TplgFieldType::ftFloat;
  // Types not listed, taBinary among them, give ftUnknown, and VytvorDataSet creates no field for
  // them.
  default:
    return TplgFieldType::ftUnknown;
  }
}

// The lines of a conversion list as (value, text) pairs.
std::vector<std::pair<std::string, std::string>> RadkyKonverze(const std::string& konverze) {
  // Lines split at CR or LF, so "\r\n" leaves an empty line between them, which is dropped like
  // any line without '='; the split is at the first '=', so "1=Ano=x" gives ("1", "Ano=x").
  std::vector<std::pair<std::string, std::string>> radky;
  std::size_t start = 0;
  // The loop also runs with start equal to the size, so a last line without a terminator is still
  // read; start then becomes size + 1 and the loop ends.
  while (start <= konverze.size()) {
    std::size_t konec = konverze.find_first_of("\r\n", start);
    if (konec == std::string::npos) {
      konec = konverze.size();
    }
    const std::string radek = konverze.substr(start, konec - start);
    const auto rovnitko = radek.find('=');
    if (!radek.empty() && rovnitko != std::string::npos) {
      radky.emplace_back(radek.substr(0, rovnitko), radek.substr(rovnitko + 1));
    }
    start = konec + 1;
  }
  return radky;
}

// A record ID as it may reach a statement: digits only.
bool JeIDZaznamu(std::string_view id) {
  // Signs, spaces and the empty string fail, so "-1" or " 12" are refused; callers trim before
  // checking.
  return !id.empty() && id.find_first_not_of("0123456789") == std::string_view::npos;
}

// An editor class with no factory counts as no editor, and ActionNew and ActionEdit then do
// nothing.
bool MaEditor(TplgFormClass trida) {
  return trida != nullptr && trida->Vytvor != nullptr;
}

// The display text comes from the conversion list, and typed text may match either side of a pair;
// with "1=Ano", typing "Ano" or "1" stores "1".
void NastavKonverzi(TplgField& f, const std::string& konverze) {
  f.LeftAligned = true;
  f.OnGetText = [konverze](const TplgField& pole) {
    return plgKonverzeText(konverze, pole.IsNull(), pole.Value().ToStr());
  };
  f.OnSetText = [konverze](TplgField& pole, const std::string& text) {
    // The literal text "NULL" always clears the field, before any pair is looked up.
    if (text == "NULL") {
      pole.SetValue(Variant::Null());
      return;
    }
    for (const auto& [hodnota, popis] : RadkyKonverze(konverze)) {
      if (text == hodnota || text == popis) {
        // A pair whose value side is "NULL" maps its text to a real null instead of those four
        // letters.
        if (hodnota == "NULL") {
          pole.SetValue(Variant::Null());
        } else {
          pole.SetTextPrimo(hodnota);
        }
        return;
      }
    }
    // Text that matches no pair is stored as typed.
    pole.SetTextPrimo(text);
  };
}

} // namespace

// ---- Conditions and the data set ----

const TplgTabulkaDef* TplgAkcePrehledu::DefiniceTabulky() const {
  return plgTabulkaDef(FTabulka);
}

bool TplgAkcePrehledu::LzeEditovat(bool SPozadovanymZaznamem) {
  // Only the plugin's own browses are editable; tables with no definition or marked dtNeinstalovat
  // are refused too.
  if (!JePrehledPluginu()) {
    return false;
  }
  const TplgTabulkaDef* def = DefiniceTabulky();
  if (def == nullptr || (def->DalsiVlastnosti & dtNeinstalovat) != 0) {
    return false;
  }
  // When SPozadovanymZaznamem is set, the browse must have a current record; an empty ID string
  // means it has none.
  return !SPozadovanymZaznamem || !FZalmor.GetCurrentID().ToStr().empty();
}

void TplgAkcePrehledu::VytvorDataSet() {
  // A fresh in-memory data set each time, one field per column of the definition; computed
  // columns, binary columns and foreign objects get no field.
  FMemDataSet = std::make_unique<TplgQuery>();
  const TplgTabulkaDef* def = DefiniceTabulky();
  for (const TplgAtributTabulky& a : def->Atributy) {
    if (!a.Pocitany.empty() || a.Typ == taBinary || (a.DalsiVlastnosti & daCiziObjekt) != 0) {
      continue;
    }
    int size = 0;
    const TplgFieldType typ = TypPole(a, size);
    if (typ == TplgFieldType::ftUnknown) {
      continue;
    }
    TplgField& f = FMemDataSet->AddField(a.JmenoSys, typ, size);
    f.Origin = def->JmenoSys + "." + a.JmenoSys;
    // Tag points into def->Atributy, and Sloupec reads it back when statements are built.
    f.Tag = &a;
    // Nothing is required on the client; whether a null is allowed is left to the server.
    f.Required = false;
    if (typ == TplgFieldType::ftBoolean) {
      f.DisplayValues = "A;N";
    }
    if (typ == TplgFieldType::ftInteger || typ == TplgFieldType::ftLargeint ||
        typ == TplgFieldType::ftSmallint || typ == TplgFieldType::ftByte) {
      f.DisplayFormat = a.MaskaDisplay;
      f.AcceptSign = false;
    }
    if (typ == TplgFieldType::ftFloat) {
      f.DisplayFormat = a.MaskaDisplay;
      if (a.Typ != taFloat) {
        // Fixed numeric columns get six places of precision, while a plain float keeps the field's
        // default.
        f.Precision = 6;
      }
    }
    if (!a.Konverze.empty()) {
      NastavKonverzi(f, a.Konverze);
    }
  }
  // A field is marked as changed only while a BeforePost handler is attached, that is once
  // ZamkniZaznam has run; values set while it is detached, such as a loaded record, stay unmarked.
  FMemDataSet->OnFieldChange = [](TplgField& f) {
    if (f.DataSet().BeforePost) {
      f.ImportedConstraint = "1";
    }
  };
}

bool TplgAkcePrehledu::FieldWasChanged(const TplgField& F) const {
  // PredUlozenim writes the fields marked here, plus the lock column and, after a change in the
  // editor, the audit columns.
  return F.ImportedConstraint == "1";
}

// Does nothing here; PripravNovyZaznam passes it every field and stops before inserting anything
// when the flag comes back true.
void TplgAkcePrehledu::OnNovaVeta(const std::vector<TplgField*>&, bool&, bool) {}

bool TplgAkcePrehledu::NovaVeta() const {
  return FMemDataSet != nullptr && (FMemDataSet->Tag & 0xFF) == kRezimNovy;
}

bool TplgAkcePrehledu::Blokovano() const {
  return FMemDataSet != nullptr && (FMemDataSet->Tag & kBlokovanoJinym) != 0;
}

// Gives the ID only while an editor is open; on false, id is left untouched.
bool TplgAkcePrehledu::IDOtevrenehoEditoru(Variant& id) const {
  if (FPlgEditor == nullptr || FMemDataSet == nullptr) {
    return false;
  }
  const TplgField* f = FMemDataSet->FindField("ID");
  if (f == nullptr) {
    return false;
  }
  id = f->Value();
  return true;
}

// Detaching BeforePost also stops OnFieldChange from marking fields, and clearing every mark lets
// the next save start with no changed fields.
void TplgAkcePrehledu::OdpojHandlery() {
  FMemDataSet->BeforePost = nullptr;
  FMemDataSet->AfterCancel = nullptr;
  for (const auto& f : FMemDataSet->Fields()) {
    f->ImportedConstraint.clear();
  }
}

// ---- Preparing the record ----

bool TplgAkcePrehledu::PripravNovyZaznam() {
  // When the lock applies, the new row is inserted right away under our lock by
  // ZamkniZaznam(true), then read back by its new ID before the editor opens.
  TplgQuery& ds = *FMemDataSet;
  ds.Tag = kRezimNovy;
  OdpojHandlery();
  ds.Open();
  ds.ClearRecords();
  ds.Append();
  const auto& pole = ds.Fields();
  for (auto it = pole.rbegin(); it != pole.rend(); ++it) {
    TplgField& f = **it;
    const TplgAtributTabulky* a = Sloupec(f);
    // Only a null field of a non-nullable column with no server default that is not an identity
    // gets a starting value; the rest stay null, so the insert leaves them out.
    if (a == nullptr || !f.IsNull()) {
      continue;
    }
    if (a->NULL_ == nNULL || !a->ServerDEFAULT.empty() || (JeIdentita(*a) && a->Pocitany.empty())) {
      continue;
    }
    // Texts start empty and numbers (check boxes too) at 0; a date or a picture stays empty
    // for the user to fill.
    if (f.IsText()) {
      f.SetValue(Variant(std::string()));
    } else if (f.IsNumeric()) {
      f.SetValue(Variant(0));
    }
  }
  std::vector<TplgField*> seznam;
  for (const auto& f : pole) {
    seznam.push_back(f.get());
  }
  bool prerusit = false;
  OnNovaVeta(seznam, prerusit, true);
  if (prerusit) {
    return false;
  }
  // When no lock applies (no lock column, or dtNezamykatNovy), nothing is inserted here; the
  // editor's own post inserts the row through PredUlozenim.
  if (ZamkniZaznam(true)) {
    // PredUlozenim set FLastID during the post inside ZamkniZaznam, for example 1234 from SELECT
    // @ID.
    const std::string noveID = Trim(FLastID.ToStr());
    try {
      OdpojHandlery();
      NactiZaznam(noveID);
      // The row read back must leave the data set in dsEdit; any other state means no row was
      // found under the new ID.
      if (ds.GetState() != TplgQuery::State::dsEdit) {
        throw Exception(plgHlaska(173));
      }
      // Still in new mode, so this reattaches BeforePost and marks the lock in memory without a
      // second insert.
      ZamkniZaznam(false);
    } catch (...) {
      // The pre-inserted row goes again, with the lock it was inserted under.
      OdpojHandlery();
      // FLastID is cleared so that ObnovPrehled does not look for the deleted row.
      FLastID = Variant::Null();
      if (JeIDZaznamu(noveID)) {
        try {
          // Deletes without the lock test, because the row carries our own lock.
          FZalmor.ExecSQL(Format(SkriptSmazani(FTabulka, false), {noveID}));
        } catch (const std::exception&) {
          // The first failure is the one to report.
        }
      }
      throw;
    }
  }
  return true;
}

bool TplgAkcePrehledu::PripravOpravuZaznamu() {
  // Reads the current record, then tries the lock; a record held by someone else still opens, and
  // Blokovano reports it.
  const std::string id = FZalmor.GetCurrentID().ToStr();
  if (id.empty()) {
    return false;
  }
  FMemDataSet->Tag = kRezimOprava;
  OdpojHandlery();
  NactiZaznam(id);
  ZamkniZaznam(false);
  return true;
}

void TplgAkcePrehledu::NactiZaznam(const std::string& id) {
  TplgQuery& ds = *FMemDataSet;
  // Found: the data set ends in dsEdit holding the row; not found: it returns with a blank
  // appended record still in dsInsert, which callers detect through the state.
  ds.Close();
  ds.ClearRecords();
  ds.Open();
  ds.Append();
  // The ID comes from the host or from the database; only digits reach the statement.
  std::string cislo = Trim(id);
  if (!JeIDZaznamu(cislo)) {
    throw Exception("Neplatné ID záznamu: " + id);
  }
  std::string jmena;
  for (const auto& f : ds.Fields()) {
    // Columns go in field order, so q.Field(i) below lines up with the i-th field.
    jmena += (jmena.empty() ? "" : ",") + f->FieldName();
  }
  ZaQuery q = FZalmor.OpenSQL(
      Format(kSelectZaznamu, {jmena, DefiniceTabulky()->JmenoSys, std::string("ID"), cislo}));
  if (q.Eof()) {
    return;
  }
  int i = 0;
  for (const auto& f : ds.Fields()) {
    f->SetValue(q.Field(i++));
  }
  // This post only stores the values in memory, because each caller has BeforePost detached,
  // through OdpojHandlery or bezUlozeni.
  ds.Post();
  ds.First();
  ds.Edit();
}

bool TplgAkcePrehledu::ZamkniZaznam(bool HnedPostovat) {
  // Attaches the save handler, then takes the editor lock when the table has a BlokovaniEditoru
  // column; returns true when the record is ready under our lock or flagged as held by another,
  // and false when no lock applies or the record is gone.
  TplgQuery& ds = *FMemDataSet;
  ds.BeforePost = [this](TplgQuery& d) { PredUlozenim(d); };
  const TplgTabulkaDef* def = DefiniceTabulky();
  TplgField* zamek = ds.FindField("BlokovaniEditoru");
  const int rezim = ds.Tag & 0xFF;
  // A record that was not found (deleted meanwhile) stays an empty appended one: there is no
  // row to lock, and posting it here would insert one.
  const bool nacteno = ds.GetState() == TplgQuery::State::dsEdit;
  // A lock applies to a found record in edit mode, or in new mode unless the table has
  // dtNezamykatNovy.
  const bool plati =
      zamek != nullptr && ((rezim == kRezimOprava && nacteno) ||
                           (rezim == kRezimNovy && (def->DalsiVlastnosti & dtNezamykatNovy) == 0));
  if (!plati) {
    ds.SetModified(false);
    return false;
  }
  // Both lock flags are cleared first, so flags left in Tag by an earlier call do not carry over.
  ds.Tag &= ~(kBlokovanoJinym | kZamcenoNami);
  // Runs a change with BeforePost detached, so a post inside writes nothing to the database and
  // the values set are not marked as changed; the guard puts the handler back even if the change
  // throws.
  const auto bezUlozeni = [&ds](const std::function<void()>& zmena) {
    auto handler = std::move(ds.BeforePost);
    ds.BeforePost = nullptr;
    ScopeGuard vrat([&] { ds.BeforePost = std::move(handler); });
    zmena();
  };
  if (rezim == kRezimOprava) {
    // Taken in one statement that succeeds only on a free lock (or on our own), then the
    // record is read again: what the user sees is the record as it is under the lock.
    const std::string id = HodnotaProSQL(ds.FieldByName("ID"));
    const std::string ja = std::to_string(FZalmor.GetUserNumber());
    bool mame = false;
    {
      ZaQuery q = FZalmor.OpenSQL(Format(kZamkni, {def->JmenoSys, ja, id, ja}));
      // The row count is above 0 when the lock was free or already ours, and 0 when another user
      // holds it.
      mame = !q.Eof() && q.Field(0).AsInt64() > 0;
    }
    // The record is read again whether or not the lock was taken, so a record held by another
    // still shows its current values.
    bezUlozeni([&] { NactiZaznam(id); });
    if (ds.GetState() != TplgQuery::State::dsEdit) {
      // Deleted between the two reads: the empty editor of a record that no longer exists.
      ds.SetModified(false);
      return false;
    }
    if (!mame) {
      // Held by another user: without kZamcenoNami and AfterCancel, cancelling releases nothing
      // and a save uses the update without the lock condition.
      ds.Tag |= kBlokovanoJinym;
      ds.SetModified(false);
      return true;
    }
  } else {
    // New mode: the lock column holds our user number before the row exists, so the insert posted
    // next writes the row already locked.
    bezUlozeni([&] { zamek->SetValue(Variant(FZalmor.GetUserNumber())); });
    if (HnedPostovat) {
      ds.Post(); // inserts the new record under our lock
      // Back into edit, so the editor gets an editable record.
      ds.Edit();
    }
    if (TplgField* id = ds.FindField("ID")) {
      // The ID returned by the insert is set in memory only.
      bezUlozeni([&] { id->SetValue(FLastID); });
    }
  }
  // From here a save uses the update guarded by the lock, and a cancel goes through PoZruseni.
  ds.Tag |= kZamcenoNami;
  ds.AfterCancel = [this](TplgQuery& d) { PoZruseni(d); };
  // The saved record carries the lock released.
  bezUlozeni([&] {
    zamek->SetValue(Variant::Null());
    ds.Post();
    ds.Edit();
  });
  // The local post above is not a change by the user, so the editor starts from an unmodified
  // record.
  ds.SetModified(false);
  return true;
}

// ---- Editor ----

void TplgAkcePrehledu::OtevriEditor() {
  // The browse is refreshed however the editor ends, after the record's own clean-up.
  const bool novy = NovaVeta();
  ScopeGuard obnov([this, novy] { ObnovPrehled(novy); });
  {
    // The inner block ends before obnov runs; cancelling an open edit here fires AfterCancel, so
    // an editor closed without saving releases our lock or deletes a pre-inserted row.
    ScopeGuard uklid([this] {
      FPlgEditor = nullptr;
      if (FMemDataSet->GetState() == TplgQuery::State::dsEdit ||
          FMemDataSet->GetState() == TplgQuery::State::dsInsert) {
        FMemDataSet->Cancel();
      }
    });
    std::unique_ptr<TfrmPlgEditor> editor(FPlgEditorClass->Vytvor(*this));
    // FPlgEditor points at the editor only while it is shown; PredUlozenim and IDOtevrenehoEditoru
    // read it.
    FPlgEditor = editor.get();
    // Guards unwind in reverse: ZnicEditor runs first, then the editor is deleted, then uklid
    // clears FPlgEditor and cancels.
    ScopeGuard znic([&editor] { editor->ZnicEditor(); });
    editor->ShowModal();
  }
}

void TplgAkcePrehledu::ObnovPrehled(bool NovyZaznam) {
  FZalmor.RefreshBrowse(NovyZaznam);
  // After a new record the browse moves to its ID when one is known; after a cancelled new record
  // FLastID is null.
  if (NovyZaznam && !FLastID.IsNullOrEmpty()) {
    FZalmor.LocateRecord("ID", FLastID);
  }
}

void TplgAkcePrehledu::ActionNew() {
  // Without an editor nothing is prepared: no row is inserted and no lock taken.
  if (!MaEditor(FPlgEditorClass) || !LzeEditovat(false)) {
    return;
  }
  VytvorDataSet();
  // The data set lives only for this action and is reset on every way out.
  ScopeGuard konec([this] { FMemDataSet.reset(); });
  if (PripravNovyZaznam()) {
    OtevriEditor();
  }
}

void TplgAkcePrehledu::ActionEdit() {
  if (!MaEditor(FPlgEditorClass) || !LzeEditovat(true)) {
    return;
  }
  VytvorDataSet();
  ScopeGuard konec([this] { FMemDataSet.reset(); });
  if (PripravOpravuZaznamu()) {
    OtevriEditor();
  }
}

// ---- Saving ----

std::string TplgAkcePrehledu::HodnotaProSQL(const TplgField& F) {
  // Builds a literal to splice into a statement; a null field gives NULL.
  if (F.IsNull()) {
    return "NULL";
  }
  const Variant& v = F.Value();
  switch (F.DataType()) {
  case TplgFieldType::ftString:
  case TplgFieldType::ftMemo:
  case TplgFieldType::ftWideString:
  case TplgFieldType::ftWideMemo:
    // Narrow texts too as Unicode literals: no character of the text, whatever the code page,
    // can end the literal; the server converts the value to the column's type.
    return plgQuotedStrN(v.AsString());
  case TplgFieldType::ftInteger:
  case TplgFieldType::ftLargeint:
  case TplgFieldType::ftSmallint:
  case TplgFieldType::ftByte:
  case TplgFieldType::ftWord:
    // All integer types go through a 64-bit value, so 42 gives "42".
    return std::to_string(v.AsInt64());
  case TplgFieldType::ftBoolean:
    return v.AsBoolean() ? "1" : "0";
  case TplgFieldType::ftFloat: {
    const double d = v.AsDouble();
    if (!std::isfinite(d)) {
      return "NULL";
    }
    // The point is the decimal separator whatever the machine's locale.
    char buf[512];
    // Fixed notation with six places: 12.5 gives "12.500000"; a result that does not fit the
    // buffer gives NULL.
    const auto [konec, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 6);
    if (ec != std::errc()) {
      return "NULL";
    }
    return std::string(buf, konec);
  }
  case TplgFieldType::ftDateTime:
  case TplgFieldType::ftTime:
    return plgDatumCasSQL(v.AsDateTime(), true);
  case TplgFieldType::ftBlob: {
    const std::vector<std::uint8_t> bytes = v.AsBytes();
    // The raw bytes of a binary value become a hex literal.
    return plgHexSQL(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  default:
    return "NULL";
  }
}

void TplgAkcePrehledu::PredUlozenim(TplgQuery& ds) {
  // The BeforePost handler builds one statement for the pending post, runs it and leaves the
  // returned ID in FLastID; when no field needs writing, nothing runs and FLastID is cleared.
  const TplgTabulkaDef* def = DefiniceTabulky();
  std::string prikaz;
  const int rezim = ds.Tag & 0xFF;
  const bool podZamkem = (ds.Tag & kZamcenoNami) != 0;
  // An edit-mode record still in dsInsert is the blank one that NactiZaznam leaves when the row
  // was not found; returning without throwing lets the local post finish.
  if (rezim == kRezimOprava && ds.GetState() == TplgQuery::State::dsInsert) {
    // The record was deleted before the editor opened: nothing is written, the user is told.
    FLastID = Variant::Null();
    FZalmor.ShowError(plgHlaska(173));
    return;
  }
  if (ds.GetState() == TplgQuery::State::dsEdit) {
    // The editor's own change flag decides whether Zmenil and DatZmeny are stamped on the server;
    // without it those columns are left out.
    const bool zmena = FPlgEditor != nullptr && FPlgEditor->BylaZmena();
    std::string polozky;
    for (const auto& pf : ds.Fields()) {
      const TplgField& f = *pf;
      const TplgAtributTabulky* a = Sloupec(f);
      if (a == nullptr || JeIdentita(*a)) {
        continue;
      }
      std::string hodnota;
      if (SameText(f.FieldName(), "Zmenil")) {
        if (!zmena) {
          continue;
        }
        hodnota = "SUSER_SNAME()";
      } else if (SameText(f.FieldName(), "DatZmeny")) {
        if (!zmena) {
          continue;
        }
        hodnota = "GETDATE()";
      } else if (SameText(f.FieldName(), "BlokovaniEditoru") || FieldWasChanged(f)) {
        hodnota = HodnotaProSQL(f);
      } else {
        continue;
      }
      // Each item starts with ",\r", so one changed Name gives ",\rName=<value>", and the first
      // comma is removed below.
      polozky = Format("%s,\r%s=%s", {polozky, f.FieldName(), hodnota});
    }
    if (!polozky.empty()) {
      polozky.erase(0, 1); // the leading comma; the line break stays
      const std::string id = HodnotaProSQL(ds.FieldByName("ID"));
      prikaz = podZamkem ? Format(kUpdateZamceny, {def->JmenoSys, polozky, std::string("ID"), id,
                                                   std::to_string(FZalmor.GetUserNumber())})
                         : Format(kUpdate, {def->JmenoSys, polozky, std::string("ID"), id});
      // The after-update script runs only when the editor reports a change.
      const std::string po = zmena ? AfterUpdateSkript() : std::string();
      prikaz = !po.empty() ? Format(kUpdateSeSkriptem,
                                    {prikaz, podZamkem ? kKontrolaZamku : kKontrolaChyby, id, po})
               : podZamkem ? Format(kUpdateZamcenyBezSkriptu, {prikaz, id})
                           : Format(kUpdateBezSkriptu, {prikaz, id});
    }
  } else if (ds.GetState() == TplgQuery::State::dsInsert) {
    std::string typIdentity = "INT";
    std::string jmena, hodnoty;
    for (const auto& pf : ds.Fields()) {
      const TplgField& f = *pf;
      const TplgAtributTabulky* a = Sloupec(f);
      if (a == nullptr) {
        continue;
      }
      // Null fields are left out, so the server fills them; a 64-bit identity column switches @ID
      // to BIGINT.
      if (f.IsNull() || JeIdentita(*a)) {
        if (a->Typ == taIdentity64) {
          typIdentity = "BIGINT";
        }
        continue;
      }
      jmena += "," + f.FieldName();
      hodnoty += "," + HodnotaProSQL(f);
    }
    // With no column to insert, prikaz stays empty and the code below writes nothing.
    if (!jmena.empty()) {
      prikaz = Format(kInsert, {def->JmenoSys, jmena.substr(1), hodnoty.substr(1)});
      const std::string po = AfterInsertSkript();
      prikaz = !po.empty() ? Format(kInsertSeSkriptem, {typIdentity, prikaz, po})
                           : Format(kInsertBezSkriptu, {prikaz});
    }
  }
  if (prikaz.empty()) {
    FLastID = Variant::Null();
    return;
  }
  ZaQuery q = FZalmor.OpenSQL(prikaz);
  // The first column of the first row, @ID or the ID literal; with no row, FLastID becomes null.
  FLastID = q.Eof() ? Variant::Null() : q.Field(0);
  if (podZamkem && ds.GetState() == TplgQuery::State::dsEdit && FLastID.IsNull()) {
    // No row under our lock: someone else holds the record now; nothing was written.
    throw Exception(plgHlaska(174));
  }
}

void TplgAkcePrehledu::PoZruseni(TplgQuery& ds) {
  // The AfterCancel handler, attached only under our lock: in edit mode it releases the lock, and
  // in new mode it deletes the pre-inserted row; a null ID means nothing reached the database.
  const TplgField* idPole = ds.FindField("ID");
  if (idPole == nullptr || idPole->IsNull()) {
    return;
  }
  const std::string id = HodnotaProSQL(*idPole);
  const int rezim = ds.Tag & 0xFF;
  try {
    if (rezim == kRezimOprava) {
      FZalmor.ExecSQL(Format(kUvolniZamek, {DefiniceTabulky()->JmenoSys, id,
                                            std::to_string(FZalmor.GetUserNumber())}));
    } else if (rezim == kRezimNovy) {
      FZalmor.ExecSQL(Format(SkriptSmazani(FTabulka, false), {id}));
      // The row is gone: the browse has nothing to move to.
      FLastID = Variant::Null();
    }
  } catch (...) {
    // The record stays in edit: the next Storno tries again.
    ds.Edit();
    throw;
  }
}

// ---- Deleting ----

std::string TplgAkcePrehledu::SkriptSmazani(TplgTabulka ATabulka, bool TestBlokovani) {
  // Builds a delete template with one "%s" left for the ID; callers apply Format once for each ID.
  const TplgTabulkaDef* def = plgTabulkaDef(ATabulka);
  if (def == nullptr) {
    throw Exception("Tabulka nemá definici.");
  }
  std::string test;
  if (TestBlokovani && plgNajdiAtribut(ATabulka, "BlokovaniEditoru") != nullptr) {
    // The message is quoted as a Unicode literal for RAISERROR.
    test = Format(kTestZamku, {def->JmenoSys, plgQuotedStrN(plgHlaska(121))});
  }
  // "%s" stays for the ID; a percent sign of the prefix must survive the caller's Format.
  std::string skript =
      Format(kSmazaniHlavicka, {std::string("%s"), StringReplace(test, "%", "%%")});
  if (!def->TriggerBeforeDelete.empty()) {
    // Percent signs in the trigger text are doubled for the same reason as in the prefix.
    skript = Format(kSmazaniSTriggerem,
                    {skript, StringReplace(def->TriggerBeforeDelete, "%", "%%"), def->JmenoSys});
  } else {
    skript = Format(kSmazani, {skript, def->JmenoSys});
  }
  return skript;
}

void TplgAkcePrehledu::ActionDelete() {
  // Deletes the marked records, or the current one when none is marked; no editor is needed.
  if (!LzeEditovat(true)) {
    return;
  }
  std::vector<std::string> ids;
  const std::string oznacene = FZalmor.GetMarkedIDs();
  std::size_t start = 0;
  // Splits the comma list, trimming each item and skipping empty ones: "3, ,7," gives 3 and 7.
  while (start < oznacene.size()) {
    std::size_t konec = oznacene.find(',', start);
    if (konec == std::string::npos) {
      konec = oznacene.size();
    }
    const std::string id = Trim(oznacene.substr(start, konec - start));
    if (!id.empty()) {
      ids.push_back(id);
    }
    start = konec + 1;
  }
  if (ids.empty()) {
    // An empty current ID fails the check below with an exception.
    ids.push_back(Trim(FZalmor.GetCurrentID().ToStr()));
  }
  // Every ID is checked before anything is deleted, so one bad ID means no deletes.
  for (const std::string& id : ids) {
    if (!JeIDZaznamu(id)) {
      throw Exception("Neplatné ID záznamu: " + id);
    }
  }
  // The guard is set before the question, so the browse refreshes even when the user declines or a
  // delete throws.
  ScopeGuard obnov([this] { FZalmor.RefreshBrowse(true); });
  const std::string otazka =
      ids.size() == 1 ? plgHlaska(5)
                      : Format("%s (%d) ?", {plgHlaska(6), static_cast<int>(ids.size())});
  if (!FZalmor.AskYesNo(otazka, false)) {
    return;
  }
  const std::string skript = SkriptSmazani(FTabulka, true);
  // Each ID runs as its own statement, so records deleted before a failure stay deleted.
  for (const std::string& id : ids) {
    FZalmor.ExecSQL(Format(skript, {id}));
  }
}

} // namespace plg
