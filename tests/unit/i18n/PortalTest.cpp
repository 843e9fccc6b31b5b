/*
 * Tests the SOAP 1.2 client of the translation portal through PortalNaZkousku, a transport that
 * records each message and answers from a queue. Odpovez queues a portal answer for each operation
 * in the order the client will ask. The tests cover signing in, listing languages and downloading
 * a file, turning faults and broken answers into ESoapFault, the language list limit, a client
 * making its own HTTPS transport, finding the address in the service description, the text
 * operations with their optional fields, and Base64.
 */
#include "i18n/wsTranslationPortal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>

namespace {

using plg::HttpOdpoved;

// Sets (null: removes) an environment variable of the process.
void NastavPromennou(const char* jmeno, const char* hodnota) {
#ifdef _WIN32
  // _putenv_s with an empty value removes the variable on Windows.
  _putenv_s(jmeno, hodnota != nullptr ? hodnota : "");
#else
  if (hodnota != nullptr) {
    setenv(jmeno, hodnota, 1);
  } else {
    unsetenv(jmeno);
  }
#endif
}

// The portal as the client meets it: records every message and answers from a queue.
class PortalNaZkousku : public plg::TTransportSoap {
public:
  // One sent message: its address, the SOAP action (GET for a download) and the envelope text.
  struct Zprava {
    std::string adresa, akce, obalka;
  };
  std::vector<Zprava> zpravy;
  // Every Posli and Stahni takes the next answer, so each test queues one answer for each message
  // it expects.
  std::deque<HttpOdpoved> odpovedi;

  HttpOdpoved Posli(const std::string& adresa, const std::string& akce,
                    std::string_view obalka) override {
    zpravy.push_back({adresa, akce, std::string(obalka)});
    HttpOdpoved o = odpovedi.front();
    odpovedi.pop_front();
    return o;
  }
  HttpOdpoved Stahni(const std::string& adresa) override {
    zpravy.push_back({adresa, "GET", ""});
    HttpOdpoved o = odpovedi.front();
    odpovedi.pop_front();
    return o;
  }
  // Wraps the result in the operationResponse element of a SOAP 1.2 envelope; the status is 200
  // unless given.
  void Odpovez(const std::string& operace, const std::string& vysledek, int status = 200) {
    odpovedi.push_back({status, "application/soap+xml",
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                        "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><" +
                            operace + "Response xmlns=\"http://preklady.zalmor.cz/\">" + vysledek +
                            "</" + operace + "Response></soap:Body></soap:Envelope>"});
  }
};

TEST(Portal, SignsInListsLanguagesAndDownloadsFiles) {
  auto portal = std::make_shared<PortalNaZkousku>();
  portal->Odpovez("Login", "");
  portal->Odpovez("GetLanguages",
                  "<GetLanguagesResult><Language><ID>2</ID><SysName>SK</SysName>"
                  "<PubName>Slovenčina</PubName></Language><Language><ID>3</ID><SysName>EN"
                  "</SysName><PubName>English</PubName></Language></GetLanguagesResult>");
  // The expected bytes are built with an explicit length, so the embedded zero byte is part of the
  // data.
  portal->Odpovez("GetLanguageFile", "<GetLanguageFileResult>" +
                                         plg::Base64Zakoduj(std::string("PK\x03\x04\0\xFF", 6)) +
                                         "</GetLanguageFileResult>");
  portal->Odpovez("Logoff", "");

  // false means the client uses the address as it stands, with no service description fetched
  // first, so the first message sent is Login.
  auto ws = plg::GetwsSoap(false, "", portal);
  ws->Login("PlugKelbar25DESADV", "tajné <heslo> & 'x'", 2);
  const std::vector<plg::Language> jazyky = ws->GetLanguages();
  ASSERT_EQ(jazyky.size(), 2u);
  EXPECT_EQ(jazyky[0].ID, 2);
  EXPECT_EQ(jazyky[0].PubName, "Slovenčina");
  EXPECT_EQ(jazyky[1].SysName, "EN");
  EXPECT_EQ(ws->GetLanguageFile(2, plg::ZalmorUmbraPluginLangDll),
            std::string("PK\x03\x04\0\xFF", 6));
  ws->Logoff();

  ASSERT_EQ(portal->zpravy.size(), 4u);
  // Without the setting: the placeholder that resolves nowhere.
  EXPECT_EQ(portal->zpravy[0].adresa,
            "https://adresa-portalu-nenastavena.invalid/preklady/wsTranslationPortal.asmx");
  EXPECT_EQ(portal->zpravy[0].akce, "http://preklady.zalmor.cz/Login");
  // The password's <, >, & and ' are written as XML entities inside the envelope.
  EXPECT_EQ(portal->zpravy[0].obalka,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope "
            "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><Login "
            "xmlns=\"http://preklady.zalmor.cz/\"><LoginName>PlugKelbar25DESADV</LoginName>"
            "<Password>tajné &lt;heslo&gt; &amp; &apos;x&apos;</Password><ApiVer>2</ApiVer>"
            "</Login></soap12:Body></soap12:Envelope>");
  // The file type goes out by its enum name, and the language as a number.
  EXPECT_NE(portal->zpravy[2].obalka.find(
                "<GetLanguageFile xmlns=\"http://preklady.zalmor.cz/\"><Language>2</Language>"
                "<Typ>ZalmorUmbraPluginLangDll</Typ></GetLanguageFile>"),
            std::string::npos);
  EXPECT_EQ(portal->zpravy[3].akce, "http://preklady.zalmor.cz/Logoff");
}

TEST(Portal, FaultsAndBrokenAnswersBecomeErrorsWithTheirReason) {
  struct Pripad {
    HttpOdpoved odpoved;
    const char* ocekavany;
  } pripady[] = {
      {{500, "application/soap+xml",
        "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><e:Fault>"
        "<e:Code><e:Value>e:Sender</e:Value></e:Code><e:Reason><e:Text xml:lang=\"en\">"
        "Invalid password</e:Text></e:Reason></e:Fault></e:Body></e:Envelope>"},
       "Invalid password"},
      {{502, "text/html", "<html><body>Bad gateway</body></html>"}, "není obálka SOAP"},
      {{200, "text/plain", "nothing"}, "bez zprávy SOAP"},
      {{503, "application/soap+xml",
        "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body/></e:Envelope>"},
       "stavem HTTP 503"},
      {{307, "text/html", ""}, "přesměrováním (stav HTTP 307)"},
  };
  for (const Pripad& p : pripady) {
    auto portal = std::make_shared<PortalNaZkousku>();
    portal->odpovedi.push_back(p.odpoved);
    plg::wsSoap ws("https://portal.test/ws.asmx", portal);
    try {
      ws.Login("PlugKelbar25DESADV", "x", 2);
      ADD_FAILURE() << p.ocekavany;
    } catch (const plg::ESoapFault& e) {
      EXPECT_NE(std::string(e.what()).find(p.ocekavany), std::string::npos) << e.what();
    }
  }
}

TEST(Portal, LanguageFileAnswerWithoutGoodDataIsAnError) {
  struct Pripad {
    std::string vysledek;
    const char* ocekavany;
  } pripady[] = {
      {"", "postrádá prvek GetLanguageFileResult"},
      {"<GetLanguageFileResult/>", "neobsahuje žádná data"},
      {"<GetLanguageFileResult>UEsDBA=?=</GetLanguageFileResult>", "neplatná data base64"},
  };
  for (const Pripad& p : pripady) {
    auto portal = std::make_shared<PortalNaZkousku>();
    portal->Odpovez("GetLanguageFile", p.vysledek);
    plg::wsSoap ws("https://portal.test/ws.asmx", portal);
    try {
      ws.GetLanguageFile(2, plg::ZalmorUmbraPluginLangDll);
      ADD_FAILURE() << p.ocekavany;
    } catch (const plg::ESoapFault& e) {
      EXPECT_NE(std::string(e.what()).find(p.ocekavany), std::string::npos) << e.what();
    }
  }
}

TEST(Portal, LanguageListIsTakenUpToItsLimitAndRefusedBeyond) {
  // Builds a list of n languages that carry only IDs, numbered from 1.
  const auto seznam = [](std::size_t n) {
    std::string xml = "<GetLanguagesResult>";
    for (std::size_t i = 0; i < n; ++i) {
      xml += "<Language><ID>" + std::to_string(i + 1) + "</ID></Language>";
    }
    return xml + "</GetLanguagesResult>";
  };
  auto portal = std::make_shared<PortalNaZkousku>();
  portal->Odpovez("GetLanguages", seznam(plg::kMaxJazyku));
  portal->Odpovez("GetLanguages", seznam(plg::kMaxJazyku + 1));
  portal->Odpovez("GetLanguages", "");
  plg::wsSoap ws("https://portal.test/ws.asmx", portal);
  // A list of exactly kMaxJazyku entries is taken whole.
  EXPECT_EQ(ws.GetLanguages().size(), plg::kMaxJazyku);
  // One entry more than kMaxJazyku makes the client refuse the whole list.
  EXPECT_THROW(ws.GetLanguages(), plg::ESoapFault);
  EXPECT_THROW(ws.GetLanguages(), plg::ESoapFault); // no list at all
}

TEST(Portal, ClientWithoutTransportMakesItsOwn) {
  // Port 1 of the machine itself refuses at once: the client's own HTTPS transport reports it.
  auto ws = plg::GetwsSoap(false, "https://127.0.0.1:1/ws.asmx", nullptr);
  ASSERT_NE(ws, nullptr);
  // A failure of the transport itself is an EHttpError, not a SOAP fault.
  EXPECT_THROW(ws->Logoff(), plg::EHttpError);
}

TEST(Portal, ServiceDescriptionGivesTheSoap12PortOfServiceWs) {
  auto portal = std::make_shared<PortalNaZkousku>();
  portal->odpovedi.push_back(
      {200, "text/xml",
       "<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
       "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
       "xmlns:soap12=\"http://schemas.xmlsoap.org/wsdl/soap12/\" targetNamespace=\"urn:p\">"
       "<wsdl:service name=\"other\"><wsdl:port name=\"wsSoap12\"><soap12:address "
       "location=\"https://wrong.test/\"/></wsdl:port></wsdl:service>"
       "<wsdl:service name=\"ws\"><wsdl:port name=\"wsSoap\"><soap:address "
       "location=\"https://soap11.test/\"/></wsdl:port><wsdl:port name=\"wsSoap12\">"
       "<soap12:address location=\"https://p.test/ws.asmx\"/></wsdl:port></wsdl:service>"
       "</wsdl:definitions>"});
  // The variable gives the portal's base; with true the client first fetches the service
  // description from the base plus the service path and "?WSDL".
  NastavPromennou(plg::kPromennaAdresyPortalu, "https://portal.example:8443");
  auto ws = plg::GetwsSoap(true, "", portal);
  // The variable is removed at once, so later tests see the placeholder address again.
  NastavPromennou(plg::kPromennaAdresyPortalu, nullptr);
  EXPECT_EQ(portal->zpravy.at(0).adresa,
            "https://portal.example:8443/preklady/wsTranslationPortal.asmx?WSDL");
  // Only the wsSoap12 port of the service named ws is taken; the SOAP 1.1 port and the other
  // service's wsSoap12 are passed over.
  EXPECT_EQ(ws->Adresa(), "https://p.test/ws.asmx");
}

TEST(Portal, TextsGoOutWithTheirSetFieldsAndComeBackFromTheirArrays) {
  auto portal = std::make_shared<PortalNaZkousku>();
  portal->Odpovez("PutTexts", "");
  // Text fields in answers are Base64, so Cyrillic and Czech letters pass unchanged.
  portal->Odpovez("CheckTexts", "<CheckTextsResult><OldText><ID>7</ID><CZ>" +
                                    plg::Base64Zakoduj("starý") + "</CZ><RU>" +
                                    plg::Base64Zakoduj("старый") +
                                    "</RU></OldText></CheckTextsResult>");
  portal->Odpovez("Commit", "<CommitResult><New>2</New><Changed>1</Changed><Deactivated>3"
                            "</Deactivated></CommitResult>");
  portal->Odpovez("GetTexts", "<GetTextsResult><TrText><I>7</I><T>" + plg::Base64Zakoduj("nový") +
                                  "</T></TrText><TrText><I>8</I></TrText></GetTextsResult>");
  plg::wsSoap ws("https://portal.test/ws.asmx", portal);

  plg::Text t;
  t.ID = "7";
  t.CZ = "nový";
  t.C = "kat";
  // The second Text has no field set and goes out as an empty element.
  ws.PutTexts({t, plg::Text{}});
  // Only set fields are written: CZ is Base64, while the category C goes out as plain text.
  EXPECT_NE(portal->zpravy[0].obalka.find("<Texts><Text><ID>7</ID><CZ>" +
                                          plg::Base64Zakoduj("nový") +
                                          "</CZ><C>kat</C></Text><Text></Text></Texts>"),
            std::string::npos);

  const std::vector<plg::OldText> stare = ws.CheckTexts();
  ASSERT_EQ(stare.size(), 1u);
  EXPECT_EQ(stare[0].ID, "7");
  EXPECT_EQ(stare[0].CZ, "starý");
  EXPECT_EQ(stare[0].RU, "старый");
  // A language that is missing from the answer stays nullopt, not an empty string.
  EXPECT_EQ(stare[0].EN, std::nullopt);

  const plg::CommitResult c = ws.Commit({"7"}, {});
  // An empty list is still sent as an empty element.
  EXPECT_NE(portal->zpravy[2].obalka.find("<ResolveByDeleting><string>7</string>"
                                          "</ResolveByDeleting><ResolveByPreserving>"
                                          "</ResolveByPreserving>"),
            std::string::npos);
  EXPECT_EQ(c.New, 2);
  EXPECT_EQ(c.Changed, 1);
  EXPECT_EQ(c.Deactivated, 3);
  // Activated is missing from the answer and reads as 0.
  EXPECT_EQ(c.Activated, 0);

  const std::vector<plg::TrText> prelozene = ws.GetTexts(3);
  ASSERT_EQ(prelozene.size(), 2u);
  EXPECT_EQ(prelozene[0].T, "nový");
  EXPECT_EQ(prelozene[1].I, "8");
  // A TrText with no T keeps T unset.
  EXPECT_EQ(prelozene[1].T, std::nullopt);
  EXPECT_EQ(portal->zpravy[3].akce, "http://preklady.zalmor.cz/GetTexts");
}

TEST(Portal, Base64RoundTripsEveryByte) {
  std::string vsechny;
  for (int i = 0; i < 256; ++i) {
    vsechny += static_cast<char>(i);
  }
  // Lengths 0 to 4 cover every remainder modulo 3, so each padding case is round-tripped.
  for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 256u}) {
    const std::string data = vsechny.substr(0, n);
    EXPECT_EQ(plg::Base64Dekoduj(plg::Base64Zakoduj(data)), data) << n;
  }
  EXPECT_EQ(plg::Base64Zakoduj("Ma"), "TWE=");
  // Line breaks inside the Base64 are skipped, while a character outside the alphabet is an
  // EConvertError.
  EXPECT_EQ(plg::Base64Dekoduj("TW\r\nE="), "Ma");
  EXPECT_THROW(plg::Base64Dekoduj("TW!="), plg::EConvertError);
}

} // namespace
