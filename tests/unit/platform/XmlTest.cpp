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
  EXPECT_EQ(d.jmeno, "Envelope");
  EXPECT_EQ(d.ns, "urn:e");
  const xml::Prvek* body = d.Dite("Body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->Atribut("b"), "x&y");
  EXPECT_EQ(body->Atribut("none"), "");
  const xml::Prvek& r = body->deti.at(0);
  EXPECT_EQ(r.ns, "urn:r");
  ASSERT_EQ(r.deti.size(), 3u);
  EXPECT_EQ(r.deti[0].text, "Žluť <ok>");
  EXPECT_EQ(r.deti[1].jmeno, "E");
  EXPECT_EQ(r.deti[2].text, "<raw>");
}

TEST(Xml, RefusesBrokenDocumentsAndExpandsNoEntity) {
  for (const char* bad : {"", "<a>", "<a></b>", "not xml", "<a><b></a></b>"}) {
    EXPECT_THROW(xml::Nacti(bad), plg::EConvertError) << bad;
  }
  // A document type with an external entity: either refused or read without fetching it.
  try {
    const xml::Prvek d = xml::Nacti("<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                    "<a>&x;</a>");
    EXPECT_EQ(d.text.find("root"), std::string::npos);
  } catch (const plg::EConvertError&) {
  }
  EXPECT_EQ(xml::Escapuj("a<b>&\"'"), "a&lt;b&gt;&amp;&quot;&apos;");
}

TEST(Http, OnlyHttpsAddressesAreContacted) {
  plg::HttpRelace relace("PlugTest");
  for (const char* adresa : {"http://example.invalid/x", "ftp://example.invalid/", "https://",
                             "https:///path", "file:///etc/passwd", "example.invalid"}) {
    EXPECT_THROW(relace.Post(adresa, {}, "x"), plg::EHttpError) << adresa;
    EXPECT_THROW(relace.Get(adresa), plg::EHttpError) << adresa;
  }
}

} // namespace
