/*
 * Implements the small counted objects the host shares with a module, and the cleanup of temporary
 * logs. An error object carries either a plain text or, under code 2, the path of a log. Reading
 * such a log through GetErrorMsg puts a path ending in ".~tmp" into a set shared by the whole
 * process, and RemoveShownLogs later empties that set and unlinks the files. The print, holder and
 * page objects keep counted references and drop them in Destroy before the base class finishes.
 */
#include "host/core/HostObjects.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include "rtl/Text.h"

namespace host {

namespace {

// Guards the set of shown logs; both the insert in NoteShownLog and the swap in RemoveShownLogs
// take it.
std::mutex gShownMutex;
// Built at first use, so it does not depend on the order in which source files initialise their
// globals. It takes no lock itself: callers hold gShownMutex.
std::set<std::string>& ShownLogs() {
  static std::set<std::string> logs;
  return logs;
}

// The path must be longer than the suffix: "a.~tmp" (6 characters against 5) counts, a bare
// ".~tmp" does not.
bool IsTempLogName(const std::string& path) {
  static const std::string suffix = ".~tmp";
  return path.size() > suffix.size() &&
         path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void NoteShownLog(const std::string& path) {
  if (!IsTempLogName(path)) return;
  std::lock_guard<std::mutex> lock(gShownMutex);
  ShownLogs().insert(path);
}

}  // namespace

int RemoveShownLogs() {
  std::set<std::string> logs;
  {
    std::lock_guard<std::mutex> lock(gShownMutex);
    // Takes the whole set in one step, so the unlinking runs without the lock and a path noted
    // meanwhile waits for the next call.
    logs.swap(ShownLogs());
  }
  int removed = 0;
  for (const std::string& path : logs)
    if (::unlink(path.c_str()) == 0) ++removed;
  return removed;
}

// ---------------------------------------------------------------- error object

const tax::TClassInfo THostErrorInfo::ClassInfo =
    tax::MakeClassInfo<THostErrorInfo, tax::TInterfacedObject, tax::IErrorInfo>("THostErrorInfo");
const tax::TClassInfo* THostErrorInfo::ClassType() const {
  return &ClassInfo;
}

void THostErrorInfo::SetError(int32_t code, const std::string& text) {
  code_ = code;
  message_ = text;
}

void THostErrorInfo::SetErrorFmt(int32_t code, const std::string& fmt, const rtl::VarArgs& args) {
  // Set before formatting, so the code is right even when Format raises.
  code_ = code;
  try {
    message_ = rtl::Format(fmt, args);
  } catch (...) {
    // A format that does not fit its arguments still leaves a readable text.
    message_ = fmt;
  }
}

void THostErrorInfo::Clear() {
  code_ = 0;
  message_.clear();
}

int32_t THostErrorInfo::GetCode() {
  return code_;
}

std::string THostErrorInfo::GetMessage() {
  return message_;
}

std::string THostErrorInfo::GetErrorMsg() {
  if (code_ != kLogFileCode) return message_;
  // The log texts are written in code page 936 (or UTF-8 by newer writers).
  try {
    std::ifstream in(message_, std::ios::binary);
    // When the log cannot be opened or read, the caller gets its path as the text instead of an
    // empty message.
    if (!in) return message_;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return message_;
    // Noted once the content has been read, so a log that failed to open or read is not marked for
    // removal.
    NoteShownLog(message_);
    return rtl::DecodeExternalText(bytes);
  } catch (...) {
    return message_;
  }
}

void THostErrorInfo::Assign(tax::IErrorInfo* source) {
  if (!source || source == static_cast<tax::IErrorInfo*>(this)) return;
  try {
    // Both values are fetched before either member changes. GetMessage is used, not GetErrorMsg,
    // so under code 2 the path itself is copied and this object can read the log later.
    int32_t code = source->GetCode();
    std::string message = source->GetMessage();
    code_ = code;
    message_ = std::move(message);
  } catch (...) {
    // The source's text could not be had: keep ours rather than half a copy.
  }
}

// ---------------------------------------------------------------- print information

const tax::TClassInfo THostPrintInfo::ClassInfo =
    tax::MakeClassInfo<THostPrintInfo, tax::TInterfacedObject, tax::IPrintInfo>("THostPrintInfo");
const tax::TClassInfo* THostPrintInfo::ClassType() const {
  return &ClassInfo;
}

// The list is held as a plain IInterface, so its IItems side is asked for on each call.
void THostPrintInfo::GetItems(tax::IPtr<tax::IItems>& items) {
  items = tax::Supports<tax::IItems>(items_);
}

void THostPrintInfo::SetItems(tax::IItems* items) {
  items_ = items ? tax::IPtr<tax::IInterface>(static_cast<tax::IInterface*>(items)) : nullptr;
}

void THostPrintInfo::Destroy() {
  items_ = nullptr;
  tax::TInterfacedObject::Destroy();
}

// ---------------------------------------------------------------- host information

const tax::TClassInfo THostInfo::ClassInfo =
    tax::MakeClassInfo<THostInfo, tax::TInterfacedObject, tax::IHostInfo>("THostInfo");
const tax::TClassInfo* THostInfo::ClassType() const {
  return &ClassInfo;
}

// ---------------------------------------------------------------- item holder

const tax::TClassInfo THostItemHolder::ClassInfo =
    tax::MakeClassInfo<THostItemHolder, tax::TInterfacedObject, tax::IItemHolder>(
        "THostItemHolder");
const tax::TClassInfo* THostItemHolder::ClassType() const {
  return &ClassInfo;
}

void THostItemHolder::SetItems(tax::IInterface* items) {
  items_ = items;
}

void THostItemHolder::GetItems(tax::IPtr<tax::IInterface>& items) {
  items = items_;
}

void THostItemHolder::Destroy() {
  items_ = nullptr;
  tax::TInterfacedObject::Destroy();
}

// ---------------------------------------------------------------- page information

const tax::TClassInfo THostPageInfo::ClassInfo =
    tax::MakeClassInfo<THostPageInfo, tax::TInterfacedObject, tax::IPageInfo>("THostPageInfo");
const tax::TClassInfo* THostPageInfo::ClassType() const {
  return &ClassInfo;
}

// Replaces both lists but leaves page index and size as they were; a caller that wants the first
// page again sets the index itself.
int32_t THostPageInfo::Bind(tax::IItems* items1, tax::IItems* items2, int32_t fetchCount) {
  items1_ = items1;
  items2_ = items2;
  (void)fetchCount;  // the loader steps by it; a page keeps its own size
  return 0;
}

void THostPageInfo::GetItems1(tax::IPtr<tax::IItems>& items) {
  items = items1_;
}
void THostPageInfo::GetItems2(tax::IPtr<tax::IItems>& items) {
  items = items2_;
}

// Only the lower bound is enforced (-3 becomes 0); the index is not compared with the length of
// the lists.
void THostPageInfo::SetPageIndex(int32_t index) {
  pageIndex_ = index < 0 ? 0 : index;
}
int32_t THostPageInfo::GetPageIndex() {
  return pageIndex_;
}
void THostPageInfo::SetPageSize(int32_t size) {
  pageSize_ = size < 0 ? 0 : size;
}
int32_t THostPageInfo::GetPageSize() {
  return pageSize_;
}

void THostPageInfo::Destroy() {
  items1_ = nullptr;
  items2_ = nullptr;
  tax::TInterfacedObject::Destroy();
}

// ---------------------------------------------------------------- routines

void NewErrorInfo(tax::IErrorInfo** out) {
  if (!out) return;
  *out = nullptr;
  // Detach gives the object's one reference to the raw pointer, so the caller has to release it.
  try {
    *out = tax::New<tax::IErrorInfo, THostErrorInfo>().Detach();
  } catch (...) {
    // Out of memory: the caller finds null.
  }
}

// Same contract as NewErrorInfo: a null out is ignored, and a failed creation leaves null there.
void NewPrintInfo(tax::IPrintInfo** out) {
  if (!out) return;
  *out = nullptr;
  try {
    *out = tax::New<tax::IPrintInfo, THostPrintInfo>().Detach();
  } catch (...) {
  }
}

}  // namespace host
