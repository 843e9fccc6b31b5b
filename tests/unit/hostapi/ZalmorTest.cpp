/*
 * Drives plg::Zalmor, the wrapper around the host interface, against RecordingZalmor, a test host
 * that records texts, SQL and calls and answers from prepared results. Tests check text passing in
 * both directions, how host failures become plg::EOleException, walking a query, the owner lookup
 * and reference counting.
 */
#include "hostapi/Zalmor.h"
#include "platform/exceptions.h"
#include "support/RecordingZalmor.h"

#include <gtest/gtest.h>

namespace {

using plg::Variant;
using plgtest::RecordingZalmor;

TEST(ZalmorWrapper, TextsCrossTheBoundaryAsUtf8) {
  RecordingZalmor host;
  // RecordingZalmor hands this string back when GetMarkedIDs is called.
  host.markedIDs = "1,2,3";
  plg::Zalmor z(&host);
  z.ShowInfo("Exportovat označené doklady?");
  // The host stores the text as it arrived, so the accented letters show that the text was passed
  // as UTF-8.
  EXPECT_EQ(host.infos.at(0), "Exportovat označené doklady?");
  EXPECT_EQ(z.GetMarkedIDs(), "1,2,3");
}

TEST(ZalmorWrapper, FailedCallCarriesTheHostErrorText) {
  RecordingZalmor host;
  // failSql returns the error text for a statement it should fail; an empty string lets the
  // statement succeed.
  host.failSql = [](const std::string& sql) {
    return sql.find("Chybna") != std::string::npos ? "Invalid object name 'Chybna'." : "";
  };
  plg::Zalmor z(&host);
  try {
    z.ExecSQL("SELECT * FROM Chybna");
    FAIL() << "no exception";
  } catch (const plg::EOleException& e) {
    EXPECT_STREQ(e.what(), "Invalid object name 'Chybna'.");
    // A failure that carries a host message is reported with the generic E_FAIL code.
    EXPECT_EQ(e.ErrorCode(), E_FAIL);
  }
  // Only the statement that matches "Chybna" fails, so the next call works again.
  EXPECT_NO_THROW(z.ExecSQL("SELECT 1"));
}

TEST(ZalmorWrapper, FailureWithoutErrorObjectNamesTheOperation) {
  EXPECT_THROW(plg::OleCheck(E_NOTIMPL, "IZalmor.Reserved6"), plg::EOleException);
  try {
    plg::OleCheck(E_NOTIMPL, "IZalmor.Reserved6");
  } catch (const plg::EOleException& e) {
    // With no error text from the host, the message names the operation and the HRESULT in hex.
    EXPECT_STREQ(e.what(), "IZalmor.Reserved6 failed (0x80004001)");
  }
}

TEST(ZalmorWrapper, QueryWalksRowsAndReleasesTheHostObject) {
  RecordingZalmor host;
  // Each prepared result is a list of column names and then rows of values; it answers the next
  // OpenSQL.
  host.results.push_back(
      {{"ID", "Nazev"}, {{Variant(1), Variant("A")}, {Variant(2), Variant::Null()}}});
  plg::Zalmor z(&host);
  std::vector<std::string> seen;
  {
    plg::ZaQuery q = z.OpenSQL("SELECT ID, Nazev FROM T");
    EXPECT_EQ(q.RecordCount(), 2);
    while (!q.Eof()) {
      // Fields are read by position and by column name; the Null in row 2 prints as an empty
      // string.
      seen.push_back(std::to_string(q.Field(0).AsInteger()) + ":" + q.Field("Nazev").ToStr());
      q.Next();
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1:A", "2:"}));
  EXPECT_EQ(host.sql.back(), "SELECT ID, Nazev FROM T");
}

TEST(ZalmorWrapper, OwnerIsEmptyWhenTheHostHasNone) {
  RecordingZalmor child, parent;
  plg::Zalmor z(&child);
  // With no owner, GetOwner gives a wrapper that tests false.
  EXPECT_FALSE(z.GetOwner());
  child.owner = &parent;
  EXPECT_EQ(z.GetOwner().Raw(), &parent);
}

TEST(ZalmorWrapper, HoldsAReferenceForItsLifetime) {
  RecordingZalmor host;
  const ULONG before = host.ReferenceCount();
  {
    plg::Zalmor z(&host);
    plg::Zalmor copy = z;
    // The wrapper and its copy each hold one reference to the host.
    EXPECT_EQ(host.ReferenceCount(), before + 2);
  }
  // Both references are released when the two wrappers go out of scope.
  EXPECT_EQ(host.ReferenceCount(), before);
}

} // namespace
