// The host's text-file service: a delimited text file read into a cell grid
// and a grid written back as a delimited text file.
//
// The file format:
// - Records end with CR LF, LF or CR; fields are separated by ",". A file
//   whose first record holds a tab outside quotes and no comma outside
//   quotes is read as tab-separated. Every record counts as a row of the
//   grid, also an empty one (a final line break ends the last record).
// - A field that begins with a double quote is quoted: it ends at the next
//   lone double quote, "" inside it stands for one double quote, and
//   separators and line breaks inside it belong to the field. Text after the
//   closing quote up to the next separator is appended to the field.
// - A file that is valid UTF-8 (with or without byte-order mark) is read as
//   UTF-8, any other as code page 936. A file holding NUL bytes, or that is a
//   zip or compound document (a spreadsheet), is no text file and is refused,
//   as is an unterminated quoted field.
// - Written files use "," and CR LF, quote a field that holds a comma, a
//   double quote or a control character (tab, CR, LF, ...) or begins with
//   U+FEFF, and are encoded as the host's setting
//   "ExportEncoding" says ("UTF-8", no byte-order mark, or "CP936"). They are
//   created readable by the owner only and replace the old file only once
//   written completely.
#pragma once

#include <string>

#include "frame/f_CommonIntf.h"
#include "frame/f_FileIntf.h"

namespace tax {

struct ITextService : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("29CE714E-6BE6-4BD2-B8A7-6592BEBDA7C8");
  virtual void Clear() = 0;                                      // 1: an empty grid
  // 2: replaces the grid with the file's records. False, the grid empty and
  // the reason in GetLastError when the file cannot be read or is refused.
  virtual bool LoadFromFile(const std::string& fileName) = 0;
  // 3: writes the grid. False and the reason in GetLastError when it cannot
  // be written; the old file is then unchanged.
  virtual bool SaveToFile(const std::string& fileName) = 0;
  virtual std::string GetLastError() = 0;                        // 4: empty after a success
  virtual void GetCells(IPtr<IFileCells>& cells) = 0;            // 5: the service's grid
};

}  // namespace tax
