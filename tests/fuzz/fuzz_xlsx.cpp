// libFuzzer target: the .xlsx reader on arbitrary bytes (a zip archive of
// XML parts), then the grid written as .xlsx and read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/files/ExcelFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace host::files;
  TCellGrid grid;
  std::string error;
  if (!ReadXlsx(data, size, grid, error)) return 0;
  for (int32_t r = 0; r < grid.RowCount(); ++r) grid.IsEmptyRow(r);
  // Small sheets only: the writer's round trip, not its speed, is the point.
  if (grid.CellCount() > 2000) return 0;
  static const std::string path = "/tmp/fuzz_xlsx_" + std::to_string(::getpid()) + ".xlsx";
  if (!WriteXlsx(grid, TSheetLayout{}, path, error)) return 0;  // e.g. a text too long for a cell
  TCellGrid again;
  std::string bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  std::fclose(f);
  if (!ReadXlsx(bytes.data(), bytes.size(), again, error)) std::abort();
  return 0;
}
