// The host server answers the calls of a host process of another platform line by line: host
// values, queries with their rows, the browse's row cursor, failures with the host's text, and
// malformed calls.
#include "sim/SimServe.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using nlohmann::json;

// The answers of the server to the calls, one a line.
std::vector<json> Answers(zsim::SimHost& host, const std::string& calls) {
  std::istringstream in(calls);
  std::ostringstream out;
  zsim::SimServer server(host);
  server.Serve(in, out);
  std::istringstream lines(out.str());
  std::vector<json> answers;
  for (std::string line; std::getline(lines, line);) {
    answers.push_back(json::parse(line));
  }
  return answers;
}

TEST(SimServe, AnswersHostCallsQueriesAndFailuresLineByLine) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  host.Db().Insert("TabHGlob", {{"Legislativa", 4}});
  std::istringstream in(
      R"({"call":"Request","browse":18,"command":5,"current":7,"answers":"n","yesNoCancel":"n"}
{"call":"GetBrowseID"}
{"call":"GetCurrentID"}
{"call":"OpenSQL","args":["SELECT Legislativa FROM TabHGlob"]}
{"call":"FieldByIndex","query":1,"args":[0]}
{"call":"FieldByName","query":1,"args":["Legislativa"]}
{"call":"Next","query":1}
{"call":"Eof","query":1}
{"call":"Release","query":1}
{"call":"AskYesNo","args":["Exportovat?",true]}
{"call":"OpenSQL","args":["SELECT * FROM TabNic"]}
{"call":"FieldByIndex","query":1,"args":[0]}
not json
{"call":"AskYesNoCancel","args":["Uložit změny ?",6]}
{"call":"Quit"}
{"call":"GetBrowseID"}
)");
  std::ostringstream out;
  zsim::SimServer server(host);
  EXPECT_EQ(server.Serve(in, out), 0);

  std::istringstream lines(out.str());
  std::vector<json> answers;
  for (std::string line; std::getline(lines, line);) {
    answers.push_back(json::parse(line));
  }
  ASSERT_EQ(answers.size(), 15u); // nothing after Quit
  EXPECT_EQ(answers[1]["out"], 18);
  EXPECT_EQ(answers[2]["out"], (json{{"vt", 3}, {"v", 7}}));
  EXPECT_EQ(answers[3]["out"], 1);
  EXPECT_EQ(answers[4]["out"]["v"], 4);
  EXPECT_EQ(answers[5]["out"]["v"], 4);
  EXPECT_EQ(answers[7]["out"], true);
  EXPECT_EQ(answers[9]["out"], false);
  EXPECT_LT(answers[10]["hr"].get<long>(), 0);
  EXPECT_NE(answers[10]["error"].get<std::string>().find("TabNic"), std::string::npos);
  EXPECT_LT(answers[11]["hr"].get<long>(), 0); // the released query is gone
  EXPECT_LT(answers[12]["hr"].get<long>(), 0);
  EXPECT_EQ(answers[13]["out"], 7); // no, as the request said
  EXPECT_EQ(host.questions, (std::vector<std::string>{"Exportovat?", "Uložit změny ?"}));
}

TEST(SimServe, BrowseCursorWalksTheRequestsRowsAndMovesTheCurrentRecord) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  const auto a =
      Answers(host, R"({"call":"Request","browse":5,"command":1,"current":7,"rows":"5,7,9"}
{"call":"GetBrowseData"}
{"call":"RecordCount","cursor":1}
{"call":"Bof","cursor":1}
{"call":"Next","cursor":1}
{"call":"GetCurrentID"}
{"call":"Eof","cursor":1}
{"call":"Prior","cursor":1}
{"call":"Prior","cursor":1}
{"call":"GetCurrentID"}
{"call":"Bof","cursor":1}
{"call":"Release","cursor":1}
{"call":"Next","cursor":1}
{"call":"Request","browse":5,"command":1,"current":7,"rows":"5,-7"}
{"call":"GetBrowseData"}
{"call":"Request","browse":5,"command":1,"current":7}
{"call":"GetBrowseData"}
)");
  ASSERT_EQ(a.size(), 17u);
  EXPECT_EQ(a[1]["out"], 1);
  EXPECT_EQ(a[2]["out"], 3);
  EXPECT_EQ(a[3]["out"], false); // it starts at the current record, the second row
  EXPECT_EQ(a[5]["out"], (json{{"vt", 3}, {"v", 9}}));
  EXPECT_EQ(a[6]["out"], true);
  EXPECT_EQ(a[9]["out"], (json{{"vt", 3}, {"v", 5}}));
  EXPECT_EQ(a[10]["out"], true);
  EXPECT_LT(a[12]["hr"].get<long>(), 0); // the released cursor is gone
  // Rows that are not plain IDs are refused and leave the rows as they were.
  EXPECT_LT(a[13]["hr"].get<long>(), 0);
  EXPECT_NE(a[13]["error"].get<std::string>().find("5,-7"), std::string::npos);
  EXPECT_EQ(a[14]["out"], 2);
  // A request without rows: the browse offers no cursor.
  EXPECT_EQ(a[16]["hr"], 0);
  EXPECT_TRUE(a[16]["out"].is_null());
}

TEST(SimServe, RowsOtherThanIdsSeparatedByCommasAreRefused) {
  for (const char* rows : {"5,,7", "5,", "x", "5 ,7", "+5", "5;7", "99999999999999999999"}) {
    zsim::SimHost host = zsim::SimHost::Fresh();
    const json call = {{"call", "Request"}, {"browse", 5}, {"command", 1}, {"rows", rows}};
    const auto a = Answers(host, call.dump() + "\n");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_LT(a[0]["hr"].get<long>(), 0) << rows;
    EXPECT_TRUE(host.browseRows.empty()) << rows;
  }
}

} // namespace
