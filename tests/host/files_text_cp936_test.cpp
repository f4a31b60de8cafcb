// A text file exported in code page 936 is always written: a character the
// code page lacks (a rare character of a name) becomes "?", the rest keeps
// its code page bytes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/files/TextService.h"
#include "rtl/Text.h"

namespace host::files {
namespace {

TEST(TextFileCP936Test, MissingCharactersBecomeQuestionMarks) {
  char tmpl[] = "/tmp/files_cp936_XXXXXX";
  const std::filesystem::path dir = ::mkdtemp(tmpl);
  tax::IPtr<THostTextService> service(tax::TInterfacedObject::Construct<THostTextService>());
  tax::IPtr<tax::IFileCells> cells;
  service->GetCells(cells);
  cells->SetText(0, 0, "王𠮷");
  cells->SetText(1, 0, "110101198003151239");
  cells->SetText(0, 1, "😀李娜");
  service->SetEncoding("CP936");
  const std::string file = (dir / "month.csv").string();
  ASSERT_TRUE(service->SaveToFile(file)) << service->GetLastError();
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), rtl::ToCP936("王?,110101198003151239\r\n?李娜,\r\n"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace host::files
