// The taxpayer operations of a manager: the search with the usability
// filter, attaching a record to its taxpayer by id or by document, and
// filling a record from the stored record of the month.
#include "tests/core/load_fixture.h"

namespace tax::testing {
namespace {

using TaxpayerTest = LoadTest;

std::string NsrIds(INsrItems* list) {
  std::string ids;
  for (int32_t i = 0; list && i < list->GetCount(); ++i) {
    IPtr<INsrItem> t;
    list->GetNsrItem(i, t);
    if (!ids.empty()) ids += ",";
    ids += t->GetNSRID();
  }
  return ids;
}

// ---------------------------------------------------------------- search

TEST_F(TaxpayerTest, SearchKeepsOnlyTheUsableTaxpayers) {
  struct Case {
    const char* params;
    const char* ids;
  };
  const Case cases[] = {
      // NSRZT absent searches state 0: 1005 (state 1) is not found; 1004 is
      // abnormal in the month and 1008 has no record of it.
      {"", "1001,1002,1003,1006,1007"},
      {"XM=O'Brien;", "1006"},
      {"NSRZT=1;", "1005"},  // abnormal now, but normal in the open month
      {"QUERYMATCH=PRECISE;XM=张;", ""},
      {"QUERYMATCH=precise;XM=张;", "1001"},  // only "PRECISE" is precise
      {"QUERYMATCH=PRECISE;XM=张伟;", "1001"},
      {"ZZLX=227;", "1006,1007"},
      {"GJ=392;GH=007;", "1007"},
      // The attribute keys count while advanced search is on (the host's
      // default, kept by an empty ADVANCE); only "TRUE" keeps it on.
      {"SFWJR=1;", "1006,1007"},
      {"ADVANCE=;SFWJR=1;", "1006,1007"},
      {"ADVANCE=TRUE;SFCJLSGL=1;", "1003"},
      {"ADVANCE=FALSE;SFWJR=1;", "1001,1002,1003,1006,1007"},
      {"ADVANCE=true;SFWJR=1;", "1001,1002,1003,1006,1007"},
      {"ADVANCE=FALSE;ZZLX=227;", "1006,1007"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    IPtr<INsrItems> found;
    ASSERT_EQ(mgr->QueryNsrInfos(c.params, found), 0) << ErrorText();
    EXPECT_EQ(NsrIds(found.Get()), c.ids);
    EXPECT_EQ(ErrorCode(), 0);  // why a taxpayer was left out is not reported
  }
}

TEST_F(TaxpayerTest, SearchEmptiesTheGivenListFirst) {
  IPtr<INsrItems> found;
  ASSERT_EQ(mgr->QueryNsrInfos("GH=001;", found), 0);
  ASSERT_EQ(mgr->QueryNsrInfos("GH=002;", found), 0);
  EXPECT_EQ(NsrIds(found.Get()), "1002");
}

TEST_F(TaxpayerTest, SearchRefusesAStateThatIsNoNumber) {
  for (const char* params : {"NSRZT=x;", "SFGY=yes;"}) {
    SCOPED_TRACE(params);
    IPtr<INsrItems> found;
    EXPECT_EQ(mgr->QueryNsrInfos(params, found), -1);
    EXPECT_EQ(ErrorCode(), kErrException);
    EXPECT_EQ(ErrorText().rfind("[TTaxItemManager.QueryNsrInfos]", 0), 0u) << ErrorText();
  }
}

// ---------------------------------------------------------------- usability

TEST_F(TaxpayerTest, FilterNamesTheReason) {
  IPtr<ITaxNsrManager> nsr;
  GetTaxNsrManager(nsr);
  IPtr<INsrItems> all;
  ASSERT_EQ(nsr->GetNsrItems(all), 0);
  struct Case {
    const char* nsrid;
    const char* sdyf;
    int32_t result, code;
    const char* field;
  };
  const Case cases[] = {
      {"1001", "", 0, 0, ""},
      {"1004", "", -1, kErrTaxpayerAbnormal, "NSRZT"},
      {"1004", "202402", 0, 0, ""},
      {"1008", "", -1, kErrNoChangeRecord, ""},
      {"1008", "202601", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.nsrid) + " " + c.sdyf);
    IPtr<INsrItem> t;
    all->GetNsrItem(all->IndexOfNSRID(c.nsrid), t);
    ASSERT_NE(t, nullptr);
    std::string field = "stale";
    EXPECT_EQ(impl->DoFilterNsr(t.Get(), field, c.sdyf), c.result);
    EXPECT_EQ(field, c.field);
    if (c.code) {
      EXPECT_EQ(ErrorCode(), c.code);
    }
  }
  EXPECT_EQ(ErrorText(), "未找到纳税人[1008]的[202403]月份的变动信息。");
}

// ---------------------------------------------------------------- attaching

TEST_F(TaxpayerTest, UpdateFindsTheTaxpayerByIdOrDocument) {
  // A document number that holds an underscore itself.
  Exec("INSERT INTO NSRJCXXZB (KJYWRID, NSRID, GH, XM, ZZLX, ZZHM, GJ, NSRZT, SFGY) "
       "VALUES (1, '1010', '010', '韩梅', '227', 'X_77', '156', 0, 1);"
       "INSERT INTO NSRJCXXBDB (KJYWRID, NSRID, SDYF, NSRZT, SFGY) VALUES (1, '1010', '202403', 0, 1);");
  struct Case {
    const char* key;
    bool byNSRID;
    int32_t result, code;
    const char* xm;       // the name the record shows afterwards
    const char* message;  // when not empty
  };
  const Case cases[] = {
      {"1001", true, 0, 0, "张伟", ""},
      {"201_110101198507220023", false, 0, 0, "王芳", ""},
      {"227_X_77", false, 0, 0, "韩梅", ""},
      {"_110101198003151239", false, -1, kErrDocumentCheck, "",
       "证照类型[或证照号码]不符合校验规则，请检查。"},
      {"201_", false, -1, kErrDocumentCheck, "", ""},
      {"201110101198003151239", false, -1, kErrDocumentCheck, "", ""},
      {"201_000", false, -1, kErrNoTaxpayerOfZZHM, "",
       "当前企业没有证照号码为[000]的人员信息，请检查。"},
      {"9999", true, -1, kErrNoTaxpayerOfZZHM, "", "当前企业没有证照号码为[]的人员信息，请检查。"},
      // Found but not usable: attached all the same.
      {"1004", true, -1, kErrTaxpayerAbnormal, "刘洋", ""},
      {"1008", true, -1, kErrNoChangeRecord, "赵强", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    IPtr<ITaxItem> item = NewItem();
    EXPECT_EQ(mgr->UpdateNsrInfo(c.key, item.Get(), c.byNSRID, 0), c.result);
    EXPECT_EQ(ErrorCode(), c.code);
    if (*c.message) {
      EXPECT_EQ(ErrorText(), c.message);
    }
    EXPECT_EQ(item->GetXM(), c.xm);
    // The record carries the reason too (the import reports from it).
    EXPECT_EQ(ItemCode(item.Get()), c.code);
  }
}

TEST_F(TaxpayerTest, UpdateWithoutRecordFailsCleanly) {
  EXPECT_EQ(mgr->UpdateNsrInfo("1001", nullptr, true, 0), -1);
  EXPECT_EQ(ErrorCode(), kErrException);
}

// ---------------------------------------------------------------- stored record

TEST_F(TaxpayerTest, ExistingRecordFillsTheItem) {
  Row("1001", "0101", "111", "1");
  Row("1001", "0101", "222", "2");  // the first in load order wins
  Row("1002", "0101", "333", "3");
  IPtr<ITaxItem> item = NewItem();
  ASSERT_EQ(mgr->UpdateNsrInfo("1001", item.Get(), true, 0), 0);
  bool found = false;
  ASSERT_EQ(mgr->LoadExistData(item.Get(), found), 0) << ErrorText();
  EXPECT_TRUE(found);
  EXPECT_EQ(item->GetSRE(), rtl::Currency::FromInt(111));
  EXPECT_EQ(ItemObject(item.Get())->FCGYFS, 2);
  EXPECT_EQ(item->GetXM(), "张伟");

  IPtr<ITaxItem> other = NewItem();
  ASSERT_EQ(mgr->UpdateNsrInfo("1003", other.Get(), true, 0), 0);
  ASSERT_EQ(mgr->LoadExistData(other.Get(), found), 0);
  EXPECT_FALSE(found);
  EXPECT_EQ(other->GetSRE(), rtl::Currency());
}

TEST_F(TaxpayerTest, ExistingRecordThatCannotBeReadIsReported) {
  Row("1001", "0101", "1", "0", "abc");
  IPtr<ITaxItem> item = NewItem();
  ASSERT_EQ(mgr->UpdateNsrInfo("1001", item.Get(), true, 0), 0);
  bool found = true;
  EXPECT_EQ(mgr->LoadExistData(item.Get(), found), -1);
  EXPECT_FALSE(found);
  EXPECT_EQ(ErrorCode(), kErrQueryTaxpayerData);
  EXPECT_EQ(ErrorText(), "查询纳税人[张伟]证照号码[110101198003151239]的[测试明细]相关信息出错。");
}

}  // namespace
}  // namespace tax::testing
