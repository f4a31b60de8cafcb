// The reduction and treaty rows and their lists: keys, filtered totals and
// the copy of a row.
#include "host/nsr/NsrItems.h"
#include "report/f_JMXXMgrImpl.h"
#include "rtl/Exception.h"
#include "tests/report/jmxx_fixture.h"

namespace tax::testing {
namespace {

// Builds reduction and treaty rows in memory through the fixture's mgr and checks what the lists
// and rows do with them; no row here is saved or loaded. Taxpayer supplies the person behind each
// row, and the row takes its id and nationality from that object. The row helpers attach it before
// a row enters a list, because key lookups compare the id and treaty totals filter on the
// nationality.
IPtr<INsrItem> Taxpayer(const std::string& nsrid, const std::string& gj = "156") {
  IPtr<host::TNsrItem> nsr(TInterfacedObject::Construct<host::TNsrItem>());
  nsr->SetNSRID(nsrid);
  nsr->SetGJ(gj);
  return IPtr<INsrItem>(nsr.Get());
}

class JMXXRowsTest : public JMXXTest {
 protected:
  IPtr<IJMSXItem> Reduction(const std::string& nsrid, const std::string& jmsx,
                            const std::string& jmxz, const char* jmse,
                            const std::string& fgzxjid = "") {
    IPtr<IJMSXItem> row;
    mgr->NewJMSXItem(row);
    row->SetNsrItem(Taxpayer(nsrid).Get());
    row->SetKJYWRID(1);
    // Agent, income item and month are the same for each row built here, so two rows can differ in
    // key only by taxpayer or fgzxjid.
    row->SetSDXM("0101");
    row->SetSDYF("202403");
    row->SetFGZXJID(fgzxjid);
    row->SetJMSX(jmsx);
    row->SetJMXZ(jmxz);
    row->SetJMSE(rtl::Currency::Parse(jmse));
    return row;
  }
  IPtr<ISSXDItem> Treaty(const std::string& nsrid, const std::string& gj, const std::string& xdnr,
                         const std::string& free, const std::string& code, const char* jmse) {
    // Agent, month and the treaty's own matter and nature codes stay unset, so these rows suit
    // totals but not key lookups.
    IPtr<ISSXDItem> row;
    mgr->NewSSXDItem(row);
    row->SetNsrItem(Taxpayer(nsrid, gj).Get());
    row->SetXDNR(xdnr);
    row->SetSSXDMCJTK(free);
    row->SetSSXDDM(code);
    row->SetSSXDTK("第12条");
    row->SetJMSE(rtl::Currency::Parse(jmse));
    return row;
  }
};

TEST_F(JMXXRowsTest, ReductionTotalsFilterOnEachNonEmptyCode) {
  IPtr<IJMSXItems> list;
  mgr->NewJMSXItems(list);
  list->Add(Reduction("1001", "A", "B", "10.25").Get());
  list->Add(Reduction("1002", "A", "C", "20").Get());
  list->Add(Reduction("1003", "D", "B", "5").Get());
  list->Add(nullptr);  // an empty entry counts nowhere
  // Filters combine: "A" alone takes 10.25 + 20 = 30.25, and adding "B" leaves only 10.25. The
  // lower-case "a" finds nothing, so codes compare with case.
  const struct {
    const char* jmsx;
    const char* jmxz;
    int32_t count;
    const char* sum;
  } cases[] = {{"", "", 3, "35.25"},  {"A", "", 2, "30.25"}, {"A", "B", 1, "10.25"},
               {"", "B", 2, "15.25"}, {"X", "", 0, "0"},     {"a", "", 0, "0"}};
  for (const auto& c : cases) {
    // Start values that no case expects: for "X" the call must write 0 to both itself, not leave
    // them as they were.
    int32_t count = -1;
    rtl::Currency sum = rtl::Currency::FromInt(99);
    list->GetTotal(c.jmsx, c.jmxz, count, sum);
    EXPECT_EQ(count, c.count) << c.jmsx << "|" << c.jmxz;
    EXPECT_EQ(sum, rtl::Currency::Parse(c.sum)) << c.jmsx << "|" << c.jmxz;
  }
}

TEST_F(JMXXRowsTest, TreatyTotalsFilterOnTheTaxpayersNationalityAndTheTreatyCodes) {
  IPtr<ISSXDItems> list;
  mgr->NewSSXDItems(list);
  list->Add(Treaty("1006", "840", "3", "中美协定第12条", "840", "100").Get());
  list->Add(Treaty("1007", "392", "3", "中日协定第12条", "392", "40").Get());
  list->Add(Treaty("1008", "840", "1", "中美协定第10条", "840", "7").Get());
  int32_t count = 0;
  rtl::Currency sum;
  // Content "3" fits 1006 and 1007, nationality 840 fits 1006 and 1008, so both together leave
  // only the 100 of 1006.
  list->GetTotal("3", "840", "", count, sum);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(sum, rtl::Currency::FromInt(100));
  list->GetTotal("", "840", "", count, sum);
  EXPECT_EQ(count, 2);
  list->GetTotal("", "", "中日协定第12条", count, sum);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(sum, rtl::Currency::FromInt(40));
  // This total also filters on SSXDTK. Each row has the same one, so "3" decides: 100 + 40 = 140.
  list->GetTotalSJ("3", "", "第12条", "", "", count, sum);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(sum, rtl::Currency::FromInt(140));
  // Two rows carry 840, but no row has a matter code, so "01" rules out both.
  list->GetTotalSJ("", "840", "", "01", "", count, sum);
  EXPECT_EQ(count, 0);
}

TEST_F(JMXXRowsTest, TheKeyIncludesTheRecordIdAndRemoveOfAnUnknownKeyChangesNothing) {
  IPtr<IJMSXItems> list;
  mgr->NewJMSXItems(list);
  IPtr<IJMSXItem> a = Reduction("1001", "A", "B", "1", "W1");
  IPtr<IJMSXItem> b = Reduction("1001", "A", "B", "1", "W2");
  list->Add(a.Get());
  list->Add(b.Get());
  // The probe is a new object with other codes and another amount; it is still found at 1, so
  // those values are not part of the key.
  EXPECT_EQ(list->IndexOf(Reduction("1001", "X", "Y", "9", "W2").Get()), 1);
  EXPECT_EQ(list->IndexOf(a.Get()), 0);
  list->Remove(Reduction("1002", "A", "B", "1", "W1").Get());
  EXPECT_EQ(list->GetCount(), 2);
  // Removal goes by key, not by object: this row equals a in its key only, and b must be the one
  // that stays.
  list->Remove(Reduction("1001", "", "", "0", "W1").Get());
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(Row(list.Get(), 0).Get(), b.Get());

  IPtr<IJMSXItems> more;
  mgr->NewJMSXItems(more);
  more->AddItems(list.Get());
  // The number of rows to append has to be fixed before the first one is added, or the loop would
  // chase its own growth.
  more->AddItems(more.Get());  // a list appended to itself doubles once
  EXPECT_EQ(more->GetCount(), 2);
  // An index equal to the count appends. The list then holds three rows, so reading index 3 and
  // inserting at 5 both throw.
  more->Insert(a.Get(), 2);
  EXPECT_EQ(Row(more.Get(), 2).Get(), a.Get());
  IPtr<IJMSXItem> out;
  EXPECT_THROW(more->GetItem(3, out), rtl::EListError);
  EXPECT_THROW(more->Insert(a.Get(), 5), rtl::EListError);
  EXPECT_THROW(more->Delete(-1), rtl::EListError);
}

TEST_F(JMXXRowsTest, AssignFromCopiesTheValuesAndTheTaxpayer) {
  IPtr<IJMSXItem> source = Reduction("1003", "01", "0001031001", "12.34", "W9");
  IPtr<IJMSXItem> copy;
  mgr->NewJMSXItem(copy);
  copy->AssignFrom(source.Get());
  EXPECT_EQ(RowNSRID(copy.Get()), "1003");
  EXPECT_EQ(copy->GetKJYWRID(), 1);
  EXPECT_EQ(copy->GetFGZXJID(), "W9");
  EXPECT_EQ(copy->GetJMXZ(), "0001031001");
  EXPECT_EQ(copy->GetJMSE(), rtl::Currency::Parse("12.34"));
  // The published order of the row's own properties.
  std::vector<std::string> names;
  // The names are compared in order, so a property added or moved in the row changes this
  // expectation.
  for (int32_t i = 0; i < copy->GetPropCount(); ++i) {
    std::string name;
    copy->GetPropName(i, name);
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"KJYWRID", "FGZXJID", "SDXM", "SDYF", "JMSX", "JMXZ",
                                             "JMSE"}));
}

TEST_F(JMXXRowsTest, TheTaxpayerPublishesItsNationality) {
  IPtr<IBusinessObject> nsr = Supports<IBusinessObject>(Taxpayer("1006", "840"));
  ASSERT_TRUE(nsr);
  EXPECT_TRUE(nsr->HasProp("GJ"));
  EXPECT_FALSE(nsr->HasProp("JMSE"));
  std::string gj;
  nsr->GetPropTextByName("GJ", gj);
  EXPECT_EQ(gj, "840");
  EXPECT_EQ(nsr->GetObject(), nullptr);
}

}  // namespace
}  // namespace tax::testing
