/*
 * Tests the XML reader and the HTTPS-only rule of the HTTP session. Nacti parses a document into a
 * tree of Prvek with local names, namespace URIs, attributes and text. It throws EConvertError on
 * malformed input, on any document type declaration and past the depth or node limits, and the
 * tests compare each of these errors against a fixed message.
 */
#include "platform/xml.h"
#include "platform/http.h"

#include <gtest/gtest.h>

namespace {

namespace xml = plg::xml;

TEST(Xml, ReadsElementsNamespacesAttributesAndText) {
  const xml::Prvek d =
      xml::Nacti("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                 "<s:Envelope xmlns:s=\"urn:e\"><s:Body a=\"1\" b='x&amp;y'><R xmlns=\"urn:r\">"
                 "<T>Žluť &lt;ok&gt;</T><E/><C><![CDATA[<raw>]]></C></R></s:Body></s:Envelope>");
  // jmeno holds the local name without its prefix, and ns holds the URI bound to that prefix.
  EXPECT_EQ(d.jmeno, "Envelope");
  EXPECT_EQ(d.ns, "urn:e");
  const xml::Prvek* body = d.Dite("Body");
  ASSERT_NE(body, nullptr);
  // Single-quoted values are read and their references decoded; a missing attribute reads as an
  // empty string.
  EXPECT_EQ(body->Atribut("b"), "x&y");
  EXPECT_EQ(body->Atribut("none"), "");
  // R is the only child of Body and declares a default namespace, which it takes as its own ns.
  const xml::Prvek& r = body->deti.at(0);
  EXPECT_EQ(r.ns, "urn:r");
  ASSERT_EQ(r.deti.size(), 3u);
  // References in text are decoded, an empty element still counts as a child, and CDATA content is
  // taken as it stands.
  EXPECT_EQ(r.deti[0].text, "Žluť <ok>");
  EXPECT_EQ(r.deti[1].jmeno, "E");
  EXPECT_EQ(r.deti[2].text, "<raw>");
}

TEST(Xml, RefusesBrokenDocuments) {
  for (const char* bad : {"", "<a>", "<a></b>", "not xml", "<a><b></a></b>"}) {
    EXPECT_THROW(xml::Nacti(bad), plg::EConvertError) << bad;
  }
  // A reference to an entity nobody declared stands for nothing: refused (libxml2; XmlLite in
  // attributes), or, by Wine's XmlLite in element content, left as the text it is.
  for (const char* bad : {"<a>&x;</a>", "<a b='&x;'/>"}) {
    try {
      const xml::Prvek d = xml::Nacti(bad);
      EXPECT_EQ(d.text, "&x;") << bad;
      EXPECT_EQ(d.Atribut("b"), "") << bad;
    } catch (const plg::EConvertError&) {
    }
  }
  // Both kinds of quote are escaped, so the result is usable inside either quoting of an
  // attribute.
  EXPECT_EQ(xml::Escapuj("a<b>&\"'"), "a&lt;b&gt;&amp;&quot;&apos;");
}

TEST(Xml, AttributeValuesAreReadWithTheirReferencesOnly) {
  // Each reference is decoded exactly once: &amp;#38; gives the text &#38; rather than a second &,
  // and &amp;amp; gives &amp;.
  const xml::Prvek d = xml::Nacti("<a v='&#x26;&#60;&amp;#38;&quot;' w=\"&amp;amp;\"/>");
  EXPECT_EQ(d.Atribut("v"), "&<&#38;\"");
  EXPECT_EQ(d.Atribut("w"), "&amp;");
}

// Each document brings a document type declaration: refused before any of it is read, so
// neither an entity bomb nor an external entity ever expands, in content or in attributes.
TEST(Xml, DocumentsWithADocumentTypeAreRefused) {
  // Ten levels of ten references each, so expanding l9 would give 10^9 copies of the 20-character
  // text of l0.
  std::string bomba = "<!DOCTYPE a [<!ENTITY l0 \"hahahahahahahahahaha\">";
  for (int i = 1; i < 10; ++i) {
    bomba += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) {
      bomba += "&l" + std::to_string(i - 1) + ";";
    }
    bomba += "\">";
  }
  bomba += "]>";
  for (const std::string& dokument :
       {bomba + "<a>&l9;</a>", bomba + "<a v='&l9;'/>",
        std::string("<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>"),
        std::string("<!DOCTYPE a SYSTEM \"http://127.0.0.1:1/a.dtd\"><a/>"),
        std::string("<?xml version=\"1.0\"?><!DOCTYPE a><a/>"),
        std::string("<!DOCTYPE a [<!ENTITY % p \"<!ENTITY x 'y'>\"> %p;]><a>&x;</a>")}) {
    try {
      xml::Nacti(dokument);
      ADD_FAILURE() << dokument;
    } catch (const plg::EConvertError& e) {
      EXPECT_EQ(e.what(), xml::TextDtd()) << dokument;
    }
  }
}

TEST(Xml, NestingAndNodeCountAreBounded) {
  const auto opakuj = [](std::string_view s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
      out += s;
    }
    return out;
  };
  // Exactly kMaxHloubka nested elements are allowed; one more must fail with the depth message.
  const std::size_t hloubka = xml::kMaxHloubka;
  EXPECT_NO_THROW(xml::Nacti(opakuj("<a>", hloubka) + opakuj("</a>", hloubka)));
  // kMaxUzlu empty children plus the root exceed the node limit, and so do half as many children
  // with one attribute each, which shows that attributes count as nodes too.
  struct Pripad {
    std::string dokument;
    std::string chyba;
  } pripady[] = {
      {opakuj("<a>", hloubka + 1) + opakuj("</a>", hloubka + 1), xml::TextHloubka()},
      {"<a>" + opakuj("<b/>", xml::kMaxUzlu) + "</a>", xml::TextUzlu()},
      {"<a>" + opakuj("<b c='1'/>", xml::kMaxUzlu / 2) + "</a>", xml::TextUzlu()},
  };
  for (const Pripad& p : pripady) {
    try {
      xml::Nacti(p.dokument);
      ADD_FAILURE() << p.chyba;
    } catch (const plg::EConvertError& e) {
      EXPECT_EQ(e.what(), p.chyba);
    }
  }
}

// Plain http, other schemes, https without a host, and an address without a scheme are all refused
// with EHttpError by both Post and Get.
TEST(Http, OnlyHttpsAddressesAreContacted) {
  plg::HttpRelace relace("PlugTest");
  for (const char* adresa : {"http://example.invalid/x", "ftp://example.invalid/", "https://",
                             "https:///path", "file:///etc/passwd", "example.invalid"}) {
    EXPECT_THROW(relace.Post(adresa, {}, "x"), plg::EHttpError) << adresa;
    EXPECT_THROW(relace.Get(adresa), plg::EHttpError) << adresa;
  }
}

} // namespace
