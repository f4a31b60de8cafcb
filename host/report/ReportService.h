// The host's report engine behind IBusinFuncs.PrintReport: the three report
// files read and checked, the dataset and the parameters rendered to a PDF.
//
// There is no printer and no preview window in this host: every print, direct
// or not, writes a PDF. Where it goes is the process's print destination:
// the file set with SetPrintOutput (taxhost print --out), or, when none is
// set, a new file <working folder>/print/<layout>-<yyyymmdd-hhnnss>.pdf.
#pragma once

#include <string>
#include <vector>

#include "frame/f_ListIntf.h"
#include "frame/f_MemDataSetIntf.h"

namespace host {

class THostFactory;

// The file the next prints write (empty: the default above).
void SetPrintOutput(const std::string& pdfFile);
const std::string& PrintOutput();

// Sets the destination for its lifetime and restores the previous one.
class TPrintOutputScope {
 public:
  explicit TPrintOutputScope(const std::string& pdfFile);
  ~TPrintOutputScope();
  TPrintOutputScope(const TPrintOutputScope&) = delete;
  TPrintOutputScope& operator=(const TPrintOutputScope&) = delete;

 private:
  std::string previous_;
};

// What the last successful print wrote.
struct TPrintRecord {
  std::string file;
  int pages = 0;
  int records = 0;
};
const TPrintRecord& LastPrint();

// Prints: files are the template, the printer settings and the layout in any
// order (each is told by its content). False and the reason in error; a
// refused file is named in it.
bool PrintReport(const std::vector<std::string>& files, tax::IMemDataSet* dataSet,
                 tax::IStringList* params, std::string& error);

// Registers the in-memory dataset (THostMemDataSet) as the host class made
// under the GUID text of IMemDataSet.
void RegisterReportServices(THostFactory& factory);

}  // namespace host
