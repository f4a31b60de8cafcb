// Renders one print to a PDF with cairo and pango: the template's header on
// every page above the table's heading row, as many rows as the page holds,
// the totals row after the last record, the template's footer at the bottom
// of every page.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "frame/f_MemDataSetIntf.h"
#include "host/report/ReportFiles.h"

namespace host {

using TReportParams = std::vector<std::pair<std::string, std::string>>;

struct TRenderResult {
  int pages = 0;
  int rowsPerPage = 0;
};

// Checks the layout against the dataset (every field it names exists; sums
// and number or date formats only on fields of those kinds), then writes the
// PDF to outFile: first to a new file of mode 0600 beside it, renamed over
// outFile once complete, so a failed print leaves no half-written file.
// False and the reason in error.
bool RenderReport(const TReportFiles& files, tax::IMemDataSet& dataSet,
                  const TReportParams& params, const std::string& outFile,
                  TRenderResult& result, std::string& error);

}  // namespace host
