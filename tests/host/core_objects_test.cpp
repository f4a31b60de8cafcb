// The host's small objects: the error object (with its log-file code), the
// item holder and the page information.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frame/f_Interfaced.h"
#include "host/core/HostObjects.h"
#include "host/core/ListService.h"

namespace {

using tax::IPtr;

// Creates each object through its interface, changes it, and reads back both its values and the
// reference counts around it. NewErrorInfo hands its object out through a raw pointer, and Adopt
// takes over that reference, so the tests need no release of their own. The error tests write real
// files into a TempFolder, because for code 2 the message is a path whose contents are shown. The
// holder and page tests use THostItems lists as the things to be kept.
IPtr<tax::IErrorInfo> NewError() {
  tax::IErrorInfo* raw = nullptr;
  host::NewErrorInfo(&raw);
  return IPtr<tax::IErrorInfo>::Adopt(raw);
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hostcore-XXXXXX").string();
    // mkdtemp completes the name in place; an empty path marks failure and makes the destructor
    // skip the removal.
    path_ = mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name, const std::string& bytes) const {
    std::string path = path_ + "/" + name;
    // Binary mode writes the bytes unchanged, and the temporary stream closes at the end of the
    // statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

TEST(HostErrorInfo, SetFormatClearAndAssign) {
  IPtr<tax::IErrorInfo> e = NewError();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->GetCode(), 0);
  EXPECT_EQ(e->GetMessage(), "");

  e->SetErrorFmt(2002008, "纳税人[%s]第%d行：%s", {"张三", 12, "未成功创建数据对象！"});
  EXPECT_EQ(e->GetCode(), 2002008);
  EXPECT_EQ(e->GetMessage(), "纳税人[张三]第12行：未成功创建数据对象！");
  EXPECT_EQ(e->GetErrorMsg(), e->GetMessage());

  // A format that does not fit its arguments keeps the format text, raising nothing.
  e->SetErrorFmt(1, "缺少参数%d%s", {7});
  EXPECT_EQ(e->GetCode(), 1);
  EXPECT_EQ(e->GetMessage(), "缺少参数%d%s");

  IPtr<tax::IErrorInfo> copy = NewError();
  copy->SetError(9, "old");
  copy->Assign(e.Get());
  EXPECT_EQ(copy->GetCode(), 1);
  EXPECT_EQ(copy->GetMessage(), "缺少参数%d%s");
  // Assigning null or the object itself leaves the code and message as they were.
  copy->Assign(nullptr);
  copy->Assign(copy.Get());
  EXPECT_EQ(copy->GetCode(), 1);

  e->Clear();
  EXPECT_EQ(e->GetCode(), 0);
  EXPECT_EQ(e->GetMessage(), "");
  EXPECT_EQ(copy->GetCode(), 1) << "Assign copies, it does not share";
}

TEST(HostErrorInfo, CodeTwoShowsTheLogFilesText) {
  TempFolder dir;
  // "共处理[2]条信息" in code page 936.
  const std::string cp936 = "\xB9\xB2\xB4\xA6\xC0\xED[2]\xCC\xF5\xD0\xC5\xCF\xA2";
  const std::string cp936File = dir.File("save.~tmp", cp936);
  // Starts with the UTF-8 byte order mark, which must not appear in the shown text.
  const std::string utf8File = dir.File("utf8.~tmp", "\xEF\xBB\xBF共处理[2]条信息");
  const std::string emptyFile = dir.File("empty.~tmp", "");
  const std::string missing = dir.Path() + "/missing.~tmp";

  struct Case {
    int32_t code;
    std::string message;
    std::string shown;
  };
  const Case cases[] = {
      {2, cp936File, "共处理[2]条信息"},
      {2, utf8File, "共处理[2]条信息"},
      {2, emptyFile, ""},
      {2, missing, missing},        // unreadable: the message itself
      {2, dir.Path(), dir.Path()},  // a folder is no log file
      {1, cp936File, cp936File},    // other codes: the message
      {1000001, cp936File, cp936File},
  };
  // One object serves all rows, so each SetError must fully replace the state of the row before.
  IPtr<tax::IErrorInfo> e = NewError();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message + " code " + std::to_string(c.code));
    e->SetError(c.code, c.message);
    EXPECT_EQ(e->GetErrorMsg(), c.shown);
    // Showing the file's text does not alter the stored message, which remains the path.
    EXPECT_EQ(e->GetMessage(), c.message);
  }
}

TEST(HostItemHolder, HoldsTheListItIsHanded) {
  IPtr<tax::IItemHolder> holder = tax::New<tax::IItemHolder, host::THostItemHolder>();
  IPtr<tax::IItems> items = tax::New<tax::IItems, host::THostItems>();
  auto* raw = dynamic_cast<host::THostItems*>(items.Get());
  holder->SetItems(items.Get());
  // One reference is held by items and one by the holder.
  EXPECT_EQ(raw->RefCount(), 2);
  IPtr<tax::IInterface> got;
  holder->GetItems(got);
  // The cast compares both sides as the same interface type.
  EXPECT_EQ(got.Get(), static_cast<tax::IInterface*>(items.Get()));
  // got also counts as a reference, so it goes before the holder for the count to fall to 1.
  got = nullptr;
  holder = nullptr;
  EXPECT_EQ(raw->RefCount(), 1);
}

TEST(HostPageInfo, BindsTwoListsAndKeepsThePage) {
  IPtr<tax::IPageInfo> page = tax::New<tax::IPageInfo, host::THostPageInfo>();
  IPtr<tax::IItems> a = tax::New<tax::IItems, host::THostItems>();
  IPtr<tax::IItems> b = tax::New<tax::IItems, host::THostItems>();
  EXPECT_EQ(page->Bind(a.Get(), b.Get(), 50), 0);
  IPtr<tax::IItems> got;
  page->GetItems1(got);
  EXPECT_EQ(got, a);
  page->GetItems2(got);
  EXPECT_EQ(got, b);
  page->Bind(nullptr, nullptr, 0);
  page->GetItems1(got);
  // got still held b from the call before, so null here shows that the output is overwritten.
  EXPECT_FALSE(got);

  EXPECT_EQ(page->GetPageSize(), 0);
  page->SetPageSize(50);
  page->SetPageIndex(3);
  EXPECT_EQ(page->GetPageSize(), 50);
  EXPECT_EQ(page->GetPageIndex(), 3);
  // A negative page index is stored as 0.
  page->SetPageIndex(-2);
  EXPECT_EQ(page->GetPageIndex(), 0);
}

}  // namespace
