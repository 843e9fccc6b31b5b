// Record editing of the action host: the one-record data set built from the table's
// definition, the editor lock in BlokovaniEditoru, the statements that save and delete.
#include "actions/plgAkce.h"
#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "forms/plgEdit.h"
#include "i18n/plgHlasky.h"
#include "platform/exceptions.h"
#include "platform/scopeguard.h"

#include <cmath>
#include <cstdio>

namespace plg {

namespace {

constexpr int kRezimOprava = 0x55;
constexpr int kRezimNovy = 0xAA;
constexpr int kBlokovanoJinym = 0x100;

constexpr const char* kSelectZaznamu = "SELECT %s FROM %s WHERE %s=%s";
constexpr const char* kUpdate = "UPDATE %s SET %s\r"
                                "WHERE %s=%s";
constexpr const char* kUpdateSeSkriptem = "BEGIN TRANSACTION\r"
                                          "DECLARE @ID INT\r"
                                          "%s\r"
                                          "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
                                          "SET @ID=%s\r"
                                          "%s\r"
                                          "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
                                          "COMMIT\r"
                                          "SELECT @ID\r"
                                          "GOTO KONEC\r"
                                          "CHYBAROLLBACK:\r"
                                          "ROLLBACK\r"
                                          "KONEC:";
constexpr const char* kUpdateBezSkriptu = "%s\r"
                                          "SELECT %s";
constexpr const char* kInsert = "INSERT %s(%s)VALUES(%s)";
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
constexpr const char* kInsertBezSkriptu = "%s\r"
                                          "SELECT SCOPE_IDENTITY()";
constexpr const char* kUvolniZamek = "UPDATE %s SET BlokovaniEditoru=NULL WHERE %s=%s";
constexpr const char* kTestZamku = "IF EXISTS(SELECT*FROM %s WHERE ID=@ID AND BlokovaniEditoru IS "
                                   "NOT NULL)\r"
                                   "BEGIN\r"
                                   "RAISERROR(%s, 16, 1)\r"
                                   "RETURN\r"
                                   "END\r";
constexpr const char* kSmazaniHlavicka = "DECLARE @ID INT\r"
                                         "SET @ID = %s\r"
                                         "%s";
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
constexpr const char* kSmazani = "%s\r"
                                 "DELETE %s WHERE ID=@ID";

const TplgAtributTabulky* Sloupec(const TplgField& f) {
  return static_cast<const TplgAtributTabulky*>(f.Tag);
}

bool JeIdentita(const TplgAtributTabulky& a) {
  return a.Typ == taIdentity || a.Typ == taIdentity64;
}

// The field class of a column; ftUnknown for columns that get no field.
TplgFieldType TypPole(const TplgAtributTabulky& a, int& size) {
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
  default:
    return TplgFieldType::ftUnknown;
  }
}

// The lines of a conversion list as (value, text) pairs.
std::vector<std::pair<std::string, std::string>> RadkyKonverze(const std::string& konverze) {
  std::vector<std::pair<std::string, std::string>> radky;
  std::size_t start = 0;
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

void NastavKonverzi(TplgField& f, const std::string& konverze) {
  f.LeftAligned = true;
  f.OnGetText = [konverze](const TplgField& pole) {
    return plgKonverzeText(konverze, pole.IsNull(), pole.Value().ToStr());
  };
  f.OnSetText = [konverze](TplgField& pole, const std::string& text) {
    if (text == "NULL") {
      pole.SetValue(Variant::Null());
      return;
    }
    for (const auto& [hodnota, popis] : RadkyKonverze(konverze)) {
      if (text == hodnota || text == popis) {
        if (hodnota == "NULL") {
          pole.SetValue(Variant::Null());
        } else {
          pole.SetTextPrimo(hodnota);
        }
        return;
      }
    }
    pole.SetTextPrimo(text);
  };
}

} // namespace

// ---- Conditions and the data set ----

const TplgTabulkaDef* TplgAkcePrehledu::DefiniceTabulky() const {
  return plgTabulkaDef(FTabulka);
}

bool TplgAkcePrehledu::LzeEditovat(bool SPozadovanymZaznamem) {
  if (!JePrehledPluginu()) {
    return false;
  }
  const TplgTabulkaDef* def = DefiniceTabulky();
  if (def == nullptr || (def->DalsiVlastnosti & dtNeinstalovat) != 0) {
    return false;
  }
  return !SPozadovanymZaznamem || !FZalmor.GetCurrentID().ToStr().empty();
}

void TplgAkcePrehledu::VytvorDataSet() {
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
    f.Tag = &a;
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
        f.Precision = 6;
      }
    }
    if (!a.Konverze.empty()) {
      NastavKonverzi(f, a.Konverze);
    }
  }
  FMemDataSet->OnFieldChange = [](TplgField& f) {
    if (f.DataSet().BeforePost) {
      f.ImportedConstraint = "1";
    }
  };
}

bool TplgAkcePrehledu::FieldWasChanged(const TplgField& F) const {
  return F.ImportedConstraint == "1";
}

void TplgAkcePrehledu::OnNovaVeta(const std::vector<TplgField*>&, bool&, bool) {}

bool TplgAkcePrehledu::NovaVeta() const {
  return FMemDataSet != nullptr && (FMemDataSet->Tag & 0xFF) == kRezimNovy;
}

bool TplgAkcePrehledu::Blokovano() const {
  return FMemDataSet != nullptr && (FMemDataSet->Tag & kBlokovanoJinym) != 0;
}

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

void TplgAkcePrehledu::OdpojHandlery() {
  FMemDataSet->BeforePost = nullptr;
  FMemDataSet->AfterCancel = nullptr;
  for (const auto& f : FMemDataSet->Fields()) {
    f->ImportedConstraint.clear();
  }
}

// ---- Preparing the record ----

bool TplgAkcePrehledu::PripravNovyZaznam() {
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
  if (ZamkniZaznam(true)) {
    OdpojHandlery();
    NactiZaznam(FLastID.ToStr());
    ZamkniZaznam(false);
  }
  return true;
}

bool TplgAkcePrehledu::PripravOpravuZaznamu() {
  const std::string id = FZalmor.GetCurrentID().ToStr();
  if (id.empty()) {
    return false;
  }
  FMemDataSet->Tag = kRezimOprava;
  OdpojHandlery();
  NactiZaznam(id);
  ZamkniZaznam(true);
  return true;
}

void TplgAkcePrehledu::NactiZaznam(const std::string& id) {
  TplgQuery& ds = *FMemDataSet;
  ds.Close();
  ds.ClearRecords();
  ds.Open();
  ds.Append();
  // The ID comes from the host or from the database; only digits reach the statement.
  std::string cislo = Trim(id);
  const bool platne = !cislo.empty() && cislo.find_first_not_of("0123456789") == std::string::npos;
  if (!platne) {
    throw Exception("Neplatné ID záznamu: " + id);
  }
  std::string jmena;
  for (const auto& f : ds.Fields()) {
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
  ds.Post();
  ds.First();
  ds.Edit();
}

bool TplgAkcePrehledu::ZamkniZaznam(bool HnedPostovat) {
  TplgQuery& ds = *FMemDataSet;
  ds.BeforePost = [this](TplgQuery& d) { PredUlozenim(d); };
  const TplgTabulkaDef* def = DefiniceTabulky();
  TplgField* zamek = ds.FindField("BlokovaniEditoru");
  const int rezim = ds.Tag & 0xFF;
  // A record that was not found (deleted meanwhile) stays an empty appended one: there is no
  // row to lock, and posting it here would insert one.
  const bool nacteno = ds.GetState() == TplgQuery::State::dsEdit;
  const bool plati =
      zamek != nullptr && ((rezim == kRezimOprava && nacteno) ||
                           (rezim == kRezimNovy && (def->DalsiVlastnosti & dtNezamykatNovy) == 0));
  if (!plati) {
    ds.SetModified(false);
    return false;
  }
  if (rezim == kRezimNovy || zamek->IsNull()) {
    ds.Tag &= ~kBlokovanoJinym;
    {
      auto handler = std::move(ds.BeforePost);
      ds.BeforePost = nullptr;
      zamek->SetValue(Variant(FZalmor.GetUserNumber()));
      ds.BeforePost = std::move(handler);
    }
    if (HnedPostovat) {
      ds.Post();
      ds.Edit();
    }
    ds.AfterCancel = [this](TplgQuery& d) { PoZruseni(d); };
    if (rezim == kRezimNovy) {
      if (TplgField* id = ds.FindField("ID")) {
        auto handler = std::move(ds.BeforePost);
        ds.BeforePost = nullptr;
        id->SetValue(FLastID);
        ds.BeforePost = std::move(handler);
      }
    }
    auto handler = std::move(ds.BeforePost);
    ds.BeforePost = nullptr;
    zamek->SetValue(Variant::Null());
    ds.Post();
    ds.Edit();
    ds.BeforePost = std::move(handler);
  } else {
    ds.Tag |= kBlokovanoJinym;
  }
  ds.SetModified(false);
  return true;
}

// ---- Editor ----

void TplgAkcePrehledu::OtevriEditor() {
  if (FPlgEditorClass == nullptr || FPlgEditorClass->Vytvor == nullptr) {
    return;
  }
  // The browse is refreshed however the editor ends, after the record's own clean-up.
  const bool novy = NovaVeta();
  ScopeGuard obnov([this, novy] { ObnovPrehled(novy); });
  {
    ScopeGuard uklid([this] {
      FPlgEditor = nullptr;
      if (FMemDataSet->GetState() == TplgQuery::State::dsEdit ||
          FMemDataSet->GetState() == TplgQuery::State::dsInsert) {
        FMemDataSet->Cancel();
      }
    });
    std::unique_ptr<TfrmPlgEditor> editor(FPlgEditorClass->Vytvor(*this));
    FPlgEditor = editor.get();
    ScopeGuard znic([&editor] { editor->ZnicEditor(); });
    editor->ShowModal();
  }
}

void TplgAkcePrehledu::ObnovPrehled(bool NovyZaznam) {
  FZalmor.RefreshBrowse(NovyZaznam);
  if (NovyZaznam && !FLastID.IsNullOrEmpty()) {
    FZalmor.LocateRecord("ID", FLastID);
  }
}

void TplgAkcePrehledu::ActionNew() {
  if (!LzeEditovat(false)) {
    return;
  }
  VytvorDataSet();
  ScopeGuard konec([this] { FMemDataSet.reset(); });
  if (PripravNovyZaznam()) {
    OtevriEditor();
  }
}

void TplgAkcePrehledu::ActionEdit() {
  if (!LzeEditovat(true)) {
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
    return std::to_string(v.AsInt64());
  case TplgFieldType::ftBoolean:
    return v.AsBoolean() ? "1" : "0";
  case TplgFieldType::ftFloat: {
    const double d = v.AsDouble();
    if (!std::isfinite(d)) {
      return "NULL";
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", d);
    return buf;
  }
  case TplgFieldType::ftDateTime:
  case TplgFieldType::ftTime:
    return plgDatumCasSQL(v.AsDateTime(), true);
  case TplgFieldType::ftBlob: {
    const std::vector<std::uint8_t> bytes = v.AsBytes();
    return plgHexSQL(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  default:
    return "NULL";
  }
}

void TplgAkcePrehledu::PredUlozenim(TplgQuery& ds) {
  const TplgTabulkaDef* def = DefiniceTabulky();
  std::string prikaz;
  if (ds.GetState() == TplgQuery::State::dsEdit) {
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
      polozky = Format("%s,\r%s=%s", {polozky, f.FieldName(), hodnota});
    }
    if (!polozky.empty()) {
      polozky.erase(0, 1); // the leading comma; the line break stays
      const std::string id = HodnotaProSQL(ds.FieldByName("ID"));
      prikaz = Format(kUpdate, {def->JmenoSys, polozky, std::string("ID"), id});
      const std::string po = zmena ? AfterUpdateSkript() : std::string();
      prikaz = !po.empty() ? Format(kUpdateSeSkriptem, {prikaz, id, po})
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
      if (f.IsNull() || JeIdentita(*a)) {
        if (a->Typ == taIdentity64) {
          typIdentity = "BIGINT";
        }
        continue;
      }
      jmena += "," + f.FieldName();
      hodnoty += "," + HodnotaProSQL(f);
    }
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
  FLastID = q.Eof() ? Variant::Null() : q.Field(0);
}

void TplgAkcePrehledu::PoZruseni(TplgQuery& ds) {
  const TplgField* idPole = ds.FindField("ID");
  if (idPole == nullptr || idPole->IsNull()) {
    return;
  }
  const std::string id = HodnotaProSQL(*idPole);
  const int rezim = ds.Tag & 0xFF;
  if (rezim == kRezimOprava) {
    FZalmor.ExecSQL(Format(kUvolniZamek, {DefiniceTabulky()->JmenoSys, std::string("ID"), id}));
  } else if (rezim == kRezimNovy) {
    FZalmor.ExecSQL(Format(SkriptSmazani(FTabulka, false), {id}));
  }
}

// ---- Deleting ----

std::string TplgAkcePrehledu::SkriptSmazani(TplgTabulka ATabulka, bool TestBlokovani) {
  const TplgTabulkaDef* def = plgTabulkaDef(ATabulka);
  if (def == nullptr) {
    throw Exception("Tabulka nemá definici.");
  }
  std::string test;
  if (TestBlokovani && plgNajdiAtribut(ATabulka, "BlokovaniEditoru") != nullptr) {
    test = Format(kTestZamku, {def->JmenoSys, plgQuotedStrN(plgHlaska(121))});
  }
  // "%s" stays for the ID; a percent sign of the prefix must survive the caller's Format.
  std::string skript =
      Format(kSmazaniHlavicka, {std::string("%s"), StringReplace(test, "%", "%%")});
  if (!def->TriggerBeforeDelete.empty()) {
    skript = Format(kSmazaniSTriggerem,
                    {skript, StringReplace(def->TriggerBeforeDelete, "%", "%%"), def->JmenoSys});
  } else {
    skript = Format(kSmazani, {skript, def->JmenoSys});
  }
  return skript;
}

void TplgAkcePrehledu::ActionDelete() {
  if (!LzeEditovat(true)) {
    return;
  }
  std::vector<std::string> ids;
  const std::string oznacene = FZalmor.GetMarkedIDs();
  std::size_t start = 0;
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
    ids.push_back(Trim(FZalmor.GetCurrentID().ToStr()));
  }
  for (const std::string& id : ids) {
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) {
      throw Exception("Neplatné ID záznamu: " + id);
    }
  }
  ScopeGuard obnov([this] { FZalmor.RefreshBrowse(true); });
  const std::string otazka =
      ids.size() == 1 ? plgHlaska(5)
                      : Format("%s (%d) ?", {plgHlaska(6), static_cast<int>(ids.size())});
  if (!FZalmor.AskYesNo(otazka, false)) {
    return;
  }
  const std::string skript = SkriptSmazani(FTabulka, true);
  for (const std::string& id : ids) {
    FZalmor.ExecSQL(Format(skript, {id}));
  }
}

} // namespace plg
