// The text-file service: reading delimited text in UTF-8 or code page 936,
// quoting, refusals of files that are no text, and writing in the encoding
// of the setting "ExportEncoding".
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/files/FileServices.h"
#include "host/files/TextService.h"
#include "rtl/Text.h"

namespace host::files {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/files_text_XXXXXX";
    dir = ::mkdtemp(tmpl);
    service = tax::IPtr<THostTextService>(tax::TInterfacedObject::Construct<THostTextService>());
    service->GetCells(cells);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Path(const std::string& name) { return (dir / name).string(); }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir;
  tax::IPtr<THostTextService> service;
  tax::IPtr<tax::IFileCells> cells;
};

// The grid of a text as rows of "|"-joined cells, for compact expectations.
std::string Rows(const TCellGrid& g) {
  std::string out;
  for (int32_t r = 0; r < g.RowCount(); ++r) {
    for (int32_t c = 0; c < g.ColCount(); ++c) out += (c ? "|" : "") + g.Text(c, r);
    out += "\n";
  }
  return out;
}

TEST(FilesDelimitedText, RecordsFieldsAndQuoting) {
  struct Case {
    std::string bytes, rows;
  };
  const Case cases[] = {
      {"a,b\r\nc,d\r\n", "a|b\nc|d\n"},
      {"a,b\nc,d", "a|b\nc|d\n"},
      {"a,b\rc,d\r", "a|b\nc|d\n"},
      {"\"x,y\",\"say \"\"hi\"\"\"\n", "x,y|say \"hi\"\n"},
      {"\"two\nlines\",z\n", "two\nlines|z\n"},
      {"\"ab\"cd,e\n", "abcd|e\n"},            // text after the closing quote is kept
      {"a,,c\n\n\nd\n", "a||c\n||\n||\nd||\n"},  // empty records count
      {"a\n\n", "a\n\n"},
      {"a\tb\tc\n1\t2\t3\n", "a|b|c\n1|2|3\n"},  // tab-separated
      {"a\tb,c\n", "a\tb|c\n"},                  // a comma wins over a tab
      {"\xEF\xBB\xBF姓名,收入额\n", "姓名|收入额\n"},  // byte-order mark dropped
      {"\xD0\xD5\xC3\xFB,\xCA\xD5\xC8\xEB\xB6\xEE\n", "姓名|收入额\n"},  // code page 936
      {"", ""},
  };
  for (const Case& c : cases) {
    TCellGrid g;
    std::string error;
    ASSERT_TRUE(ParseDelimitedText(c.bytes, g, error)) << c.bytes << ": " << error;
    EXPECT_EQ(Rows(g), c.rows) << c.bytes;
  }
}

TEST(FilesDelimitedText, FilesThatAreNoTextAreRefused) {
  struct Case {
    std::string bytes, reason;
  };
  const Case cases[] = {
      {"a,\"open\nb,c\n", "no closing quote"},
      {std::string("a,b\0c\n", 6), "binary data"},
      {"PK\x03\x04rest", "zip archive"},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest", "compound document"},
  };
  for (const Case& c : cases) {
    TCellGrid g;
    std::string error;
    EXPECT_FALSE(ParseDelimitedText(c.bytes, g, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(g.RowCount(), 0);
  }
}

TEST(FilesDelimitedText, TooManyFieldsIsRefused) {
  TCellGrid g;
  std::string error;
  EXPECT_FALSE(ParseDelimitedText(std::string(kMaxCols, ','), g, error));
  EXPECT_NE(error.find("fields"), std::string::npos) << error;
}

TEST_F(TextFileTest, SavedFileReadsBackTheSameGrid) {
  cells->SetText(0, 0, "姓名");
  cells->SetText(1, 0, "备注, \"引号\"\r\n第二行");
  cells->SetText(0, 1, "110101199001011234");
  cells->SetFloat(1, 1, 1234.5);
  cells->SetText(3, 2, "");  // widens every row to 4 fields
  ASSERT_TRUE(service->SaveToFile(Path("out.csv"))) << service->GetLastError();
  EXPECT_EQ(Read("out.csv").substr(0, 8), "姓名,\"");

  struct stat st {};
  ASSERT_EQ(::stat(Path("out.csv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  service->Clear();
  ASSERT_TRUE(service->LoadFromFile(Path("out.csv"))) << service->GetLastError();
  EXPECT_EQ(cells->GetText(1, 0), "备注, \"引号\"\r\n第二行");
  EXPECT_EQ(cells->GetText(0, 1), "110101199001011234");
  EXPECT_EQ(cells->GetText(1, 1), "1234.5");
  // Rows are written as wide as the grid, and every record reads back.
  EXPECT_EQ(Read("out.csv").substr(Read("out.csv").size() - 5), ",,,\r\n");
  EXPECT_EQ(cells->GetColCount(), 4);
  EXPECT_EQ(cells->GetRowCount(), 3);
  EXPECT_TRUE(service->GetLastError().empty());
}

// Texts the fuzzer found that a written file did not give back: one that
// begins like a byte-order mark, a tab in a file without commas, and a zip
// signature at the start of the file.
TEST(FilesDelimitedText, WrittenTextsReadBack) {
  for (const char* text : {"\xEF\xBB\xBFx", "a\tb", "\t", "PK\x03\x04"}) {
    TCellGrid g;
    g.SetText(0, 0, text);
    TCellGrid again;
    std::string error;
    ASSERT_TRUE(ParseDelimitedText(FormatDelimitedText(g), again, error)) << error;
    EXPECT_EQ(again.Text(0, 0), text);
    EXPECT_EQ(again.ColCount(), 1);
  }
  TCellGrid g;
  std::string error;
  ASSERT_TRUE(ParseDelimitedText("a,", g, error));
  EXPECT_EQ(g.ColCount(), 2);
}

TEST_F(TextFileTest, EncodingOfTheSetting) {
  cells->SetText(0, 0, "姓名");
  service->SetEncoding("cp936");
  ASSERT_TRUE(service->SaveToFile(Path("gbk.csv"))) << service->GetLastError();
  EXPECT_EQ(Read("gbk.csv"), "\xD0\xD5\xC3\xFB\r\n");
  service->SetEncoding("UTF-8");
  ASSERT_TRUE(service->SaveToFile(Path("utf8.csv")));
  EXPECT_EQ(Read("utf8.csv"), "姓名\r\n");

  service->SetEncoding("latin1");
  EXPECT_FALSE(service->SaveToFile(Path("bad.csv")));
  EXPECT_NE(service->GetLastError().find("ExportEncoding"), std::string::npos);
  EXPECT_FALSE(fs::exists(Path("bad.csv")));
}

TEST_F(TextFileTest, FailedSaveLeavesTheOldFile) {
  Write("keep.csv", "old\r\n");
  cells->SetText(0, 0, "new");
  service->SetEncoding("latin1");
  EXPECT_FALSE(service->SaveToFile(Path("keep.csv")));
  EXPECT_FALSE(service->GetLastError().empty());
  EXPECT_EQ(Read("keep.csv"), "old\r\n");
  EXPECT_FALSE(service->SaveToFile(Path("no/such/folder/x.csv")));
  EXPECT_NE(service->GetLastError().find("no/such/folder"), std::string::npos);
  // Nothing but the old file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

// A file of many blocks' size: quoted fields, gaps and characters the code
// page lacks fall on either side of the writer's block ends, and every file
// holds the bytes of the grid's whole text in its encoding.
class LargeTextFileTest : public TextFileTest {
 protected:
  void SetUp() override {
    TextFileTest::SetUp();
    for (int32_t r = 0; r < 40000; ++r) {
      cells->SetText(0, r, "王𠮷" + std::to_string(r));
      if (r % 7 != 0) cells->SetText(2, r, "备注, \"引号\"\r\n第" + std::to_string(r) + "行");
      cells->SetFloat(3, r, r * 12.25);
      cells->SetText(5, r, r % 3 ? "110101199001011234" : "😀");
    }
  }
};

TEST_F(LargeTextFileTest, WrittenInBlocksAsTheWholeText) {
  auto* grid = dynamic_cast<THostFileCells*>(cells.Get());
  ASSERT_NE(grid, nullptr);
  const std::string whole = FormatDelimitedText(grid->Grid());
  ASSERT_GT(whole.size(), 2u << 20);
  for (const auto& [encoding, expected] :
       {std::pair<std::string, std::string>{"UTF-8", whole}, {"CP936", rtl::ToCP936Lossy(whole)}}) {
    service->SetEncoding(encoding);
    ASSERT_TRUE(service->SaveToFile(Path("big.csv"))) << service->GetLastError();
    EXPECT_TRUE(Read("big.csv") == expected) << encoding;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

// A write that fails part-way (the file size limit, as on a full disk)
// fails the save with its reason, keeps the old file and leaves no part of
// the new one.
TEST_F(LargeTextFileTest, FailedWriteKeepsTheOldFileAndLeavesNoPart) {
  Write("keep.csv", "old\r\n");
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 1 << 20;
  void (*oldHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved_ok = service->SaveToFile(Path("keep.csv"));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(service->GetLastError(), "cannot write " + Path("keep.csv") + ": File too large");
  EXPECT_EQ(Read("keep.csv"), "old\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

TEST_F(TextFileTest, RefusedLoadsEmptyTheGridAndSayWhy) {
  cells->SetText(0, 0, "left over");
  EXPECT_FALSE(service->LoadFromFile(Path("missing.csv")));
  EXPECT_NE(service->GetLastError().find("missing.csv"), std::string::npos);
  EXPECT_EQ(cells->GetRowCount(), 0);

  Write("truncated.csv", "a,\"b\nc");
  EXPECT_FALSE(service->LoadFromFile(Path("truncated.csv")));
  EXPECT_NE(service->GetLastError().find("truncated.csv"), std::string::npos);
  EXPECT_FALSE(service->LoadFromFile(dir.string()));  // a folder
}

TEST_F(TextFileTest, SharedServiceTakesTheEncodingOfEachHandOut) {
  tax::IPtr<tax::ITextService> a, b;
  ASSERT_EQ(HandTextService("CP936", a), 0);
  ASSERT_EQ(HandTextService("", b), 0);
  EXPECT_EQ(a.Get(), b.Get());
  b->Clear();
  tax::IPtr<tax::IFileCells> shared;
  b->GetCells(shared);
  shared->SetText(0, 0, "姓名");
  ASSERT_TRUE(b->SaveToFile(Path("shared.csv")));
  EXPECT_EQ(Read("shared.csv"), "姓名\r\n");  // the later hand-out's UTF-8
  b->Clear();
}

}  // namespace
}  // namespace host::files
