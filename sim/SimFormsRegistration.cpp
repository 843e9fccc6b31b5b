// Registration forms of the simulated host: the scripts an installation sends to register
// its external actions (TabExtAkce), its browses (TabObecnyPrehled with the view behind it, its
// casks and their order) and its messages (TabExtHlasky). A script that opens its own
// transaction and jumps to its rollback label on an error leaves nothing behind when one of its
// statements fails; the error reaches the caller.
#include "sim/SimForms.h"
#include "sim/SimFormsScript.h"
#include "sim/SimGuid.h"
#include "sim/SimRouter.h"

#include <map>
#include <regex>

namespace zsim {

namespace {

using namespace install;

// ---- External actions ----

struct ActionBlock {
  // Sixteen bytes converted from the script's GUID text; parsing rejects any other length.
  std::vector<std::uint8_t> guid;
  // Values for the UPDATE branch of the block, keyed by column name. They come from the script's
  // own literals and can differ from those of the INSERT branch.
  std::map<std::string, Variant> u;
  // Values for the INSERT branch, including Parametry, which the INSERT always lists.
  std::map<std::string, Variant> i;
  // True only when the block's UPDATE branch also sets Parametry; otherwise an existing row keeps
  // its Parametry.
  bool updatesParameters = false;
};

// Each p() placeholder adds a capture in emit order: the guid, then eight UPDATE values, then
// Parametry when the variant has it, then eight INSERT values and the INSERT Parametry.
// parseActionBlocks reads the captures in exactly this order. Both variants are built once, on the
// first call.
const std::regex& actionBlock(bool withParameters) {
  auto build = [](bool parameters) {
    TemplateBuilder b;
    b.t("SET @GUID = CAST(CAST(")
        .p('N', "guid")
        .t(" AS uniqueidentifier) AS BINARY(16))\rIF EXISTS(SELECT*FROM TabExtKom WHERE GUID = "
           "@GUID)\rUPDATE TabExtKom SET\rTyp=3,\rIdBrowse=@Cislo,\rPopis=")
        .p('N', "u.Popis")
        .t(",\rUP=")
        .p('N', "u.UP")
        .t(",\rParamZa=0,\rHotKey=ISNULL(")
        .p('X', "u.HotKey")
        .t(",HotKey),\rSkupina=")
        .p('N', "u.Skupina")
        .t(",\rNazevPodmenu=")
        .p('N', "u.NazevPodmenu")
        .t(",\rPoradiVPodmenu=")
        .p('I', "u.PoradiVPodmenu")
        .t(",\rDatZmeny=@DatPorizeni,\rZmenil=@Autor,\rNapoveda=")
        .p('N', "u.Napoveda")
        .t(",\rVerejnaAkce=")
        .p('I', "u.VerejnaAkce")
        .t("\r");
    // Only the UPDATE branch has an optional Parametry assignment; the INSERT text below is the
    // same in both variants.
    if (parameters) {
      b.t(",Parametry=").p('N', "u.Parametry").t("\r");
    }
    b.t("WHERE GUID = @GUID\rELSE\rINSERT TabExtKom(Typ,IdBrowse,GUID,Popis,UP,ParamZa,HotKey,\r"
        "Skupina,NazevPodmenu,PoradiVPodmenu,DatPorizeni,Autor,Napoveda,VerejnaAkce,Parametry)\r"
        "VALUES(3,@Cislo,@GUID,")
        .p('N', "i.Popis")
        .t(",")
        .p('N', "i.UP")
        .t(",0,ISNULL(")
        .p('X', "i.HotKey")
        .t(",0),")
        .p('N', "i.Skupina")
        .t(",")
        .p('N', "i.NazevPodmenu")
        .t(",")
        .p('I', "i.PoradiVPodmenu")
        .t(",@DatPorizeni,@Autor,")
        .p('N', "i.Napoveda")
        .t(",")
        .p('I', "i.VerejnaAkce")
        .t(",")
        .p('N', "i.Parametry")
        .t(")\rIF @@ERROR<>0 GOTO CHYBAROLLBACK");
    return std::regex(TemplateRegex(b.text));
  };
  static const std::regex with = build(true);
  static const std::regex without = build(false);
  return withParameters ? with : without;
}

// The action blocks of a script body, one after another; false when the body is something
// else.
bool parseActionBlocks(const std::string& body, std::vector<ActionBlock>& blocks) {
  // This order must match the order in which actionBlock emits placeholders in each branch,
  // because the captures are read by position.
  static const char* const kNames[] = {"Popis",    "UP",           "HotKey",
                                       "Skupina",  "NazevPodmenu", "PoradiVPodmenu",
                                       "Napoveda", "VerejnaAkce"};
  std::size_t pos = 0;
  while (pos < body.size()) {
    bool matched = false;
    // Each block is tried against both variants, and the first one that matches at pos is used.
    for (bool parameters : {true, false}) {
      std::smatch m;
      const auto from = body.begin() + static_cast<std::ptrdiff_t>(pos);
      // match_continuous anchors the match at pos, so blocks must follow each other with no other
      // text between them.
      if (!std::regex_search(from, body.end(), m, actionBlock(parameters),
                             std::regex_constants::match_continuous)) {
        continue;
      }
      ActionBlock a;
      std::size_t k = 1;
      const std::string guid = UnquoteN(m[k++].str());
      a.guid = GuidTextToBytes(guid);
      // The invalid-GUID error is thrown while parsing, before anything is written.
      if (a.guid.size() != 16) {
        throw SimError("Conversion failed when converting from a character string to "
                       "uniqueidentifier.",
                       8169);
      }
      for (const char* n : kNames) {
        const std::string captured = m[k++].str();
        const std::string name = n;
        // A HotKey written as NULL becomes Null, which the writes later turn into "keep the
        // current value" or 0. PoradiVPodmenu and VerejnaAkce are integers, and the other columns
        // are unquoted N-strings.
        a.u[name] = name == "HotKey" ? IntOrNull(captured)
                    : name == "PoradiVPodmenu" || name == "VerejnaAkce"
                        ? Variant(ToInt(captured))
                        : Variant(UnquoteN(captured));
      }
      if (parameters) {
        a.u["Parametry"] = Variant(UnquoteN(m[k++].str()));
        a.updatesParameters = true;
      }
      for (const char* n : kNames) {
        const std::string captured = m[k++].str();
        const std::string name = n;
        a.i[name] = name == "HotKey" ? IntOrNull(captured)
                    : name == "PoradiVPodmenu" || name == "VerejnaAkce"
                        ? Variant(ToInt(captured))
                        : Variant(UnquoteN(captured));
      }
      a.i["Parametry"] = Variant(UnquoteN(m[k++].str()));
      blocks.push_back(std::move(a));
      // The whole block is consumed, and one space separating it from the next block is skipped.
      pos += static_cast<std::size_t>(m.length(0));
      if (pos < body.size() && body[pos] == ' ') {
        ++pos;
      }
      matched = true;
      break;
    }
    if (!matched) {
      return false;
    }
  }
  // A body that is empty, or has no block, does not count as this form.
  return !blocks.empty();
}

// Blocks are applied in script order, each as an IF EXISTS / UPDATE / ELSE INSERT on its GUID. If
// a later block repeats a GUID, it updates the row an earlier block inserted.
void registerActions(SimConnection& db, int browse, const std::string& who,
                     const std::vector<ActionBlock>& blocks) {
  for (const ActionBlock& a : blocks) {
    const Variant guid = Variant::Bytes(a.guid);
    const bool exists = !db.Query("SELECT 1 FROM TabExtKom WHERE GUID=?1", {guid}).rows.empty();
    if (exists) {
      // COALESCE(?5, HotKey) keeps the stored HotKey when the script passes NULL, just as ISNULL
      // does in the script; the INSERT falls back to 0 instead.
      db.Query("UPDATE TabExtKom SET Typ=3, IdBrowse=?2, Popis=?3, UP=?4, ParamZa=0, "
               "HotKey=COALESCE(?5, HotKey), Skupina=?6, NazevPodmenu=?7, PoradiVPodmenu=?8, "
               "DatZmeny=sim_getdate(), Zmenil=?9, Napoveda=?10, VerejnaAkce=?11 WHERE GUID=?1",
               {guid, Variant(browse), a.u.at("Popis"), a.u.at("UP"), a.u.at("HotKey"),
                a.u.at("Skupina"), a.u.at("NazevPodmenu"), a.u.at("PoradiVPodmenu"), Variant(who),
                a.u.at("Napoveda"), a.u.at("VerejnaAkce")});
      // Parametry is changed by a separate statement, and only when the script's UPDATE branch
      // named it.
      if (a.updatesParameters) {
        db.Query("UPDATE TabExtKom SET Parametry=?2 WHERE GUID=?1", {guid, a.u.at("Parametry")});
      }
    } else {
      db.Query("INSERT INTO TabExtKom(Typ, IdBrowse, GUID, Popis, UP, ParamZa, HotKey, Skupina, "
               "NazevPodmenu, PoradiVPodmenu, DatPorizeni, Autor, Napoveda, VerejnaAkce, "
               "Parametry) VALUES(3, ?1, ?2, ?3, ?4, 0, COALESCE(?5, 0), ?6, ?7, ?8, "
               "sim_getdate(), ?9, ?10, ?11, ?12)",
               {Variant(browse), guid, a.i.at("Popis"), a.i.at("UP"), a.i.at("HotKey"),
                a.i.at("Skupina"), a.i.at("NazevPodmenu"), a.i.at("PoradiVPodmenu"), Variant(who),
                a.i.at("Napoveda"), a.i.at("VerejnaAkce"), a.i.at("Parametry")});
    }
  }
}

// Returns false when the text is not this form, leaving result untouched. Returns true once the
// form is recognised; from then on errors are thrown, not returned.
bool runActionScript(SimConnection& db, const std::string& normalized, SimResult& result) {
  static const std::regex head(
      TemplateRegex("DECLARE @Cislo INT, @GUID BINARY(16), @DatPorizeni DATETIME, @Autor "
                    "NVARCHAR(128)\rSET @Cislo = {I}\rSET @DatPorizeni = GETDATE()\r"
                    "SET @Autor = {N}+{N}+SUSER_SNAME()+{N}\rBEGIN TRANSACTION") +
      " ");
  static const std::string tail = " COMMIT RETURN CHYBAROLLBACK: ROLLBACK";
  std::smatch m;
  if (!std::regex_search(normalized, m, head, std::regex_constants::match_continuous) ||
      !normalized.ends_with(tail) ||
      static_cast<std::size_t>(m.length(0)) + tail.size() > normalized.size()) {
    return false;
  }
  const std::string body =
      normalized.substr(static_cast<std::size_t>(m.length(0)),
                        normalized.size() - static_cast<std::size_t>(m.length(0)) - tail.size());
  std::vector<ActionBlock> blocks;
  if (!parseActionBlocks(body, blocks)) {
    return false;
  }
  // Capture 1 is @Cislo, the browse the actions belong to. Captures 2 to 4 are the three literals
  // around SUSER_SNAME().
  const int browse = static_cast<int>(ToInt(m[1].str()));
  const std::string who = Author(m[2].str(), m[3].str(), m[4].str(), db);
  // All blocks run in one script transaction, so a failing statement leaves none of them written.
  result = AsScriptTransaction(db, [&] {
    registerActions(db, browse, who, blocks);
    return SimResult{};
  });
  return true;
}

// ---- Browses ----

// hp_NajdiPrvniVolny over TabObecnyPrehled.Cislo: the lowest free number of the range.
std::int64_t firstFreeBrowseNumber(SimConnection& db) {
  // The candidates are 1 when it is unused, plus every Cislo+1 that is not taken, and MIN picks
  // the lowest. With Cislo {1,2,4} the candidates are 3 and 5, giving 3. With {2,3} they are 1 and
  // 4, giving 1. An empty table yields just 1.
  const SimResult r = db.Query(
      "SELECT MIN(c) FROM (SELECT 1 AS c WHERE NOT EXISTS(SELECT 1 FROM TabObecnyPrehled WHERE "
      "Cislo=1) UNION ALL SELECT Cislo+1 FROM TabObecnyPrehled WHERE Cislo+1 NOT IN (SELECT "
      "Cislo FROM TabObecnyPrehled))");
  // A missing row or a NULL minimum falls back to 1.
  return r.rows.empty() || r.rows[0][0].IsNull() ? 1 : r.rows[0][0].AsInteger();
}

void dropView(SimConnection& db, const std::string& name) {
  // The name lookup ignores case, like the server's OBJECT_ID; the drop then uses the name as it
  // is stored.
  const SimResult v =
      db.Query("SELECT name FROM sqlite_schema WHERE type='view' AND name=?1 COLLATE NOCASE",
               {Variant(name)});
  if (!v.rows.empty()) {
    db.Exec("DROP VIEW \"" + v.rows[0][0].ToStr() + "\"");
  }
}

// EXEC of the view's CREATE VIEW and GRANT texts.
void createView(SimConnection& db, const std::string& name, const std::string& create,
                const std::string& grant) {
  // Only CREATE VIEW dbo.<identifier> AS is accepted, and capture 1 is the view name.
  static const std::regex head(R"(CREATE VIEW dbo\.([A-Za-z_][A-Za-z0-9_]*) AS )",
                               std::regex::icase);
  std::smatch m;
  std::string query;
  // The view named in CREATE VIEW must be @NazevSys, ignoring case, and must have a non-empty
  // query. Otherwise the error is 102, quoting the first 40 characters.
  if (!MatchHead(create, head, m, query) || query.empty() || !SameIgnoringCase(m[1].str(), name)) {
    throw SimError("Incorrect syntax near '" + create.substr(0, 40) + "'.", 102);
  }
  db.Exec("CREATE VIEW \"" + m[1].str() + "\" AS " + RewriteForSqlite(query));
  // The GRANT text is checked only after the view exists; throwing here relies on the surrounding
  // transaction to remove the view again.
  if (!SameIgnoringCase(grant, "GRANT ALL ON dbo." + name + " TO PUBLIC")) {
    throw SimError("Incorrect syntax near '" + grant + "'.", 102);
  }
}

// The parsed cask section of a browse script: either a placement in a cask or the removal of the
// browse's system cask rows.
struct CaskPart {
  // False when the script carries the removal form.
  bool inCask = false;
  Variant predecessor; // view name of the predecessor browse, or Null
  std::string cask;
  // The cask's @Poradi value.
  std::int64_t position = 0;
};

// Exactly one of the two cask forms must start at pos. pos then moves past it and past one
// following space.
bool parseCaskPart(const std::string& body, std::size_t& pos, CaskPart& cask) {
  static const std::regex set(TemplateRegex(
      "SET @NazevSysPredek = {V}\rSET @Soudek = {N}\rSET @Poradi = {I}\rSET @IDPredek = NULL\r"
      "IF @NazevSysPredek IS NOT NULL\rBEGIN\rSELECT @IDPredek = ID FROM TabSoudky\r"
      "WHERE Soudek=@Soudek AND BrowseID=@NazevSysPredek AND Systemovy = 1\rEND\r"
      "IF EXISTS(SELECT*FROM TabSoudky\rWHERE BrowseID = @NazevSys AND Systemovy = 1)\r"
      "UPDATE TabSoudky SET\rSoudek=@Soudek,\rSkupina=@Skupina,\rIDPredek=@IDPredek,\r"
      "Poradi=@Poradi\rWHERE BrowseID = @NazevSys AND Systemovy = 1\rELSE\r"
      "INSERT TabSoudky(Skupina,Soudek,BrowseID,Poradi,DatPorizeni,Autor,Systemovy,IDPredek)\r"
      "VALUES(@Skupina,@Soudek,@NazevSys,@Poradi,@DatPorizeni,@Autor,1,@IDPredek)\r"
      "IF @@ERROR<>0 GOTO CHYBAROLLBACK"));
  static const std::regex none(TemplateRegex(
      "IF EXISTS(SELECT*FROM TabSoudky\rWHERE BrowseID = @NazevSys AND Systemovy = 1)\rBEGIN\r"
      "UPDATE x SET\rIDPredek=NULL\rFROM TabSoudky x\rJOIN TabSoudky p ON p.ID = x.IDPredek\r"
      "WHERE p.BrowseID = @NazevSys AND p.Systemovy = 1\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
      "DELETE x FROM TabPravaSoudky x\rJOIN TabSoudky p ON p.ID = x.IDSoudek\r"
      "WHERE p.BrowseID = @NazevSys AND p.Systemovy = 1\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
      "DELETE FROM TabSoudky WHERE BrowseID = @NazevSys AND Systemovy = 1\r"
      "IF @@ERROR<>0 GOTO CHYBAROLLBACK\rEND"));
  std::smatch m;
  const auto from = body.begin() + static_cast<std::ptrdiff_t>(pos);
  if (std::regex_search(from, body.end(), m, set, std::regex_constants::match_continuous)) {
    cask.inCask = true;
    // The predecessor capture is either NULL or a quoted literal, and LiteralOrNull handles both.
    cask.predecessor = LiteralOrNull(m[1].str());
    cask.cask = UnquoteN(m[2].str());
    cask.position = ToInt(m[3].str());
  } else if (!std::regex_search(from, body.end(), m, none,
                                std::regex_constants::match_continuous)) {
    return false;
  }
  pos += static_cast<std::size_t>(m.length(0));
  if (pos < body.size() && body[pos] == ' ') {
    ++pos;
  }
  return true;
}

void placeInCask(SimConnection& db, const std::string& view, const std::string& group,
                 const std::string& who, const CaskPart& c) {
  // Children that point at this browse's system casks are detached, and the casks' rights are
  // deleted, before the cask rows themselves. After that, no row refers to a deleted ID.
  if (!c.inCask) {
    const SimResult own =
        db.Query("SELECT ID FROM TabSoudky WHERE BrowseID=?1 AND Systemovy=1", {Variant(view)});
    for (const auto& row : own.rows) {
      db.Query("UPDATE TabSoudky SET IDPredek=NULL WHERE IDPredek=?1", {row[0]});
      db.Query("DELETE FROM TabPravaSoudky WHERE IDSoudek=?1", {row[0]});
    }
    db.Query("DELETE FROM TabSoudky WHERE BrowseID=?1 AND Systemovy=1", {Variant(view)});
    return;
  }
  // The predecessor starts as NULL, like @IDPredek, and stays NULL when no predecessor cask is
  // found.
  Variant predecessor = Variant::Null();
  if (!c.predecessor.IsNull()) {
    const SimResult p =
        db.Query("SELECT ID FROM TabSoudky WHERE Soudek=?1 AND BrowseID=?2 AND Systemovy=1",
                 {Variant(c.cask), c.predecessor});
    if (!p.rows.empty()) {
      // The last matching row is taken, in the same way SELECT @IDPredek = ID keeps the value of
      // the last row it assigns.
      predecessor = p.rows.back()[0];
    }
  }
  // The row is identified by the browse's view name plus Systemovy=1, as in the script's IF
  // EXISTS.
  if (!db.Query("SELECT 1 FROM TabSoudky WHERE BrowseID=?1 AND Systemovy=1", {Variant(view)})
           .rows.empty()) {
    db.Query("UPDATE TabSoudky SET Soudek=?2, Skupina=?3, IDPredek=?4, Poradi=?5 WHERE "
             "BrowseID=?1 AND Systemovy=1",
             {Variant(view), Variant(c.cask), Variant(group), predecessor, Variant(c.position)});
  } else {
    db.Query("INSERT INTO TabSoudky(Skupina, Soudek, BrowseID, Poradi, DatPorizeni, Autor, "
             "Systemovy, IDPredek) VALUES(?1, ?2, ?3, ?4, sim_getdate(), ?5, 1, ?6)",
             {Variant(group), Variant(c.cask), Variant(view), Variant(c.position), Variant(who),
              predecessor});
  }
}

// Recognises the browse script: its fixed head, a cask section, optional action blocks, then the
// commit/rollback tail. It then replays the script inside one script transaction.
bool runBrowseScript(SimConnection& db, const std::string& normalized, SimResult& result) {
  static const std::regex head(
      TemplateRegex(
          "DECLARE @NazevSys NVARCHAR({I}), @Skupina NVARCHAR({I}),\r"
          "@Cislo INT, @GUID BINARY(16), @BlobTab NVARCHAR(128), @Poradi INT,\r"
          "@DatPorizeni DATETIME, @Autor NVARCHAR(128), @JeToDBView BIT,\r"
          "@IDPredek INT, @NazevSysPredek NVARCHAR(255), @Soudek NVARCHAR(255)\r"
          "SET @NazevSys = {N}\rSET @Skupina = {N}\rSET @BlobTab = {N}\rSET @JeToDBView = {I}\r"
          "BEGIN TRANSACTION\rIF OBJECT_ID(N'dbo.' + @NazevSys,'V') IS NOT NULL\rBEGIN\r"
          "DECLARE @Skript NVARCHAR(1000)\rSET @Skript = N'DROP VIEW dbo.' + @NazevSys\r"
          "EXEC(@Skript)\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\rEND\r"
          "SET @DatPorizeni = GETDATE()\rSET @Autor = {N}+{N}+SUSER_SNAME()+{N}\r"
          "SELECT @Cislo=Cislo FROM TabObecnyPrehled WHERE NazevSys=@NazevSys\r"
          "IF @@ROWCOUNT=0\rBEGIN\r"
          "EXEC @Cislo = dbo.hp_NajdiPrvniVolny N'TabObecnyPrehled',N'Cislo',1,9999999,'',1,1\r"
          "IF @Cislo <= 0 OR @Cislo > 9999999\rBEGIN\rRAISERROR({N}, 16, 1)\r"
          "GOTO CHYBAROLLBACK\rEND\r"
          "INSERT TabObecnyPrehled(Cislo,Skupina,Nazev,NazevSys,DatPorizeni,Autor)\r"
          "VALUES(@Cislo,'','',@NazevSys,@DatPorizeni,@Autor)\r"
          "IF @@ERROR<>0 GOTO CHYBAROLLBACK\rEND\r"
          "UPDATE TabObecnyPrehled SET\rPomocnicek={V},\rNazev={N},\rBlobTableName=@BlobTab,\r"
          "Skupina=@Skupina,\rDefView={N},\rDefAttrs={V},\rDatZmeny=@DatPorizeni,\r"
          "Zmenil=@Autor,\rSystemovy=1,\rJeToDBView=@JeToDBView\rWHERE NazevSys=@NazevSys\r"
          "IF @@ERROR<>0 GOTO CHYBAROLLBACK\rIF @JeToDBView = 1\rBEGIN\rEXEC({N})\r"
          "IF @@ERROR<>0 GOTO CHYBAROLLBACK\rEXEC({N})\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\rEND\r"
          "SET @Cislo = @Cislo + {I}") +
      " ");
  // This tail has no leading space, because the cask and action parsers already consume the space
  // after the last part they read.
  static const std::string tail = "COMMIT RETURN CHYBAROLLBACK: ROLLBACK";
  std::smatch m;
  if (!std::regex_search(normalized, m, head, std::regex_constants::match_continuous) ||
      !normalized.ends_with(tail)) {
    return false;
  }
  const std::string body =
      normalized.substr(static_cast<std::size_t>(m.length(0)),
                        normalized.size() - static_cast<std::size_t>(m.length(0)) - tail.size());
  std::size_t pos = 0;
  CaskPart cask;
  if (!parseCaskPart(body, pos, cask)) {
    return false;
  }
  std::vector<ActionBlock> blocks;
  // Action blocks are optional, and the body may end right after the cask section.
  if (pos < body.size() && !parseActionBlocks(body.substr(pos), blocks)) {
    return false;
  }
  // The captures follow the template's placeholders in order. Capture 1 is the declared length of
  // @NazevSys, used below for the truncation check.
  const std::int64_t nameLength = ToInt(m[1].str());
  const std::string view = UnquoteN(m[3].str());
  const std::string group = UnquoteN(m[4].str());
  const std::string blobTable = UnquoteN(m[5].str());
  const bool dbView = ToInt(m[6].str()) == 1;
  const std::string who = Author(m[7].str(), m[8].str(), m[9].str(), db);
  // This is the RAISERROR message text, raised when no free browse number is left.
  const std::string exhausted = UnquoteN(m[10].str());
  const Variant helper = LiteralOrNull(m[11].str());
  const std::string title = UnquoteN(m[12].str());
  const std::string definition = UnquoteN(m[13].str());
  const Variant attributes = LiteralOrNull(m[14].str());
  const std::string create = UnquoteN(m[15].str());
  const std::string grant = UnquoteN(m[16].str());
  // The script adds this offset to @Cislo before its action blocks, so the actions' IdBrowse is
  // number+offset; browse 12 with offset 100000 gives 100012.
  const std::int64_t offset = ToInt(m[17].str());
  // As with an NVARCHAR(n) assignment, a view name longer than n fails with 8152, before any
  // write.
  if (static_cast<std::int64_t>(view.size()) > nameLength) {
    throw SimError("String or binary data would be truncated.", 8152);
  }
  result = AsScriptTransaction(db, [&] {
    // The script's order is kept: an existing view is dropped first, then the row is registered,
    // and the view is created again.
    dropView(db, view);
    const SimResult existing =
        db.Query("SELECT Cislo FROM TabObecnyPrehled WHERE NazevSys=?1", {Variant(view)});
    std::int64_t number = 0;
    if (existing.rows.empty()) {
      number = firstFreeBrowseNumber(db);
      // Numbers are bounded the same way as the script's check after hp_NajdiPrvniVolny, to
      // 1..9999999.
      if (number <= 0 || number > 9999999) {
        throw SimError(exhausted);
      }
      // Skupina and Nazev are inserted empty; the UPDATE that follows fills them and all the other
      // columns.
      db.Query("INSERT INTO TabObecnyPrehled(Cislo, Skupina, Nazev, NazevSys, DatPorizeni, Autor) "
               "VALUES(?1, '', '', ?2, sim_getdate(), ?3)",
               {Variant(number), Variant(view), Variant(who)});
    } else {
      number = existing.rows[0][0].AsInteger();
    }
    db.Query("UPDATE TabObecnyPrehled SET Pomocnicek=?2, Nazev=?3, BlobTableName=?4, Skupina=?5, "
             "DefView=?6, DefAttrs=?7, DatZmeny=sim_getdate(), Zmenil=?8, Systemovy=1, "
             "JeToDBView=?9 WHERE NazevSys=?1",
             {Variant(view), helper, Variant(title), Variant(blobTable), Variant(group),
              Variant(definition), attributes, Variant(who), Variant(dbView ? 1 : 0)});
    // The CREATE VIEW and GRANT texts are executed only when JeToDBView is 1.
    if (dbView) {
      createView(db, view, create, grant);
    }
    placeInCask(db, view, group, who, cask);
    registerActions(db, static_cast<int>(number + offset), who, blocks);
    return SimResult{};
  });
  return true;
}

// ---- Cask order ----

bool runCaskOrder(SimConnection& db, const std::string& normalized, SimResult& result) {
  // Capture 1 is the comma-separated list of N-literals inside IN(...), the casks whose current
  // order sets the offset.
  static const std::regex head(
      TemplateRegex("DECLARE @Offset INT, @Poradi INT\rIF NOT EXISTS(SELECT*FROM TabSoudkyPoradi)\r"
                    "SET @Offset = 0\rELSE\rBEGIN\rSELECT @Offset = ISNULL(MIN(Poradi),0) FROM "
                    "TabSoudkyPoradi WHERE Soudek IN(") +
      R"(((?:N'(?:[^']|'')*',?)+))" +
      TemplateRegex(")\rIF @Offset > 0\rSET @Offset = @Offset - 1\rELSE\r"
                    "SELECT @Offset = MAX(Poradi) FROM TabSoudkyPoradi\rEND") +
      " ");
  // The script ends with a cleanup that removes order rows for casks that no longer exist.
  static const std::string tail =
      " DELETE TabSoudkyPoradi WHERE Soudek NOT IN(SELECT Soudek FROM TabSoudky)";
  static const std::regex row(TemplateRegex(
      "SET @Poradi = {I} + @Offset\rIF EXISTS(SELECT*FROM TabSoudkyPoradi WHERE Soudek = {N})\r"
      "UPDATE TabSoudkyPoradi SET\rPoradi = @Poradi\rWHERE Soudek = {N}\rELSE\r"
      "INSERT TabSoudkyPoradi(Soudek,Poradi)VALUES({N},@Poradi)"));
  std::smatch m;
  if (!std::regex_search(normalized, m, head, std::regex_constants::match_continuous) ||
      !normalized.ends_with(tail)) {
    return false;
  }
  std::vector<std::string> listed;
  // Each listed literal is extracted separately, and '' inside one is unquoted by UnquoteN.
  static const std::regex literal(R"(N'((?:[^']|'')*)')");
  const std::string list = m[1].str();
  for (auto it = std::sregex_iterator(list.begin(), list.end(), literal);
       it != std::sregex_iterator(); ++it) {
    listed.push_back(UnquoteN((*it)[1].str()));
  }
  const std::string body =
      normalized.substr(static_cast<std::size_t>(m.length(0)),
                        normalized.size() - static_cast<std::size_t>(m.length(0)) - tail.size());
  std::vector<std::pair<std::int64_t, std::string>> rows;
  std::size_t pos = 0;
  while (pos < body.size()) {
    std::smatch r;
    const auto from = body.begin() + static_cast<std::ptrdiff_t>(pos);
    if (!std::regex_search(from, body.end(), r, row, std::regex_constants::match_continuous)) {
      return false;
    }
    // r[1] is the cask's relative position and r[2] its first name literal.
    rows.emplace_back(ToInt(r[1].str()), UnquoteN(r[2].str()));
    pos += static_cast<std::size_t>(r.length(0));
    if (pos < body.size() && body[pos] == ' ') {
      ++pos;
    }
  }
  // With an empty order table the offset is 0. Otherwise it is the lowest Poradi among the listed
  // casks minus 1, or the current maximum when none of them has a positive Poradi. Listed casks at
  // 5 and 8 give offset 4, so rows 1 and 2 become 5 and 6.
  std::int64_t offset = 0;
  if (!db.Query("SELECT 1 FROM TabSoudkyPoradi").rows.empty()) {
    std::int64_t least = 0;
    for (const std::string& cask : listed) {
      const SimResult p =
          db.Query("SELECT Poradi FROM TabSoudkyPoradi WHERE Soudek=?1", {Variant(cask)}, "I");
      if (!p.rows.empty() && !p.rows[0][0].IsNull()) {
        const std::int64_t v = p.rows[0][0].AsInteger();
        least = least == 0 ? v : std::min(least, v);
      }
    }
    offset = least > 0 ? least - 1
                       : db.Query("SELECT MAX(Poradi) FROM TabSoudkyPoradi", {}, "I")
                             .rows.at(0)
                             .at(0)
                             .AsInteger();
  }
  for (const auto& [j, cask] : rows) {
    // An upsert on Soudek reproduces the script's IF EXISTS / UPDATE / ELSE INSERT.
    db.Query("INSERT INTO TabSoudkyPoradi(Soudek, Poradi) VALUES(?1, ?2) ON CONFLICT(Soudek) DO "
             "UPDATE SET Poradi=?2",
             {Variant(cask), Variant(j + offset)});
  }
  // NULL Soudek values are kept out of the subquery, because a single NULL in a NOT IN list makes
  // the test never true.
  db.Exec("DELETE FROM TabSoudkyPoradi WHERE Soudek NOT IN (SELECT Soudek FROM TabSoudky WHERE "
          "Soudek IS NOT NULL)");
  // This form runs its statements directly, without either of the wrappers used by the other
  // forms.
  result = SimResult{};
  return true;
}

// ---- Messages ----

bool runMessageMerge(SimConnection& db, const std::string& normalized, SimResult& result) {
  static const std::string head = "WITH IMP (GUID, Jazyk, Hlaska, Skupina) AS ( ";
  static const std::string tail =
      ") MERGE INTO TabExtHlasky AS TRG USING IMP AS SRC ON TRG.GUID = SRC.GUID and TRG.Jazyk = "
      "SRC.Jazyk WHEN MATCHED THEN UPDATE SET Hlaska = SRC.Hlaska, Skupina = SRC.Skupina WHEN "
      "NOT MATCHED THEN INSERT (GUID, Jazyk, Hlaska, Skupina) VALUES (SRC.GUID, SRC.Jazyk, "
      "SRC.Hlaska, SRC.Skupina );";
  // The size check stops the head and tail from overlapping on short text.
  if (!normalized.starts_with(head) || !normalized.ends_with(tail) ||
      normalized.size() < head.size() + tail.size()) {
    return false;
  }
  static const std::regex row(
      TemplateRegex("SELECT CAST(CAST({N} AS uniqueidentifier) AS BINARY(16)) AS GUID , {I} AS "
                    "Jazyk , {N} AS Hlaska , {N} AS Skupina"));
  const std::string body =
      normalized.substr(head.size(), normalized.size() - head.size() - tail.size());
  struct Row {
    std::vector<std::uint8_t> guid;
    std::int64_t language;
    std::string text, group;
  };
  std::vector<Row> rows;
  std::size_t pos = 0;
  // Rows are SELECTs joined by exactly " UNION "; any other separator, or leftover text, means the
  // text is not this form.
  for (;;) {
    std::smatch m;
    const auto from = body.begin() + static_cast<std::ptrdiff_t>(pos);
    if (!std::regex_search(from, body.end(), m, row, std::regex_constants::match_continuous)) {
      return false;
    }
    Row r{GuidTextToBytes(UnquoteN(m[1].str())), ToInt(m[2].str()), UnquoteN(m[3].str()),
          UnquoteN(m[4].str())};
    if (r.guid.size() != 16) {
      throw SimError("Conversion failed when converting from a character string to "
                     "uniqueidentifier.",
                     8169);
    }
    rows.push_back(std::move(r));
    pos += static_cast<std::size_t>(m.length(0));
    if (pos == body.size()) {
      break;
    }
    static const std::string union_ = " UNION ";
    if (body.compare(pos, union_.size(), union_) != 0) {
      return false;
    }
    pos += union_.size();
  }
  // The whole MERGE runs under a savepoint as one statement, so a rejected duplicate leaves no row
  // written.
  result = AsOneStatement(db, [&] {
    // UNION drops equal rows; two different rows for one target row make MERGE fail.
    std::map<std::pair<std::vector<std::uint8_t>, std::int64_t>, const Row*> targets;
    for (const Row& r : rows) {
      // The first row for each GUID and language is kept. Identical repeats collapse, as UNION
      // would collapse them, and differing ones raise 8672.
      auto [it, inserted] = targets.emplace(std::make_pair(r.guid, r.language), &r);
      if (!inserted && (it->second->text != r.text || it->second->group != r.group)) {
        throw SimError("The MERGE statement attempted to UPDATE or DELETE the same row more "
                       "than once.",
                       8672);
      }
    }
    // Rows are written in key order (GUID bytes, then language). Each target key occurs only once,
    // so the order does not change the outcome.
    for (const auto& [key, r] : targets) {
      db.Query(
          "INSERT INTO TabExtHlasky(GUID, Jazyk, Hlaska, Skupina) VALUES(?1, ?2, ?3, ?4) "
          "ON CONFLICT(GUID, Jazyk) DO UPDATE SET Hlaska=?3, Skupina=?4",
          {Variant::Bytes(r->guid), Variant(r->language), Variant(r->text), Variant(r->group)});
    }
    return SimResult{};
  });
  return true;
}

} // namespace

// Every matcher returns false for text that is not its form, and throws once it has recognised its
// form and a step fails.
void AddRegistrationForms(FormCatalogue& forms) {
  forms.AddMatcher("BrowseRegistration", runBrowseScript);
  forms.AddMatcher("CaskOrder", runCaskOrder);
  forms.AddMatcher("ActionRegistration", runActionScript);
  forms.AddMatcher("MessageMerge", runMessageMerge);
}

} // namespace zsim
