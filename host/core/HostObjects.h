// The host's small objects: the error object, the print information, the
// host information object, the item holder and the page information.
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_Interfaced.h"
#include "frame/f_ListIntf.h"
#include "frame/f_ListIntf.h"

namespace host {

// Removes the temporary logs (".~tmp" files) whose content an error object
// has shown since the last call: they hold names and id numbers, and the
// host has shown what they say. Answers how many it removed.
int RemoveShownLogs();

// One code and one text. Code 2 means the text is the path of a log file, and
// GetErrorMsg then answers the file's content (the file is noted as shown).
class THostErrorInfo : public tax::TInterfacedObject, public virtual tax::IErrorInfo {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override;

  // The code that marks the message as the path of a log text.
  static constexpr int32_t kLogFileCode = 2;

  void SetError(int32_t code, const std::string& text) override;
  void SetErrorFmt(int32_t code, const std::string& fmt, const rtl::VarArgs& args) override;
  void Clear() override;
  int32_t GetCode() override;
  std::string GetMessage() override;
  std::string GetErrorMsg() override;
  void Assign(tax::IErrorInfo* source) override;

 private:
  int32_t code_ = 0;
  std::string message_;
};

// Parameters of one print: the print kind (0, the default, prints with a
// preview; any other kind prints directly) and the list to print, held
// counted. GetMode/GetPrintKind and GetData/GetItems read the same values.
class THostPrintInfo : public tax::TInterfacedObject, public virtual tax::IPrintInfo {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override;

  int32_t GetMode() override { return kind_; }
  void GetData(tax::IPtr<tax::IInterface>& data) override { data = items_; }
  void GetItems(tax::IPtr<tax::IItems>& items) override;
  int32_t GetPrintKind() override { return kind_; }
  void SetPrintKind(int32_t kind) override { kind_ = kind; }
  void SetItems(tax::IItems* items) override;
  void Destroy() override;

 private:
  int32_t kind_ = 0;
  tax::IPtr<tax::IInterface> items_;
};

// Passed through the module and back; it carries nothing yet.
class THostInfo : public tax::TInterfacedObject, public virtual tax::IHostInfo {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override;
};

// Keeps one counted reference to the item list it was handed.
class THostItemHolder : public tax::TInterfacedObject, public virtual tax::IItemHolder {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override;

  void SetItems(tax::IInterface* items) override;
  void GetItems(tax::IPtr<tax::IInterface>& items) override;
  void Destroy() override;

 private:
  tax::IPtr<tax::IInterface> items_;
};

// Paging of long lists on screen: the two lists shown and the page position.
// A page size of 0 means no paging; negative values are taken as 0.
class THostPageInfo : public tax::TInterfacedObject, public virtual tax::IPageInfo {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override;

  int32_t Bind(tax::IItems* items1, tax::IItems* items2, int32_t fetchCount) override;
  void GetItems1(tax::IPtr<tax::IItems>& items) override;
  void GetItems2(tax::IPtr<tax::IItems>& items) override;
  void SetPageIndex(int32_t index) override;
  int32_t GetPageIndex() override;
  void SetPageSize(int32_t size) override;
  int32_t GetPageSize() override;
  void Destroy() override;

 private:
  tax::IPtr<tax::IItems> items1_;
  tax::IPtr<tax::IItems> items2_;
  int32_t pageIndex_ = 0;
  int32_t pageSize_ = 0;
};

// The routines behind IServiceFactory.GetProc("NewErrorInfo") and
// GetProc("NewPrintInfo").
void NewErrorInfo(tax::IErrorInfo** out);
void NewPrintInfo(tax::IPrintInfo** out);

}  // namespace host
