// Logging and tracing over the host's log service, the operation guard that
// every public business operation runs its body through, the SQL formatter
// with its "%q" placeholder, tolerant date texts, whole-file text I/O and the
// scope guard TLocalVarObject.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "frame/f_CommonIntf.h"
#include "frame/f_Interfaced.h"
#include "rtl/DateTime.h"
#include "rtl/Format.h"

namespace tax {

// ---------------------------------------------------------------- log and trace
// All are silent without a host factory; DebugLog, DebugLogFmt and the traces
// also when the debugger is disabled. WriteLog writes whenever a factory is
// there: a message that begins with "[" goes to the tagged (error) entry.
void DebugLog(const std::string& msg, const std::string& category = "", int32_t level = 0);
void DebugLogFmt(const std::string& fmt, const rtl::VarArgs& args,
                 const std::string& category = "", int32_t level = 0);
void TraceEnter(const std::string& name, const std::string& info = "");
void TraceLeave(const std::string& name, const std::string& info = "");
// The same without info, for the guard and the trace scope: the name becomes
// a string only when the debugger wants the line, since every operation of
// every record passes here.
void TraceEnter(const char* name);
void TraceLeave(const char* name);
void WriteLog(const std::string& msg, const std::string& category = "", int32_t level = 0);

// The text of a caught exception, for the guard and for callers that collect
// messages.
std::string ExceptionText(std::exception_ptr e);

// The convention of every public operation: trace entry, run the body, on
// an exception write "[Name]" + message to the log, set code 1000001 with the
// same text on the error object (when there is one) and answer -1, trace exit.
// Name is the class-qualified name of the operation ("TTaxItemManager.LoadObjects").
constexpr int32_t kErrCaughtException = 1000001;

// Trace entry and exit of an operation (the guard's, and those of
// operations that depart from it). The outermost operation of a thread asks
// the host for its debugger once, at entry; every operation, trace and
// debug line nested in it uses that answer, so the checks and computations
// that one record runs through do not ask the host again and again.
struct TOperationTrace;
class TTraceScope {
 public:
  explicit TTraceScope(const char* name);
  ~TTraceScope();
  TTraceScope(const TTraceScope&) = delete;
  TTraceScope& operator=(const TTraceScope&) = delete;

 private:
  void Leave();
  const char* name_;
  // The thread's operations, found once at entry: a module's thread-local
  // data is found through a call each time it is named.
  TOperationTrace* operation_;
};

template <class Body>
int32_t GuardedOp(const char* name, IErrorInfo* error, Body&& body) {
  TTraceScope trace(name);
  int32_t result;
  try {
    result = body();
  } catch (...) {
    std::string text = std::string("[") + name + "]" + ExceptionText(std::current_exception());
    WriteLog(text);
    if (error) error->SetError(kErrCaughtException, text);
    result = -1;
  }
  return result;  // the exit is traced after the log line
}

// ---------------------------------------------------------------- SQL formatter
// Formats like rtl::Format, where each real conversion equal to Marker (case
// not counted; "%%q" is an escaped percent sign followed by q, left alone)
// writes its argument as an SQL string literal with every single quote doubled.
std::string FormatQuoted(const std::string& fmt, const rtl::VarArgs& args,
                         const std::string& marker = "%q");
// The literal itself: 'O''Brien'.
std::string QuotedStr(const std::string& text);

// ---------------------------------------------------------------- date texts
// Reads a date text with the current settings, then with the tolerant
// fallback (eight digits, "年"/"月"/"日", "." and "/" separators). Empty text
// gives MinDateTime; a text that still is no date raises rtl::EConvertError.
rtl::TDateTime StrToDateTimeDef(const std::string& text);
rtl::TDateTime StrToDateValue(const std::string& text);
rtl::TDateTime StrToTimeValue(const std::string& text);
// The same conversion answering def instead of raising (also for empty text).
rtl::TDateTime TextToDateTime(const std::string& text, rtl::TDateTime def);
rtl::TDateTime StrToDateTimeFmt(const std::string& text, rtl::TDateTime def);

// ---------------------------------------------------------------- files
// Writes the text in code page 936 (no byte-order mark, no terminator),
// creating or overwriting the file. A character the code page lacks (a rare
// character of a name) is written as "?": what the text holds never stops
// the file, nor the operation that writes it. Raises rtl::EFileError when
// the file cannot be written.
void SaveTextToFile(const std::string& text, const std::string& fileName);
// The whole file as UTF-8 (a file in code page 936 is converted). The file is
// read under a shared lock so that nobody writes it meanwhile. Raises rtl::EFileError.
void LoadTextFromFile(const std::string& fileName, std::string& text);

// ---------------------------------------------------------------- scope guard
// A counted guard owning one object: when the last reference to the guard
// goes, the object is freed, exactly once.
struct ILocalVar : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("DF8CE9D7-266B-457C-BE9E-BAE5208D6B03");
};

class TLocalVarObject : public TInterfacedObject, public virtual ILocalVar {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  void Own(std::function<void()> free) { free_ = std::move(free); }
  void Destroy() override;

 private:
  std::function<void()> free_;
};

// Makes a guard that owns obj; var receives obj.
template <class T>
IPtr<ILocalVar> NewLocalVar(T* obj, T*& var) {
  TLocalVarObject* holder = TInterfacedObject::Construct<TLocalVarObject>();
  holder->Own([obj] { delete obj; });
  var = obj;
  return IPtr<ILocalVar>(holder);
}

}  // namespace tax
