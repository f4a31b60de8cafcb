#include "host/global/KjywrInfo.h"

#include <vector>

#include "host/global/Sql.h"
#include "rtl/Format.h"

namespace host {

namespace {

// The columns of KJYWRDFCSB and the kinds of local figure they hold.
struct TFigureColumn {
  const char* column;
  const char* kind;
};
constexpr TFigureColumn kFigureColumns[] = {
    {"ZFGJJSX", "housingFundCap"},
    {"PJYGZ", "avgMonthlyWage"},
    {"NJSX", "annuityCap"},
    {"MSPJGZ", "avgWageForExemption"},
};

struct TFigure {
  const char* kind;
  std::string from;
  rtl::Currency value;
};

}  // namespace

const tax::TClassInfo THostKjywrInfo::ClassInfo =
    tax::MakeClassInfo<THostKjywrInfo, tax::TInterfacedObject, tax::IKjywrInfo>("THostKjywrInfo");

int32_t THostKjywrInfo::FirstAgentId(tax::IDBMechanism& db, std::string& error) {
  tax::IPtr<tax::IDBQuery> q = sql::Open(db, "SELECT MIN(KJYWRID) AS ID FROM KJYWRXXB", error);
  return q && !q->Eof() ? sql::TRow(*q).Int("ID") : 0;
}

bool THostKjywrInfo::Open(tax::IDBMechanism& db, int32_t kjywrid, tax::ITaxParamDict& params,
                          std::string& error) {
  TKjywrFields f;
  bool found = false;
  bool ok = sql::ForEachRow(
      db, rtl::Format("SELECT * FROM KJYWRXXB WHERE KJYWRID = %d", {kjywrid}), error,
      [&](const sql::TRow& row) {
        found = true;
        f.KJYWRID = row.Int("KJYWRID");
        f.KJYWRBM = row.Text("KJYWRBM");
        f.KJYWRMC = row.Text("KJYWRMC");
        f.NSRSBH = row.Text("NSRSBH");
        f.SFSSGS = row.Int("SFSSGS") != 0;
        f.SFFJJC = row.Int("SFFJJC") != 0;
        f.NJSBZG = row.Int("NJSBZG");
        f.DQSDYF = row.Text("DQSDYF");
        return true;
      });
  if (!ok) return false;
  if (!found) {
    error = rtl::Format("there is no withholding agent %d", {kjywrid});
    return false;
  }

  std::vector<TFigure> figures;
  ok = sql::ForEachRow(
      db, rtl::Format("SELECT * FROM KJYWRDFCSB WHERE KJYWRID = %d ORDER BY QSYF", {kjywrid}),
      error, [&](const sql::TRow& row) {
        for (const TFigureColumn& c : kFigureColumns)
          if (!row.IsNull(c.column)) figures.push_back({c.kind, row.Text("QSYF"), row.Money(c.column)});
        return true;
      });
  if (!ok) return false;

  params.ClearLocalFigures();
  for (const TFigure& fig : figures) {
    if (params.SetLocalFigure(fig.kind, fig.from, fig.value) != 0) {
      params.ClearLocalFigures();
      error = rtl::Format("withholding agent %d: the local figure %s from \"%s\" (%s) is refused",
                          {kjywrid, fig.kind, fig.from, fig.value.ToString()});
      return false;
    }
  }
  fields_ = std::move(f);
  return true;
}

void THostKjywrInfo::Close(tax::ITaxParamDict& params) {
  params.ClearLocalFigures();
  fields_ = TKjywrFields();
}

}  // namespace host
