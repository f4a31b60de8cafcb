// The cell grid of the file services: number texts, extent, sparse storage,
// limits, and the counted grid and cell objects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "host/files/CellGrid.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace host::files {
namespace {

// A number and the text FormatNumberText gives for it.
struct NumberCase {
  double value;
  const char* text;
};

TEST(FilesNumberText, PlainDigitsWithoutExponent) {
  const NumberCase cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1.5, "1.5"},
      {-2.25, "-2.25"},
      {1234.5, "1234.5"},
      {0.1 + 0.2, "0.3"},  // 15 significant digits hide the binary noise
      {1e20, "100000000000000000000"},
      {1e-5, "0.00001"},
      {123456789012345678.0, "123456789012346000"},
      {999999999.99, "999999999.99"},
      // More than 15 shortest digits: rounded to 15, up or down.
      {0.99999999999999989, "1"},
      {2.0 / 3.0, "0.666666666666667"},
      {-1.0 / 3.0, "-0.333333333333333"},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(FormatNumberText(c.value), c.text) << c.value;
  // A subnormal value has fewer digits of its own than its 15 shown ones.
  const double tiny = 4.9406564584124654e-324;
  EXPECT_EQ(FormatNumberText(tiny), "0." + std::string(323, '0') + "494065645841247");
}

// Amounts and counts take a quicker way than other numbers; at its edges
// (1e15, 1e-5, 15 digits) the texts are those of the long way.
TEST(FilesNumberText, QuickWayEdgesGiveTheSameTexts) {
  const NumberCase cases[] = {
      {999999999999999.0, "999999999999999"},
      {-999999999999999.0, "-999999999999999"},
      {1e15, "1000000000000000"},
      {123456789012345.67, "123456789012346"},  // 17 shortest digits
      {12345678901234.5, "12345678901234.5"},
      {0.00001, "0.00001"},
      {0.0000099, "0.0000099"},
      {0.000012345678901234567, "0.0000123456789012346"},
      {-(0.1 + 0.2), "-0.3"},
      {1234.57, "1234.57"},
      {-0.01, "-0.01"},
      {20000.25, "20000.25"},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(FormatNumberText(c.value), c.text) << c.value;
  // A number cell makes its text in place, the long way's texts included.
  TCellGrid grid;
  for (const NumberCase& c : cases) {
    grid.SetFloat(0, 0, c.value);
    EXPECT_EQ(grid.Text(0, 0), c.text) << c.value;
  }
  for (const double value : {1e20, 2.0 / 3.0, 0.0, 4.9406564584124654e-324}) {
    grid.SetFloat(1, 0, value);
    EXPECT_EQ(grid.Text(1, 0), FormatNumberText(value)) << value;
  }
}

TEST(FilesNumberText, WholeNumbersFromFilesKeepEveryDigit) {
  EXPECT_EQ(NumberTextOf("110101199001011234", 110101199001011234.0), "110101199001011234");
  EXPECT_EQ(NumberTextOf("-110101199001011234", -110101199001011234.0), "-110101199001011234");
  EXPECT_EQ(NumberTextOf("42", 42), "42");
  // Exponent or decimal forms go through the value.
  EXPECT_EQ(NumberTextOf("1.10101199001011E+17", 1.10101199001011E+17), "110101199001011000");
  EXPECT_EQ(NumberTextOf("1234.5000000000002", 1234.5000000000002), "1234.5");
}

TEST(FilesNumberText, ParseNumber) {
  double v = -1;
  EXPECT_TRUE(ParseNumber(" 12.5 ", v));
  EXPECT_EQ(v, 12.5);
  EXPECT_TRUE(ParseNumber("+3", v));
  EXPECT_EQ(v, 3);
  EXPECT_TRUE(ParseNumber("1e3", v));
  EXPECT_EQ(v, 1000);
  for (const char* bad : {"", "abc", "1,5", "++1", "inf", "nan", "1e999", "12a"})
    EXPECT_FALSE(ParseNumber(bad, v)) << bad;
}

// Texts up to 15 bytes are kept in the cell, longer ones in one block that
// copies share; either way the bytes (also a zero byte among them) come
// back whole and end in a zero for c_str.
TEST(FilesCellText, ShortTextsInPlaceLongOnesSharedEveryByteKept) {
  const std::string cases[] = {"",
                               "D",
                               std::string("a\0b", 3),
                               std::string(14, 'x'),
                               std::string(15, 'y'),  // the largest in place
                               std::string(16, 'z'),
                               "居民身份证号码",
                               std::string(1000, 'q') + std::string(1, '\0') + "end"};
  for (const std::string& c : cases) {
    SCOPED_TRACE(c.size());
    const TCellText text(c);
    EXPECT_EQ(text.str(), c);
    EXPECT_EQ(text.size(), c.size());
    EXPECT_EQ(text.empty(), c.empty());
    EXPECT_TRUE(text == c);
    EXPECT_EQ(text.c_str()[c.size()], '\0');
    EXPECT_EQ(std::string(text.c_str(), c.size()), c);

    TCellText copy(text);
    EXPECT_EQ(copy.SharesWith(text), c.size() > 15);
    TCellText moved(std::move(copy));
    EXPECT_TRUE(moved == text);
    EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from text is empty
    TCellText assigned = "other";
    assigned = moved;
    EXPECT_EQ(assigned.str(), c);
    assigned = std::move(moved);
    EXPECT_EQ(assigned.str(), c);
    assigned = assigned;  // NOLINT: assigning a text to itself keeps it
    EXPECT_EQ(assigned.str(), c);
  }
  // A shared text outlives the cells it came from.
  TCellText kept;
  {
    const TCellText first(std::string(40, 'k'));
    kept = first;
  }
  EXPECT_EQ(kept.str(), std::string(40, 'k'));
}

TEST(FilesGrid, WritesGrowTheExtentAndReadsOutsideAreEmpty) {
  TCellGrid g;
  EXPECT_EQ(g.Text(3, 3), "");
  EXPECT_EQ(g.Text(-1, -1), "");
  g.SetText(2, 4, "");  // an empty text still sizes the grid
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.ColCount(), 3);
  EXPECT_EQ(g.CellCount(), 0);
  g.SetText(0, 0, "a");
  g.SetFloat(1, 0, 12.5);
  g.SetInteger(2, 0, 110101199001011234LL);
  EXPECT_EQ(g.Text(1, 0), "12.5");
  EXPECT_EQ(g.Text(2, 0), "110101199001011234");
  EXPECT_EQ(g.Float(1, 0), 12.5);
  EXPECT_EQ(g.Float(0, 0), 0);  // a text that is no number
  g.SetText(1, 0, "");          // removes the cell
  EXPECT_EQ(g.Find(1, 0), nullptr);
  EXPECT_EQ(g.CellCount(), 2);
}

TEST(FilesGrid, CellsInAnyColumnOrderStaySorted) {
  TCellGrid g;
  g.SetText(5, 0, "f");
  g.SetText(1, 0, "b");
  g.SetText(3, 0, "d");
  g.SetText(3, 0, "D");
  ASSERT_EQ(g.Row(0).size(), 3u);
  EXPECT_EQ(g.Row(0)[0].first, 1);
  EXPECT_EQ(g.Row(0)[1].second.text, "D");
  EXPECT_EQ(g.Row(0)[2].first, 5);
  // A row with gaps: a cell's position in the row is not its column.
  std::string texts;
  for (int32_t c = 0; c <= 6; ++c) texts += "[" + g.Text(c, 0) + "]";
  EXPECT_EQ(texts, "[][b][][D][][f][]");
}

TEST(FilesGrid, FarCellsCostOnlyThemselvesAndLimitsAreKept) {
  TCellGrid g;
  g.SetText(kMaxCols - 1, 10, "far");
  EXPECT_EQ(g.CellCount(), 1);
  EXPECT_EQ(g.ColCount(), kMaxCols);
  EXPECT_THROW(g.SetText(kMaxCols, 0, "x"), rtl::ERangeError);
  EXPECT_THROW(g.SetText(0, kMaxRows, "x"), rtl::ERangeError);
  EXPECT_THROW(g.SetText(-1, 0, "x"), rtl::ERangeError);
  EXPECT_THROW(g.SetFloat(0, 0, std::nan("")), rtl::ERangeError);
  EXPECT_THROW(g.SetFloat(0, 0, INFINITY), rtl::ERangeError);
}

TEST(FilesGrid, EmptyRowsAreThoseWithoutContent) {
  TCellGrid g;
  g.SetText(0, 0, "x");
  g.SetText(1, 1, "   ");
  g.SetText(0, 3, "y");
  EXPECT_FALSE(g.IsEmptyRow(0));
  EXPECT_TRUE(g.IsEmptyRow(1));  // blanks only
  EXPECT_TRUE(g.IsEmptyRow(2));
  EXPECT_TRUE(g.IsEmptyRow(99));
}

TEST(FilesGrid, InsertAndDeleteRowsMoveTheRowsBelow) {
  TCellGrid g;
  for (int r = 0; r < 4; ++r) g.SetText(0, r, std::to_string(r));
  g.InsertRows(1, 2);
  EXPECT_EQ(g.RowCount(), 6);
  EXPECT_EQ(g.Text(0, 0), "0");
  EXPECT_EQ(g.Text(0, 1), "");
  EXPECT_EQ(g.Text(0, 3), "1");
  g.DeleteRows(1, 2);
  EXPECT_EQ(g.RowCount(), 4);
  EXPECT_EQ(g.Text(0, 1), "1");
  EXPECT_EQ(g.CellCount(), 4);
  g.DeleteRows(3, 100);  // clamped to the grid
  EXPECT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.CellCount(), 3);
  g.DeleteRows(5, 4);
  EXPECT_EQ(g.RowCount(), 3);
}

TEST(FilesGrid, CountedCellsReadAndWriteTheGrid) {
  tax::IPtr<tax::IFileCells> cells(tax::TInterfacedObject::Construct<THostFileCells>());
  tax::IPtr<tax::IFileCell> cell;
  EXPECT_FALSE(cells->GetCell(-1, 0, cell));
  EXPECT_FALSE(cell);
  ASSERT_TRUE(cells->GetCellAt(2, 3, cell));
  EXPECT_EQ(cell->GetKind(), tax::fckEmpty);
  cell->SetText("张伟");
  EXPECT_EQ(cells->GetText(2, 3), "张伟");
  EXPECT_EQ(cells->GetRowCount(), 4);
  cell->SetFloat(3.25);
  EXPECT_EQ(cell->GetKind(), tax::fckNumber);
  EXPECT_EQ(cell->GetText(), "3.25");
  cells->Clear();
  EXPECT_EQ(cells->GetRowCount(), 0);
  EXPECT_EQ(cell->GetText(), "");
}

// An amount handed over as its text gives the very cell that SetFloat of
// the value TryStrToFloat reads from it gives: the same number, to the bit,
// and the same text. Texts that are no amount take that route themselves.
TEST(FilesGrid, AmountTextsGiveTheCellsOfTheirValues) {
  TCellGrid direct, general, scanned;
  auto same = [&](const std::string& text) {
    direct.SetAmountText(0, 0, text);
    long double read = 0;
    if (!rtl::TryStrToFloat(text, read)) read = 0;
    general.SetFloat(0, 0, static_cast<double>(read));
    const TCell* a = direct.Find(0, 0);
    const TCell* b = general.Find(0, 0);
    ASSERT_TRUE(a && b) << text;
    EXPECT_EQ(a->kind, b->kind) << text;
    EXPECT_EQ(std::signbit(a->number), std::signbit(b->number)) << text;
    EXPECT_EQ(a->number, b->number) << text;
    EXPECT_EQ(a->text.view(), b->text.view()) << text;
    // The digits a module found in the text give that cell as well.
    bool negative = false;
    uint64_t digits = 0;
    if (!rtl::AmountTextDigits(text, negative, digits)) return;
    scanned.SetAmountDigits(0, 0, negative, digits);
    const TCell* d = scanned.Find(0, 0);
    ASSERT_TRUE(d) << text;
    EXPECT_EQ(d->kind, b->kind) << text;
    EXPECT_EQ(std::signbit(d->number), std::signbit(b->number)) << text;
    EXPECT_EQ(d->number, b->number) << text;
    EXPECT_EQ(d->text.view(), b->text.view()) << text;
  };
  for (const char* text :
       {"0.00", "-0.00", "0.01", "-0.01", "0.05", "0.10", "0.50", "1.00", "3037.25", "5000.00",
        "-12.50", "007.50", "9999999999999.99", "-9999999999999.99", "1234567890123.45",
        // No amount: the general reading.
        "99999999999999.99", "12.5", "12.505", "1e3", " 1.00", "1.00 ", "+1.00", "1,00", "", "-",
        ".00", "-.00", "abc", "1.0x"})
    same(text);
  // Amounts across every magnitude and every cent, as the list's money
  // texts are made.
  uint64_t seed = 12345;
  for (int i = 0; i < 200000; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    const int64_t magnitude = static_cast<int64_t>(seed >> 20) % 1000000000000000LL;
    const int64_t cents = (i % 4 == 0) ? magnitude % 100000 : magnitude >> (i % 40);
    same(rtl::CentsText(rtl::Currency::FromRaw((i % 3 == 0 ? -cents : cents) * 100)));
  }
  // More digits than an amount holds take their hundredths' general route.
  for (const uint64_t digits : {1000000000000000ULL, 123456789012345678ULL}) {
    scanned.SetAmountDigits(0, 0, true, digits);
    general.SetFloat(0, 0, -static_cast<double>(static_cast<long double>(digits) / 1e2L));
    EXPECT_EQ(scanned.Find(0, 0)->number, general.Find(0, 0)->number) << digits;
    EXPECT_EQ(scanned.Text(0, 0), general.Text(0, 0)) << digits;
  }
}

}  // namespace
}  // namespace host::files

namespace host::files {
namespace {

// Cells of every kind, at near and far positions and out of column order,
// with numbers whose text is not their value's (a file's 18 digits, a
// boolean, a date) and texts kept in place and shared: every reader of the
// grid gives back each cell as it was stored, also after rows move.
TEST(FilesGrid, ReadersGiveBackEveryStoredCell) {
  struct Stored {
    int32_t col, row;
    tax::TFileCellKind kind;
    double number;
    const char* text;
  };
  const std::string longText(40, 'L');
  const Stored cases[] = {
      {0, 0, tax::fckText, 0, "姓名"},
      {5, 0, tax::fckText, 0, "居民身份证号码与其他证件号码"},
      {2, 0, tax::fckNumber, -0.0, "0"},
      {1, 0, tax::fckNumber, 110101199001011234.0, "110101199001011234"},
      {3, 0, tax::fckBoolean, 1, "1"},
      {4, 0, tax::fckDate, 46082.5, "2026-03-01 12:00:00"},
      {0, 2, tax::fckNumber, 1234.57, "1234.57"},
      {1, 2, tax::fckNumber, 4.9406564584124654e-324, "tiny"},
      {kMaxCols - 1, 2, tax::fckText, 0, longText.c_str()},
      {kMaxCols - 1, kMaxRows - 1, tax::fckNumber, -1e300, "-1e300"},
  };
  TCellGrid grid;
  for (const Stored& c : cases) {
    TCell cell;
    cell.kind = c.kind;
    cell.number = c.number;
    cell.text = c.text;
    grid.Set(c.col, c.row, std::move(cell));
  }
  // where gives the row a stored row is found at now.
  auto check = [&](const TCellGrid& g, auto where) {
    EXPECT_EQ(g.CellCount(), static_cast<int64_t>(std::size(cases)));
    for (const Stored& c : cases) {
      const int32_t row = where(c.row);
      SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(row));
      const TCell* cell = g.Find(c.col, row);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->kind, c.kind);
      EXPECT_EQ(std::signbit(cell->number), std::signbit(c.number));
      EXPECT_EQ(cell->number, c.number);
      EXPECT_EQ(cell->text.view(), c.text);
      EXPECT_EQ(g.Text(c.col, row), c.text);
      double read = 0;
      const double expected =
          c.kind != tax::fckText ? c.number : ParseNumber(c.text, read) ? read : 0;
      EXPECT_EQ(g.Float(c.col, row), expected);
      EXPECT_FALSE(g.IsEmptyRow(row));
    }
    // Rows list their cells in column order, each once.
    int64_t listed = 0;
    for (int32_t r = 0; r < g.RowCount(); ++r) {
      int32_t last = -1;
      for (const auto& [col, cell] : g.Row(r)) {
        EXPECT_GT(col, last);
        EXPECT_EQ(&cell, g.Find(col, r));
        last = col;
        ++listed;
      }
    }
    EXPECT_EQ(listed, g.CellCount());
    EXPECT_EQ(g.Find(6, 0), nullptr);
    EXPECT_TRUE(g.IsEmptyRow(1));
  };
  check(grid, [](int32_t row) { return row; });
  EXPECT_EQ(grid.RowCount(), kMaxRows);
  EXPECT_EQ(grid.ColCount(), kMaxCols);

  // Rows deleted and inserted move the cells below them, whole: two rows
  // go above the far row, two come in above row 2.
  grid.DeleteRows(kMaxRows - 3, kMaxRows - 2);
  grid.InsertRows(1, 2);
  TCellGrid moved;
  moved.Swap(grid);
  EXPECT_EQ(grid.CellCount(), 0);
  check(moved, [](int32_t row) { return row == 2 ? 4 : row; });
}

}  // namespace
}  // namespace host::files
