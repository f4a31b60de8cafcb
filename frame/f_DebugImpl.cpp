#include "frame/f_DebugImpl.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "frame/f_ServiceImpl.h"
#include "rtl/Exception.h"
#include "rtl/Text.h"

namespace tax {

// The operations a thread is inside and the enabled debugger the outermost
// found (counted, or null). Plain data: nothing to destroy at thread exit or
// when the module is unloaded.
struct TOperationTrace {
  int depth = 0;
  IDebugger* debugger = nullptr;
};

namespace {

// The debugger when logging is wanted at all; null without a factory. Each
// call asks the factory afresh: the host may switch its log service.
IPtr<IDebugger> Debugger() {
  IPtr<IDebugger> debugger;
  if (!ServiceFactoryAssigned()) return debugger;
  try {
    GetDebugger(debugger);
  } catch (...) {
    debugger = nullptr;
  }
  return debugger;
}

thread_local TOperationTrace gOperation;

// The debugger of operation when the thread is inside one, else the host's
// when it is enabled.
IPtr<IDebugger> EnabledDebugger(const TOperationTrace& operation) {
  if (operation.depth > 0) return IPtr<IDebugger>(operation.debugger);
  IPtr<IDebugger> debugger = Debugger();
  if (debugger && !debugger->Enabled()) debugger = nullptr;
  return debugger;
}

IPtr<IDebugger> EnabledDebugger() { return EnabledDebugger(gOperation); }

}  // namespace

const TClassInfo TLocalVarObject::ClassInfo =
    MakeClassInfo<TLocalVarObject, TInterfacedObject, ILocalVar>("TLocalVarObject");

void TLocalVarObject::Destroy() {
  if (auto free = std::exchange(free_, nullptr)) free();
  TInterfacedObject::Destroy();
}

// ---------------------------------------------------------------- log and trace

void DebugLog(const std::string& msg, const std::string& category, int32_t level) {
  if (IPtr<IDebugger> d = EnabledDebugger()) d->Log(msg, category, level);
}

void DebugLogFmt(const std::string& fmt, const rtl::VarArgs& args, const std::string& category,
                 int32_t level) {
  // Formatting only happens once the debugger has said it wants the line.
  if (IPtr<IDebugger> d = EnabledDebugger()) {
    std::string msg;
    try {
      msg = rtl::Format(fmt, args);
    } catch (...) {
      msg = fmt;
    }
    d->Log(msg, category, level);
  }
}

void TraceEnter(const std::string& name, const std::string& info) {
  if (IPtr<IDebugger> d = EnabledDebugger()) d->EnterMethod(name, info);
}

void TraceLeave(const std::string& name, const std::string& info) {
  if (IPtr<IDebugger> d = EnabledDebugger()) d->LeaveMethod(name, info);
}

void TraceEnter(const char* name) {
  if (IPtr<IDebugger> d = EnabledDebugger()) d->EnterMethod(name, std::string());
}

void TraceLeave(const char* name) {
  if (IPtr<IDebugger> d = EnabledDebugger()) d->LeaveMethod(name, std::string());
}

TTraceScope::TTraceScope(const char* name) : name_(name), operation_(&gOperation) {
  TOperationTrace& operation = *operation_;
  if (operation.depth == 0) {
    IPtr<IDebugger> debugger = EnabledDebugger(operation);
    if (debugger) debugger->AddRef();  // held until the outermost operation ends
    operation.debugger = debugger.Get();
  }
  ++operation.depth;
  try {
    if (IDebugger* d = operation.debugger) d->EnterMethod(name_, std::string());
  } catch (...) {
    Leave();  // no destructor runs for a scope that was never made
    throw;
  }
}

void TTraceScope::Leave() {
  TOperationTrace& operation = *operation_;
  if (--operation.depth == 0) {
    if (IDebugger* d = std::exchange(operation.debugger, nullptr)) d->Release();
  }
}

TTraceScope::~TTraceScope() {
  try {
    if (IDebugger* d = operation_->debugger) d->LeaveMethod(name_, std::string());
  } catch (...) {
    // A trace that cannot be written must not end the operation's caller.
  }
  Leave();
}

void WriteLog(const std::string& msg, const std::string& category, int32_t level) {
  IPtr<IDebugger> d = Debugger();
  if (!d) return;
  if (!msg.empty() && msg[0] == '[')
    d->WriteTagged(msg, category, level);
  else
    d->WriteText(msg, category, level);
}

std::string ExceptionText(std::exception_ptr e) {
  try {
    if (e) std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "未知错误";
  }
  return {};
}

// ---------------------------------------------------------------- SQL formatter

std::string QuotedStr(const std::string& text) {
  return "'" + rtl::ReplaceAll(text, "'", "''") + "'";
}

std::string FormatQuoted(const std::string& fmt, const rtl::VarArgs& args,
                         const std::string& marker) {
  // Walk the conversions in order, counting the arguments they take; each one
  // that is the marker becomes "%s" fed with the quoted literal of its argument.
  std::string out;
  out.reserve(fmt.size() + 16);
  rtl::VarArgs quotedArgs = args;
  size_t argIndex = 0;
  for (size_t i = 0; i < fmt.size();) {
    if (fmt[i] != '%') {
      out += fmt[i++];
      continue;
    }
    if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
      out += "%%";
      i += 2;
      continue;
    }
    if (!marker.empty() && rtl::SameText(std::string_view(fmt).substr(i, marker.size()), marker)) {
      if (argIndex >= args.size()) throw rtl::EConvertError("格式字符串与参数不匹配：" + fmt);
      quotedArgs[argIndex] = QuotedStr(args[argIndex].AsString());
      ++argIndex;
      out += "%s";
      i += marker.size();
      continue;
    }
    // An ordinary conversion: copy up to its type letter.
    size_t j = i + 1;
    while (j < fmt.size() && !std::isalpha(static_cast<unsigned char>(fmt[j]))) ++j;
    out.append(fmt, i, j + 1 - i);
    ++argIndex;
    i = j + 1;
  }
  return rtl::Format(out, quotedArgs);
}

// ---------------------------------------------------------------- date texts

namespace {

// The tolerant reshaping of a date text the settings could not read.
std::string ReshapeDateText(const std::string& text) {
  std::string t;
  bool allDigits = text.size() == 8;
  for (char c : text) allDigits = allDigits && c >= '0' && c <= '9';
  if (allDigits) {
    // Eight digits written together: yyyymmdd.
    t = text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2);
  } else {
    t = rtl::Trim(text);
    for (const char* sep : {".", "/", "年", "月"}) t = rtl::ReplaceAll(t, sep, "-");
    t = rtl::ReplaceAll(t, "日", "");
  }
  // Keep blanks, digits, ":" and the first two "-".
  std::string kept;
  int dashes = 0;
  for (char c : t) {
    if (c == '-') {
      if (++dashes <= 2) kept += c;
    } else if (c == ' ' || c == ':' || (c >= '0' && c <= '9')) {
      kept += c;
    }
  }
  return rtl::Trim(kept);
}

// The module's own settings: "-" between year, month and day, ":" in times.
const rtl::TFormatSettings& ModuleDateSettings() {
  static const rtl::TFormatSettings settings = [] {
    rtl::TFormatSettings s;
    s.DateSeparator = '-';
    s.TimeSeparator = ':';
    s.ShortDateFormat = "yyyy-m-d";
    s.LongDateFormat = "yyyy-mm-dd";
    s.ShortTimeFormat = "hh:nn:ss";
    return s;
  }();
  return settings;
}

bool TryDateText(const std::string& text, rtl::TDateTime& out) {
  if (rtl::TryStrToDateTime(text, out, rtl::FormatSettings())) return true;
  return rtl::TryStrToDateTime(ReshapeDateText(text), out, ModuleDateSettings());
}

}  // namespace

rtl::TDateTime StrToDateTimeDef(const std::string& text) {
  if (text.empty()) return rtl::MinDateTime;
  rtl::TDateTime value;
  if (!TryDateText(text, value)) throw rtl::EConvertError("'" + text + "' 不是正确的日期时间");
  return value;
}

rtl::TDateTime StrToDateValue(const std::string& text) { return StrToDateTimeDef(text); }
rtl::TDateTime StrToTimeValue(const std::string& text) { return StrToDateTimeDef(text); }

rtl::TDateTime StrToDateTimeFmt(const std::string& text, rtl::TDateTime def) {
  rtl::TDateTime value;
  if (text.empty() || !TryDateText(text, value)) return def;
  return value;
}

rtl::TDateTime TextToDateTime(const std::string& text, rtl::TDateTime def) {
  return StrToDateTimeFmt(text, def);
}

// ---------------------------------------------------------------- files

void SaveTextToFile(const std::string& text, const std::string& fileName) {
  const std::string bytes = rtl::ToCP936Lossy(text);
  int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw rtl::EFileError("无法创建文件[" + fileName + "]：" + std::strerror(errno));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = errno;
      ::close(fd);
      throw rtl::EFileError("无法写入文件[" + fileName + "]：" + std::strerror(err));
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) throw rtl::EFileError("无法写入文件[" + fileName + "]：" + std::strerror(errno));
}

void LoadTextFromFile(const std::string& fileName, std::string& text) {
  int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw rtl::EFileError("无法打开文件[" + fileName + "]：" + std::strerror(errno));
  // A shared lock: readers may share, writers that lock wait.
  ::flock(fd, LOCK_SH);
  std::string bytes;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      throw rtl::EFileError("无法读取文件[" + fileName + "]：" + std::strerror(err));
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::flock(fd, LOCK_UN);
  ::close(fd);
  text = rtl::DecodeExternalText(bytes);
}

}  // namespace tax
