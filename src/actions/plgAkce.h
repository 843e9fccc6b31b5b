// Browse actions: the action host that declares the actions of one browse, the declarations
// themselves, their registration text for the host's table of external commands, the two
// runner routes that bring a run request to the action, and the helper that puts the IDs an
// action works on into a temporary table.
#pragma once

#include "data/plgQuery.h"
#include "definition/plgType.h"
#include "forms/plgEditaceZaznamu.h"
#include "hostapi/Variant.h"
#include "hostapi/Zalmor.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plg {

// The reserved GUID: sent as an action GUID it asks an action host for the registration text
// of all its actions instead of running one.
inline constexpr std::string_view GUID_SEZNAM_AKCI = "{224BFCE4-62A1-4990-B723-FCF5BD14F45D}";

// The work of one action: a parameterless method of the action host.
using TplgJednaAkce = std::function<void()>;

// When the parameter text of an action is written at registration.
enum TKdyZapsatParametry { kzpNikdy, kzpInsert, kzpInsertUpdate };

// One declared action.
struct TplgAkctionContainer {
  std::string NazevSys;
  std::string Nazev;
  TplgTxt NazevTxt = 0;
  TplgJednaAkce Akce;
  std::string GUID;
  int HotKey = 0;
  bool Verejna = false;
  std::string NazevPodmenu;
  TplgTxt NazevPodmenuTxt = 0;
  TKdyZapsatParametry KdyZapsatParametry = kzpNikdy;
  std::string Parametry;
  bool PridatOddelovacMenu = false;
  std::string Napoveda;
  TplgTxt NapovedaTxt = 0;
};

// Windows virtual-key codes of the standard actions.
inline constexpr int plgHotKeyNovy = 113;  // F2
inline constexpr int plgHotKeyOprava = 13; // Enter
inline constexpr int plgHotKeyZrusit = 46; // Delete

// The action host of one browse. It lives for one request: a runner constructs it (the
// constructor only keeps the host instance), completes it with the virtual Create or CreateTab
// (which a derived class extends to declare its own actions), asks it for one GUID and
// destroys it. It is the record editor's TplgEditaceZaznamu.
class TplgAkcePrehledu : public TplgEditaceZaznamu {
public:
  explicit TplgAkcePrehledu(const Zalmor& aZalmor);
  ~TplgAkcePrehledu() override;
  TplgAkcePrehledu(const TplgAkcePrehledu&) = delete;
  TplgAkcePrehledu& operator=(const TplgAkcePrehledu&) = delete;

  // Completion for a plugin browse: registers with the instance manager, collects the main
  // table's attributes and declares the standard actions the browse definition asks for.
  // A derived class calls the inherited Create first, then declares its actions.
  virtual void Create(TplgBrowse aBrowse, TplgFormClass aPlgEditorClass);
  // Completion for an external action definition: Create(bZadny, its editor class).
  virtual void CreateTab(const TplgExtAkceDef& AExtAkceDef);

  virtual bool JePrehledPluginu() const;
  // The standard record actions: a new record, the current record, the marked records (or
  // the current one) deleted after a question.
  virtual void ActionNew();
  virtual void ActionEdit();
  virtual void ActionDelete();
  // SQL run after the INSERT or UPDATE of a saved record inside its transaction (@ID holds
  // the record's ID); empty in the base.
  virtual std::string AfterInsertSkript();
  virtual std::string AfterUpdateSkript();
  // A new record was prepared with the columns' starting values; setting Prerusit refuses it.
  virtual void OnNovaVeta(const std::vector<TplgField*>& AFields, bool& Prerusit,
                          bool PrvniPruchod);
  // The user changed the field since the record was loaded.
  bool FieldWasChanged(const TplgField& F) const override;

  // ---- Record editing, as the editor uses it ----
  // The one-record data set of the open edit (null outside one).
  TplgQuery* MemDataSet() const override { return FMemDataSet.get(); }
  TfrmPlgEditor* PlgEditor() const { return FPlgEditor; }
  // The record is new (not yet saved by the editor).
  bool NovaVeta() const override;
  // The record was locked by another user when it was loaded.
  bool Blokovano() const override;
  // Loads the browse's current row for editing (navigation); false when there is none.
  bool PripravOpravuZaznamu() override;
  // RefreshBrowse, and for a new record with a known ID the browse moves to it.
  void ObnovPrehled(bool NovyZaznam) override;
  // The field's value as an SQL literal.
  static std::string HodnotaProSQL(const TplgField& F);
  // The delete script of a table with "%s" for the ID; with the lock test it refuses a
  // record whose editor lock is held (message 121).
  static std::string SkriptSmazani(TplgTabulka ATabulka, bool TestBlokovani);

  // Class name used in definition error messages.
  virtual std::string NazevTridy() const;

  // Runs the action declared under the GUID (letter case ignored, first match), or returns the
  // registration text of all actions for GUID_SEZNAM_AKCI. Anything else: empty text.
  std::string SpustAkci(const std::string& GUIDAkce);

  // The header ID for an action on a detail browse: from the owner's open editor, or the
  // owner's current row. Without an owner the error is shown and the result is false.
  bool GetIDHlavicky(int& IDHlavicky);
  // GetIDHlavicky, storing the ID into the field on success.
  bool NastavIDHlavickyDoRadku(Variant& FieldNaRadku);

  // First free number of a numeric column through dbo.hp_NajdiPrvniVolny; -1 when none or when
  // the range is empty or the table has no definition.
  int NajdiPrvniVolny(TplgTabulka ATabulka, const std::string& AAtribut, const std::string& AWHERE,
                      int AMin, int AMax, bool APlnitMezery);

  // The registration blocks of all declared actions (see SpustAkci).
  std::string TextRegistraceAkci() const;

  const Zalmor& GetZalmor() const override { return FZalmor; }
  TplgBrowse Browse() const { return FBrowse; }
  TplgTabulka Tabulka() const { return FTabulka; }
  TplgFormClass PlgEditorClass() const { return FPlgEditorClass; }
  const std::vector<std::unique_ptr<TplgAkctionContainer>>& SeznamAkci() const {
    return FSeznamAkci;
  }
  // Column definitions of the main table keyed by system name, sorted ignoring case.
  const TplgSetrideneAtributy& SetrideneAtributy() const override { return FSetrideneAtributy; }
  const Variant& LastID() const { return FLastID; }

  // The class descriptor the object was made from (set by the runners).
  void NastavTridu(TplgAkcePrehleduBaseClass trida) { FTrida = trida; }

protected:
  // Declaration with message numbers: captions, submenu and help come from the message table.
  void PridejAkci(const std::string& NazevSys, TplgTxt NazevTxt, TplgJednaAkce Akce,
                  const std::string& GUID, TplgTxt NazevPodmenuTxt, int HotKey,
                  TKdyZapsatParametry KdyZapsatParametry, const std::string& Parametry,
                  bool PridatOddelovacMenu, TplgTxt NapovedaTxt, bool Verejna);
  // Declaration with texts; no separator and no help.
  void PridejAkci(const std::string& NazevSys, const std::string& Nazev, TplgJednaAkce Akce,
                  const std::string& GUID, const std::string& NazevPodmenu, int HotKey,
                  TKdyZapsatParametry KdyZapsatParametry, const std::string& Parametry,
                  bool Verejna);

  // The ID of the record in the open record editor; false when no editor is open.
  virtual bool IDOtevrenehoEditoru(Variant& id) const;

  // Steps of a record edit.
  bool LzeEditovat(bool SPozadovanymZaznamem);
  void VytvorDataSet();
  bool PripravNovyZaznam();
  void NactiZaznam(const std::string& id);
  bool ZamkniZaznam(bool HnedPostovat);
  void OtevriEditor();
  void PredUlozenim(TplgQuery& DataSet);
  void PoZruseni(TplgQuery& DataSet);
  // Change markers: detached handlers and cleared markers.
  void OdpojHandlery();
  // The edited table's definition (for host tables the one standing in for tZadna).
  const TplgTabulkaDef* DefiniceTabulky() const;

  std::unique_ptr<TplgQuery> FMemDataSet;
  TfrmPlgEditor* FPlgEditor = nullptr;

  TplgBrowse FBrowse = bZadny;
  TplgTabulka FTabulka = tZadna;
  TplgSetrideneAtributy FSetrideneAtributy;
  std::vector<std::unique_ptr<TplgAkctionContainer>> FSeznamAkci;
  Zalmor FZalmor;
  Variant FLastID;
  TplgFormClass FPlgEditorClass = nullptr;
  TplgAkcePrehleduBaseClass FTrida = nullptr;

private:
  void Zaregistruj();
  void PridejStandardniAkce(const std::string& guidNew, const std::string& guidEdit,
                            const std::string& guidDelete);
  bool FZaregistrovan = false;
};

// Definition errors of the action declarations (reserved, duplicate or malformed GUIDs, a
// browse-bound host-table action host): shown in a "Chyba" box, then the process ends.
[[noreturn]] void plgChybaDefiniceAkci(const std::string& text);

// Failure of a function whose window or implementation is not part of this build.
[[noreturn]] void plgFunkceNeniKDispozici(const std::string& funkce);

// Runner for a plugin browse: constructs the browse's action host with Create and asks it for
// the GUID. A browse without an action host class returns the empty text.
std::string SpustAkciPrehledu(const Zalmor& zalmor, TplgBrowse browse, const std::string& guid);

// Runner for a host browse by number: the first external action definition of that number
// decides; with an action host class the host is constructed with CreateTab and asked for the
// GUID. No such definition, or one without a class: the empty text.
std::string SpustExterniAkci(const Zalmor& zalmor, int browseID, const std::string& guid);

// Fills the temporary table (created when missing, emptied otherwise) with the IDs of the
// comma list, in batches of 25 INSERT statements. Every item must be a whole number (blanks
// around it allowed); otherwise nothing runs and plg::Exception names the item.
void NaplnOznacene(const Zalmor& zalmor, const std::string& ids, const std::string& tabulka);

} // namespace plg
