// Writes the host's Excel export templates into a folder:
//
//   make_templates DIR
//
// 减免信息导出.xlsx, the reduction-matter report. The export fills its first
// sheet by position (columns and rows from 0):
//   (0, 3)  the period line                 (2, 4) the agent's name
//   (8, 4)  the agent's identification number
//   row 7   the sample line of a reduction matter  (columns 1, 2-7, 8, 9)
//   row 8   the sample line of a treaty combination (columns 1, 2, 3, 4-7, 8, 9)
//   row 9   the total line
//   row 12  the sample line of a detail row (columns 1, 2, 3, 4-5, 6-8, 9)
// Inserted lines take the formats of the sample line they are inserted
// before, so the sample lines carry the table's borders and alignment. Column
// 0 of the summary (rows 5 to the total line) is merged by the export, so
// the template merges nothing there.
//
// 商业健康保险税前扣除情况明细表_导出模板.xlsx, the commercial health
// insurance deduction table the register exports into:
//   (0, 1)  the period line, with the blank "年    月    日至    年    月    日"
//   (2, 3)  the agent's name                (7, 3) its identification number
//   rows 7 to 25  the 19 prepared detail lines (columns 0-3, 6, 8-10 filled;
//                 4, 5 and 7 are the user's); more lines are inserted at row 8
// 商业健康保险税前扣除情况明细表_导入模板.xlsx, the import template the
// register recognises by the texts of its header (row 1, columns 0 to 6);
// one policy per row from row 2.
#include <xlsxwriter.h>

#include <cstdio>
#include <string>
#include <utility>

namespace {

struct TFormats {
  lxw_format* title;
  lxw_format* plain;
  lxw_format* head;
  lxw_format* cell;
  lxw_format* number;
  lxw_format* section;
};

lxw_format* Bordered(lxw_workbook* wb, bool bold, uint8_t align) {
  lxw_format* f = workbook_add_format(wb);
  format_set_border(f, LXW_BORDER_THIN);
  format_set_align(f, align);
  format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
  format_set_text_wrap(f);
  format_set_font_name(f, "宋体");
  format_set_font_size(f, 10);
  if (bold) format_set_bold(f);
  return f;
}

TFormats Formats(lxw_workbook* wb) {
  TFormats f{};
  f.title = workbook_add_format(wb);
  format_set_bold(f.title);
  format_set_font_name(f.title, "宋体");
  format_set_font_size(f.title, 16);
  format_set_align(f.title, LXW_ALIGN_CENTER);
  format_set_align(f.title, LXW_ALIGN_VERTICAL_CENTER);
  f.plain = workbook_add_format(wb);
  format_set_font_name(f.plain, "宋体");
  format_set_font_size(f.plain, 10);
  format_set_align(f.plain, LXW_ALIGN_VERTICAL_CENTER);
  f.head = Bordered(wb, true, LXW_ALIGN_CENTER);
  format_set_bg_color(f.head, 0xF2F2F2);
  f.cell = Bordered(wb, false, LXW_ALIGN_LEFT);
  f.number = Bordered(wb, false, LXW_ALIGN_RIGHT);
  f.section = Bordered(wb, true, LXW_ALIGN_CENTER);
  return f;
}

bool WriteReductionTemplate(const std::string& path) {
  lxw_workbook* wb = workbook_new(path.c_str());
  if (!wb) return false;
  lxw_worksheet* ws = workbook_add_worksheet(wb, "减免事项报告表");
  const TFormats f = Formats(wb);
  const double widths[] = {8, 6, 12, 16, 10, 10, 10, 10, 12, 16};
  for (lxw_col_t c = 0; c < 10; ++c) worksheet_set_column(ws, c, c, widths[c], nullptr);

  worksheet_set_row(ws, 0, 30, nullptr);
  worksheet_merge_range(ws, 0, 0, 0, 9, "个人所得税减免税事项报告表", f.title);
  worksheet_merge_range(ws, 1, 0, 1, 9, "（适用于扣缴义务人报告减免税事项及税收协定待遇）",
                        f.plain);
  worksheet_merge_range(ws, 3, 0, 3, 9, "税款所属期：", f.plain);
  worksheet_write_string(ws, 4, 0, "扣缴义务人名称：", f.plain);
  worksheet_merge_range(ws, 4, 2, 4, 6, "", f.plain);
  worksheet_write_string(ws, 4, 7, "纳税人识别号：", f.plain);
  worksheet_merge_range(ws, 4, 8, 4, 9, "", f.plain);

  // Summary headings (rows 5 and 6).
  worksheet_write_string(ws, 5, 0, "减免事项汇总", f.section);
  worksheet_write_blank(ws, 6, 0, f.section);
  worksheet_merge_range(ws, 5, 1, 6, 1, "序号", f.head);
  worksheet_merge_range(ws, 5, 2, 6, 7, "减免事项（减免性质）/税收协定", f.head);
  worksheet_merge_range(ws, 5, 8, 6, 8, "减免人次", f.head);
  worksheet_merge_range(ws, 5, 9, 6, 9, "减免税额", f.head);
  // Sample lines: reduction matter, treaty combination, total.
  worksheet_write_blank(ws, 7, 0, f.section);
  worksheet_write_blank(ws, 7, 1, f.number);
  worksheet_merge_range(ws, 7, 2, 7, 7, "", f.cell);
  worksheet_write_blank(ws, 7, 8, f.number);
  worksheet_write_blank(ws, 7, 9, f.number);
  worksheet_write_blank(ws, 8, 0, f.section);
  worksheet_write_blank(ws, 8, 1, f.number);
  worksheet_write_blank(ws, 8, 2, f.cell);
  worksheet_write_blank(ws, 8, 3, f.cell);
  worksheet_merge_range(ws, 8, 4, 8, 7, "", f.cell);
  worksheet_write_blank(ws, 8, 8, f.number);
  worksheet_write_blank(ws, 8, 9, f.number);
  worksheet_write_blank(ws, 9, 0, f.section);
  worksheet_merge_range(ws, 9, 1, 9, 7, "合计", f.head);
  worksheet_write_blank(ws, 9, 8, f.number);
  worksheet_write_blank(ws, 9, 9, f.number);

  // Detail headings (rows 10 and 11) and the detail sample line (row 12).
  worksheet_merge_range(ws, 10, 0, 10, 9, "减免事项明细", f.section);
  worksheet_write_blank(ws, 11, 0, f.head);
  worksheet_write_string(ws, 11, 1, "序号", f.head);
  worksheet_write_string(ws, 11, 2, "姓名", f.head);
  worksheet_write_string(ws, 11, 3, "身份证件类型", f.head);
  worksheet_merge_range(ws, 11, 4, 11, 5, "身份证件号码", f.head);
  worksheet_merge_range(ws, 11, 6, 11, 8, "减免事项/税收协定", f.head);
  worksheet_write_string(ws, 11, 9, "减免税额", f.head);
  worksheet_write_blank(ws, 12, 0, f.cell);
  worksheet_write_blank(ws, 12, 1, f.number);
  worksheet_write_blank(ws, 12, 2, f.cell);
  worksheet_write_blank(ws, 12, 3, f.cell);
  worksheet_merge_range(ws, 12, 4, 12, 5, "", f.cell);
  worksheet_merge_range(ws, 12, 6, 12, 8, "", f.cell);
  worksheet_write_blank(ws, 12, 9, f.number);

  worksheet_merge_range(
      ws, 14, 0, 14, 9,
      "谨声明：此表是根据国家税收法律法规及相关规定填写的，是真实的、完整的、可靠的。", f.plain);
  worksheet_write_string(ws, 15, 0, "经办人：", f.plain);
  worksheet_write_string(ws, 15, 6, "填表日期：", f.plain);
  worksheet_set_landscape(ws);
  worksheet_fit_to_pages(ws, 1, 0);
  return workbook_close(wb) == LXW_NO_ERROR;
}


bool WriteInsuranceExportTemplate(const std::string& path) {
  lxw_workbook* wb = workbook_new(path.c_str());
  if (!wb) return false;
  lxw_worksheet* ws = workbook_add_worksheet(wb, "商业健康保险税前扣除情况明细表");
  const TFormats f = Formats(wb);
  const double widths[] = {6, 10, 14, 20, 14, 14, 22, 12, 12, 12, 14};
  for (lxw_col_t c = 0; c < 11; ++c) worksheet_set_column(ws, c, c, widths[c], nullptr);
  lxw_format* right = workbook_add_format(wb);
  format_set_font_name(right, "宋体");
  format_set_font_size(right, 10);
  format_set_align(right, LXW_ALIGN_RIGHT);

  worksheet_set_row(ws, 0, 30, nullptr);
  worksheet_merge_range(ws, 0, 0, 0, 10, "商业健康保险税前扣除情况明细表", f.title);
  worksheet_merge_range(ws, 1, 0, 1, 10, "税款所属期：年    月    日至    年    月    日", f.plain);
  worksheet_merge_range(ws, 2, 0, 2, 10, "金额单位：人民币元（列至角分）", right);
  worksheet_merge_range(ws, 3, 0, 3, 1, "扣缴义务人名称：", f.plain);
  worksheet_merge_range(ws, 3, 2, 3, 5, "", f.plain);
  worksheet_write_string(ws, 3, 6, "扣缴义务人纳税人识别号：", f.plain);
  worksheet_merge_range(ws, 3, 7, 3, 10, "", f.plain);

  // Headings (rows 4 to 6): the groups, then one heading per column.
  worksheet_merge_range(ws, 4, 0, 4, 3, "被保险人信息", f.section);
  worksheet_merge_range(ws, 4, 4, 4, 7, "保单信息", f.section);
  worksheet_merge_range(ws, 4, 8, 4, 10, "扣除信息", f.section);
  const char* heads[] = {"序号",     "姓名",       "身份证件类型", "身份证件号码",
                         "保险公司名称", "保险产品名称", "税优识别码",   "保单生效日期",
                         "年度保费",   "月度保费",   "本期扣除金额"};
  for (lxw_col_t c = 0; c < 11; ++c) worksheet_merge_range(ws, 5, c, 6, c, heads[c], f.head);
  // The prepared detail lines (rows 7 to 25).
  for (lxw_row_t r = 7; r <= 25; ++r)
    for (lxw_col_t c = 0; c < 11; ++c)
      worksheet_write_blank(ws, r, c, c == 0 || c >= 8 ? f.number : f.cell);

  worksheet_merge_range(
      ws, 26, 0, 26, 10,
      "谨声明：此表是根据国家税收法律法规及相关规定填写的，是真实的、完整的、可靠的。", f.plain);
  worksheet_merge_range(ws, 27, 0, 27, 3, "扣缴义务人（签章）：", f.plain);
  worksheet_merge_range(ws, 27, 4, 27, 7, "经办人：", f.plain);
  worksheet_merge_range(ws, 27, 8, 27, 10, "填表日期：    年    月    日", f.plain);
  worksheet_set_landscape(ws);
  worksheet_fit_to_pages(ws, 1, 0);
  return workbook_close(wb) == LXW_NO_ERROR;
}

bool WriteInsuranceImportTemplate(const std::string& path) {
  lxw_workbook* wb = workbook_new(path.c_str());
  if (!wb) return false;
  lxw_worksheet* ws = workbook_add_worksheet(wb, "商业健康保险");
  const TFormats f = Formats(wb);
  // Document numbers and codes stay text when digits are typed in.
  lxw_format* text = workbook_add_format(wb);
  format_set_num_format(text, "@");
  const double widths[] = {6, 16, 22, 24, 12, 12, 14};
  for (lxw_col_t c = 0; c < 7; ++c)
    worksheet_set_column(ws, c, c, widths[c], c >= 1 && c <= 3 ? text : nullptr);
  worksheet_set_row(ws, 0, 30, nullptr);
  worksheet_merge_range(ws, 0, 0, 0, 6, "商业健康保险税前扣除情况明细表（导入模板）", f.title);
  // These header texts identify the template: the register refuses a file
  // whose header differs in any character.
  const char* heads[] = {"序号",     "证照类型", "证照号码",    "税优识别码",
                         "年度保费", "月度保费", "本期扣除金额"};
  for (lxw_col_t c = 0; c < 7; ++c) worksheet_write_string(ws, 1, c, heads[c], f.head);
  return workbook_close(wb) == LXW_NO_ERROR;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_templates DIR\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  if (!WriteReductionTemplate(dir + "减免信息导出.xlsx")) {
    std::fprintf(stderr, "make_templates: cannot write %s减免信息导出.xlsx\n", dir.c_str());
    return 1;
  }
  for (const auto& [name, write] :
       {std::pair{"商业健康保险税前扣除情况明细表_导出模板.xlsx", &WriteInsuranceExportTemplate},
        std::pair{"商业健康保险税前扣除情况明细表_导入模板.xlsx", &WriteInsuranceImportTemplate}}) {
    if (!write(dir + name)) {
      std::fprintf(stderr, "make_templates: cannot write %s%s\n", dir.c_str(), name);
      return 1;
    }
  }
  return 0;
}
