// A small category for the manager tests and the fixture that runs it on the
// real host: a temporary folder with a fresh SQLite file, the sample
// withholding agent with month 202403 open (withholding month 202404), the
// module loaded around it, and the detail table TESTMXB (with its change
// table TESTMXBBG) that data/config/TESTMXB.xml describes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/f_TaxItemImpl.h"
#include "core/f_TaxMgrImpl.h"
#include "host/core/Host.h"

namespace tax::testing {

// The tax item of the test category: the base record plus one property for
// each column type the base lacks. Its check answers what the test sets.
class TTestItem : public TTaxItem {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  static const TPropList* Props();

  int32_t Verify(std::string& field, const std::string& params) override;

  // What Verify answers: result, field and the error object's code and text.
  static inline int32_t NextResult = 0;
  static inline std::string NextField;
  static inline int32_t NextCode = 0;
  static inline std::string NextText;

  int32_t FCGYFS = 0;
  bool FSFBZ = false;
  rtl::TDateTime FLRSJ = 0;
  rtl::TDateTime FDKSJ = 0;
};

// The test category: table TESTMXB, income item 0101. Its own condition
// override marks every condition it makes with the Tag "TESTMXB" and counts
// them, so a test sees that the virtual call reached it during Create.
class TTestManager : public TTaxItemManager {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  void Create() override;
  void GetTableName(std::string& name) override { name = "TESTMXB"; }
  void GetCaption(std::string& caption) override { caption = "测试明细"; }
  void NewQueryCondition(IPtr<ITaxQueryCondition>& condition) override;

  int ConditionsMade = 0;
  // The SDXM that each made condition carried when it was made.
  std::string FirstConditionSDXM;

  // For the tests, which drive the protected parts directly.
  using TTaxItemManager::FColumnInfos;
  using TTaxItemManager::FItems;
  using TTaxItemManager::FQueryItems;
  using TTaxItemManager::FSDXMList;
};

class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Whether the host writes traces and debug messages to its log.
  virtual bool Trace() const { return false; }
  std::string LogText();

  // Init of the manager; fails the test when it does not answer 0.
  void InitManager();
  // A new item of the test class with the open month's defaults.
  IPtr<ITaxItem> NewItem();
  TTestItem* ItemObject(ITaxItem* item);
  // Points the host's configuration folder at <dir>/config.
  void UseDataDir(const std::filesystem::path& dir);
  // Runs statements on the session's database; fails the test on error.
  void Exec(const std::string& sql);
  // The first column of the first row, as text ("<no row>" when empty).
  std::string Scalar(const std::string& sql);
  std::string ErrorText();
  int32_t ErrorCode();

  std::filesystem::path dir;
  std::unique_ptr<host::Host> host;
  IPtr<ITaxItemManager> mgr;
  TTestManager* impl = nullptr;
};

}  // namespace tax::testing
