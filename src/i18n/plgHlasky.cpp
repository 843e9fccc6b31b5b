/*
 * Holds the compile-time message table and turns message indices into display text. Each row of
 * kHlasky stores a Czech text, a Slovak text, the number W that language libraries are asked for,
 * and an optional GUID, translator note, English text and German text; a static_assert checks that
 * every row sits at its own index. plgHlaska reads the module-wide language state from
 * plgJazykovyStav and asks the loaded translators in order before falling back to the Czech
 * column. plgPrelozChybu maps a bare message number back through plgHlaska, and
 * plgNazevUzivPrehledu uses messages 87 and 61 when a user browse cannot be found.
 */
#include "i18n/plgHlasky.h"

#include "data/plgFormat.h"
#include "i18n/plgJazyky.h"
#include "platform/exceptions.h"

#include <array>
#include <charconv>
#include <stdexcept>

namespace plg {

namespace {

// Index, Czech, Slovak, W, GUID, note for translators, English, German.
constexpr std::array<TplgHlaska, plgPocetHlasek> kHlasky = {{
    {0, "", "", 5000000, "", "", "", ""},
    {1, "OK", "OK", 5000001, "", "text na klávese OK", "OK", "OK"},
    {2, "Storno", "Storno", 5000002, "", "text na klávese Storno", "Cancel", ""},
    {3, "Uložit změny ?", "Uložiť zmeny ?", 5000003, "", "", "", ""},
    {4, "Prázdná nebo chybně zadaná položka", "Prázdna alebo chybne zadaná položka", 5000004, "",
     "", "", ""},
    {5, "Opravdu si přejete smazat aktuální záznam ?", "Naozaj si prajete zmazať aktuálny záznam ?",
     5000005, "", "Dotaz na DELETE v přehledu", "", ""},
    {6, "Opravdu si přejete smazat\x01 všechny \x01označené záznamy",
     "Naozaj si prajete zmazať\x01 všetky \x01označené záznamy", 5000006, "",
     "Dotaz na DELETE v přehledu", "", ""},
    {7, "(není)", "(nie je)", 5000007, "", "text značící nepřítomnost hodnoty", "(none)", ""},
    {8, "Plugin vyžaduje minimální verzi Zalmoru \x01%s\x01 !",
     "Plugin vyžaduje minimálnu verziu Zalmoru \x01%s\x01 !", 5000008, "", "", "", ""},
    {9, "Akce nemůže být spuštěna nad aktuálním přehledem (chyba č. %d)!",
     "Akcia nemôže byť spustená nad aktuálnym prehľadom (chyba č. %d)!", 5000009, "", "", "", ""},
    {10, "Editace", "Editácia", 5000010, "", "", "", ""},
    {11, "Nový", "Nový", 5000011, "{B24F7317-2850-4E23-84C2-23759E2104BD}", "", "", ""},
    {12, "Oprava", "Oprava", 5000012, "{E72DC09D-A06D-4712-B44E-40F8D4023DD9}", "", "", ""},
    {13, "Zrušit", "Zrušiť", 5000013, "{69B3748A-4A0D-4FAF-95DA-C5A86EAAF64C}", "", "", ""},
    {14, "pouze ke čtení", "iba na čítanie", 5000014, "", "", "", ""},
    {15, "Zavřít", "Zavrieť", 5000015, "", "", "", ""},
    {16, "Index se v databázi změnil", "Index sa v databáze zmenil", 5000016, "", "", "", ""},
    {17, "Index v databázi chybí", "Index v databáze chýba", 5000017, "", "", "", ""},
    {18, "Kontrola pluginu %s (%s)", "Kontrola pluginu %s (%s)", 5000018, "", "", "", ""},
    {19, "Spustit", "Spustiť", 5000019, "", "", "", ""},
    {20, "Změnové skripty", "Zmenové skripty", 5000020, "", "", "", ""},
    {21, "Kontrola tabulek", "Kontrola tabuliek", 5000021, "", "", "", ""},
    {22, "Kontrola jednotlivých atributů", "Kontrola jednotlivých atribútov", 5000022, "", "", "",
     ""},
    {23, "Kontrola unikátních klíčů", "Kontrola unikátnych kľúčov", 5000023, "", "", "", ""},
    {24, "Kontrola integritních omezení", "Kontrola integritných obmedzení", 5000024, "", "", "",
     ""},
    {25, "Kontrola cizích klíčů", "Kontrola cudzích kľúčov", 5000025, "", "", "", ""},
    {26, "Kontrola uložených procedur", "Kontrola uložených procedúr", 5000026, "", "", "", ""},
    {27, "Kontrola triggerů", "Kontrola triggerov", 5000027, "", "", "", ""},
    {28, "Kontrola indexů", "Kontrola indexov", 5000028, "", "", "", ""},
    {29, "Kontrola def.přehledů a externích akcí", "Kontrola def.prehľadov a externých akcií",
     5000029, "", "", "", ""},
    {30, "Import formulářů, filtrů a opisů", "Import formulárov, filtrov a opisov", 5000030, "", "",
     "", ""},
    {31, "Změnový skript už byl proveden někým jiným - informace by měla být v žurnálu !",
     "Zmenový skript už vykonal niekto iný - informácia by mala byť v žurnáli !", 5000031, "", "",
     "", ""},
    {32, "Update z verze %s na verzi %s.", "Update z verzie %s na verziu %s.", 5000032, "", "", "",
     ""},
    {33, "změnových skriptů: %d", "zmenových skriptov: %d", 5000033, "", "", "", ""},
    {34, "Hotovo", "Hotovo", 5000034, "", "", "", ""},
    {35, "Aplikace %s bude ukončena.", "Aplikácia %s bude ukončená.", 5000035, "", "", "", ""},
    {36, "Byla detekována změna struktury.", "Bola zistená zmena štruktúry.", 5000036, "", "", "",
     ""},
    {37, "Uvedené tabulky v databázi chybí.", "Uvedené tabuľky v databáze chýbajú.", 5000037, "",
     "", "", ""},
    {38, "Vytvoření a změna základních přehledů, akcí a vazeb.",
     "Vytvorenie a zmena základných prehľadov, akcií a väzieb.", 5000038, "", "", "", ""},
    {39, "Změna struktury databáze", "Zmena štruktúry databázy", 5000039, "", "", "", ""},
    {40, "Opravdu si přejete provést výše uvedené změny ?",
     "Naozaj si prajete vykonať vyššie uvedené zmeny ?", 5000040, "", "", "", ""},
    {41, "Před provedením změn doporučujeme provést zálohu databáze.",
     "Pred vykonaním zmien odporúčame vykonať zálohu databázy.", 5000041, "", "", "", ""},
    {42, "&Zálohování...", "&Zálohovanie...", 5000042, "", "", "", ""},
    {43, "Provést", "Vykonať", 5000043, "", "", "", ""},
    {44, "&Ukaž SQL skript...", "&Ukáž SQL skript...", 5000044, "", "", "", ""},
    {45, "Definované formuláře", "Definované formuláre", 5000045, "", "", "", ""},
    {46, "Definované filtry", "Definované filtre", 5000046, "", "", "", ""},
    {47, "Definované opisy", "Definované opisy", 5000047, "", "", "", ""},
    {48,
     "Byly nalezeny nové soubory pro import.\r\rPokud neprovedete import v tuto chvíli, máte "
     "možnost ho provést později ručně - soubory jsou umístěny v podadresáři SYSTEM v cestě, kde "
     "se nachází plugin %s.",
     "Boli nájdené nové súbory na import.\r\rAk nevykonáte import teraz, môžete ho vykonať neskôr "
     "ručne - súbory sú umiestnené v podadresári SYSTEM v ceste, kde sa nachádza plugin %s.",
     5000048, "", "", "", ""},
    {49, "O pluginu...", "O plugine...", 5000049, "", "", "", ""},
    {50, "Kopírovat", "Kopírovať", 5000050, "", "", "", ""},
    {51, "Název", "Názov", 5000051, "", "", "", ""},
    {52, "Hodnota", "Hodnota", 5000052, "", "", "", ""},
    {53, "Verze", "Verzia", 5000053, "", "", "", ""},
    {54, "Výrobce", "Výrobca", 5000054, "", "", "", ""},
    {55, "Min. verze %s", "Min. verzia %s", 5000055, "", "", "", ""},
    {56, "JÁDRO", "JADRO", 5000056, "", "", "", ""},
    {57, "Verze v DB", "Verzia v DB", 5000057, "", "", "", ""},
    {58, "Verze pluginu", "Verzia pluginu", 5000058, "", "", "", ""},
    {59, "Verze pluginu je nižší než verze v databázi!",
     "Verzia pluginu je nižšia ako verzia v databáze!", 5000059, "", "", "", ""},
    {60, "Neznámá akce!", "Neznáma akcia!", 5000060, "", "", "", ""},
    {61, "Je třeba spustit instalaci pluginu!", "Je potrebné spustiť inštaláciu pluginu!", 5000061,
     "", "", "", ""},
    {62, "Verze pluginu je vyšší než verze v databázi!",
     "Verzia pluginu je vyššia ako verzia v databáze!", 5000062, "", "", "", ""},
    {63, "Při minulé instalaci nebyly korektně provedeny všechny změny!",
     "Pri minulej inštalácii neboli korektne vykonané všetky zmeny!", 5000063, "", "", "", ""},
    {64, "Vymazat", "Vymazať", 5000064, "", "", "", ""},
    {65, "Zakázka \x01%s\x01 je \x01uzavřena\x01!", "Zákazka \x01%s\x01 je \x01uzavretá\x01!",
     5000065, "", "", "", ""},
    {66, "Nalezeno více stejných hodnot položky", "Nájdených viac rovnakých hodnôt položky",
     5000066, "", "", "", ""},
    {67, "Organizace je zakázána!", "Organizácia je zakázaná!", 5000067, "", "", "", ""},
    {68, "Organizace je blokovaná!", "Organizácia je blokovaná!", 5000068, "", "", "", ""},
    {69, ", dluh  %s Kč  ke dni  %s", ", dlh  %s Kč  ku dňu  %s", 5000069, "", "", "", ""},
    {70, "Datum posledního autoimportu formulářů", "Dátum posledného autoimportu formulárov",
     5000070, "", "", "", ""},
    {71, "Datum posledního autoimportu filtrů", "Dátum posledného autoimportu filtrov", 5000071, "",
     "", "", ""},
    {72, "Datum posledního autoimportu opisů", "Dátum posledného autoimportu opisov", 5000072, "",
     "", "", ""},
    {73, "Systémové číslo", "Systémové číslo", 5000073, "", "", "", ""},
    {74, "Sys.č.", "Sys.č.", 5000074, "", "", "", ""},
    {75, "Autor", "Autor", 5000075, "", "", "Author", "Autor"},
    {76, "Datum pořízení", "Dátum vytvorenia", 5000076, "", "", "Creation date", ""},
    {77, "Změnil", "Zmenil", 5000077, "", "", "", ""},
    {78, "Datum změny", "Dátum zmeny", 5000078, "", "", "", ""},
    {79, "Blokování editoru", "Blokovanie editora", 5000079, "", "", "", ""},
    {80, "Nový...", "Nový...", 5000080, "", "", "", ""},
    {81, "Oprava...", "Oprava...", 5000081, "", "", "", ""},
    {82, "Zrušit", "Zrušiť", 5000082, "", "", "", ""},
    {83, "Obnovit", "Obnoviť", 5000083, "", "", "", ""},
    {84, "Ano", "Áno", 5000084, "", "", "", ""},
    {85, "Ne", "Nie", 5000085, "", "", "", ""},
    {86, "Nebyl nalezen def.přehled \x01%s\x01 (%s)!", "Nebol nájdený def.prehľad \x01%s\x01 (%s)!",
     5000086, "", "", "", ""},
    {87, "Nebyl nalezen def.přehled číslo \x01%s\x01!",
     "Nebol nájdený def.prehľad číslo \x01%s\x01!", 5000087, "", "", "", ""},
    {88, "Definované přehledy a jejich akce", "Definované prehľady a ich akcie", 5000088, "", "",
     "", ""},
    {89, "Externí akce", "Externé akcie", 5000089, "", "", "", ""},
    {90, "Akce pro přehled č.%d", "Akcie pre prehľad č.%d", 5000090, "", "", "", ""},
    {91, "Definované vazby", "Definované väzby", 5000091, "", "", "", ""},
    {92, "Externí atributy", "Externé atribúty", 5000092, "", "", "", ""},
    {93, "Ext.atribut %s.%s", "Ext.atribút %s.%s", 5000093, "", "", "", ""},
    {94, "Uživatelské soudečky", "Používateľské súdočky", 5000094, "", "", "", ""},
    {95, "Pořadí soudečků", "Poradie súdočkov", 5000095, "", "", "", ""},
    {96, "Instalace", "Inštalácia", 5000096, "", "", "", ""},
    {97, "Základní informace", "Základné informácie", 5000097, "", "", "", ""},
    {98, "Technický popis", "Technický popis", 5000098, "", "", "", ""},
    {99, "Min. verze SQL Serveru", "Min. verzia SQL Servera", 5000099, "", "", "", ""},
    {100, "<neinstalováno>", "<nenainštalované>", 5000100, "", "", "", ""},
    {101, "Instalovaná verze", "Inštalovaná verzia", 5000101, "", "", "", ""},
    {102, "Umístění", "Umiestnenie", 5000102, "", "", "", ""},
    {103, "Přerušit", "Prerušiť", 5000103, "", "", "", ""},
    {104, "Opravdu chcete akci přerušit?", "Naozaj chcete akciu prerušiť?", 5000104, "", "", "",
     ""},
    {105, "Plugin vyžaduje MS SQL Server verze minimálně \x01%s\x01!",
     "Plugin vyžaduje MS SQL Server verzie minimálne \x01%s\x01!", 5000105, "", "", "", ""},
    {106, "Návazný číselník s filtrací", "Nadväzný číselník s filtráciou", 5000106, "", "", "", ""},
    {107, "Návazný číselník", "Nadväzný číselník", 5000107, "", "", "", ""},
    {108, "Odesílám poštu", "Odosielam poštu", 5000108, "", "", "", ""},
    {109, "Nebyl nalezen program ZaMail.EXE pro posílání pošty!",
     "Nebol nájdený program ZaMail.EXE na posielanie pošty!", 5000109, "", "", "", ""},
    {110, "Nepodařilo se vytvořit konfigurační soubor!",
     "Nepodarilo sa vytvoriť konfiguračný súbor!", 5000110, "", "", "", ""},
    {111, "Kontrola externích atributů", "Kontrola externých atribútov", 5000111, "", "", "", ""},
    {112, "Středisko \x01%s\x01 je \x01zakázáno\x01!", "Stredisko \x01%s\x01 je \x01zakázané\x01!",
     5000112, "", "", "", ""},
    {113, "", "", 5000113, "", "", "", ""},
    {114, "Identifikátor", "Identifikátor", 5000114, "", "", "", ""},
    {115, "<nepoužito>", "<nepoužité>", 5000115, "", "", "", ""},
    {116, "Logo", "Logo", 5000116, "", "", "", ""},
    {117, "Externí hlášky", "", 5000117, "", "", "", ""},
    {118, "Doplnění externích hlášek", "", 5000118, "", "", "", ""},
    {119, "Identifikace výrobce", "Identifikácia výrobcu", 5000119, "", "", "", ""},
    {120, "Historie verzí", "História verzií", 5000120, "", "", "", ""},
    {121, "Záznam je blokován jiným uživatelem - nelze smazat!", "", 5000121, "", "", "", ""},
    {122, "Definovaný přehled %s nebyl nalezen!", "", 5000122, "", "", "", ""},
    {123, "Čísla přehledů byla vyčerpána!", "", 5000123, "", "", "", ""},
    {124, "Předchozí rok", "", 5000124, "", "", "", ""},
    {125, "Předchozí měsíc", "", 5000125, "", "", "", ""},
    {126, "Následující měsíc", "", 5000126, "", "", "", ""},
    {127, "Následující rok", "", 5000127, "", "", "", ""},
    {128, "Zvolte datum", "", 5000128, "", "", "", ""},
    {129, "Dnes", "", 5000129, "", "", "", ""},
    {130, "Kalendář", "", 5000130, "", "", "", ""},
    {131, "Aktuální čas", "", 5000131, "", "", "", ""},
    {132, "Kalkulačka", "", 5000132, "", "", "", ""},
    {133, "Kontrola uživatelských funkcí", "", 5000133, "", "", "", ""},
    {134, "Převod do UNICODE", "", 5000134, "", "", "", ""},
    {135, "Doplnění přehledů pro uživ. atributy", "", 5000135, "", "", "", ""},
    {136, "Skupina nástrojů přizpůsobení", "", 5000136, "", "", "", ""},
    {137, "Doplnění skupiny", "", 5000137, "", "", "", ""},
    {138, "Vlastní instalace", "", 5000138, "", "", "", ""},
    {139, "hotovo", "", 5000139, "", "", "", ""},
    {140, "Omezení tohoto názvu v databázi přebývá", "", 5000140, "", "", "", ""},
    {141, "Počítaný atribut tohoto názvu v tabulce chybí", "", 5000141, "", "", "", ""},
    {142, "Atribut tohoto názvu v tabulce chybí", "", 5000142, "", "", "", ""},
    {143, "Změna počítaného atributu %s -> %s (smazání)", "", 5000143, "", "", "", ""},
    {144, "Změna počítaného atributu %s -> %s (přidání)", "", 5000144, "", "", "", ""},
    {145, "Změna počítaného atributu %s -> %s (kód v DB)", "", 5000145, "", "", "", ""},
    {146, "Atribut tohoto názvu v tabulce přebývá", "", 5000146, "", "", "", ""},
    {147, "Omezení je v databází vypnuto", "", 5000147, "", "", "", ""},
    {148, "Omezení tohoto názvu v databázi chybí", "", 5000148, "", "", "", ""},
    {149, "Omezení tohoto názvu se v databázi změnilo", "", 5000149, "", "", "", ""},
    {150, "Omezení tohoto názvu se v databázi změnilo (kód v DB)", "", 5000150, "", "", "", ""},
    {151, "Omezení je v databází vypnuto", "", 5000151, "", "", "", ""},
    {152, "Uložená procedura tohoto názvu v databázi chybí", "", 5000152, "", "", "", ""},
    {153, "Nastavení práv k nové uložené proceduře", "", 5000153, "", "", "", ""},
    {154, "Uložená procedura se změnila", "", 5000154, "", "", "", ""},
    {155, "Uživatelská funkce tohoto názvu v databázi chybí", "", 5000155, "", "", "", ""},
    {156, "Nastavení práv k nové uživatelské funkci", "", 5000156, "", "", "", ""},
    {157, "Uživatelská funkce se změnila", "", 5000157, "", "", "", ""},
    {158, "Trigger v databázi chybí", "", 5000158, "", "", "", ""},
    {159, "Trigger v databázi přebývá", "", 5000159, "", "", "", ""},
    {160, "Trigger je v databázi vypnut", "", 5000160, "", "", "", ""},
    {161, "Trigger v databázi se změnil", "", 5000161, "", "", "", ""},
    {162, "Index je v databázi přejmenován", "", 5000162, "", "", "", ""},
    {163, "Heslo", "", 5000163, "", "", "", ""},
    {164, "Zobrazit heslo", "", 5000164, "", "", "", ""},
    {165, "Adresář pro uložení jazykových DLL", "", 5000165, "", "", "", ""},
    {166, "Výsledek", "", 5000166, "", "", "", ""},
    {167, "Plugin neobsahuje žádné hlášky!", "", 5000167, "", "", "", ""},
    {168, "Není zadáno heslo!", "", 5000168, "", "", "", ""},
    {169, "Není zadán adresář pro uložení jazykových DLL!", "", 5000169, "", "", "", ""},
    {170, "Adresář pro uložení jazykových DLL neexistuje!", "", 5000170, "", "", "", ""},
    {171, "Podpora tiché instalace pluginů", "", 5000171, "", "", "", ""},
    {172, "Tento plugin nepodporuje automatickou odinstalaci.", "", 5000172, "", "", "", ""},
    {173, "Záznam již neexistuje!", "Záznam už neexistuje!", 5000173, "", "",
     "The record no longer exists!", "Der Datensatz existiert nicht mehr!"},
    {174, "Záznam mezitím zablokoval jiný uživatel - změny nelze uložit!",
     "Záznam medzitým zablokoval iný používateľ - zmeny nemožno uložiť!", 5000174, "", "",
     "Another user has locked the record meanwhile - the changes cannot be saved!",
     "Ein anderer Benutzer hat den Datensatz inzwischen gesperrt - die Änderungen können nicht "
     "gespeichert werden!"},
    {175, "Hodnota \"%s\" není platná pro položku \x01%s\x01 !",
     "Hodnota \"%s\" nie je platná pre položku \x01%s\x01 !", 5000175, "", "hodnota, název položky",
     "The value \"%s\" is not valid for the field \x01%s\x01!",
     "Der Wert \"%s\" ist für das Feld \x01%s\x01 nicht gültig!"},
}};

// Evaluated at compile time: walks all plgPocetHlasek rows and requires row i to carry SelfIdent i
// and W equal to plgPrvniCisloHlasky + i, e.g. row 87 must hold W 5000087. std::array
// value-initialises rows beyond the written initialisers, so a table shorter than plgPocetHlasek
// leaves trailing rows with SelfIdent 0 and fails here. A longer table does not compile at all.
// Inserting or removing a row in the middle fails unless every later SelfIdent and W are
// renumbered too.
constexpr bool TabulkaJeSouvisla() {
  for (int i = 0; i < plgPocetHlasek; ++i) {
    // Both fields matter. SelfIdent lets the index be read off a row, and W is the number
    // translators pass to the libraries. A W out of step with its index would fetch another
    // message's translation.
    if (kHlasky[static_cast<std::size_t>(i)].SelfIdent != i ||
        kHlasky[static_cast<std::size_t>(i)].W !=
            plgPrvniCisloHlasky + static_cast<std::uint32_t>(i)) {
      return false;
    }
  }
  return true;
}
// Turns broken numbering into a build error instead of a wrong text shown at run time.
static_assert(TabulkaJeSouvisla(), "every message sits at its own index with W = 5000000 + index");

// Query template for plgNazevUzivPrehledu; %d receives the browse number with 100000 already
// subtracted.
constexpr const char* kDotazUzivPrehled = "SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo=%d";
// Appended to message 87: two carriage returns and a second %s between \x01 bytes, which
// plgNazevUzivPrehledu fills with the text of message 61.
constexpr const char* kChybiUzivPrehled = "\r\r\x01%s\x01";

} // namespace

// Raw row access for callers that need more than the display text, such as the translators reading
// W or the built-in Slovak column. Unlike plgHlaska it throws on a bad index: n = 176 gives
// std::out_of_range with "message index 176". Index 0 is valid and returns the row whose texts are
// empty.
const TplgHlaska& GplgHlasky(TplgTxt n) {
  if (n < 0 || n >= plgPocetHlasek) {
    throw std::out_of_range("message index " + std::to_string(n));
  }
  return kHlasky[static_cast<std::size_t>(n)];
}

// Picks the text in the user's language. With PrekladovyLookup off, the built-in Czech column is
// returned. With it on, the translators are asked in load order, which plgNactiJazyky makes
// primary language first and secondary second, and the first non-empty answer wins. If every
// translator answers empty, the Czech column is used. Example: with only the built-in Slovak
// translator of language 4 loaded, message 84 yields its Slovak text, while message 130 has an
// empty Slovak column and yields the Czech text.
std::string plgHlaska(TplgTxt n) {
  // An out-of-range index gives an empty string instead of throwing, so a bad index shows as no
  // text rather than aborting the caller.
  if (n < 0 || n >= plgPocetHlasek) {
    return {};
  }
  const TplgHlaska& hlaska = kHlasky[static_cast<std::size_t>(n)];
  // Module-wide state shared with plgNactiJazyky. Reloading languages replaces its translators, so
  // it is read afresh on each call.
  const TplgJazykovyStav& stav = plgJazykovyStav();
  if (stav.PrekladovyLookup) {
    for (const auto& [jazyk, preklad] : stav.Prekladace) {
      // Each translator receives the index and converts it to W itself. A library returning null
      // for that number comes back as an empty string.
      std::string text = preklad->CtiOznam(n);
      // An empty answer cannot be told apart from "no translation", so it passes on to the next
      // translator and finally to the Czech text.
      if (!text.empty()) {
        return text;
      }
    }
  }
  // Row 0 has an empty Czech text, so index 0 gives an empty string unless a translator answers
  // for it.
  return std::string(hlaska.H);
}

// Turns a text that is nothing but a message number into that message's text, e.g. "5000087"
// becomes message 87 in the current language. std::from_chars must consume the whole string.
// Leading spaces, a leading plus sign, trailing characters or a value too large for long long
// leave ec or end wrong, and the text is returned unchanged.
std::string plgPrelozChybu(const std::string& text) {
  long long cislo = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(first, last, cislo);
  // Numbers up to plgPrvniCisloHlasky, including negatives parsed from a leading minus, are
  // treated as ordinary text rather than message numbers.
  if (ec != std::errc() || end != last || cislo <= plgPrvniCisloHlasky) {
    return text;
  }
  // Example: 5000175 gives index 175, the last row. 5000176 gives 176, which lies past the table,
  // so the text is returned unchanged.
  const long long index = cislo - plgPrvniCisloHlasky;
  if (index < 1 || index >= plgPocetHlasek) {
    return text;
  }
  // Goes through plgHlaska so the result follows the active language rather than always being
  // Czech.
  return plgHlaska(static_cast<TplgTxt>(index));
}

// Numbers above 99999 denote user-defined browses, stored in TabObecnyPrehled under the browse
// number minus 100000. Lower numbers are host browses with no stored name and give an empty
// string. Example: browse 100005 queries Cislo=5 and returns that row's NazevSys.
std::string plgNazevUzivPrehledu(const Zalmor& zalmor, int browse) {
  if (browse <= 99999) {
    return {};
  }
  const int cislo = browse - 100000;
  // Runs the query through the host connection on every call; only the first row's NazevSys is
  // read.
  ZaQuery dotaz = zalmor.OpenSQL(Format(kDotazUzivPrehled, {cislo}));
  // No row means the user browse is not defined in the database. The thrown text is message 87
  // plus kChybiUzivPrehled. Its first %s takes the number (5 in the example above) and the
  // appended %s takes message 61, both in the current language.
  if (dotaz.Eof()) {
    throw Exception(
        Format(plgHlaska(87) + kChybiUzivPrehled, {std::to_string(cislo), plgHlaska(61)}));
  }
  return dotaz.Field("NazevSys").ToStr();
}

} // namespace plg
