// libFuzzer target: the .xls reader (libfreexl, which reads files by name)
// on arbitrary bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/files/ExcelFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace host::files;
  static const std::string path = "/tmp/fuzz_xls_" + std::to_string(::getpid()) + ".xls";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  TCellGrid grid;
  std::string error;
  // In process: a crash of the library must end this run, not a child.
  if (ReadXlsInProcess(path, grid, error))
    for (int32_t r = 0; r < grid.RowCount(); ++r) grid.IsEmptyRow(r);
  return 0;
}
