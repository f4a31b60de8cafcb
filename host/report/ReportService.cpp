/*
 * Carries one print from file names to a finished PDF: it reads the report files, picks a
 * destination, renders, then records the outcome. The destination and the last record are
 * process-wide slots, so a change made by one caller is seen by the next print, whoever starts it.
 * Each step stops the print on failure and passes its reason up in error.
 */
#include "host/report/ReportService.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "host/core/Host.h"
#include "host/core/ServiceFactory.h"
#include "host/report/MemDataSet.h"
#include "host/report/ReportFiles.h"
#include "host/report/ReportRenderer.h"

namespace host {

namespace {

std::string& OutputSlot() {
  static std::string output;
  return output;
}

TPrintRecord& LastPrintSlot() {
  static TPrintRecord record;
  return record;
}

// <working folder>/print/<layout>-<yyyymmdd-hhnnss>[-n].pdf, a name no file
// has yet; the folder is made owner-only, since prints hold names and id
// numbers.
bool DefaultOutput(const std::string& layoutPath, std::string& file, std::string& error) {
  namespace fs = std::filesystem;
  // A host is needed only for the default name; a print with its own destination never gets here.
  Host* host = Host::Current();
  if (!host) {
    error = "no print destination is set and no host is running";
    return false;
  }
  const fs::path dir = fs::path(host->WorkDir()) / "print";
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    // EEXIST counts as success because another process may make the folder between the check and
    // this call.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot make the print folder " + dir.string() + ": " + std::strerror(errno);
      return false;
    }
  }
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = fs::path(layoutPath).stem().string() + "-" + stamp;
  // Prints within the same second share a stem: the first gets stem.pdf, the second stem-1.pdf,
  // and so on up to stem-999.pdf before the search gives up.
  for (int n = 0; n < 1000; ++n) {
    const fs::path candidate = dir / (stem + (n ? "-" + std::to_string(n) : "") + ".pdf");
    if (!fs::exists(candidate, ec)) {
      file = candidate.string();
      return true;
    }
  }
  error = "no free file name for " + stem + ".pdf in " + dir.string();
  return false;
}

TReportParams ParamsOf(tax::IStringList* list) {
  TReportParams params;
  if (!list) return params;
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    const std::string entry = list->GetString(i);
    // The first '=' splits, so "a=b=c" gives name a with value b=c; "a=" keeps an empty value,
    // while "a" and "=b" are skipped.
    const size_t eq = entry.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    params.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
  }
  return params;
}

}  // namespace

void SetPrintOutput(const std::string& pdfFile) { OutputSlot() = pdfFile; }
const std::string& PrintOutput() { return OutputSlot(); }

// previous_ copies the old destination before the body overwrites it; nested scopes must therefore
// end in reverse order, as locals do.
TPrintOutputScope::TPrintOutputScope(const std::string& pdfFile) : previous_(OutputSlot()) {
  OutputSlot() = pdfFile;
}
TPrintOutputScope::~TPrintOutputScope() { OutputSlot() = previous_; }

const TPrintRecord& LastPrint() { return LastPrintSlot(); }

bool PrintReport(const std::vector<std::string>& names, tax::IMemDataSet* dataSet,
                 tax::IStringList* params, std::string& error) {
  error.clear();
  if (!dataSet) {
    error = "there is no dataset to print";
    return false;
  }
  TReportFiles files;
  if (!ReadReportFiles(names, files, error)) return false;
  std::string out = PrintOutput();
  // The files are read first because the default name is built from layoutPath.
  if (out.empty() && !DefaultOutput(files.layoutPath, out, error)) return false;
  TRenderResult rendered;
  if (!RenderReport(files, *dataSet, ParamsOf(params), out, rendered, error)) return false;
  // Reached only after a complete render, so a failed print leaves the earlier record in place.
  LastPrintSlot() = {out, rendered.pages, dataSet->GetRecordCount()};
  return true;
}

void RegisterReportServices(THostFactory& factory) {
  factory.RegisterClass(tax::GUIDToString(tax::IMemDataSet::IID), [] {
    return tax::IPtr<tax::IInterface>(tax::New<tax::IMemDataSet, THostMemDataSet>());
  });
}

}  // namespace host
