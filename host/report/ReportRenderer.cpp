/*
 * Draws a dataset as a paged table into a PDF with cairo and pango, framed by the template's
 * header and footer. RenderReport drives the work: it binds the layout's columns to fields, works
 * out the page geometry, has the table built as one flat list of lines with the sums gathered on
 * the way, and then draws each page from a slice of that list. The bound columns carry widths,
 * formats and sums from step to step, so the order matters. Building all lines first also gives
 * the page count before page one is drawn, as the "pages" placeholder needs.
 */
#include "host/report/ReportRenderer.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "rtl/Currency.h"
#include "rtl/DateTime.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace host {

namespace {

// A point is 1/72 inch and an inch 25.4 mm, so a sheet 210 mm wide is 595.3 pt.
constexpr double kPtPerMm = 72.0 / 25.4;
// Taken off at both sides of a cell: a column of 20 mm (56.7 pt) leaves 52.7 pt for its text.
constexpr double kCellPadPt = 2.0;
constexpr double kLineFactor = 1.5;  // line height of a header or footer line / font size
constexpr double kGapPt = 6.0;       // between the header and the table, the table and the footer

// ---------------------------------------------------------------- cells

// A layout column bound to its dataset field.
struct TBoundColumn {
  // Borrowed: points into the layout's columns, which must neither move nor go away while this is
  // in use.
  const TLayoutColumn* column = nullptr;
  int field = -1;  // -1: the sequence number
  int kind = tax::mfkText;
  int precision = 0;
  // Starts as the layout's width; RenderReport scales it down when the table is wider than the
  // page.
  double widthPt = 0;
  TColumnAlign align = TColumnAlign::Left;
  // The sum over the whole print, added up by BuildLines; sums of sections are kept in
  // TTableLines.
  rtl::Currency sum;
};

// The layout's mask wins, then the field's precision (2 builds the mask "0.00"), then the plain
// conversion.
std::string NumberText(const TBoundColumn& c, double value) {
  if (!c.column->format.empty()) return rtl::FormatFloat(c.column->format, value);
  if (c.precision > 0) return rtl::FormatFloat("0." + std::string(c.precision, '0'), value);
  return rtl::FloatToStr(value);
}

// Chooses the format in the same order as NumberText, so that a sum looks like the cells above it;
// change the two together.
std::string SumText(const TBoundColumn& c, rtl::Currency sum) {
  if (!c.column->format.empty()) return rtl::FormatFloat(c.column->format, sum);
  if (c.precision > 0) return rtl::FormatFloat("0." + std::string(c.precision, '0'), sum);
  return rtl::FloatToStr(sum.ToLD());
}

// No date (0, the dataset's empty value, and anything from the earliest
// date down) prints as an empty cell, not as 1899-12-30.
std::string DateText(const TBoundColumn& c, rtl::TDateTime value) {
  // The isfinite test is what catches NaN, for which both comparisons are false.
  if (value == 0 || value <= rtl::MinDateTime || !std::isfinite(value)) return {};
  return rtl::FormatDateTime(c.column->format.empty() ? "yyyy-mm-dd" : c.column->format, value);
}

// Also yields the text by which BuildLines tells sections apart, so values that print alike fall
// into one section. The sequence number is the record's index plus one and runs on across
// sections.
std::string CellText(tax::IMemDataSet& ds, const TBoundColumn& c, int record) {
  if (c.field < 0) return std::to_string(record + 1);
  switch (c.kind) {
    case tax::mfkFloat: return NumberText(c, ds.GetFloat(record, c.field));
    case tax::mfkDate: return DateText(c, ds.GetDateTime(record, c.field));
    default: return ds.GetText(record, c.field);
  }
}

const char* KindName(int kind) {
  return kind == tax::mfkFloat ? "number" : kind == tax::mfkDate ? "date" : "text";
}

// Stops at the first column that breaks a rule and names its line in the layout file. The checks
// here let the later steps read fields without testing index or kind again.
bool BindColumns(const TReportFiles& files, tax::IMemDataSet& ds,
                 std::vector<TBoundColumn>& bound, std::string& error) {
  for (const TLayoutColumn& column : files.layout.columns) {
    TBoundColumn b;
    // The loop variable is a reference, so this is the address of the element in files.layout;
    // with a copy the pointer would dangle after the iteration.
    b.column = &column;
    b.widthPt = column.widthMm * kPtPerMm;
    const std::string at = files.layoutPath + ": line " + std::to_string(column.line) + ": ";
    if (column.field == "#") {
      b.kind = tax::mfkFloat;
      if (column.sum) {
        error = at + "the sequence number \"#\" has no sum";
        return false;
      }
    } else {
      b.field = ds.IndexOfField(column.field);
      if (b.field < 0) {
        std::string names;
        for (int i = 0; i < ds.GetFieldCount(); ++i) names += (i ? ", " : "") + ds.GetFieldName(i);
        error = at + "the print has no field \"" + column.field + "\" (its fields: " + names + ")";
        return false;
      }
      b.kind = ds.GetFieldKind(b.field);
      b.precision = ds.GetFieldPrecision(b.field);
      // BuildLines reads summed columns with GetFloat and does not look at their kind.
      if (column.sum && b.kind != tax::mfkFloat) {
        error = at + "total=\"sum\" needs a number field; \"" + column.field + "\" is " +
                KindName(b.kind);
        return false;
      }
      if (!column.format.empty() && b.kind == tax::mfkText) {
        error = at + "format applies to number and date fields; \"" + column.field +
                "\" is text";
        return false;
      }
    }
    // An alignment given in the layout wins; Auto puts numbers right, dates in the centre and text
    // left.
    b.align = column.align != TColumnAlign::Auto ? column.align
              : b.kind == tax::mfkFloat           ? TColumnAlign::Right
              : b.kind == tax::mfkDate            ? TColumnAlign::Center
                                                  : TColumnAlign::Left;
    // The sequence number is bound as a number and would go right by the rule above; it is centred
    // unless the layout says otherwise.
    if (b.field < 0 && column.align == TColumnAlign::Auto) b.align = TColumnAlign::Center;
    bound.push_back(b);
  }
  return true;
}

// ---------------------------------------------------------------- table lines

// What one line of the table shows: a record, the heading of a section, the
// sums of a section, or the sums of the whole print.
enum class TLineKind { Record, Heading, Subtotal, Totals };

// The index that the kind does not use stays 0 and has no meaning.
struct TTableLine {
  TLineKind kind = TLineKind::Record;
  int record = 0;      // Record
  size_t section = 0;  // Heading, Subtotal
};

constexpr const char* kSubtotalsCaption = "小计";

// The lines of the table in print order. With a section field each run of
// records of the same text in it opens with a heading and, when the layout
// has sums, closes with the section's sums; the print's sums come last.
struct TTableLines {
  std::vector<TTableLine> lines;
  std::vector<std::string> headings;
  // Indexed as sums[section][column] with a slot for each column, summed or not, so that column
  // indexes fit without mapping.
  std::vector<std::vector<rtl::Currency>> sums;  // per section, per column
};

// Sections follow the dataset's order and nothing is sorted: texts A, B, A make three sections.
// Records A, A, B with sums give eight lines: heading A, two records, subtotal A, heading B, one
// record, subtotal B, totals. The print's sums are added into the columns passed in, so a second
// call on the same columns would count everything twice.
bool BuildLines(const TReportFiles& files, tax::IMemDataSet& ds,
                std::vector<TBoundColumn>& columns, TTableLines& table, std::string& error) {
  const bool totals = files.layout.HasTotals();
  const int records = ds.GetRecordCount();
  // A column without a mask, so that CellText gives section texts their default form, a date as
  // yyyy-mm-dd for instance. It has to live as long as the bound column that points to it.
  TLayoutColumn sectionColumn;
  TBoundColumn section;
  section.column = &sectionColumn;
  const bool sections = !files.layout.section.empty();
  if (sections) {
    section.field = ds.IndexOfField(files.layout.section);
    if (section.field < 0) {
      error = files.layoutPath + ": the print has no section field \"" + files.layout.section + "\"";
      return false;
    }
    section.kind = ds.GetFieldKind(section.field);
    section.precision = ds.GetFieldPrecision(section.field);
  }
  for (int r = 0; r < records; ++r) {
    if (sections) {
      const std::string heading = CellText(ds, section, r);
      // The test for the first record comes first because headings is still empty then and back()
      // would be undefined. It also opens a section when the first text is empty.
      if (r == 0 || heading != table.headings.back()) {
        table.headings.push_back(heading);
        // Grows in step with headings, so one section index serves both.
        table.sums.emplace_back(columns.size());
        table.lines.push_back({TLineKind::Heading, 0, table.headings.size() - 1});
      }
    }
    table.lines.push_back({TLineKind::Record, r, 0});
    for (size_t i = 0; i < columns.size(); ++i) {
      if (!columns[i].column->sum) continue;
      const rtl::Currency value = rtl::Currency::FromDouble(ds.GetFloat(r, columns[i].field));
      columns[i].sum += value;
      if (sections) table.sums.back()[i] += value;
    }
    // Looks one record ahead to see whether the section ends here. The test for the last record
    // must come first, as it keeps CellText from reading past the end.
    if (sections && totals &&
        (r + 1 == records || CellText(ds, section, r + 1) != table.headings.back()))
      table.lines.push_back({TLineKind::Subtotal, 0, table.headings.size() - 1});
  }
  // Added even when there are no records, so an empty print with sums still has its totals row.
  if (totals) table.lines.push_back({TLineKind::Totals, 0, 0});
  return true;
}

// ---------------------------------------------------------------- cairo and pango

struct CairoSurfaceFree {
  // These deleters let unique_ptr release the C objects on every way out, exceptions included.
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct GObjectFree {
  void operator()(void* o) const { g_object_unref(o); }
};
struct FontFree {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};

// The stream callback of the PDF surface; closure points to the descriptor, which must stay open
// until the surface is gone. A write may take only part of the data, so it loops until all is out,
// and repeats a call broken off by a signal. A result of 0 counts as an error, since retrying it
// could loop forever. The error returned ends up in the surface's status, which RenderReport
// checks at the end.
cairo_status_t WriteToFd(void* closure, const unsigned char* data, unsigned int length) {
  const int fd = *static_cast<int*>(closure);
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return CAIRO_STATUS_WRITE_ERROR;
    data += n;
    length -= static_cast<unsigned int>(n);
  }
  return CAIRO_STATUS_SUCCESS;
}

class TPainter {
 public:
  TPainter(cairo_t* cr, const std::string& font) : cr_(cr), font_(font) {
    // The default font map belongs to pango and is not released here; the context created from it
    // is owned.
    PangoFontMap* map = pango_cairo_font_map_get_default();
    context_.reset(pango_font_map_create_context(map));
    // Font sizes are points and so are the PDF's units.
    pango_cairo_context_set_resolution(context_.get(), 72);
    cairo_font_options_t* options = cairo_font_options_create();
    // With hinting off, glyph shapes and advances are not fitted to a pixel grid, which a PDF does
    // not have.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context_.get(), options);
    cairo_font_options_destroy(options);
    pango_cairo_update_context(cr_, context_.get());
  }

  // Text in the box [x, x + width) from y, one line, cut with "…" when it
  // does not fit; vertically centred in height when height > 0.
  void Text(const std::string& text, double x, double y, double width, double height,
            double sizePt, bool bold, TColumnAlign align) {
    // A column narrower than its padding arrives here with a negative width, which pango would
    // take as no limit at all, letting the text run over its neighbours.
    if (text.empty() || width <= 0) return;
    std::unique_ptr<PangoLayout, GObjectFree> layout(pango_layout_new(context_.get()));
    std::unique_ptr<PangoFontDescription, FontFree> desc(pango_font_description_new());
    pango_font_description_set_family(desc.get(), font_.c_str());
    // Pango counts in 1/1024 of a point: 9 pt becomes 9216.
    pango_font_description_set_size(desc.get(), static_cast<int>(sizePt * PANGO_SCALE));
    pango_font_description_set_weight(desc.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout.get(), desc.get());
    // Invalid UTF-8 would make pango drop the whole text: show what is valid.
    const std::string shown = rtl::IsValidUtf8(text) ? text : rtl::FromCP936(text);
    pango_layout_set_text(layout.get(), shown.c_str(), static_cast<int>(shown.size()));
    // Keeps line breaks inside the text from starting new lines, which would push it out of its
    // row.
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    // Both the cut with "…" and the alignment work within this width, so x stays the left edge of
    // the box for every alignment.
    pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    pango_layout_set_alignment(layout.get(), align == TColumnAlign::Right    ? PANGO_ALIGN_RIGHT
                                             : align == TColumnAlign::Center ? PANGO_ALIGN_CENTER
                                                                             : PANGO_ALIGN_LEFT);
    int w = 0, h = 0;
    pango_layout_get_size(layout.get(), &w, &h);
    const double textHeight = static_cast<double>(h) / PANGO_SCALE;
    // In a row of 17 pt a text 11 pt high starts 3 pt down. A text higher than the row gets a
    // negative offset and sticks out evenly above and below.
    const double top = height > 0 ? y + (height - textHeight) / 2 : y;
    cairo_move_to(cr_, x, top);
    pango_cairo_show_layout(cr_, layout.get());
  }

  // The stroke is centred on the outline, so the shared edges of neighbouring boxes fall on one
  // another and do not look doubled.
  void Box(double x, double y, double width, double height) {
    cairo_set_line_width(cr_, 0.5);
    cairo_rectangle(cr_, x, y, width, height);
    cairo_stroke(cr_);
  }

 private:
  // Borrowed. RenderReport releases it while the painter still exists, which works because the
  // destructor does not touch it; nothing may be drawn after that.
  cairo_t* cr_;
  std::string font_;
  std::unique_ptr<PangoContext, GObjectFree> context_;
};

// The first parameter that matches wins. RenderReport appends its own after the caller's, so a
// "title" passed by the caller takes precedence over the layout's.
std::string Fill(const TTemplateText& text, const TReportParams& params) {
  std::string out;
  for (const TTemplateText::Part& part : text.parts) {
    if (!part.placeholder) {
      out += part.text;
      continue;
    }
    // A parameter that this print does not pass prints as nothing: the
    // template serves prints with different parameter sets.
    for (const auto& [name, value] : params) {
      if (rtl::SameText(name, part.text)) {
        out += value;
        break;
      }
    }
  }
  return out;
}

// Used both for measuring and for drawing, so the space reserved matches the space filled: 9 pt
// gives a line of 13.5 pt.
double LineHeight(const TTemplateLine& line, double fontPt) {
  return (line.sizePt > 0 ? line.sizePt : fontPt) * kLineFactor;
}

double LinesHeight(const std::vector<TTemplateLine>& lines, double fontPt) {
  double h = 0;
  for (const TTemplateLine& line : lines) h += LineHeight(line, fontPt);
  return h;
}

// The three texts of a line each get the full width and differ only in alignment, so the centre
// one stays centred whatever stands beside it. y is a local copy; callers take the height from
// LinesHeight.
void DrawLines(TPainter& painter, const std::vector<TTemplateLine>& lines,
               const TReportParams& params, double x, double y, double width, double fontPt) {
  for (const TTemplateLine& line : lines) {
    const double size = line.sizePt > 0 ? line.sizePt : fontPt;
    const double h = LineHeight(line, fontPt);
    painter.Text(Fill(line.left, params), x, y, width, h, size, line.bold, TColumnAlign::Left);
    painter.Text(Fill(line.center, params), x, y, width, h, size, line.bold,
                 TColumnAlign::Center);
    painter.Text(Fill(line.right, params), x, y, width, h, size, line.bold, TColumnAlign::Right);
    y += h;
  }
}

}  // namespace

// fontconfig, which pango asks for the fonts, keeps its configuration for
// the life of the process and loses part of it; LeakSanitizer is told so,
// so that leak checks of the programs that print stay meaningful.
extern "C" __attribute__((used, visibility("default"))) const char*
__lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

// On success result is filled and outFile holds the whole PDF. On failure error gives the reason,
// result is left alone and an existing outFile is not touched.
bool RenderReport(const TReportFiles& files, tax::IMemDataSet& ds, const TReportParams& params,
                  const std::string& outFile, TRenderResult& result, std::string& error) {
  std::vector<TBoundColumn> columns;
  if (!BindColumns(files, ds, columns, error)) return false;

  // ---- the page
  double widthMm = files.printer.widthMm, heightMm = files.printer.heightMm;
  const bool landscape = files.layout.orientation == -1 ? files.printer.landscape
                                                        : files.layout.orientation == 1;
  // Swaps only when the sheet's shape disagrees with the orientation wanted: 210 x 297 for
  // landscape becomes 297 x 210, while a sheet already 297 x 210 stays. The margins are not turned
  // with it; the top margin remains at the top.
  if (landscape != (widthMm > heightMm)) std::swap(widthMm, heightMm);
  const double pageW = widthMm * kPtPerMm, pageH = heightMm * kPtPerMm;
  const double left = files.printer.marginLeftMm * kPtPerMm;
  const double top = files.printer.marginTopMm * kPtPerMm;
  const double contentW = pageW - left - files.printer.marginRightMm * kPtPerMm;
  const double bottom = pageH - files.printer.marginBottomMm * kPtPerMm;
  const double fontPt =
      files.layout.fontSizePt > 0 ? files.layout.fontSizePt : files.report.fontSizePt;
  const double rowH = files.report.rowHeightMm * kPtPerMm;

  // A layout wider than the paper is narrowed to it, every column alike.
  double tableW = 0;
  for (const TBoundColumn& c : columns) tableW += c.widthPt;
  // A table of 600 pt on 540 pt of content is scaled by 0.9, so a column of 100 pt becomes 90.
  // tableW must remain the sum of the widths, as the section heading's box is drawn with it.
  if (tableW > contentW) {
    for (TBoundColumn& c : columns) c.widthPt *= contentW / tableW;
    tableW = contentW;
  }
  const double tableX = left + (contentW - tableW) / 2;

  const double headerH = LinesHeight(files.report.header, fontPt);
  const double footerH = LinesHeight(files.report.footer, fontPt);
  const double tableTop = top + headerH + (headerH > 0 ? kGapPt : 0);
  const double tableBottom = bottom - footerH - (footerH > 0 ? kGapPt : 0);
  // One row height is taken off for the column headings, which every page repeats. With 700 pt of
  // space and rows of 17 pt, 683 / 17 gives 40 rows.
  const int rowsPerPage = static_cast<int>(std::floor((tableBottom - tableTop - rowH) / rowH));
  // Also guards the division by rowsPerPage below.
  if (rowsPerPage < 1) {
    error = "no row of the table fits between the header and the footer of " +
            files.templatePath + " on the paper of " + files.printerSetPath;
    return false;
  }

  TTableLines table;
  if (!BuildLines(files, ds, columns, table, error)) return false;
  const int rows = static_cast<int>(table.lines.size());
  // Rounds up: 81 lines at 40 a page give (81 + 39) / 40 = 3 pages. A table without lines still
  // gets one page with its headings.
  const int pages = std::max(1, (rows + rowsPerPage - 1) / rowsPerPage);

  // ---- the file: written aside, renamed when complete
  std::string temp = outFile + ".XXXXXX";
  // Replaces the X's in temp with the name really used. The file lies in the target's directory,
  // so the rename stays within one file system and replaces the target in one step.
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = "cannot write " + outFile + ": " + std::strerror(errno);
    return false;
  }
  bool ok = false;
  // Dataset and formatting calls inside may throw; catching here makes sure the descriptor is
  // closed and the temporary file removed. The surface lives inside the block because its
  // destruction may still write through fd, which is closed only afterwards.
  try {
    std::unique_ptr<cairo_surface_t, CairoSurfaceFree> surface(
        cairo_pdf_surface_create_for_stream(&WriteToFd, &fd, pageW, pageH));
    std::unique_ptr<cairo_t, CairoFree> cr(cairo_create(surface.get()));
    if (!files.layout.title.empty())
      cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                     files.layout.title.c_str());
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    TPainter painter(cr.get(), files.printer.font);

    TReportParams pageParams = params;
    pageParams.push_back({"title", files.layout.title});
    pageParams.push_back({"pages", std::to_string(pages)});
    // Has to stay the last entry: the page loop rewrites it through back().
    pageParams.push_back({"page", ""});
    for (int page = 0; page < pages; ++page) {
      pageParams.back().second = std::to_string(page + 1);
      DrawLines(painter, files.report.header, pageParams, left, top, contentW, fontPt);

      double y = tableTop;
      double x = tableX;
      for (const TBoundColumn& c : columns) {
        painter.Box(x, y, c.widthPt, rowH);
        painter.Text(c.column->caption, x + kCellPadPt, y, c.widthPt - 2 * kCellPadPt, rowH,
                     fontPt, true, TColumnAlign::Center);
        x += c.widthPt;
      }
      y += rowH;

      const int first = page * rowsPerPage;
      const int last = std::min(rows, first + rowsPerPage);
      for (int row = first; row < last; ++row) {
        const TTableLine& line = table.lines[static_cast<size_t>(row)];
        // A heading is one box across the whole table and skips the cells.
        if (line.kind == TLineKind::Heading) {
          painter.Box(tableX, y, tableW, rowH);
          painter.Text(table.headings[line.section], tableX + kCellPadPt, y,
                       tableW - 2 * kCellPadPt, rowH, fontPt, true, TColumnAlign::Left);
          y += rowH;
          continue;
        }
        x = tableX;
        const bool totalsRow = line.kind != TLineKind::Record;
        for (size_t i = 0; i < columns.size(); ++i) {
          const TBoundColumn& c = columns[i];
          // On a row of sums the caption goes into the first column, unless that column is itself
          // summed and shows its sum there. The remaining cells stay empty but keep their boxes.
          std::string text;
          if (!totalsRow)
            text = CellText(ds, c, line.record);
          else if (c.column->sum)
            text = SumText(c, line.kind == TLineKind::Totals ? c.sum : table.sums[line.section][i]);
          else if (i == 0)
            text = line.kind == TLineKind::Totals ? files.report.totalsCaption : kSubtotalsCaption;
          painter.Box(x, y, c.widthPt, rowH);
          painter.Text(text, x + kCellPadPt, y, c.widthPt - 2 * kCellPadPt, rowH, fontPt,
                       totalsRow, totalsRow && !c.column->sum ? TColumnAlign::Center : c.align);
          x += c.widthPt;
        }
        y += rowH;
      }

      // Placed from the bottom margin upwards, so the footer stands at the same height on a page
      // that is only partly filled.
      DrawLines(painter, files.report.footer, pageParams, left, bottom - footerH, contentW,
                fontPt);
      cairo_show_page(cr.get());
    }
    // The context is released before the surface is finished. Finishing writes out the rest of the
    // PDF through WriteToFd, so the status is conclusive only after it.
    cr.reset();
    cairo_surface_finish(surface.get());
    const cairo_status_t status = cairo_surface_status(surface.get());
    ok = status == CAIRO_STATUS_SUCCESS;
    if (!ok) error = "cannot write " + outFile + ": " + cairo_status_to_string(status);
  } catch (const std::exception& e) {
    ok = false;
    error = "cannot print " + outFile + ": " + e.what();
  }
  // Some file systems report a failed write only on close. The test of ok keeps an earlier reason
  // from being overwritten.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = "cannot write " + outFile + ": " + std::strerror(errno);
  }
  if (ok && std::rename(temp.c_str(), outFile.c_str()) != 0) {
    ok = false;
    error = "cannot write " + outFile + ": " + std::strerror(errno);
  }
  // Reached by every failure after mkstemp, a failed rename included, so no temporary file is left
  // behind.
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  result.pages = pages;
  result.rowsPerPage = rowsPerPage;
  return true;
}

}  // namespace host
