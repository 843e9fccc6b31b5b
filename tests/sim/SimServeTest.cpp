// The host server answers the calls of a host process of another platform line by line: host
// values, queries with their rows, failures with the host's text, and malformed calls.
#include "sim/SimServe.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using nlohmann::json;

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

} // namespace
