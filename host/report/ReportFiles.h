// The three files of a print, read and checked: the report template (page
// furniture: header and footer lines, body font, row height), the printer
// settings (paper, orientation, margins, font) and the category's layout
// (title and columns). Their format is in docs/REPORTS.md. A file that breaks
// a rule is refused as a whole with a reason that names it and, where there
// is one, the line.
#pragma once

#include <string>
#include <vector>

namespace host {

struct TPrinterSettings {
  std::string paper = "A4";
  double widthMm = 210;   // of the sheet as it lies, orientation applied
  double heightMm = 297;
  bool landscape = false;
  double marginTopMm = 10;
  double marginBottomMm = 10;
  double marginLeftMm = 10;
  double marginRightMm = 10;
  std::string font = "WenQuanYi Zen Hei";
};

// A text with placeholders "{name}"; "{{" and "}}" stand for braces.
struct TTemplateText {
  struct Part {
    bool placeholder = false;
    std::string text;  // the literal text, or the placeholder's name
  };
  std::vector<Part> parts;
  bool Empty() const { return parts.empty(); }
};

// One line of the header or the footer: up to three texts on it.
struct TTemplateLine {
  TTemplateText left;
  TTemplateText center;
  TTemplateText right;
  double sizePt = 0;  // 0: the template's font size
  bool bold = false;
};

struct TReportTemplate {
  double fontSizePt = 9;
  double rowHeightMm = 6;
  std::string totalsCaption = "合计";
  std::vector<TTemplateLine> header;  // on every page, above the table
  std::vector<TTemplateLine> footer;  // on every page, at the bottom margin
};

enum class TColumnAlign { Auto, Left, Center, Right };

struct TLayoutColumn {
  std::string field;    // a dataset field, or "#" for the row's sequence number
  std::string caption;  // the heading; the field when not given
  double widthMm = 0;
  TColumnAlign align = TColumnAlign::Auto;
  std::string format;   // mask of a number or a date; empty: the default
  bool sum = false;     // the totals row shows the column's sum
  int line = 0;         // where the column stands in its file
};

struct TReportLayout {
  std::string title;
  int orientation = -1;  // -1 the printer settings', 0 portrait, 1 landscape
  double fontSizePt = 0;  // 0: the template's
  // A dataset field, or empty: each run of records with the same text in it
  // is a section under a heading row of that text, closed by a row of the
  // section's sums when the layout has sums.
  std::string section;
  std::vector<TLayoutColumn> columns;
  bool HasTotals() const {
    for (const TLayoutColumn& c : columns)
      if (c.sum) return true;
    return false;
  }
};

// Each answers false with the reason in error, which begins with the file's path.
bool ReadPrinterSettings(const std::string& path, TPrinterSettings& settings, std::string& error);
bool ReadReportTemplate(const std::string& path, TReportTemplate& report, std::string& error);
bool ReadReportLayout(const std::string& path, TReportLayout& layout, std::string& error);

// The three files of one print, named in any order: each is told by its root
// element (<printerSet>, <reportTemplate>, <reportLayout>), and each role
// must be filled exactly once.
struct TReportFiles {
  std::string printerSetPath;
  std::string templatePath;
  std::string layoutPath;
  TPrinterSettings printer;
  TReportTemplate report;
  TReportLayout layout;
};
bool ReadReportFiles(const std::vector<std::string>& paths, TReportFiles& files,
                     std::string& error);

}  // namespace host
