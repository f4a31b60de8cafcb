// What the two source files of the health-insurance register share: the
// line break, the progress view's end, the write transaction of a save,
// and the texts of stored values.
#pragma once

#include <string>

#include "frame/f_CommonIntf.h"
#include "frame/f_DBIntf.h"
#include "rtl/DateTime.h"

namespace tax::syjkbx {

inline constexpr const char* kCRLF = "\r\n";


// Finishes a progress view on every way out of a scope.
class TFinishView {
 public:
  explicit TFinishView(IProgressView* view) : view_(view) {}
  ~TFinishView();
  TFinishView(const TFinishView&) = delete;
  TFinishView& operator=(const TFinishView&) = delete;

 private:
  IProgressView* view_;
};

// The transaction of one write: a transaction of its own, or a savepoint
// when the caller holds one (a host command holds its write transaction
// from its first read to its last write). Rolled back unless committed.
// Raises when it cannot be opened.
class TWriteScope {
 public:
  explicit TWriteScope(IDBMechanism* db);
  ~TWriteScope();
  TWriteScope(const TWriteScope&) = delete;
  TWriteScope& operator=(const TWriteScope&) = delete;
  bool Commit();
  void Rollback();

 private:
  static constexpr const char* kSavepoint = "SYJKBXSAVE";
  IDBMechanism* db_;
  bool nested_ = false;
  bool open_ = false;
};

// "yyyy-mm-dd", empty for no date.
std::string DateText(rtl::TDateTime date);
// A column of the current row by name; empty when absent.
std::string FieldText(IDBFields* fields, const char* name);

}  // namespace tax::syjkbx
