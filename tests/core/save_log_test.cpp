// The code-page-936 texts the module writes (save, import and edit logs):
// a character the code page lacks becomes "?" and never decides whether the
// operation that writes the text succeeds.
#include <fstream>
#include <sstream>

#include "frame/f_DebugImpl.h"
#include "rtl/Text.h"
#include "tests/core/mgr_fixture.h"

namespace tax::testing {
namespace {

// "𠮷" (U+20BB7) is outside code page 936; "王" is inside.
constexpr const char* kRareName = "王𠮷";

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class SaveLogTest : public ManagerTest {
 protected:
  IPtr<ITaxItem> Item(const std::string& nsrid, const std::string& xm) {
    IPtr<ITaxItem> item = NewItem();
    item->SetNSRID(nsrid);
    item->SetXM(xm);
    item->SetSRE(rtl::Currency::Parse("100"));
    return item;
  }
};

// A refused record named with a rare character: the valid records are
// stored and the log names the refused one with "?" for that character.
TEST_F(SaveLogTest, RareCharacterInARefusedNameKeepsTheValidRecords) {
  Exec(
      "CREATE TRIGGER refuse_rare BEFORE INSERT ON TESTMXB WHEN NEW.NSRID='R' BEGIN "
      "SELECT RAISE(ABORT, 'refused'); END");
  IPtr<ITaxItems> items = New<ITaxItems, TTaxItems>();
  for (const auto& [nsrid, xm] : {std::pair<const char*, const char*>{"N1", "张一"},
                                  {"R", kRareName},
                                  {"N2", "李二"},
                                  {"N3", "王三"}})
    items->AddTaxItem(Item(nsrid, xm).Get());

  ASSERT_EQ(mgr->SaveObjects(items.Get(), "SAVETYPE=INSERT;", nullptr), 0) << ErrorText();
  EXPECT_EQ(Scalar("SELECT group_concat(NSRID, ',') FROM (SELECT NSRID FROM TESTMXB ORDER BY "
                   "NSRID)"),
            "N1,N2,N3");
  ASSERT_EQ(ErrorCode(), 2);
  const std::string log = rtl::FromCP936(FileBytes(ErrorText()));
  EXPECT_NE(log.find("纳税人[王?]：新增出错:"), std::string::npos) << log;
  EXPECT_NE(log.find("共处理[4]条信息，其中新增[3]条"), std::string::npos) << log;
}

// The writer itself: every character the code page has is kept, each one it
// lacks is one "?", whatever surrounds it.
TEST_F(SaveLogTest, TextFileReplacesOnlyTheMissingCharacters) {
  const std::string path = (dir / "text.~tmp").string();
  struct Case {
    const char* text;
    const char* written;  // as UTF-8
  };
  for (const Case& c : {Case{"王𠮷\r\n", "王?\r\n"}, Case{"𠮷𠮷a", "??a"},
                        Case{"纳税人[张一]", "纳税人[张一]"}, Case{"", ""}}) {
    SCOPED_TRACE(c.text);
    SaveTextToFile(c.text, path);
    const std::string bytes = FileBytes(path);
    EXPECT_EQ(bytes, rtl::ToCP936(c.written));
    std::string back;
    LoadTextFromFile(path, back);
    EXPECT_EQ(back, c.written);
  }
}

}  // namespace
}  // namespace tax::testing
