// The test host of the wage-family item tests: the core's test host (a real
// host with its session, dictionaries and tax tables) with the deduction
// standards of a chosen month, and helpers to make wage items, taxpayers and
// host settings.
#pragma once

#include <string>

#include "categories/f_GZXJItemImpl.h"
#include "core/f_ErrorCode.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_ReportFillModeIntf.h"
#include "frame/f_TaxNsrIntf.h"
#include "host/core/ServiceFactory.h"
#include "tests/core/item_fixture.h"

namespace tax::testing {

// The host offers no report-fill-mode service; this one stands for it,
// shared with the host's factory under the service's IID, where the module's
// accessor looks first.
class TTestFillMode : public TInterfacedObject, public virtual IReportFillModeManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  std::string GetFillMode() override { return Mode; }
  std::string Mode;
};
inline const TClassInfo TTestFillMode::ClassInfo =
    MakeClassInfo<TTestFillMode, TInterfacedObject, IReportFillModeManager>("TTestFillMode");

class WageItemTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // 2012: base standard 3500, additional deduction 1300, foreigners 4800.
    SetMonth("201201");
  }

  // The period whose deduction standards the parameter dictionary answers.
  void SetMonth(const std::string& sdyf) {
    ASSERT_EQ(Host().Session().TaxParams().SetCurrentSDYF(sdyf), 0);
  }

  void SetConfig(const std::string& name, const std::string& value) {
    std::string error;
    ASSERT_EQ(Host().Session().Config().SetValue(name, value, error), 0) << error;
  }

  void SetLocalFigure(const std::string& kind, const std::string& from, const char* value) {
    ASSERT_EQ(Host().Session().TaxParams().SetLocalFigure(kind, from, Money(value)), 0);
  }

  // The sample agent with its switches, opened as the host's agent; the
  // month of the standards is set again afterwards (opening the agent opens
  // its declaration month).
  void OpenAgent(bool additionalDeduction, int annuityQualification,
                 const std::string& month = "201201") {
    if (!sampleLoaded_) OpenSampleAgent();
    sampleLoaded_ = true;
    Exec("UPDATE KJYWRXXB SET SFFJJC = " + std::to_string(additionalDeduction ? 1 : 0) +
         ", NJSBZG = " + std::to_string(annuityQualification) + ";");
    std::string error;
    ASSERT_TRUE(Host().Session().OpenAgent(1, error)) << error;
    SetMonth(month);
  }

  // The report-fill mode the module reads.
  void SetFillMode(const std::string& mode) {
    if (!fillMode_) {
      fillMode_ = New<IReportFillModeManager, TTestFillMode>();
      Host().FactoryImpl().SetSharedObject(IReportFillModeManager::IID, fillMode_.Get());
    }
    dynamic_cast<TTestFillMode*>(fillMode_.Get())->Mode = mode;
  }

  // A taxpayer the register does not hold.
  static IPtr<INsrItem> NewTaxpayer(bool additional = false, bool foreignStandard = false,
                                    int32_t typeCode = 1) {
    IPtr<INsrItem> t;
    Acquire(GetTaxNsrManager)->NewNsrItem(t);
    t->SetNSRID("N1");
    t->SetXM("张伟");
    t->SetZZLX("201");
    t->SetZZHM("110101198003151239");
    t->SetAdditionalDeduction(additional);
    t->SetForeignStandard(foreignStandard);
    t->SetTypeCode(typeCode);
    return t;
  }

  // A new item of class T in month sdyf (period: that month), code sdxm.
  template <class I, class T>
  static IPtr<I> NewWageItem(const std::string& sdxm, const std::string& sdyf) {
    IPtr<I> item = New<I, T>();
    item->SetNSRID("N1");
    item->SetXM("张伟");
    item->SetZZHM("110101198003151239");
    item->SetSDXM(sdxm);
    item->SetSDYF(sdyf);
    const int year = std::stoi(sdyf.substr(0, 4));
    const int month = std::stoi(sdyf.substr(4, 2));
    item->SetQSRQ(rtl::EncodeDate(year, month, 1));
    item->SetZZRQ(rtl::EncodeDate(year, month, rtl::DaysInMonth(year, month)));
    item->SetSKFDFS(1);
    return item;
  }
  static IPtr<ITaxItemZCGZXJ> NewZCGZXJ(const std::string& sdyf = "201201") {
    return NewWageItem<ITaxItemZCGZXJ, TTaxItemZCGZXJ>("0101", sdyf);
  }
  static IPtr<ITaxItemWJRYGZXJ> NewWJRYGZXJ(const std::string& sdyf = "201201") {
    return NewWageItem<ITaxItemWJRYGZXJ, TTaxItemWJRYGZXJ>("0102", sdyf);
  }
  static IPtr<ITaxItemQNYCXJJ> NewQNYCXJJ(const std::string& sdyf = "201301") {
    return NewWageItem<ITaxItemQNYCXJJ, TTaxItemQNYCXJJ>("0103", sdyf);
  }
  static IPtr<ITaxItemNTYCXBC> NewNTYCXBC(const std::string& sdyf = "201201") {
    return NewWageItem<ITaxItemNTYCXBC, TTaxItemNTYCXBC>("0107", sdyf);
  }
  static IPtr<ITaxItemQYNJ> NewQYNJ(const std::string& sdyf = "201203") {
    return NewWageItem<ITaxItemQYNJ, TTaxItemQYNJ>("0110", sdyf);
  }

  static int32_t ErrorCode(ITaxItem* item) {
    IPtr<IErrorInfo> error;
    item->GetErrorInfo(error);
    return error->GetCode();
  }
  static std::string ErrorText(ITaxItem* item) {
    IPtr<IErrorInfo> error;
    item->GetErrorInfo(error);
    return error->GetMessage();
  }

  // A list holding the given records.
  static IPtr<ITaxItems> ListOf(std::initializer_list<ITaxItem*> records) {
    IPtr<ITaxItems> list = New<ITaxItems, TTaxItems>();
    list->SetIsUnique(false);
    for (ITaxItem* r : records) list->AddTaxItem(r);
    return list;
  }

 private:
  IPtr<IReportFillModeManager> fillMode_;
  bool sampleLoaded_ = false;
};

// Amounts as texts in the tables of cases.
inline rtl::Currency M(const char* text) {
  return rtl::Currency::Parse(text);
}

}  // namespace tax::testing
