// The one-off wage incomes: the foreigners' multi-month bonus, the
// termination compensation, the stock-option income, the early-retirement
// subsidy and the annuity receipt. Their computations on the host's wage
// table of 2012 (3 %, 10 % - 105, 20 % - 555, 25 % - 1005, 30 % - 2755, ...;
// standard 3500, additional 1300, foreigners 4800), their checks, lists and
// keys.
#include <string>
#include <vector>

#include "item_wage_fixture.h"

namespace tax::testing {
namespace {

// Runs each item through the same round: a factory builds it for a code and month, setters put in
// the amounts, CalcTax derives the totals and the tax, and Check then calls Verify. CalcTax must
// come before Check, because the two have different duties: CalcTax accepts many inputs that
// Verify refuses, such as a month count of 0. Most tests walk a table of cases and build a new
// item for each, so no amounts carry over. Taxes follow rate and quick deduction: 10000 in the 25
// % bracket gives 10000 × 25 % − 1005 = 1495. The agent and its open month belong to the host, not
// to the item, so the tests that depend on them open them first.
class OneOffWageTest : public WageItemTest {
 protected:
  static IPtr<ITaxItemWJRYSYJJ> NewWJRYSYJJ(const std::string& sdyf = "201201") {
    return NewWageItem<ITaxItemWJRYSYJJ, TTaxItemWJRYSYJJ>("0104", sdyf);
  }
  static IPtr<ITaxItemJCLDHTYCXBC> NewJCLDHTYCXBC(const std::string& sdyf = "201201") {
    return NewWageItem<ITaxItemJCLDHTYCXBC, TTaxItemJCLDHTYCXBC>("0108", sdyf);
  }
  static IPtr<ITaxItemGPQQXQSR> NewGPQQXQSR(const std::string& sdyf = "201201") {
    return NewWageItem<ITaxItemGPQQXQSR, TTaxItemGPQQXQSR>("0109", sdyf);
  }
  static IPtr<ITaxItemTQTXYCXBT> NewTQTXYCXBT(const std::string& sdyf = "201201") {
    return NewWageItem<ITaxItemTQTXYCXBT, TTaxItemTQTXYCXBT>("0111", sdyf);
  }
  // Both codes are served through one interface but by different classes, so the flag chooses the
  // class and the code together. The pair has to stay matched: 0113 with TTaxItemZYNJLQ, 0112 with
  // TTaxItemQYNJLQ.
  static IPtr<ITaxItemQYNJLQ> NewQYNJLQ(bool code0113 = false,
                                        const std::string& sdyf = "201201") {
    if (code0113) return NewWageItem<ITaxItemQYNJLQ, TTaxItemZYNJLQ>("0113", sdyf);
    return NewWageItem<ITaxItemQYNJLQ, TTaxItemQYNJLQ>("0112", sdyf);
  }
  // Turns the short keys of the case tables into the codes of the host's dictionary, so no test
  // holds a code number of its own. HS has no branch: it, and any key not listed, reaches the last
  // return. A new key therefore needs its own branch, or its cases would run as HS.
  static int32_t Method(const char* key) {
    IPtr<IFDFSCodeDict> d = Acquire(GetSKFDFSCodeDict);
    const std::string k = key;
    if (k == "BHS") return d->GetBHSCode();
    if (k == "DEFD") return d->GetDEFDCode();
    if (k == "BLFD") return d->GetBLFDCode();
    if (k == "FDCGYJZGSK") return d->GetFDCGYJZGSKCode();
    return d->GetHSCode();
  }
  // Verify's answer with its field and message.
  struct TCheck {
    // 0 passes, -1 refuses, and 1 is a hint: the checks below expect a message with it as well.
    int32_t result;
    std::string field, message;
  };
  // The message is read after Verify because it is taken from the item's error state, which Verify
  // fills. The field comes back through Verify's first argument and stays empty when the check
  // names none.
  static TCheck Check(ITaxItem* item) {
    TCheck c;
    c.result = item->Verify(c.field, "");
    c.message = ErrorText(item);
    return c;
  }
};

// ---------------------------------------------------------------- multi-month bonus

TEST_F(OneOffWageTest, MultiMonthBonusIsTaxedWholeWithoutDeduction) {
  // One extra column serves two setters, since no case needs both amounts. The loop sends it to
  // GZFDSE or YGYNSE by the method and sets the other to 0.
  struct Case {
    const char* method;
    const char* sre_cj;
    const char* extra;  // GZFDSE for DEFD, YGYNSE for BHS and FDCGYJZGSK
    const char* sre;
    const char* ynssde;
    const char* sl;
    const char* ynse;
  };
  // Plain case: 30000 × 25 % − 1005 = 6495. DEFD adds its 500 first: 30500 × 25 % − 1005 = 6620.
  // BHS grosses up: (23505 − 1005) / 0.75 = 30000. In the second BHS case the gross-up of 1000 is
  // only 1000 / 0.97 = 1030.93, so 1000 + 500 = 1500 wins. FDCGYJZGSK takes off the 1000 before
  // grossing up: (29000 − 2755) / 0.7 = 37492.8571, taxed at 30 %.
  const std::vector<Case> cases = {
      {"HS", "30000", "0", "30000", "30000", "25", "6495"},
      // A negative amount stays negative in SRE; nothing is taxable.
      {"HS", "-100", "0", "-100", "0", "3", "0"},
      {"DEFD", "30000", "500", "30500", "30500", "25", "6620"},
      // The employer bears no share: the amount itself, whatever its bracket.
      {"BLFD", "30000", "0", "30000", "30000", "25", "6495"},
      // 23505 net is 30000 gross in the 25 % bracket.
      {"BHS", "23505", "0", "30000", "30000", "25", "6495"},
      // The employee's own tax added is more than the gross-up.
      {"BHS", "1000", "500", "1500", "1500", "3", "45"},
      // 29000 net falls in the 30 % bracket: gross 37492.8571.
      {"FDCGYJZGSK", "30000", "1000", "37492.8571", "37492.8571", "30", "8492.86"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.sre_cj);
    IPtr<ITaxItemWJRYSYJJ> item = NewWJRYSYJJ();
    EXPECT_EQ(item->GetJNTS(), M("1"));
    item->SetSKFDFS(Method(c.method));
    item->SetSRE_CJ(M(c.sre_cj));
    item->SetGZFDSE(std::string(c.method) == "DEFD" ? M(c.extra) : M("0"));
    item->SetYGYNSE(std::string(c.method) == "DEFD" ? M("0") : M(c.extra));
    // A share of 0 is what makes the BLFD case come out at the amount itself; the other methods
    // get the same 0.
    item->SetGZFDBL(0);
    // Both amounts differ from 0 on purpose: the 9 shows that CalcTax overwrites a relief, the 5
    // that a tax already paid is subtracted.
    item->SetJMSE(M("9"));
    item->SetYJSE(M("5"));
    ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
    EXPECT_EQ(item->GetSRE(), M(c.sre));
    EXPECT_EQ(item->GetYNSSDE(), M(c.ynssde));
    EXPECT_EQ(item->GetSL(), M(c.sl));
    EXPECT_EQ(item->GetYNSE(), M(c.ynse));
    // No relief applies: JMSE is 0 whatever was entered.
    EXPECT_EQ(item->GetJMSE(), M("0"));
    // The difference may fall below zero: for the amount of -100 the tax is 0, so SJYNSE is 0 − 5
    // = -5.
    EXPECT_EQ(item->GetSJYNSE(), M(c.ynse) - M("5"));
    // What is received rests on SRE, the amount after any gross-up, and on the tax still due:
    // 30000 − (6495 − 5) = 23510 in the first case.
    EXPECT_EQ(item->GetSRE_SF(), item->GetSRE() - item->GetSJYNSE());
  }
}

TEST_F(OneOffWageTest, DaysInTheCountryAreCheckedAgainstThePeriod) {
  struct Case {
    const char* jnts;
    const char* message;  // null: passes
  };
  // The month is April 2012 with its 30 days, so 30 is the first value refused at the top and 29.5
  // the last half day that passes. At the bottom 0 is refused and 0.5 passes.
  const std::vector<Case> cases = {
      {"30", "项目[当月境内工作天数]不能大于或等于当月天数！"},
      {"29.5", nullptr},
      {"0.5", nullptr},
      {"0.25", "项目[当月境内工作天数]必须为0.5的倍数！请检查！"},
      // Digits below the hundredths are not looked at.
      {"10.5001", nullptr},
      {"0", "项目[当月境内工作天数]不能小于等于0！"},
      {"-1", "项目[当月境内工作天数]不能小于等于0！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jnts);
    IPtr<ITaxItemWJRYSYJJ> item = NewWJRYSYJJ("201204");
    item->SetSRE_CJ(M("30000"));
    item->SetJNTS(M(c.jnts));
    // The computation succeeds for every day count here, even -1; refusing them is left to Verify.
    ASSERT_EQ(item->CalcTax(""), 0);
    const TCheck r = Check(item.Get());
    // A null message marks a passing case. The loop has to move on here, because comparing a
    // std::string with a null pointer further down would be undefined.
    if (!c.message) {
      EXPECT_EQ(r.result, 0) << r.message;
      continue;
    }
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(r.field, "JNTS");
    EXPECT_EQ(ErrorCode(item.Get()), kErrMessage);
    EXPECT_EQ(r.message, c.message);
  }
}

// Every computation that needs the month's wage table fails without one
// instead of reporting a tax of 0.
TEST_F(OneOffWageTest, AMonthWithoutWageTableFailsEveryComputation) {
  // Looked for inside the error text and not compared with the whole of it, so the test does not
  // depend on what an item puts around the sentence.
  const char* kMessage = "所得月份[199001]没有适用的工资薪金税率表，不能计算税款！";
  std::vector<IPtr<ITaxItem>> items;
  // All five keys are tried because a method's gross-up reads the table too; testing HS alone
  // would leave the other branches open.
  for (const char* method : {"HS", "BHS", "DEFD", "BLFD", "FDCGYJZGSK"}) {
    IPtr<ITaxItemWJRYSYJJ> bonus = NewWJRYSYJJ("199001");
    bonus->SetSKFDFS(Method(method));
    items.push_back(IPtr<ITaxItem>(bonus));
  }
  IPtr<ITaxItemJCLDHTYCXBC> termination = NewJCLDHTYCXBC("199001");
  // Without a taxpayer this item fails with kErrMessage and another text, as a later test shows.
  // One is set so that the missing table is the cause of the failure.
  termination->SetNsrItem(NewTaxpayer().Get());
  items.push_back(IPtr<ITaxItem>(termination));
  items.push_back(IPtr<ITaxItem>(NewGPQQXQSR("199001")));
  items.push_back(IPtr<ITaxItem>(NewTQTXYCXBT("199001")));
  IPtr<ITaxItemQYNJLQ> receipt = NewQYNJLQ(false, "199001");
  // With contributions of 0 nothing of a receipt is taxable. An amount above 0 gives this item
  // something that needs a rate.
  receipt->SetQBJFE(M("1000"));
  items.push_back(IPtr<ITaxItem>(receipt));
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    // Only borrowed: the vector's IPtr keeps the item alive for the whole loop.
    ITaxItem* item = items[i].Get();
    item->SetSRE_CJ(M("30000"));
    item->SetYNSE(M("123"));
    EXPECT_EQ(item->CalcTax(""), -1);
    EXPECT_EQ(ErrorCode(item), kErrException);
    EXPECT_NE(ErrorText(item).find(kMessage), std::string::npos) << ErrorText(item);
  }
}

// ---------------------------------------------------------------- termination compensation

TEST_F(OneOffWageTest, TerminationCompensationIsTaxedPerYearOfService) {
  struct Case {
    const char* sre;
    const char* mssd;
    const char* ylbx;
    const char* years;
    bool foreignStandard;
    const char* ynssde;
    const char* ynse;
  };
  // The amount is divided by the years, the standard taken off, the share taxed and the tax
  // multiplied back. For 12.5 years: 120000 / 12 − 3500 = 6500, taxed 6500 × 20 % − 555 = 745,
  // times 12 is 8940. For half a year: 12000 / 0.5 − 3500 = 20500, taxed 4120, times 0.5 is 2060.
  // With the standard of 4800: 10000 − 4800 = 5200, taxed 485, times 12 is 5820.
  const std::vector<Case> cases = {
      // (300000 - 100000 - 1000) / 10 - 3500 = 16400 at 25 %: 3095 a year.
      {"300000", "100000", "1000", "10", false, "16400", "30950"},
      // More than 12 years count as 12.
      {"120000", "0", "0", "12.5", false, "6500", "8940"},
      // Half a year: the share of a year is twice the amount.
      {"12000", "0", "0", "0.5", false, "20500", "2060"},
      // The foreigners' standard replaces the one entered.
      {"120000", "0", "0", "12", true, "5200", "5820"},
      // Deductions above the compensation: nothing taxable.
      {"1000", "2000", "0", "1", false, "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sre) + " / " + c.years);
    IPtr<ITaxItemJCLDHTYCXBC> item = NewJCLDHTYCXBC();
    EXPECT_EQ(item->GetSJGZNXS(), M("1"));
    item->SetNsrItem(NewTaxpayer(false, c.foreignStandard).Get());
    item->SetSRE_CJ(M(c.sre));
    item->SetMSSD(M(c.mssd));
    item->SetYLBX(M(c.ylbx));
    item->SetSJGZNXS(M(c.years));
    // Entered for every case, including the one with the foreigners' standard, where CalcTax must
    // replace it by 4800.
    item->SetFYKCBZ(M("3500"));
    item->SetJMSE(M("7"));
    ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
    EXPECT_EQ(item->GetFYKCBZ(), M(c.foreignStandard ? "4800" : "3500"));
    EXPECT_EQ(item->GetSQKCXMHJ(), M(c.ylbx));
    EXPECT_EQ(item->GetMSXMHJ(), M(c.ylbx) + M(c.mssd));
    EXPECT_EQ(item->GetYNSSDE(), M(c.ynssde));
    EXPECT_EQ(item->GetYNSE(), M(c.ynse));
    EXPECT_EQ(item->GetJMSE(), M("0"));
    // The exempt MSSD is not subtracted, since it lowers the taxable amount but is still received.
    // First case: 300000 − 1000 − 30950 = 268050.
    EXPECT_EQ(item->GetSRE_SF(), M(c.sre) - M(c.ylbx) - M(c.ynse));
  }
}

TEST_F(OneOffWageTest, TerminationCompensationWithoutTaxpayerSaysWhy) {
  IPtr<ITaxItemJCLDHTYCXBC> item = NewJCLDHTYCXBC();
  item->SetSRE_CJ(M("120000"));
  item->SetYLBX(M("100"));
  // The failure does not undo the totals: SRE and SQKCXMHJ are filled although no tax could be
  // computed.
  EXPECT_EQ(item->CalcTax(""), -1);
  EXPECT_EQ(ErrorCode(item.Get()), kErrMessage);
  EXPECT_EQ(ErrorText(item.Get()), "找不到纳税人[N1]的基础信息，不能确定适用的计算规则！");
  EXPECT_EQ(item->GetSRE(), M("120000"));
  EXPECT_EQ(item->GetSQKCXMHJ(), M("100"));
}

TEST_F(OneOffWageTest, HalfYearsAreTestedWithoutOverflow) {
  // Doubling 1073741824.5 gives 2147483649, more than a 32-bit integer holds, and 2147483648 is
  // beyond it even undoubled. The value 0.0001 shows that the fourth decimal counts here, unlike
  // in the check of the days, where 10.5001 passes. The sign plays no part: -1.5 is a multiple.
  const struct {
    const char* value;
    bool half;
  } cases[] = {{"0.5", true},          {"0.25", false},        {"12", true},
               {"0.0001", false},      {"1073741824.5", true},  {"2147483648", true},
               {"3000000000.25", false}, {"-1.5", true}};
  for (const auto& c : cases)
    EXPECT_EQ(TTaxItemJCLDHTYCXBC::IsMultipleOfHalf(M(c.value)), c.half) << c.value;
}

TEST_F(OneOffWageTest, TerminationCompensationChecks) {
  struct Case {
    const char* label;
    bool agentSwitch;
    bool additional;  // the taxpayer is entitled to the additional deduction
    const char* years;
    const char* fykcbz;
    const char* ylbx;
    int32_t result;
    const char* field;
    const char* message;
  };
  // The limit of 12 years belongs to the check alone; the computation just counts 12.5 as 12.
  // Without the switch the standards offered depend on the taxpayer: 0 or 3500, and 3500 + 1300 =
  // 4800 only with the additional deduction. With the switch 3500 and 4800 both pass whatever the
  // taxpayer, and 0 no longer does. The pension of 999999999.99 lies just inside the range, so it
  // gets as far as the hint about the total, which names no field.
  const std::vector<Case> cases = {
      {"years 0", false, false, "0", "3500", "0", -1, "SJGZNXS",
       "项目[实际工作年限数]不能小于等于0，请检查！"},
      {"years 0.25", false, false, "0.25", "3500", "0", -1, "SJGZNXS",
       "项目[实际工作年限数]必须是0.5的倍数，请检查！"},
      {"years 12.5", false, false, "12.5", "3500", "0", -1, "SJGZNXS",
       "项目[实际工作年限数]不能大于12，请检查！"},
      {"years 0.5", false, false, "0.5", "3500", "0", 0, "", ""},
      {"standard 0", false, false, "1", "0", "0", 0, "", ""},
      // Without the agent's switch a standard the record does not offer is
      // refused: it would give a wrong tax.
      {"standard not offered", false, false, "1", "4800", "0", -1, "FYKCBZ",
       "费用扣除标准不符合规定(0或者3500)！"},
      {"standard with additional", false, true, "1", "4800", "0", 0, "", ""},
      {"switch: base", true, false, "1", "3500", "0", 0, "", ""},
      {"switch: additional", true, false, "1", "4800", "0", 0, "", ""},
      {"switch: 0", true, false, "1", "0", "0", -1, "FYKCBZ",
       "费用扣除标准不符合规定(3500或者4800)！"},
      {"pension negative", false, false, "1", "3500", "-0.01", -1, "YLBX",
       "项目[基本养老保险金]不能小于零！"},
      {"pension above range", false, false, "1", "3500", "1000000000", -1, "YLBX",
       "项目[基本养老保险金]数据超过了最大范围，请检查！"},
      {"deductions above income", false, false, "1", "3500", "999999999.99", 1, "",
       "请注意：\r\n\r\n基本养老保险金+基本医疗保险金+失业保险金+住房公积金+其它免税所得大于了一次性"
       "收入补偿额。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Set again for each case, so that none runs under the switch of the case before it.
    OpenAgent(c.agentSwitch, 0);
    IPtr<ITaxItemJCLDHTYCXBC> item = NewJCLDHTYCXBC();
    item->SetNsrItem(NewTaxpayer(c.additional).Get());
    item->SetSRE_CJ(M("120000"));
    item->SetSJGZNXS(M("1"));
    // Computed with one valid year first. The case's values are entered afterwards, so Verify
    // meets them as typed on an item that already has its totals.
    ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
    item->SetSJGZNXS(M(c.years));
    item->SetFYKCBZ(M(c.fykcbz));
    item->SetYLBX(M(c.ylbx));
    const TCheck r = Check(item.Get());
    EXPECT_EQ(r.result, c.result) << r.message;
    EXPECT_EQ(r.field, c.field);
    if (c.result != 0) {
      EXPECT_EQ(r.message, c.message);
    }
  }
}

TEST_F(OneOffWageTest, TerminationExemptPartIsCappedAtThreeAverageWages) {
  OpenAgent(false, 0);
  // Taken from the parameter dictionary, so the test follows the average wage held there and has
  // no copy of the amount to keep in step.
  const rtl::Currency cap =
      Acquire(GetTaxParamDict)->GetAvgWageForExemption() * M("3");
  // The cap itself must pass and one cent more must fail, which pins the comparison as "greater
  // than".
  for (const rtl::Currency& mssd : {cap, cap + M("0.01")}) {
    IPtr<ITaxItemJCLDHTYCXBC> item = NewJCLDHTYCXBC();
    item->SetNsrItem(NewTaxpayer().Get());
    // The income has to stay above the exempt part. Otherwise the check would end with its hint,
    // result 1, and the case at the cap would not return 0.
    item->SetSRE_CJ(M("900000"));
    item->SetMSSD(mssd);
    item->SetFYKCBZ(M("3500"));
    ASSERT_EQ(item->CalcTax(""), 0);
    const TCheck r = Check(item.Get());
    if (mssd == cap) {
      EXPECT_EQ(r.result, 0) << r.message;
    } else {
      std::string capText;
      // Formatted by the host's own function with two decimals, so that the expected message has
      // the same form as the amount in the item's text.
      Acquire(GetBaseFuncs)->FormatAmount(cap, 2, capText);
      EXPECT_EQ(r.result, -1);
      EXPECT_EQ(r.field, "MSSD");
      EXPECT_EQ(r.message, "超出免征额上限，上限为[" + capText + "]元！");
    }
  }
}

TEST_F(OneOffWageTest, DeductionStandardListsOfTheCompensationAndSubsidy) {
  struct Case {
    const char* label;
    bool held, additional, foreignStandard;
    const char* termination;
    int32_t terminationIndex;
    const char* subsidy;
    int32_t subsidyIndex;
  };
  // The index counts from 0 and names the line preselected. For a plain taxpayer the two items
  // differ: the compensation preselects 0.00, the subsidy 3500.00. The foreigners' standard
  // narrows the compensation's list to 4800.00 alone, while the subsidy still offers three lines
  // and stays on 3500.00.
  const std::vector<Case> cases = {
      {"no taxpayer held", false, false, false, "0.00\r\n3500.00", 0, "0.00\r\n3500.00", 0},
      {"plain taxpayer", true, false, false, "0.00\r\n3500.00", 0, "0.00\r\n3500.00", 1},
      {"additional", true, true, false, "0.00\r\n3500.00\r\n4800.00", 1,
       "0.00\r\n3500.00\r\n4800.00", 1},
      {"foreigners' standard", true, false, true, "4800.00", 0, "0.00\r\n3500.00\r\n4800.00", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    IPtr<ITaxItemJCLDHTYCXBC> termination = NewJCLDHTYCXBC();
    IPtr<ITaxItemTQTXYCXBT> subsidy = NewTQTXYCXBT();
    if (c.held) {
      termination->SetNsrItem(NewTaxpayer(c.additional, c.foreignStandard).Get());
      subsidy->SetNsrItem(NewTaxpayer(c.additional, c.foreignStandard).Get());
    }
    std::string list;
    // Starts at -1, which no list yields, so a call that left the index unset would show.
    int32_t index = -1;
    EXPECT_EQ(termination->GetWageFYKCBZList(list, index), 0);
    EXPECT_EQ(list, c.termination);
    EXPECT_EQ(index, c.terminationIndex);
    EXPECT_EQ(subsidy->GetWageFYKCBZList(list, index), 0);
    EXPECT_EQ(list, c.subsidy);
    EXPECT_EQ(index, c.subsidyIndex);
  }
}

TEST_F(OneOffWageTest, CompensationAndSubsidyKeysCarryTheOpenMonth) {
  OpenAgent(false, 0);
  std::string error;
  // The opened month differs from the 202401 given to both items; with equal months the test could
  // not tell which one the key uses.
  ASSERT_TRUE(Host().Session().OpenMonth("202403", "", error)) << error;
  std::string termination, subsidy;
  // The record's own period does not enter the key.
  NewJCLDHTYCXBC("202401")->GetItemKey(termination);
  NewTQTXYCXBT("202401")->GetItemKey(subsidy);
  EXPECT_EQ(termination, "N1_0108_20240301_20240331");
  EXPECT_EQ(subsidy, "N1_0111_20240301_20240331");
}

// ---------------------------------------------------------------- stock-option income

TEST_F(OneOffWageTest, StockOptionIncomeIsSpreadOverThePrescribedMonths) {
  struct Case {
    const char* sre;
    const char* ljxqsr;
    int32_t months;
    const char* yjse;
    const char* ynssde;
    const char* ynse;
  };
  // The year's income is divided by the months, taxed and multiplied back: 60000 / 6 = 10000,
  // taxed 1495, times 6 is 8970. With 13 months the divisor is 12, so 1495 × 12 = 17940. In the
  // last case LJXQSR joins the base, (60000 + 60000) / 12 = 10000, and the 8970 paid before leaves
  // 17940 − 8970 = 8970 due.
  const std::vector<Case> cases = {
      {"60000", "0", 6, "0", "60000", "8970"},
      // More than 12 months count as 12.
      {"120000", "0", 13, "0", "120000", "17940"},
      // Not chosen: one month.
      {"3000", "0", 0, "0", "3000", "195"},
      // The year's earlier exercises raise the bracket; their tax is paid.
      {"60000", "60000", 12, "8970", "120000", "17940"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sre) + " / " + std::to_string(c.months));
    IPtr<ITaxItemGPQQXQSR> item = NewGPQQXQSR();
    EXPECT_EQ(item->GetGDYFS(), 0);
    item->SetSRE_CJ(M(c.sre));
    item->SetLJXQSR(M(c.ljxqsr));
    item->SetGDYFS(c.months);
    item->SetYJSE(M(c.yjse));
    // A relief entered by hand is not kept: none applies to this income.
    item->SetJMSE(M("100"));
    ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
    EXPECT_EQ(item->GetYNSSDE(), M(c.ynssde));
    EXPECT_EQ(item->GetYNSE(), M(c.ynse));
    EXPECT_EQ(item->GetJMSE(), M("0"));
    EXPECT_EQ(item->GetSJYNSE(), M(c.ynse) - M(c.yjse));
    // Only this exercise's income counts as received, not the earlier LJXQSR: 60000 − 8970 = 51030
    // in the last case.
    EXPECT_EQ(item->GetSRE_SF(), M(c.sre) - item->GetSJYNSE());
  }
}

TEST_F(OneOffWageTest, StockOptionMonthsMustBeChosen) {
  IPtr<ITaxItemGPQQXQSR> item = NewGPQQXQSR();
  item->SetSRE_CJ(M("60000"));
  // No month count has been set, yet the computation succeeds by using one month. The refusal
  // comes from Check.
  ASSERT_EQ(item->CalcTax(""), 0);
  TCheck r = Check(item.Get());
  EXPECT_EQ(r.result, -1);
  EXPECT_EQ(r.field, "GDYFS");
  EXPECT_EQ(r.message, "规定月份数不能小于等于0，请选择规定月份数！");
  item->SetGDYFS(13);
  ASSERT_EQ(item->CalcTax(""), 0);
  EXPECT_EQ(Check(item.Get()).result, 0);
  // A tax paid above the tax is refused.
  item->SetYJSE(M("999999"));
  // The tax itself is 60000 / 12 = 5000, taxed 5000 × 20 % − 555 = 445, times 12 = 5340, far below
  // the 999999 entered as paid. Computing again brings the amount due up to date before the check.
  ASSERT_EQ(item->CalcTax(""), 0);
  EXPECT_EQ(Check(item.Get()).result, -1);
}

TEST_F(OneOffWageTest, StockOptionMonthTexts) {
  IPtr<ITaxItemGPQQXQSR> item = NewGPQQXQSR();
  // 13 is the value for the choice above twelve months, so 25 months are read as 13 and not as 25.
  // Text without a leading number gives 0, the value for nothing chosen.
  const struct {
    const char* text;
    int32_t months;
  } texts[] = {{"7个月", 7}, {"12个月以上", 13}, {"25个月", 13}, {"个月", 0}, {"abc", 0}};
  for (const auto& t : texts) EXPECT_EQ(item->TextToGDYFS(t.text), t.months) << t.text;
  // Filled beforehand, so that the empty result for 0 shows the text being cleared and not just
  // left alone.
  std::string text = "x";
  item->GDYFSToText(0, text);
  EXPECT_EQ(text, "");
  item->GDYFSToText(13, text);
  EXPECT_EQ(text, "12个月以上");
  std::string list;
  int32_t index = -1;
  ASSERT_EQ(item->GetGDYFSList(list, index), 0);
  EXPECT_EQ(index, 0);
  std::vector<std::string> lines;
  // Splits the list at each line break. On the last line find returns npos; end - start is then
  // still larger than what remains, and substr cuts it to the end of the text. That is why the
  // line is stored before the loop breaks. The step of 2 passes over the two characters of the
  // break.
  for (size_t start = 0;;) {
    const size_t end = list.find("\r\n", start);
    lines.push_back(list.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  // One prompt, twelve month lines and the line above twelve make 14, so a line's position equals
  // its GDYFS value from 0 to 13. It is an ASSERT because the accesses below need the lines to
  // exist.
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines.front(), "－请选择－");
  EXPECT_EQ(lines[1], "1个月");
  EXPECT_EQ(lines.back(), "12个月以上");
}

// ---------------------------------------------------------------- early-retirement subsidy

TEST_F(OneOffWageTest, SubsidyIsTaxedPerMonthOfTheSpread) {
  struct Case {
    const char* sre;
    int32_t months;
    const char* yjbte;
    const char* yjynssde;
    const char* ynse;
  };
  // First case: 120000 / 12 = 10000, less 3500 is 6500, taxed 745, times 12 is 8940. With 0 months
  // the whole 5000 is one share: 1500 × 3 % = 45. With 1000 months the share is only 120, below
  // the standard.
  const std::vector<Case> cases = {
      {"120000", 12, "10000", "6500", "8940"},
      // No month count (refused by the check): one month.
      {"5000", 0, "5000", "1500", "45"},
      // A monthly share below the standard bears no tax.
      {"24000", 12, "2000", "0", "0"},
      // No upper limit in the computation.
      {"120000", 1000, "120", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sre) + " / " + std::to_string(c.months));
    IPtr<ITaxItemTQTXYCXBT> item = NewTQTXYCXBT();
    EXPECT_EQ(item->GetFTYFS(), 1);
    item->SetSRE_CJ(M(c.sre));
    item->SetFTYFS(c.months);
    item->SetFYKCBZ(M("3500"));
    item->SetJMSE(M("3"));
    ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
    EXPECT_EQ(item->GetYJBTE(), M(c.yjbte));
    EXPECT_EQ(item->GetYJYNSSDE(), M(c.yjynssde));
    // The taxable amount kept is that of one month, 6500 in the first case, not 6500 × 12. Only
    // the tax is multiplied by the months.
    EXPECT_EQ(item->GetYNSSDE(), M(c.yjynssde));
    EXPECT_EQ(item->GetYNSE(), M(c.ynse));
    // Guards the shares below the standard: 2000 − 3500 would be negative and must be held at 0
    // before it is taxed and multiplied.
    EXPECT_GE(item->GetYNSE(), M("0"));
    EXPECT_EQ(item->GetJMSE(), M("0"));
    EXPECT_EQ(item->GetSJYNSE(), M(c.ynse));
    EXPECT_EQ(item->GetMSXMHJ(), M("3500"));
  }
}

TEST_F(OneOffWageTest, SubsidyChecks) {
  struct Case {
    const char* label;
    bool agentSwitch;
    bool additional;
    int32_t months;
    const char* fykcbz;
    int32_t result;
    const char* field;
    const char* message;
  };
  // 999 is the last month count accepted. The standards follow the same rule as for the
  // compensation: without the switch the taxpayer decides whether 4800 is offered, with it only
  // 3500 and 4800 pass.
  const std::vector<Case> cases = {
      {"months 0", false, false, 0, "3500", -1, "FTYFS", "项目[分摊月份数]不能小于等于为0，请检查！"},
      {"months 999", false, false, 999, "3500", 0, "", ""},
      {"months 1000", false, false, 1000, "3500", -1, "FTYFS", "项目[分摊月份数]超过有效范围[999]！"},
      {"standard not offered", false, false, 12, "4800", -1, "FYKCBZ",
       "费用扣除标准不符合规定(0或者3500)！"},
      {"standard with additional", false, true, 12, "4800", 0, "", ""},
      {"switch: 2000", true, false, 12, "2000", -1, "FYKCBZ",
       "费用扣除标准不符合规定(3500或者4800)！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OpenAgent(c.agentSwitch, 0);
    IPtr<ITaxItemTQTXYCXBT> item = NewTQTXYCXBT();
    item->SetNsrItem(NewTaxpayer(c.additional).Get());
    item->SetSRE_CJ(M("120000"));
    item->SetFTYFS(c.months);
    item->SetFYKCBZ(M(c.fykcbz));
    // Must succeed for refused month counts too, 0 and 1000 among them, so that the refusal is
    // seen to come from Verify.
    ASSERT_EQ(item->CalcTax(""), 0);
    const TCheck r = Check(item.Get());
    EXPECT_EQ(r.result, c.result) << r.message;
    EXPECT_EQ(r.field, c.field);
    if (c.result != 0) {
      EXPECT_EQ(r.message, c.message);
    }
  }
}

// ---------------------------------------------------------------- annuity receipt

TEST_F(OneOffWageTest, AnnuityReceiptTaxesTheUntaxedShare) {
  struct Case {
    const char* sre;
    const char* qbjfe;
    const char* ywsjfe;
    int32_t months;
    const char* ynssde;
    const char* sl;
    const char* ynse;
  };
  // The taxable share is what was not taxed when paid in: 12000 × (100000 − 25000) / 100000 =
  // 9000. Over one month the tax is 9000 × 20 % − 555 = 1245; exactly 9000 still belongs to the 20
  // % bracket. Over twelve it is 750 × 3 % = 22.50, times 12 = 270. With 0 months the taxable
  // amount is kept but the tax is 0.
  const std::vector<Case> cases = {
      {"12000", "100000", "25000", 1, "9000", "20", "1245"},
      // 750 a month at 3 %, twelve times.
      {"12000", "100000", "25000", 12, "9000", "3", "270"},
      {"12000", "100000", "100000", 1, "0", "3", "0"},
      // No contributions: nothing taxable, and no division.
      {"12000", "0", "0", 1, "0", "3", "0"},
      // No months (refused by the check): nothing taxed.
      {"12000", "100000", "25000", 0, "9000", "3", "0"},
  };
  // The two codes have classes of their own, and every case must give the same figures for both.
  for (bool code0113 : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(code0113 ? "0113 " : "0112 ") + c.qbjfe + " / " +
                   std::to_string(c.months));
      IPtr<ITaxItemQYNJLQ> item = NewQYNJLQ(code0113);
      EXPECT_EQ(item->GetFTYFS(), 1);
      item->SetSRE_CJ(M(c.sre));
      item->SetQBJFE(M(c.qbjfe));
      item->SetYWSJFE(M(c.ywsjfe));
      item->SetFTYFS(c.months);
      // Where the tax is 0 the 45 comes back: SJYNSE is -45, and the amount received rises to
      // 12000 + 45 = 12045.
      item->SetYJSE(M("45"));
      ASSERT_EQ(item->CalcTax(""), 0) << ErrorText(item.Get());
      EXPECT_EQ(item->GetYNSSDE(), M(c.ynssde));
      EXPECT_EQ(item->GetSL(), M(c.sl));
      EXPECT_EQ(item->GetYNSE(), M(c.ynse));
      EXPECT_EQ(item->GetSJYNSE(), M(c.ynse) - M("45"));
      EXPECT_EQ(item->GetSRE_SF(), M(c.sre) - item->GetSJYNSE());
    }
  }
}

TEST_F(OneOffWageTest, AnnuityReceiptChecks) {
  struct Case {
    const char* label;
    const char* sre;
    const char* qbjfe;
    const char* ywsjfe;
    bool oneSum;
    int32_t months;
    int32_t result;
    int32_t code;
    const char* field;
    const char* message;
  };
  // One text for two outcomes: with the one-sum flag 12 months give it as a hint, result 1, and 6
  // months as a refusal, result -1.
  const char* kOneSum =
      "当选择一次性领取余额时，分摊月份数只能填写1或者12。\r\n“分摊月份数为12”仅适用于个人出国定居或死"
      "亡后继承的情形。";
  // Each limit is tried just past its edge, such as 100000.01 against contributions of 100000. The
  // excessive receipt is reported on SRE although it was entered through SRE_CJ. Six months pass
  // without the one-sum flag and fail with it, while 13 fail without it.
  const std::vector<Case> cases = {
      {"ok", "12000", "100000", "25000", false, 6, 0, 0, "", ""},
      {"no contributions", "12000", "0", "0", false, 1, -1, kErrMessage, "QBJFE",
       "全部缴费额不能小于等于0，请检查！"},
      {"contributions above limit", "12000", "1000000000", "0", false, 1, -1, kErrOutOfRange,
       "QBJFE", "项目[全部缴费额]数据超过了最大范围，请检查！"},
      {"taxed negative", "12000", "100000", "-1", false, 1, -1, kErrNegative, "YWSJFE",
       "项目[已完税缴费额]不能小于零！"},
      {"taxed above all", "12000", "100000", "100000.01", false, 1, -1, kErrMessage, "YWSJFE",
       "已完税缴费额不能大于全部缴费额，请检查！"},
      // Kept: a receipt may not exceed the contributions.
      {"receipt above all", "100000.01", "100000", "0", false, 1, -1, kErrMessage, "SRE",
       "年金领取收入额不能大于全部缴费额，请检查！"},
      {"one sum over 12 months", "12000", "100000", "0", true, 12, 1, kErrMessage, "FTYFS",
       kOneSum},
      {"one sum over 1 month", "12000", "100000", "0", true, 1, 0, 0, "", ""},
      {"one sum over 6 months", "12000", "100000", "0", true, 6, -1, kErrMessage, "FTYFS",
       kOneSum},
      {"13 months", "12000", "100000", "0", false, 13, -1, kErrMessage, "FTYFS",
       "分摊月份数只能填1至12的数字。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    IPtr<ITaxItemQYNJLQ> item = NewQYNJLQ();
    item->SetSRE_CJ(M(c.sre));
    item->SetQBJFE(M(c.qbjfe));
    item->SetYWSJFE(M(c.ywsjfe));
    item->SetSFYCXLQ(c.oneSum);
    item->SetFTYFS(c.months);
    // Contributions of 0 and months out of range must not stop the computation; only the check
    // that follows may refuse them.
    ASSERT_EQ(item->CalcTax(""), 0);
    const TCheck r = Check(item.Get());
    EXPECT_EQ(r.result, c.result) << r.message;
    EXPECT_EQ(r.field, c.field);
    if (c.result != 0) {
      EXPECT_EQ(ErrorCode(item.Get()), c.code);
      EXPECT_EQ(r.message, c.message);
    }
  }
}

TEST_F(OneOffWageTest, AnnuityReceiptClearKeepsTheContributions) {
  OpenAgent(false, 0);
  IPtr<ITaxItemQYNJLQ> item = NewQYNJLQ();
  item->SetSFYCXLQ(true);
  item->SetFTYFS(12);
  item->SetQBJFE(M("100000"));
  item->SetYWSJFE(M("25000"));
  // Clear resets the one-sum flag but leaves the month count at 12, not at the 1 of a new item,
  // and keeps both contribution amounts.
  item->Clear(true);
  EXPECT_FALSE(item->GetSFYCXLQ());
  EXPECT_EQ(item->GetFTYFS(), 12);
  EXPECT_EQ(item->GetQBJFE(), M("100000"));
  EXPECT_EQ(item->GetYWSJFE(), M("25000"));
}

}  // namespace
}  // namespace tax::testing
