// Values beyond the range of a type are errors, as on the server, never a wrapped or rounded
// number: constants stored into typed columns, numbers read out of them, and the JSON numbers
// of the host server's calls.
#include "sim/SimHost.h"
#include "sim/SimRouter.h"
#include "sim/SimServe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Default value means the statement ran without a SimError.
struct Outcome {
  int number = 0; // 0: stored
  std::string text;
};

// Runs one batch and turns a SimError into its number and text. Any rows the batch selects are
// dropped.
Outcome Attempt(zsim::SimHost& host, const std::string& sql) {
  try {
    host.Run(sql);
  } catch (const zsim::SimError& e) {
    return {e.Number(), e.what()};
  }
  return {};
}

// A host table with a column of each numeric kind and a date, one row.
zsim::SimHost HostWithTypedColumns() {
  zsim::SimHost host = zsim::SimHost::Fresh();
  // Created through Db().Exec, not Run, so building the fixture does not go through the simulated
  // server's own statement handling.
  host.Db().Exec("CREATE TABLE Tabx_Rozsah(ID INTEGER PRIMARY KEY, Cele INT, Velke BIGINT, "
                 "Male SMALLINT, Mnozstvi NUMERIC(19,6), Realne FLOAT, Datum DATETIME)");
  // Only Cele gets a value. After a refused update, Cele reads back "5" and every other column
  // reads back empty.
  host.Db().Exec("INSERT INTO Tabx_Rozsah(ID, Cele) VALUES(1, 5)");
  return host;
}

struct RangeCase {
  const char* column;
  std::string constant;
  // A case with 0 and an empty text only requires the update to succeed; the value read back is
  // not compared.
  int number;       // 0: stored and read back as `text`
  std::string text; // the error text (its start), or the value read back
};

TEST(SimValueRangeTest, ConstantsBeyondTheColumnsTypeFailWithTheServersError) {
  const std::string intOverflow = "Arithmetic overflow error converting expression to data type ";
  const std::string numericOverflow = "Arithmetic overflow error converting ";
  // NUMERIC(19,6) leaves 13 digits before the point. So 9999999999999.999999 fits, while
  // 10000000000000 has 14 and gets 8115. 9999999999999.9999995 has a seventh decimal, and rounding
  // it to six reaches 14 digits. The 39-digit constant is past precision 38, so it gets 1007
  // before any column type applies.
  const std::vector<RangeCase> cases = {
      {"Cele", "2147483647", 0, "2147483647"},
      {"Cele", "-2147483648", 0, "-2147483648"},
      {"Cele", "2147483648", 8115, intOverflow + "int."},
      {"Cele", "1e40", 232,
       "Arithmetic overflow error for type int, value = "
       "10000000000000000303786028427003666890752.000000."},
      {"Cele", "-1e300", 232, "Arithmetic overflow error for type int, value = -1000000000000"},
      {"Cele", "123456789012345678901234567890123456789", 1007,
       "The number '123456789012345678901234567890123456789' is out of the range for numeric "
       "representation (maximum precision 38)."},
      {"Velke", "9223372036854775807", 0, "9223372036854775807"},
      {"Velke", "9223372036854775808", 8115, intOverflow + "bigint."},
      {"Velke", "1e40", 232, "Arithmetic overflow error for type bigint, value = 1000000000000"},
      {"Male", "40000", 220, "Arithmetic overflow error for data type smallint, value = 40000."},
      {"Mnozstvi", "1234567.123456", 0, "1234567.123456"},
      {"Mnozstvi", "9999999999999.999999", 0, ""},
      {"Mnozstvi", "9999999999999.9999995", 8115,
       numericOverflow + "numeric to data type numeric."},
      {"Mnozstvi", "10000000000000", 8115, numericOverflow + "numeric to data type numeric."},
      {"Mnozstvi", "1e40", 8115, numericOverflow + "float to data type numeric."},
      {"Mnozstvi", "-1e300", 8115, numericOverflow + "float to data type numeric."},
      {"Realne", "1e300", 0, ""},
      {"Realne", "1e400", 168,
       "The floating point value '1e400' is out of the range of computer representation (8 "
       "bytes)."},
      {"Realne", "-1e400", 168, "The floating point value '1e400' is out of the range"},
      {"Datum", "'20261213'", 0, "13.12.2026"},
      {"Datum", "'00010101'", 242,
       "The conversion of a varchar data type to a datetime data type resulted in an "
       "out-of-range value."},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " = " + c.constant);
    // A fresh host for each case, so a stored value or a half-done update cannot carry into the
    // next case.
    zsim::SimHost host = HostWithTypedColumns();
    const Outcome o = Attempt(host, "UPDATE Tabx_Rozsah SET " + std::string(c.column) + "=" +
                                        c.constant + " WHERE ID=1");
    const zsim::SimResult row =
        host.Run("SELECT " + std::string(c.column) + " FROM Tabx_Rozsah WHERE ID=1");
    EXPECT_EQ(o.number, c.number) << o.text;
    if (c.number != 0) {
      EXPECT_THAT(o.text, StartsWith(c.text));
      // A refused update must leave the row as it was: Cele still 5, and the other columns still
      // NULL, which read back as "".
      EXPECT_EQ(row.rows.at(0).at(0).ToStr(), c.column == std::string("Cele") ? "5" : "")
          << "the column changed";
    } else if (!c.text.empty()) {
      EXPECT_EQ(row.rows.at(0).at(0).ToStr(), c.text);
    }
  }

  zsim::SimHost host = HostWithTypedColumns();
  // A new record is checked as a changed one.
  const Outcome inserted =
      Attempt(host, "INSERT Tabx_Rozsah(Cele, Mnozstvi)VALUES(1, 1e40) SELECT SCOPE_IDENTITY()");
  EXPECT_EQ(inserted.number, 8115) << inserted.text;
  EXPECT_EQ(host.Db().Query("SELECT COUNT(*) FROM Tabx_Rozsah").rows[0][0].AsInteger(), 1);
  // A number no numeric column can hold, put there behind the server's back, is not read as
  // another number.
  host.Db().Exec("UPDATE Tabx_Rozsah SET Mnozstvi=1e40, Cele=1e40");
  for (const char* column : {"Mnozstvi", "Cele"}) {
    const Outcome read =
        Attempt(host, "SELECT " + std::string(column) + " FROM Tabx_Rozsah WHERE ID=1");
    EXPECT_EQ(read.number, 8115) << column << ": " << read.text;
  }
}

// The answers of the server to the calls, one a line.
std::vector<nlohmann::json> Answers(zsim::SimHost& host, const std::string& calls) {
  // Same helper as in SimServeTest: each answer line is parsed into one JSON value, and any line
  // that is not JSON throws from parse.
  std::istringstream in(calls);
  std::ostringstream out;
  zsim::SimServer server(host);
  server.Serve(in, out);
  std::istringstream lines(out.str());
  std::vector<nlohmann::json> answers;
  for (std::string line; std::getline(lines, line);) {
    answers.push_back(nlohmann::json::parse(line));
  }
  return answers;
}

TEST(SimValueRangeTest, JsonNumbersBeyondTheCallsTypesAreRefused) {
  // 4294967314 is 2^32 + 18, and 4294967303 is 2^32 + 7. If cut to 32 bits they would read as the
  // browse 18 and the record 7 that are already set, so they must be refused as out of range.
  const std::vector<std::string> refused = {
      R"({"call":"Request","browse":18,"command":5,"current":1e40})",
      R"({"call":"Request","browse":18,"command":5,"current":1e300})",
      R"({"call":"Request","browse":18,"command":5,"current":-1e400})",
      R"({"call":"Request","browse":18,"command":5,"current":2147483648})",
      R"({"call":"Request","browse":18,"command":5,"current":1.5})",
      R"({"call":"Request","browse":4294967314,"command":5,"current":8})",
      R"({"call":"LocateRecord","args":["ID",{"vt":3,"v":1e40}]})",
      R"({"call":"LocateRecord","args":["ID",{"vt":3,"v":4294967303}]})",
      R"({"call":"LocateRecord","args":["ID",{"vt":20,"v":1e300}]})",
      R"({"call":"LocateRecord","args":["ID",{"vt":4,"v":1e300}]})",
      R"({"call":"LocateRecord","args":["Datum",{"vt":7,"v":1e300}]})",
      R"({"call":"LocateRecord","args":["ID",{"vt":14,"v":{"scale":6,"sign":0,"hi":4294967296,"lo":1}}]})",
      R"({"call":"FieldByIndex","query":1,"args":[4294967296]})",
      R"({"call":"RunFunction","args":[1e40,""]})",
  };
  for (const std::string& call : refused) {
    SCOPED_TRACE(call);
    zsim::SimHost host = zsim::SimHost::Fresh();
    // The first two calls set the browse 18 with current record 7 and open query 1. The call under
    // test is always the third answer, and a refused Request must leave 18 and 7 untouched.
    const auto answers = Answers(host, R"({"call":"Request","browse":18,"command":5,"current":7}
{"call":"OpenSQL","args":["SELECT Legislativa FROM TabHGlob"]}
)" + call + "\n");
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[1]["out"], 1);
    EXPECT_LT(answers[2]["hr"].get<long>(), 0);
    // Any of these texts is accepted, since each refused call names its own reason.
    EXPECT_THAT(answers[2].value("error", std::string()),
                testing::AnyOf(HasSubstr("out of range"), HasSubstr("no whole number"),
                               HasSubstr("no date"), HasSubstr("no decimal"),
                               HasSubstr("number overflow")));
    // The refused request changed nothing.
    EXPECT_EQ(host.browseID, 18);
    EXPECT_EQ(host.currentID.AsInteger(), 7);
  }
  // Numbers within range pass.
  zsim::SimHost host = zsim::SimHost::Fresh();
  // 2147483647 is the largest value an int holds, so it is accepted and becomes the current
  // record. The same 1e300 that is refused under vt 4 and vt 20 passes under vt 5.
  const auto answers =
      Answers(host, "{\"call\":\"Request\",\"browse\":18,\"command\":5,\"current\":2147483647}\n"
                    "{\"call\":\"LocateRecord\",\"args\":[\"Mnozstvi\",{\"vt\":5,\"v\":1e300}]}\n");
  EXPECT_EQ(answers.at(0)["hr"], 0);
  EXPECT_EQ(answers.at(1)["hr"], 0);
  EXPECT_EQ(host.currentID.AsInteger(), 2147483647);
}

} // namespace
