// Loading the data folder: the shipped files load; a faulty file is refused
// with a message that names it and the fault. Each case copies the shipped
// files to a temporary folder and spoils one of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "host/dict/CodeDictAccessImpl.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Gives each test its own copy of the shipped dictionary files, so spoiling one never touches the
// originals. A test changes a file with Edit or Write and then calls ExpectRefused, which loads
// the copy. SetUp and TearDown are also called by hand to start over within a test.
class DictLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "dictload.XXXXXX").string();
    // mkdtemp replaces the X characters in place and creates the folder, so it needs a writable
    // buffer, and tmpl holds the real path only after the call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    // The copy keeps the folder name dict because Load is given the folder above it.
    fs::copy(fs::path(TAX_DATA_DIR) / "dict", root_ / "dict");
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code does not throw, so trouble while cleaning up cannot hide the
    // result of the test.
    fs::remove_all(root_, ec);
  }

  fs::path File(const std::string& name) const { return root_ / "dict" / name; }

  json Read(const std::string& name) const {
    std::ifstream in(File(name));
    return json::parse(in);
  }
  // Replaces the whole content. The stream is closed on return, so the text is on disk before Load
  // reads it.
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream out(File(name), std::ios::trunc);
    out << text;
  }
  // Parses the file, lets change alter the document in place and writes it back. The result is
  // always valid JSON, so a refusal comes from the content and not from the syntax.
  void Edit(const std::string& name, const std::function<void(json&)>& change) const {
    json j = Read(name);
    change(j);
    Write(name, j.dump(2));
  }

  // Loads and expects a refusal naming the file and containing reason.
  void ExpectRefused(const std::string& name, const std::string& reason) const {
    std::string error;
    tax::IPtr<tax::ICodeDictAccess> access = host::TCodeDictAccess::Load(root_.string(), error);
    EXPECT_FALSE(access);
    // The message must start with the full path followed by a colon, so blaming another file for
    // the fault fails the test.
    EXPECT_EQ(error.rfind(File(name).string() + ": ", 0), 0u) << error;
    // The reason may stand anywhere in the message, which leaves room for details around it.
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }

  fs::path root_;
};

TEST_F(DictLoadTest, ShippedDataLoads) {
  // Not empty at first, to show that a successful load clears the text.
  std::string error = "x";
  EXPECT_TRUE(host::TCodeDictAccess::Load(root_.string(), error));
  EXPECT_EQ(error, "");
  // A trailing separator on the folder makes no difference.
  EXPECT_TRUE(host::TCodeDictAccess::Load(root_.string() + "/", error)) << error;
}

TEST_F(DictLoadTest, FaultyTaxTablesAreRefused) {
  struct Case {
    const char* what;
    std::function<void(json&)> change;
    const char* reason;
  };
  // The explicit return type matters: with a deduced one the lambda would return a copy, and the
  // edits would not reach the document.
  auto wage = [](json& j, int period) -> json& { return j["tables"]["wage"][period]; };
  // Tax is the amount times the rate less the quick deduction, and neighbouring brackets must
  // agree at their common edge. At 1500 the lower one gives 1500 × 3 % = 45, while the upper one
  // with a quick deduction of 100 gives 1500 × 10 % - 100 = 50, so the table is refused.
  const Case cases[] = {
      {"a quick deduction that breaks continuity",
       [&](json& j) { wage(j, 1)["brackets"][1]["quick"] = 100; },
       "tax is not continuous at 1500: 45 below, 50 above"},
      {"an edge that does not increase", [&](json& j) { wage(j, 1)["brackets"][2]["upTo"] = 4500; },
       "bracket edges must increase: 4500 does not exceed 4500"},
      {"an edge below the one before", [&](json& j) { wage(j, 0)["brackets"][1]["upTo"] = 400; },
       "bracket edges must increase"},
      {"periods out of order", [&](json& j) { wage(j, 2)["from"] = "201001"; },
       "period 201001 does not come after period 201109"},
      {"a period that is no month", [&](json& j) { wage(j, 1)["from"] = "201113"; },
       "\"201113\" is no month"},
      {"an upper bound on the last bracket",
       [&](json& j) { wage(j, 2)["brackets"][6]["upTo"] = 100000; },
       "the last bracket has no upper bound"},
      {"a missing upper bound", [&](json& j) { wage(j, 2)["brackets"][3].erase("upTo"); },
       "only the last bracket may lack"},
      {"a rate of 100 %", [&](json& j) { wage(j, 2)["brackets"][6]["rate"] = 100; }, "below 100"},
      {"a first bracket with a quick deduction",
       [&](json& j) { wage(j, 0)["brackets"][0]["quick"] = 5; }, "the first bracket"},
      {"no wage table", [](json& j) { j["tables"].erase("wage"); }, "monthly wage table"},
      {"an item that is no income item",
       [](json& j) {
         // Adds a well-formed rule under a code the income items do not contain, so the refusal
         // depends on checking the tax table against another dictionary.
         j["items"]["0105"] = {{"table", "wage"}};
       },
       "items.0105: \"0105\" is no income item"},
      {"an item naming no table", [](json& j) { j["items"]["0101"]["table"] = "wages"; },
       "no table is named \"wages\""},
      {"a misspelt member", [](json& j) { j["items"]["0501"]["flatrate"] = 20; },
       "unknown member \"flatrate\""},
      {"a rate with three decimals",
       [](json& j) { j["items"]["0501"]["flatRate"][0]["rate"] = 20.125; }, "at most two decimals"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts over from the shipped files, otherwise the faults of earlier cases would pile up and
    // be reported instead. TearDown goes first because SetUp overwrites root_, and the old folder
    // could then no longer be removed.
    TearDown();
    SetUp();
    Edit("tax_rates.json", c.change);
    ExpectRefused("tax_rates.json", c.reason);
  }
}

TEST_F(DictLoadTest, FaultyParametersAreRefused) {
  struct Case {
    const char* what;
    std::function<void(json&)> change;
    const char* reason;
  };
  // The position in a message counts from 0, so deductionStandards[3] is the fourth entry. Its
  // month 200801 lies before the 200803 of the entry ahead of it.
  const Case cases[] = {
      {"standards out of order", [](json& j) { j["deductionStandards"][3]["from"] = "200801"; },
       "deductionStandards[3]: period 200801 does not come after period 200803"},
      {"a negative standard", [](json& j) { j["deductionStandards"][0]["standard"] = -1; },
       "must not be below 0"},
      {"a missing local figure", [](json& j) { j["localFigures"].erase("annuityCap"); },
       "the local figure \"annuityCap\" is missing"},
      {"an amount with five decimals",
       [](json& j) { j["localFigures"]["housingFundCap"][0]["value"] = "1.00001"; },
       "at most four decimals"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy per case, so that each message comes from this case's fault alone.
    TearDown();
    SetUp();
    Edit("tax_params.json", c.change);
    ExpectRefused("tax_params.json", c.reason);
  }
}

TEST_F(DictLoadTest, FaultyCodeDictionariesAreRefused) {
  struct Case {
    const char* file;
    std::function<void(json&)> change;
    const char* reason;
  };
  // Several cases protect lookups by text. If "156" were both the code of one country and an alias
  // of another, an imported "156" would have two answers, so such data is refused at loading.
  const Case cases[] = {
      {"sdxm.json", [](json& j) { j["entries"][1]["code"] = "0101"; },
       "code \"0101\" appears twice"},
      {"sdxm.json", [](json& j) { j["entries"][0].erase("key"); },
       "no entry has the key \"ZCGZXJ\""},
      {"sdxm.json", [](json& j) { j["entries"][0]["code"] = "101"; }, "is not four digits"},
      {"zzlx.json", [](json& j) { j["entries"][2]["name"] = "居民身份证"; },
       "\"居民身份证\" already names entry 201"},
      {"zzlx.json", [](json& j) { j["special"]["taxpayers"][1]["nsrid"] = "800_2"; },
       "must begin with \"900_\""},
      {"zzlx.json", [](json& j) { j["defaultCode"] = "001"; }, "\"001\" is no entry"},
      {"skfdfs.json", [](json& j) { j["entries"][0]["code"] = "0"; }, "other than 0"},
      {"gj.json", [](json& j) { j["entries"][1]["aliases"] = {"156"}; },
       "\"156\" is the code of one entry and names entry 344"},
      {"residence_years.json", [](json& j) { j["entries"][0]["code"] = "A"; },
       "a residence code is a decimal number"},
      {"jsbl.json", [](json& j) { j["entries"][0]["ratio"] = 120; }, "from 0 to 100"},
      {"jmxx.json", [](json& j) { j["treatyMatters"][0]["content"] = "8"; },
       "treaty content \"8\" is not among treatyContents"},
      {"yesno.json", [](json& j) { j["entries"][0]["code"] = "Y"; }, "the yes entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TearDown();
    SetUp();
    Edit(c.file, c.change);
    ExpectRefused(c.file, c.reason);
  }
}

TEST_F(DictLoadTest, MissingOrBrokenFileIsRefused) {
  // The other files stay in place, so the message must name exactly the one that is gone.
  fs::remove(File("gj.json"));
  ExpectRefused("gj.json", "cannot open the file");

  TearDown();
  SetUp();
  Write("tax_rates.json", "{\"tables\": {\"wage\": [ }");
  ExpectRefused("tax_rates.json", "not valid JSON");

  TearDown();
  SetUp();
  // Valid JSON this time, but an array at the top, which needs a different message from the syntax
  // error above.
  Write("yesno.json", "[1, 2]");
  ExpectRefused("yesno.json", "one JSON object");

  std::string error;
  // ExpectRefused does not fit here, because it loads root_ and expects a path below it.
  EXPECT_FALSE(host::TCodeDictAccess::Load((root_ / "nowhere").string(), error));
  EXPECT_NE(error.find("sdxm.json: cannot open"), std::string::npos) << error;
}

}  // namespace
