// The reduction and tax-treaty matters of a month: list them, fill them in,
// check them before a declaration and export them to the Excel template.
// Every run first builds the month's work tables from its detail records,
// so what it shows and checks is the month as it is now.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/CommandUtil.h"
#include "app/Commands.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_ServiceIntf.h"
#include "host/global/GlobalAccess.h"
#include "report/f_JMXXMgrIntf.h"
#include "rtl/Format.h"
#include "rtl/Text.h"

namespace app {

namespace {

using tax::IJMSXItem;
using tax::IJMSXItems;
using tax::IJMXXManager;
using tax::IPtr;
using tax::ISSXDItem;
using tax::ISSXDItems;

// The targets of the options. At most one of set, treaty, check and exportFile is given in a run
// and selects the action; with none of them the month is listed according to show.
struct Args {
  std::string month;
  // An empty text is a choice of its own, not the same as leaving the option out: it is passed on
  // as it is and stands for both reports.
  std::string report = "SB0603";
  std::string show = "all";
  std::vector<std::string> set;
  std::vector<std::string> treaty;
  bool check = false;
  std::string exportFile;
};

// The fixed sentence serves two cases, a manager that gives no error object and one whose message
// is empty, so the failure line always has a reason after its prefix.
std::string ManagerError(IJMXXManager* manager) {
  IPtr<tax::IErrorInfo> error;
  manager->GetErrorInfo(error);
  const std::string text = error ? error->GetErrorMsg() : std::string();
  return text.empty() ? "the operation failed without a reason" : text;
}

// Reads the manager's error at the moment it is called, so callers return through it straight
// after the call that failed, with no other manager call in between.
int Fail(Session& s, IJMXXManager* manager) {
  s.err << "taxhost: " << ManagerError(manager) << "\n";
  return kExitFailed;
}

// The manager, made by the host's factory from the module's registry.
IPtr<IJMXXManager> MakeManager(Session& s) {
  // The object is requested as a plain IInterface, matching the pointer that receives it, and the
  // manager's interface is queried afterwards. A failed creation and an object without that
  // interface both end as null, which the caller reports once.
  IPtr<tax::IInterface> made;
  if (!s.host.Factory()->CreateObject(tax::GUIDToString(IJMXXManager::IID), tax::IInterface::IID,
                                      made) ||
      !made)
    return nullptr;
  return tax::Supports<IJMXXManager>(made);
}

// Fills two cells, the id and the name. A row without a taxpayer still yields the tab between
// them, so the cells after it stay under their captions. It is a template because the reduction
// and treaty rows are separate interfaces that both offer GetNsrItem.
template <class IRow>
std::string TaxpayerText(IRow* row) {
  IPtr<tax::INsrItem> nsr;
  row->GetNsrItem(nsr);
  return nsr ? nsr->GetNSRID() + "\t" + nsr->GetXM() : "\t";
}

std::string Money(rtl::Currency value) {
  return rtl::FormatFloat("0.00", value);
}

void PrintReductions(Session& s, const char* title, IJMSXItems* rows) {
  s.out << title << ": " << rows->GetCount() << "\n";
  // An empty list ends after its title line with the count 0; the captions are printed only when
  // rows follow.
  if (rows->GetCount() == 0) return;
  // Seven captions for six values written below: TaxpayerText supplies the first two cells. A new
  // column has to be added in the same place in both.
  s.out << "NSRID\tXM\tSDXM\tFGZXJID\tJMSE\tJMSX\tJMXZ\n";
  for (int32_t i = 0; i < rows->GetCount(); ++i) {
    IPtr<IJMSXItem> r;
    rows->GetItem(i, r);
    s.out << TaxpayerText(r.Get()) << "\t" << r->GetSDXM() << "\t" << r->GetFGZXJID() << "\t"
          << Money(r->GetJMSE()) << "\t" << r->GetJMSX() << "\t" << r->GetJMXZ() << "\n";
  }
}

void PrintTreaties(Session& s, const char* title, ISSXDItems* rows) {
  s.out << title << ": " << rows->GetCount() << "\n";
  if (rows->GetCount() == 0) return;
  // Nine captions for eight values written below, again because TaxpayerText supplies two cells.
  s.out << "NSRID\tXM\tSDXM\tFGZXJID\tJMSE\tXDNR\tSSXDDM\tSSXDTK\tSSXDMCJTK\n";
  for (int32_t i = 0; i < rows->GetCount(); ++i) {
    IPtr<ISSXDItem> r;
    rows->GetItem(i, r);
    s.out << TaxpayerText(r.Get()) << "\t" << r->GetSDXM() << "\t" << r->GetFGZXJID() << "\t"
          << Money(r->GetJMSE()) << "\t" << r->GetXDNR() << "\t" << r->GetSSXDDM() << "\t"
          << r->GetSSXDTK() << "\t" << r->GetSSXDMCJTK() << "\n";
  }
}

// The loads of one kind of the listing.
using ReductionLoad = int32_t (IJMXXManager::*)(const std::string&, IPtr<IJMSXItems>&,
                                                const std::string&, tax::IProgressView*);
using TreatyLoad = int32_t (IJMXXManager::*)(const std::string&, IPtr<ISSXDItems>&,
                                             const std::string&, tax::IProgressView*);
// Ties a value of --show to the two manager methods that load its rows, so List needs no branch
// for each kind.
struct ShowKind {
  const char* name;
  ReductionLoad reductions;
  TreatyLoad treaties;
};
// The names must agree with the set that --show accepts in SetupReductions; a new kind has to be
// entered in both places.
const ShowKind kShowKinds[] = {
    {"all", &IJMXXManager::LoadAllJMSX, &IJMXXManager::LoadAllSSXD},
    {"filled", &IJMXXManager::LoadFilledJMSX, &IJMXXManager::LoadFilledSSXD},
    {"unfilled", &IJMXXManager::LoadUnFilledJMSX, &IJMXXManager::LoadUnFilledSSXD},
    {"obsolete", &IJMXXManager::LoadNeedDelJMSX, &IJMXXManager::LoadNeedDelSSXD},
};

int List(Session& s, IJMXXManager* manager, const Args& a, const std::string& month) {
  // Stays null when no name matches, and it is used below without a test. That holds because
  // --show is limited to the names of the table and its default, "all", is one of them.
  const ShowKind* kind = nullptr;
  for (const ShowKind& k : kShowKinds)
    if (a.show == k.name) kind = &k;
  IPtr<IJMSXItems> reductions;
  IPtr<ISSXDItems> treaties;
  // Both loads finish before anything is printed, so a failure of the second does not leave half a
  // listing on standard output.
  if ((manager->*kind->reductions)(month, reductions, a.report, nullptr) != 0 ||
      (manager->*kind->treaties)(month, treaties, a.report, nullptr) != 0)
    return Fail(s, manager);
  s.out << "month: " << month << "  report: " << (a.report.empty() ? "all" : a.report)
        << "  shown: " << a.show << "\n";
  PrintReductions(s, "reductions", reductions.Get());
  PrintTreaties(s, "treaties", treaties.Get());
  return kExitOK;
}

// The values of --set: NSRID SDXM JMSX [JMXZ]. Without a nature, the
// matter's only one; the codes must be the dictionary's.
bool ReductionCodes(Session& s, const Args& a, std::string& jmsx, std::string& jmxz) {
  IPtr<tax::IJMXXCodeDict> dict;
  s.host.Session().CodeDictAccess().GetJMXXCodeDict(dict);
  // Positions 0 and 1 hold the taxpayer and the income item, which SetReduction uses. Position 2
  // exists because --set takes at least three values; the fourth is optional, hence the size test.
  jmsx = a.set[2];
  jmxz = a.set.size() > 3 ? a.set[3] : "";
  std::string matters, natures;
  dict->GetJMSXCodes(matters);
  // The natures are requested for the matter as typed, before it is known to be valid. The matter
  // is still tested first below, so a wrong one is reported as such and not as a wrong nature.
  dict->GetJMXZCodes(jmsx, natures);
  const std::vector<std::string> validMatters = rtl::Split(matters, ','),
                                 validNatures = rtl::Split(natures, ',');
  auto holds = [](const std::vector<std::string>& list, const std::string& code) {
    for (const std::string& c : list)
      if (c == code) return true;
    return false;
  };
  if (!holds(validMatters, jmsx)) {
    s.err << "taxhost: \"" << jmsx << "\" is no reduction matter; the matters are " << matters
          << "\n";
    return false;
  }
  // If the matter's natures are just "A", leaving the nature out gives A. If they are "A,B", the
  // code stays empty, is not found in the list and is refused below with both natures named.
  if (jmxz.empty() && validNatures.size() == 1) jmxz = validNatures[0];
  if (!holds(validNatures, jmxz)) {
    s.err << "taxhost: "
          << (jmxz.empty() ? "the matter has several natures"
                           : "\"" + jmxz + "\" is no nature of matter " + jmsx)
          << "; its natures are " << natures << "\n";
    return false;
  }
  return true;
}

// Sets the codes of every row of the taxpayer and income item.
template <class IList, class IRow, class Fill, class Save>
int SetRows(Session& s, IJMXXManager* manager, IList* rows, const std::string& nsrid,
            const std::string& sdxm, Fill fill, Save save) {
  // The matching rows are gathered before any is changed, so a wrong taxpayer or income item ends
  // the command with nothing written. IRow appears in no parameter, which is why the callers have
  // to name the template arguments.
  std::vector<IPtr<IRow>> chosen;
  for (int32_t i = 0; i < rows->GetCount(); ++i) {
    IPtr<IRow> r;
    rows->GetItem(i, r);
    IPtr<tax::INsrItem> nsr;
    r->GetNsrItem(nsr);
    // A row without a taxpayer never matches. The id is compared through SameText, the income item
    // exactly.
    if (nsr && rtl::SameText(nsr->GetNSRID(), nsrid) && r->GetSDXM() == sdxm) chosen.push_back(r);
  }
  if (chosen.empty()) {
    s.err << "taxhost: the month has no such row of taxpayer " << nsrid << " and income item "
          << sdxm << "\n";
    return kExitFailed;
  }
  // The command's write transaction (RunCommand) keeps all of them or none.
  for (const IPtr<IRow>& r : chosen) {
    fill(r.Get());
    // The first failed save ends the loop: with three rows and a failure at the second, the third
    // is not touched and the line with the count is not printed.
    if ((manager->*save)(r.Get()) != 0) return Fail(s, manager);
  }
  s.out << "set: " << chosen.size() << " rows of taxpayer " << nsrid << " and income item " << sdxm
        << "\n";
  return kExitOK;
}

int SetReduction(Session& s, IJMXXManager* manager, const Args& a, const std::string& month) {
  std::string jmsx, jmxz;
  // The codes are checked before the rows are loaded, so SetRows only ever writes codes found in
  // the dictionary.
  if (!ReductionCodes(s, a, jmsx, jmxz)) return kExitFailed;
  IPtr<IJMSXItems> rows;
  // The report is passed empty, not as a.report: the rows of both reports are searched, and
  // --report does not narrow what --set changes. SetTreaty does the same.
  if (manager->LoadAllJMSX(month, rows, "", nullptr) != 0) return Fail(s, manager);
  return SetRows<IJMSXItems, IJMSXItem>(
      s, manager, rows.Get(), a.set[0], a.set[1],
      [&](IJMSXItem* r) {
        r->SetJMSX(jmsx);
        r->SetJMXZ(jmxz);
      },
      &IJMXXManager::SaveJMSX);
}

// --treaty NSRID SDXM XDNR SSXDDM SSXDTK [SSXDMCJTK]
int SetTreaty(Session& s, IJMXXManager* manager, const Args& a, const std::string& month) {
  IPtr<tax::IJMXXCodeDict> dict;
  s.host.Session().CodeDictAccess().GetJMXXCodeDict(dict);
  const std::vector<std::string>& t = a.treaty;
  // A code is known when the dictionary has a name for it. Position 2 is the content and position
  // 3 the treaty; both are tested before any row is loaded.
  if (dict->GetXDNRName(t[2]).empty()) {
    s.err << "taxhost: \"" << t[2] << "\" is no treaty content\n";
    return kExitFailed;
  }
  if (dict->GetSSXDName(t[3]).empty()) {
    s.err << "taxhost: \"" << t[3] << "\" is no treaty\n";
    return kExitFailed;
  }
  IPtr<ISSXDItems> rows;
  if (manager->LoadAllSSXD(month, rows, "", nullptr) != 0) return Fail(s, manager);
  // A sixth value is taken as the text, even an empty one. Without it the text is the treaty's
  // name followed directly by the article: name "N" and article "10" give "N10".
  const std::string freeText = t.size() > 5 ? t[5] : dict->GetSSXDName(t[3]) + t[4];
  return SetRows<ISSXDItems, ISSXDItem>(
      s, manager, rows.Get(), t[0], t[1],
      [&](ISSXDItem* r) {
        r->SetXDNR(t[2]);
        r->SetSSXDDM(t[3]);
        r->SetSSXDTK(t[4]);
        r->SetSSXDMCJTK(freeText);
      },
      &IJMXXManager::SaveSSXD);
}

int Check(Session& s, IJMXXManager* manager, const Args& a, const std::string& month) {
  // True means complete here, unlike the loads and saves, where 0 means success. An incomplete
  // month goes through Fail, so the manager's message names the reason and the exit code tells a
  // script.
  if (!manager->CheckFilled(month, a.report)) return Fail(s, manager);
  s.out << "complete: every reduction and treaty row of " << month << " is filled in\n";
  return kExitOK;
}

int Export(Session& s, IJMXXManager* manager, const Args& a, const std::string& month) {
  IPtr<IJMSXItems> reductions;
  IPtr<ISSXDItems> treaties;
  // One call fills both lists, and the same report value goes to the load and to the export, so
  // the file is written for the report its rows were chosen by.
  if (manager->LoadAllData(month, reductions, treaties, a.report, nullptr) != 0)
    return Fail(s, manager);
  if (manager->ExportObjects(reductions.Get(), treaties.Get(), a.exportFile, a.report) != 0)
    return Fail(s, manager);
  s.out << "exported: " << reductions->GetCount() << " reduction rows and " << treaties->GetCount()
        << " treaty rows of " << month << " to " << a.exportFile << "\n";
  return kExitOK;
}

}  // namespace

// Declares the options and returns the command's run. MarkReadOnly is not called, unlike in the
// totals command: even a mere listing goes through Init, which builds the month's work tables.
CommandRun SetupReductions(CLI::App& sub, GlobalOptions&) {
  auto args = std::make_shared<Args>();
  sub.add_option("--month", args->month, "the income month, yyyymm (default: the open month)");
  sub.add_option("--report", args->report,
                 "the report: SB0603 the withholding report (default), SB0611 special-industry "
                 "wages, \"\" both");
  sub.add_option("--show", args->show, "the rows listed: all, filled, unfilled or obsolete")
      ->check(CLI::IsMember({"all", "filled", "unfilled", "obsolete"}));
  // The limits on the number of values are what lets ReductionCodes and SetTreaty index the
  // vectors without testing their size, apart from the optional last value. Changing them means
  // changing those positions too.
  auto* set = sub.add_option("--set", args->set,
                             "NSRID SDXM MATTER [NATURE]: the reduction matter of the taxpayer's "
                             "rows of that income item (the nature may be left out when the "
                             "matter has only one)")
                  ->expected(3, 4);
  auto* treaty = sub.add_option("--treaty", args->treaty,
                                "NSRID SDXM CONTENT TREATY ARTICLE [TEXT]: the treaty of the "
                                "taxpayer's rows of that income item")
                     ->expected(5, 6);
  auto* check = sub.add_flag("--check", args->check,
                             "test that every row is filled in with valid codes (exit 1 when not)");
  auto* exp = sub.add_option("--export", args->exportFile,
                             "write the month's matters into the Excel template, as FILE.xlsx");
  // An exclusion in CLI11 works in both directions, so these three statements cover all six pairs
  // of the four actions. --month, --report and --show stay free to be combined with any of them.
  set->excludes(treaty)->excludes(check)->excludes(exp);
  treaty->excludes(check)->excludes(exp);
  check->excludes(exp);
  return [args](Session& s) {
    if (!CheckMonthOption(s, args->month)) return kExitFailed;
    const std::string month =
        args->month.empty() ? s.host.Session().Declaration().GetSDYF() : args->month;
    // The month can still be empty when the option is left out and no declaration is open.
    // Stopping here keeps an empty month from reaching Init and the loads.
    if (month.empty()) {
      s.err << "taxhost: no month is open; give one with --month\n";
      return kExitFailed;
    }
    IPtr<IJMXXManager> manager = MakeManager(s);
    if (!manager) {
      s.err << "taxhost: the module provides no reduction-matters manager\n";
      return kExitFailed;
    }
    // Has to succeed before any action runs, and with the same month the action is given, because
    // the loads, the check and the export work on the tables it builds.
    if (manager->Init(month) != 0) return Fail(s, manager.Get());
    // At most one of these tests can hold, since the options exclude each other, so their order
    // does not matter; listing is what remains when none was given.
    if (!args->set.empty()) return SetReduction(s, manager.Get(), *args, month);
    if (!args->treaty.empty()) return SetTreaty(s, manager.Get(), *args, month);
    if (args->check) return Check(s, manager.Get(), *args, month);
    if (!args->exportFile.empty()) return Export(s, manager.Get(), *args, month);
    return List(s, manager.Get(), *args, month);
  };
}

}  // namespace app
