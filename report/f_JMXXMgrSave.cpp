// Storing one reduction or treaty row (update when its key is stored,
// insert otherwise), deleting stored rows and the clean-up of the month's
// rows that no longer belong to a detail record.
#include "core/f_TaxPublic.h"
#include "frame/f_DebugImpl.h"
#include "report/f_JMXXMgrImpl.h"
#include "report/f_JMXXMgrShared.h"
#include "rtl/Format.h"

namespace tax {

namespace {

const char* const kKeyWhere =
    " WHERE KJYWRID = %d AND NSRID = %q AND SDYF = %q AND SDXM = %q AND FGZXJID = %q";

// The five key values of a row, in the order of kKeyWhere.
template <class IRow>
rtl::VarArgs KeyOf(IRow* item) {
  return {item->GetKJYWRID(), RowNSRID(item), item->GetSDYF(), item->GetSDXM(), item->GetFGZXJID()};
}

rtl::VarArgs Join(rtl::VarArgs first, const rtl::VarArgs& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Whether a stored row has the key: false (and the text on the error
// object) when the query fails.
bool KeyStored(const std::string& table, const rtl::VarArgs& key, bool& exists) {
  IPtr<IDBQuery> query = jmxx::OpenQuery(FormatQuoted("SELECT 1 FROM " + table + kKeyWhere, key));
  if (!query) return false;
  exists = !query->Eof();
  return true;
}

}  // namespace

bool TJMXXManager::DoCheckJMSXItemExist(IJMSXItem* item, bool& exists) {
  exists = false;
  if (!item) return true;
  if (KeyStored(jmxx::ReductionTable(item->GetSDXM()), KeyOf(item), exists)) return true;
  Fail("查询减免事项表失败。");
  return false;
}

bool TJMXXManager::DoCheckSSXDItemExist(ISSXDItem* item, bool& exists) {
  exists = false;
  if (!item) return true;
  if (KeyStored("SSXDSXB", KeyOf(item), exists)) return true;
  Fail("查询税收协定事项表失败。");
  return false;
}

int32_t TJMXXManager::SaveJMSX(IJMSXItem* item) {
  return GuardedOp("TJMXXManager.SaveJMSX", FErrorInfo.Get(), [&]() -> int32_t {
    if (!item) return -1;
    // The taxpayer is part of the stored key.
    if (RowNSRID(item).empty()) {
      Fail("保存减免信息失败：减免事项没有对应的纳税人。");
      return -1;
    }
    const std::string table = jmxx::ReductionTable(item->GetSDXM());
    bool exists = false;
    // A failed existence check fails the save: an insert would add a second
    // row of the key.
    if (!DoCheckJMSXItemExist(item, exists)) return -1;
    const rtl::VarArgs codes{item->GetJMSX(), item->GetJMXZ()};
    const std::string sql =
        exists ? FormatQuoted("UPDATE " + table + " SET JMSXDM = %q, JMXZDM = %q" + kKeyWhere,
                              Join(codes, KeyOf(item)))
               : FormatQuoted("INSERT INTO " + table +
                                  " (KJYWRID, NSRID, SDYF, SDXM, FGZXJID, JMSXDM, JMXZDM) VALUES "
                                  "(%d, %q, %q, %q, %q, %q, %q)",
                              Join(KeyOf(item), codes));
    return Exec(sql, "保存减免信息失败。") ? 0 : -1;
  });
}

int32_t TJMXXManager::SaveSSXD(ISSXDItem* item) {
  return GuardedOp("TJMXXManager.SaveSSXD", FErrorInfo.Get(), [&]() -> int32_t {
    if (!item) return -1;
    if (RowNSRID(item).empty()) {
      Fail("保存税收协定事项失败：税收协定事项没有对应的纳税人。");
      return -1;
    }
    bool exists = false;
    if (!DoCheckSSXDItemExist(item, exists)) return -1;
    const rtl::VarArgs values{item->GetXDNR(),   item->GetSSXDMCJTK(),  item->GetSSXDDM(),
                              item->GetSSXDTK(), item->GetSSXDJMSXDM(), item->GetSSXDJMXZDM()};
    const std::string sql =
        exists ? FormatQuoted(std::string("UPDATE SSXDSXB SET XDNRDM = %q, SSXDMCJTK = %q,SSXDDM "
                                          "= %q, SSXDTK = %q, SSXDJMSXDM = %q, SSXDJMXZDM = %q") +
                                  kKeyWhere,
                              Join(values, KeyOf(item)))
               : FormatQuoted(
                     "INSERT INTO SSXDSXB (KJYWRID, NSRID, SDYF, SDXM, FGZXJID, XDNRDM, "
                     "SSXDMCJTK, SSXDDM, SSXDTK, SSXDJMSXDM, SSXDJMXZDM) VALUES (%d, "
                     "%q, %q, %q, %q, %q, %q, %q, %q, %q, %q)",
                     Join(KeyOf(item), values));
    return Exec(sql, "保存税收协定事项失败。") ? 0 : -1;
  });
}

int32_t TJMXXManager::DoDeleteJMSXItem(IJMSXItem* item) {
  if (!item) return -1;
  const std::string sql =
      FormatQuoted("DELETE FROM " + jmxx::ReductionTable(item->GetSDXM()) + kKeyWhere, KeyOf(item));
  return Exec(sql, "删除减免事项冗余数据失败。") ? 0 : -1;
}

int32_t TJMXXManager::DoDeleteSSXDItem(ISSXDItem* item) {
  if (!item) return -1;
  const std::string sql = FormatQuoted(std::string("DELETE FROM SSXDSXB") + kKeyWhere, KeyOf(item));
  return Exec(sql, "删除税收协定冗余数据失败。") ? 0 : -1;
}

namespace {

// Deletes each row of the list in order; the first failure ends the walk.
template <class IRow, class IList, class DeleteOne>
int32_t DeleteEach(IList* items, DeleteOne deleteOne) {
  if (!items) return -1;
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    IPtr<IRow> row;
    items->GetItem(i, row);
    if (deleteOne(row.Get()) != 0) return -1;
  }
  return 0;
}

}  // namespace

int32_t TJMXXManager::DODeleteJMSXItems(IJMSXItems* items) {
  return DeleteEach<IJMSXItem>(items, [this](IJMSXItem* row) { return DoDeleteJMSXItem(row); });
}

int32_t TJMXXManager::DoDeleteSSXDItems(ISSXDItems* items) {
  return DeleteEach<ISSXDItem>(items, [this](ISSXDItem* row) { return DoDeleteSSXDItem(row); });
}

int32_t TJMXXManager::DeleteUseLessData(const std::string& sdyf) {
  return GuardedOp("TJMXXManager.DeleteUseLessData", FErrorInfo.Get(), [&]() -> int32_t {
    // The need-delete loads refuse work tables of another agent or month,
    // so nothing is deleted against them.
    IPtr<IJMSXItems> reductions;
    if (LoadNeedDelJMSX(sdyf, reductions, "", nullptr) != 0) return -1;
    if (DODeleteJMSXItems(reductions.Get()) != 0) return -1;
    IPtr<ISSXDItems> treaties;
    if (LoadNeedDelSSXD(sdyf, treaties, "", nullptr) != 0) return -1;
    if (DoDeleteSSXDItems(treaties.Get()) != 0) return -1;
    return 0;
  });
}

}  // namespace tax
