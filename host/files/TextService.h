// The host's text-file service (ITextService): delimited text files read into
// a cell grid and written from one. The format is described in
// frame/f_TextIntf.h.
#pragma once

#include <string>
#include <string_view>

#include "frame/f_Interfaced.h"
#include "frame/f_TextIntf.h"
#include "host/files/CellGrid.h"

namespace host::files {

// The largest text file that is read.
inline constexpr uint64_t kMaxTextFileBytes = 256ull << 20;

// The records of a file's bytes (decoded as UTF-8 or code page 936) as a
// grid. False and the reason in error for a file that is no text file, an
// unterminated quoted field, or more rows, columns or cells than a sheet takes.
bool ParseDelimitedText(std::string_view bytes, TCellGrid& grid, std::string& error);
// The grid as UTF-8 text: "," between fields, CR LF after every row.
std::string FormatDelimitedText(const TCellGrid& grid);
// Writes the grid's text (FormatDelimitedText) in the named encoding
// ("UTF-8", "CP936"; letter case ignored; empty is UTF-8; in code page 936 a
// character it lacks becomes "?") to path, replacing a file there only once the new one is complete. False and
// the reason in error: an unknown encoding (before any file is made, the
// reason led by the path) or a failed write (which leaves no file of its own).
bool WriteDelimitedText(const TCellGrid& grid, const std::string& encoding,
                        const std::string& path, std::string& error);

class THostTextService : public tax::TInterfacedObject, public virtual tax::ITextService {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override;
  void Clear() override;
  bool LoadFromFile(const std::string& fileName) override;
  bool SaveToFile(const std::string& fileName) override;
  std::string GetLastError() override { return error_; }
  void GetCells(tax::IPtr<tax::IFileCells>& cells) override { cells = cells_; }

  // The encoding of written files (the setting "ExportEncoding").
  void SetEncoding(const std::string& encoding) { encoding_ = encoding; }

 private:
  tax::IPtr<THostFileCells> cells_;
  std::string encoding_;
  std::string error_;
};

}  // namespace host::files
