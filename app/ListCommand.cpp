#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/CategoryArg.h"
#include "app/CommandUtil.h"
#include "app/Commands.h"
#include "core/f_TaxItemIntf.h"
#include "core/f_TaxMgrIntf.h"
#include "frame/f_ColumnIntf.h"
#include "host/global/GlobalAccess.h"
#include "rtl/Format.h"

namespace app {

namespace {

using tax::IPtr;

// The command-line arguments of list and delete-month.
struct MonthArgs {
  std::string category;
  std::string month;  // empty: the open declaration's month
};

void AddMonthArgs(CLI::App& sub, MonthArgs& args) {
  AddCategoryArg(sub, args.category);
  sub.add_option("--month", args.month, "the income month, yyyymm (default: the open month)");
}

// The taxpayer ids of a list, counted once they are all in: a short id (up
// to 15 bytes, as most are) packed with its length into two numbers, a
// longer one kept as its text; each kind sorted and its repeats left out.
// Neither a set node nor a text comparison per record.
class TDistinctIds {
 public:
  void Reserve(size_t count) { short_.reserve(count); }
  void Add(const std::string& id) {
    if (id.size() > 15) {
      long_.push_back(id);
      return;
    }
    unsigned char bytes[16] = {};
    std::memcpy(bytes, id.data(), id.size());
    bytes[15] = static_cast<unsigned char>(id.size());
    TKey key;
    std::memcpy(&key.first, bytes, 8);
    std::memcpy(&key.second, bytes + 8, 8);
    short_.push_back(key);
  }
  size_t Count() {
    std::sort(short_.begin(), short_.end());
    std::sort(long_.begin(), long_.end());
    return static_cast<size_t>(std::unique(short_.begin(), short_.end()) - short_.begin()) +
           static_cast<size_t>(std::unique(long_.begin(), long_.end()) - long_.begin());
  }

 private:
  using TKey = std::pair<uint64_t, uint64_t>;
  std::vector<TKey> short_;
  std::vector<std::string> long_;
};

// The list's lines, written out in blocks of about 64 KB rather than line by
// line: each cell's text is copied once, into the block's room, which grows
// only for a line longer than what is left of it.
class TLineBlock {
 public:
  explicit TLineBlock(std::ostream& out) : out_(out), buf_(kBlock + 4096) {}

  // The cell's text, after a tab unless it is the line's first.
  void AddCell(std::string_view text, bool first) {
    Room(text.size() + 1);
    if (!first) buf_[used_++] = '\t';
    std::memcpy(buf_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void EndLine() {
    Room(1);
    buf_[used_++] = '\n';
    if (used_ >= kBlock) Flush();
  }
  void Flush() {
    out_.write(buf_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
  }

 private:
  static constexpr size_t kBlock = 1 << 16;
  void Room(size_t more) {
    if (buf_.size() - used_ < more) buf_.resize(std::max(buf_.size() * 2, used_ + more));
  }
  std::ostream& out_;
  std::vector<char> buf_;
  size_t used_ = 0;
};

}  // namespace

// Lists the records of one month: a line of the shown columns' captions,
// one line per record with the texts of those columns (tab-separated), then
// the totals.
CommandRun SetupList(CLI::App& sub, GlobalOptions& options) {
  MarkReadOnly(sub, options);
  auto args = std::make_shared<MonthArgs>();
  AddMonthArgs(sub, *args);
  return [args](Session& s) {
    if (!CheckMonthOption(s, args->month)) return 1;
    IPtr<tax::ITaxItemManager> manager = ManagerOrReport(s, args->category);
    if (!manager) return 1;
    IPtr<tax::ITaxQueryCondition> condition = MonthCondition(manager.Get(), args->month);
    IPtr<tax::ITaxItems> items;
    if (manager->LoadObjects(items, true, false, condition.Get(), nullptr, nullptr) != 0 ||
        !items) {
      s.err << "taxhost: " << FailureText(manager.Get()) << "\n";
      return 1;
    }

    std::string header;
    const std::vector<int32_t> shown = ShownColumns(manager.Get(), header);
    s.out << header << "\n";

    TDistinctIds taxpayers;
    const int32_t count = items->GetCount();
    taxpayers.Reserve(static_cast<size_t>(count > 0 ? count : 0));
    TLineBlock lines(s.out);
    std::string text;
    for (int32_t r = 0; r < count; ++r) {
      IPtr<tax::ITaxItem> item;
      items->GetTaxItem(r, item);
      if (!item) continue;
      taxpayers.Add(item->GetNSRID());
      for (size_t c = 0; c < shown.size(); ++c) {
        manager->GetColumnText(item.Get(), shown[c], text);
        lines.AddCell(text, c == 0);
      }
      lines.EndLine();
    }
    lines.Flush();
    s.out << "records: " << count << "  taxpayers: " << taxpayers.Count()
          << "  SRE: " << rtl::FormatFloat("#0.00", items->GetTotalSRE())
          << "  SJYNSE: " << rtl::FormatFloat("#0.00", items->GetTotalSJYNSE()) << "\n";
    return 0;
  };
}

// Deletes a whole month of one category through the manager's save (the
// month-delete save type, so the category's own checks and hooks run).
CommandRun SetupDeleteMonth(CLI::App& sub, GlobalOptions&) {
  auto args = std::make_shared<MonthArgs>();
  AddMonthArgs(sub, *args);
  return [args](Session& s) {
    if (!CheckMonthOption(s, args->month)) return 1;
    IPtr<tax::ITaxItemManager> manager = ManagerOrReport(s, args->category);
    if (!manager) return 1;
    IPtr<tax::ITaxItems> none;
    manager->NewTaxItems(none);
    const std::string params = "SAVETYPE=DELFFYF;DELSDYF=" + args->month + ";";
    const int32_t rc = manager->SaveObjects(none.Get(), params, nullptr);
    IPtr<tax::IErrorInfo> info;
    manager->GetErrorInfo(info);
    if (rc != 0 && rc != 6) {
      s.err << "taxhost: " << FailureText(manager.Get()) << "\n";
      return 1;
    }
    if (info && info->GetCode() == 2) s.out << info->GetErrorMsg() << "\n";
    std::string caption;
    manager->GetCaption(caption);
    const std::string month =
        args->month.empty() ? s.host.Session().Declaration().GetSDYF() : args->month;
    s.out << "deleted: " << (caption.empty() ? args->category : caption) << " " << month << "\n";
    return 0;
  };
}

}  // namespace app
