// The statement texts the host contract names, written out independently of the plugin's own
// builders, so the simulator's tests check it against the contract and not against the code
// under test. Lines of a statement are separated by a carriage return.
#pragma once

#include <string>

namespace simtest {

// Builds an N'..' Unicode literal by doubling each single quote. For example, a'b becomes N'a''b',
// and empty text becomes N''.
inline std::string N(const std::string& text) {
  std::string out = "N'";
  for (char c : text) {
    out += c;
    if (c == '\'') {
      out += '\'';
    }
  }
  return out + "'";
}

// The system name is quoted twice through N(). When no row exists, the ELSE branch returns twelve
// zeros as the version and 0. The three parts are joined with \r like every multi-line statement
// here.
inline std::string PluginInfoQuery(const std::string& systemName) {
  return "IF EXISTS(SELECT*FROM TabPluginInfo WHERE NazevSys=" + N(systemName) +
         ")\rSELECT VerzePluginu, CAST(ZmenyOK AS INT) FROM TabPluginInfo WHERE NazevSys=" +
         N(systemName) + "\rELSE\rSELECT N'000000000000', CAST(0 AS INT)";
}

// The id is spliced as an unquoted integer, for example 7 gives ...WHERE ID=7. The double CAST
// turns the stored GUID into its 36-character text form.
inline std::string ExtKomGuidQuery(int id) {
  return "SELECT CAST(CAST(GUID AS UNIQUEIDENTIFIER) AS NVARCHAR(36))\rFROM TabExtKom WHERE ID=" +
         std::to_string(id);
}

// The name goes inside N'..' as given, without the quote doubling of N(). N'P' restricts the
// lookup to procedures, so the query answers 0 when no procedure has that name.
inline std::string ProcedureExistsQuery(const std::string& name) {
  return "IF OBJECT_ID(N'" + name + "', N'P') IS NULL SELECT 0 ELSE SELECT 1";
}

inline const std::string kUserLanguages =
    "SELECT Jazyk, Jazyk2 FROM TabUziv WHERE LoginName = SUSER_SNAME()";
// The database name is spliced unquoted before .., which names the table in that database's
// default schema.
inline std::string IconSetQuery(const std::string& database) {
  return "SELECT SadaIkonek FROM " + database + "..TabUserCfg WHERE LoginName = SUSER_SNAME()";
}
inline const std::string kLegislation = "SELECT Legislativa FROM TabHGlob";

// For example, (1, 2, "a'b") gives EXEC dbo.hp_ZapisDoZurnalu 1,2,N'a''b'.
inline std::string JournalStatement(int a, int b, const std::string& text) {
  return "EXEC dbo.hp_ZapisDoZurnalu " + std::to_string(a) + "," + std::to_string(b) + "," +
         N(text);
}
inline const std::string kDatabaseName = "SELECT DB_NAME()";
// COLUMNPROPERTY returns NULL when either the table or the column is missing. AllowsNull serves
// only as a property every existing column has, so the answer is 1 when the column exists. Spacing
// such as )IS NOT NULL is part of the contract text.
inline std::string ColumnExistsQuery(const std::string& table, const std::string& column) {
  return "IF COLUMNPROPERTY(OBJECT_ID(N'" + table + "',N'U'),N'" + column +
         "',N'AllowsNull')IS NOT NULL SELECT 1 ELSE SELECT 0";
}
inline std::string UserBrowseQuery(int number) {
  return "SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo=" + std::to_string(number);
}

// Temporary tables live in tempdb, so OBJECT_ID is asked there. The first call creates the
// one-column table, and later calls truncate it so that each run starts empty.
inline std::string TempTableStatement(const std::string& table) {
  return "IF OBJECT_ID('tempdb.." + table + "')IS NULL CREATE TABLE " + table +
         "(ID INT NOT NULL) ELSE TRUNCATE TABLE " + table;
}
// Each line ends with \r so that several inserts concatenate into one batch. The id is spliced as
// given.
inline std::string TempInsertLine(const std::string& table, const std::string& id) {
  return "INSERT " + table + "(ID) VALUES(" + id + ")\r";
}

// Exact text, including tabs and trailing spaces. It selects only documents of DruhPohybuZbo 2 or
// 4 whose ids are in #OznaceneDoklady, so that temporary table must be created and filled first.
inline const std::string kHeaderQuery =
    "SELECT \r"
    "     OdetteIDOdb=ISNULL(coOdbE._EDIIdentifikatorOdberatele,'')\r"
    "\t    ,OdetteIDDod=ISNULL(coOdbE._EDIIdentifikatorDodavatele,'')\r"
    "\t    ,OdbId=ISNULL(coOdb.ID,0)\r"
    "\t    ,dz.ParovaciZnak\r"
    "\t    ,ParovaciZnak8 = LEFT(dz.ParovaciZnak,2) + RIGHT(dz.ParovaciZnak,6)\r"
    "     ,dzEXT._DatumExpEDI\r"
    "     ,Directory=isnull(coOdbE._EDIFV_DirectoryMsg,'')\r"
    "\t    ,DatumAkt=GetDate()\r"
    "     ,PrefixSouboru=ISNULL(coOdbE._EdiFV_PrefixSouboru,''), "
    "PriponaSouboru=ISNULL(coOdbE._EdiFV_PriponaSouboru,''), "
    "NumMsg=isnull(coOdbE._EdiFV_NumMsg,0) \r"
    "\t    ,DatumRealizace=ISNULL(dz.DatRealizace,GetDate())\r"
    "\t    ,DatumDodani=ISNULL( dz.Splatnost, ISNULL(dz.DatRealizace,GetDate()))\r"
    "\t    ,HmotnostNetto=ISNULL( netto.hmotnost, 0.0)\r"
    "\t    ,_HrubaHmotnost=ISNULL( dzEXT._HrubaHmotnost, 0.0)\r"
    "\t    ,_Objem=ISNULL( dzEXT._Objem, 0.0)\r"
    "\t    ,ExtMistoUrceni=ISNULL( kontraktHlavicka.ExtMistoUrceni, '')\r"
    "\t    ,ExtCisloKontraktu=ISNULL( kontraktHlavicka.ExtCisloKontraktu, '')\r"
    "\t    ,ExtCisloVlastOrg=ISNULL( kontraktHlavicka.ExtCisloVlastOrg, '')\r"
    "\t    ,TestJedenKontraktNaDokladu=ISNULL( kontraktHlavicka.JedenKontrakt, 0)\r"
    "\t    ,IDDoklad=dz.ID\r"
    "\t    , JmenoVlastniOrg=coDod.Nazev\r"
    "\t    ,_KodDopravy=ISNULL( dzEXT._KodDopravy, '')\r"
    "\t    ,_KodPrepravce=ISNULL( dzEXT._KodPrepravce, '')\r"
    "\t    ,_TypExportuDodacihoListu=ISNULL( coOdbE._TypExportuDodacihoListu, 0)\r"
    "\t    ,_CarriersReference=CASE WHEN ISNULL( dzEXT._CarriersReference, '' ) > '' THEN "
    "ISNULL( dzEXT._CarriersReference, '' ) ELSE ISNULL( kontraktHlavicka._CarriersReference, "
    "'' ) END \r"
    "FROM TabDokladyZbozi dz \r"
    "LEFT JOIN TabDokladyZbozi_EXT dzEXT on dzEXT.id=dz.ID \r"
    "LEFT JOIN TabCisOrg coOdb on coOdb.CisloOrg=dz.CisloOrg \r"
    "LEFT JOIN TabCisOrg_ext coOdbE on coOdbE.ID=coOdb.ID\r"
    "LEFT JOIN TabCisOrg coDod on coDod.CisloOrg=0\r"
    "LEFT JOIN TabCisOrg_ext coDodE on coDodE.ID=coDod.ID\r"
    "OUTER APPLY (\r"
    " SELECT hmotnost=sum(pz.hmotnost) \r"
    " FROM TabPohybyZbozi pz \r"
    " INNER JOIN TabPohybyZbozi pzK on pzK.ID=pz.IDPrikaz and pz.TypVyrobnihoDokladu=7 \r"
    " WHERE pz.IDDoklad=dz.ID \r"
    ") netto \r"
    "OUTER APPLY (\r"
    " SELECT JedenKontrakt=CASE WHEN Max(dzK.ID)<>Min(dzK.ID) THEN 0 ELSE 1 END "
    ",ExtMistoUrceni=MAX(ParK.ExtMistoUrceni) ,ExtCisloKontraktu=MAX(ParK.ExtCisloKontraktu),"
    "ExtCisloVlastOrg=MAX(ParK.ExtCisloVlastOrg) \r"
    " ,_CarriersReference = MAX( dzKe._CarriersReference )\r"
    " FROM TabPohybyZbozi pz \r"
    " INNER JOIN TabPohybyZbozi pzK on pzK.ID=pz.IDPrikaz and pz.TypVyrobnihoDokladu=7 \r"
    " INNER JOIN TabDokladyZbozi dzK on dzK.ID=pzk.IDDoklad \r"
    " LEFT JOIN TabDokladyZbozi_EXT dzKe on dzKe.ID=pzk.IDDoklad \r"
    " INNER JOIN TabParKontr parK on parK.IDDoklad=CASE WHEN dzK.DruhPohybuZbo=11 THEN dzK.ID "
    "ELSE (SELECT CASE WHEN MIN(ISNULL(PK.IDDoklad,-1))=MAX(ISNULL(PK.IDDoklad,-2)) THEN "
    "MAX(PK.IDDoklad) END FROM TabPohybyZbozi PZ LEFT OUTER JOIN TabPohybyZbozi PK ON "
    "(PK.ID=PZ.IDPrikaz AND PZ.TypVyrobnihoDokladu IN (7,8)) WHERE PZ.IDDoklad=dzK.ID AND "
    "PZ.JeObal=0) END \r"
    " WHERE pz.IDDoklad=dz.ID \r"
    ") kontraktHlavicka \r"
    "WHERE dz.DruhPohybuZbo in (2,4) AND dz.ID in (select id from #OznaceneDoklady)";

// Distinct, non-empty unloading places of the document's lines; the document number is appended
// unquoted.
inline std::string UnloadingPlacesQuery(int doc) {
  return "SELECT DISTINCT o.mistovykladky\r"
         "FROM TabPohybyZbozi pz\r"
         "INNER JOIN TabOdvolavky o on  o.IDPolKontraktu=pz.IDPrikaz AND pz.TypVyrobnihoDokladu "
         "IN (7,8) \r"
         "\t\t\t\t\t\t\tAND (ISNULL(pz.DokladPrikazu,0)<=0 AND o.aktivni=1 AND o.Jemna=CASE WHEN "
         "pz.DokladPrikazu=-1 THEN 1 ELSE 0 END OR  o.ID=pz.DokladPrikazu)\r"
         "WHERE ISNULL(o.mistovykladky,'')<>'' AND pz.IDDoklad=" +
         std::to_string(doc);
}

// The v11 form adds Poradi, with 0 where the line has none. Both forms begin with a space, and
// only the select line differs.
inline std::string LinesQuery(bool v11, int doc) {
  return std::string(v11 ? " SELECT pz.id, ppk.ExtCisloZbozi, CisloZbozi=pz.SkupZbo+pz.RegCis, "
                           "pz.Mnozstvi, Poradi=ISNULL(pz.Poradi,0) "
                         : " SELECT pz.id, ppk.ExtCisloZbozi, CisloZbozi=pz.SkupZbo+pz.RegCis, "
                           "pz.Mnozstvi ") +
         "\r FROM TabPohybyZbozi pz \r"
         " INNER JOIN TabPohybyZbozi pzK on pzK.ID=pz.IDPrikaz and pz.TypVyrobnihoDokladu=7 \r"
         " INNER JOIN TabParPolKontr ppk on ppk.IDPolozka=CASE WHEN pzK.TypVyrobnihoDokladu IN "
         "(7,8) THEN pzK.IDPrikaz ELSE pzK.ID END\r"
         " WHERE pz.IDDoklad=" +
         std::to_string(doc);
}

// Groups the line's pallets by description and quantity, returning their count and summed quantity
// per group.
inline std::string LinePalletsQuery(int line) {
  return "select Pocet=count(*), Popis, MnozstvoCelkem=Sum(Mnozstvo), Mnozstvo  \r"
         "from Tabx_NorvPalety where IdPolozky=" +
         std::to_string(line) + "\rGROUP BY Popis, Mnozstvo";
}

// Packaging queries: select line, from line, the shared joins, then the condition.
inline const std::string kJoins =
    "INNER JOIN TabPohybyZbozi pz on pz.ID=p.IdPolozky\r"
    "INNER JOIN TabPohybyZbozi pzK on pzK.ID=pz.IDPrikaz and pz.TypVyrobnihoDokladu=7 \r"
    "INNER JOIN TabParPolKontr ppk on ppk.IDPolozka=CASE WHEN pzK.TypVyrobnihoDokladu IN (7,8) "
    "THEN pzK.IDPrikaz ELSE pzK.ID END\r"
    "INNER JOIN TabStavSkladu ss on ss.ID=pz.IDZboSklad\r"
    "INNER JOIN TabKmenZbozi kz on kz.ID=ss.IDKmenZbozi\r";
// Selects pallets that have no boxes. Each condition ends with pz.IDDoklad= so that the caller
// appends the document number.
inline const std::string kLoose =
    "WHERE NOT EXISTS(SELECT * FROM Tabx_NorvKrabice WHERE IdPalety=p.ID)\r      AND pz.IDDoklad=";
// The opposite of kLoose: pallets that hold at least one box.
inline const std::string kBoxPallet =
    "WHERE EXISTS(SELECT * FROM Tabx_NorvKrabice WHERE IdPalety=p.ID)\r      AND pz.IDDoklad=";
// Used for box queries, which need only the document condition.
inline const std::string kBox = "WHERE pz.IDDoklad=";
// A column compared with a literal (N'..' or NULL) so that NULL matches NULL.
inline std::string NullSafe(const std::string& column, const std::string& literal) {
  // For example, column ppk.ExtCisloZbozi with literal NULL gives (ppk.ExtCisloZbozi=NULL OR
  // (ppk.ExtCisloZbozi IS NULL AND NULL IS NULL)). The equality is never true for NULL, so the
  // second branch matches NULL columns.
  return "(" + column + "=" + literal + " OR (" + column + " IS NULL AND " + literal + " IS NULL))";
}
// The customer part number condition of the group and label queries.
inline std::string PartNumber(const std::string& literal) {
  // Starts with " AND " so it can follow a condition that already ends in a document number.
  return " AND " + NullSafe("ppk.ExtCisloZbozi", literal);
}

// The chosen table is aliased p, which kJoins and the conditions refer to. rest is expected to be
// a condition with its document number.
inline std::string Packaging(const std::string& select, bool boxes, const std::string& rest) {
  return select + "\r" + (boxes ? "from Tabx_NorvKrabice p" : "from Tabx_NorvPalety p") + "\r" +
         kJoins + rest;
}

// The booking of one document; `read` is the export date the run read, as the literal of
// CONVERT(datetime, .., 126), or NULL.
inline std::string BookkeepingScript(int org, int num, int doc, const std::string& read = "NULL") {
  // First stores the message number on the organisation's ext row, inserting the row when the
  // update touched none. The export date is then stamped only if the stored date still equals the
  // one read. With the default read of NULL, CONVERT yields NULL, so only a NULL date or a missing
  // row qualifies, and a missing row is inserted. UPDLOCK and HOLDLOCK keep that existence check
  // locked until the insert. If neither step changed a row, RAISERROR at severity 16 fails the
  // script.
  return "DECLARE @IDOrg int, @NumMsg int, @IDDoklad int \r"
         "SELECT @IDOrg=" +
         std::to_string(org) + ", @NumMsg=" + std::to_string(num) +
         ", @IDDoklad=" + std::to_string(doc) +
         " \r"
         "\r"
         "UPDATE TabCisOrg_Ext SET _EdiFV_NumMsg=@NumMsg WHERE ID=@IDOrg \r"
         "IF @@rowcount=0 INSERT INTO TabCisOrg_Ext(ID, _EdiFV_NumMsg) VALUES(@IDOrg, @NumMsg) \r"
         "DECLARE @DatumExpEDI datetime, @Zauctovano int\r"
         "SELECT @DatumExpEDI=CONVERT(datetime, " +
         read +
         ", 126)\r"
         "UPDATE TabDokladyZbozi_Ext SET _DatumExpEDI=GETDATE() WHERE ID=@IDDoklad AND "
         "(_DatumExpEDI=@DatumExpEDI OR (_DatumExpEDI IS NULL AND @DatumExpEDI IS NULL))\r"
         "SET @Zauctovano=@@ROWCOUNT\r"
         "INSERT INTO TabDokladyZbozi_Ext(ID, _DatumExpEDI) SELECT @IDDoklad, GETDATE() "
         "WHERE @Zauctovano=0 AND @DatumExpEDI IS NULL AND NOT EXISTS(SELECT * FROM "
         "TabDokladyZbozi_Ext WITH (UPDLOCK, HOLDLOCK) WHERE ID=@IDDoklad)\r"
         "SET @Zauctovano=@Zauctovano+@@ROWCOUNT\r"
         "IF @Zauctovano=0 RAISERROR(N'Exported meanwhile', 16, 1)\r";
}

} // namespace simtest
