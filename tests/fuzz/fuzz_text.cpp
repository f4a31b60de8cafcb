// libFuzzer target: the text-file reader on arbitrary bytes, then the grid
// written back as text and read again (the writer's quoting must survive).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/files/TextService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace host::files;
  TCellGrid grid;
  std::string error;
  if (!ParseDelimitedText(std::string_view(reinterpret_cast<const char*>(data), size), grid,
                          error))
    return 0;
  for (int32_t r = 0; r < grid.RowCount(); ++r) grid.IsEmptyRow(r);
  const std::string text = FormatDelimitedText(grid);
  TCellGrid again;
  if (!ParseDelimitedText(text, again, error)) std::abort();
  // Every non-empty cell comes back as it was (a written text is UTF-8).
  for (int32_t r = 0; r < grid.RowCount(); ++r)
    for (const auto& [c, cell] : grid.Row(r))
      if (again.Text(c, r) != cell.text) std::abort();
  return 0;
}
