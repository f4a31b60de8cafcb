// TTaxItemManager: loading records and the taxpayer operations.
//
// A load opens the SELECT of the manager's condition and either hands the
// open query to a dataset loader (lazy: rows become items when the host asks
// for them, the month totals come from a second, summing query) or turns
// every row into an item at once (eager). Items are made through the class
// registered for their income item; a row's taxpayer is attached from the
// host's register, and a taxpayer counts as usable in a month when the
// register holds that month's change record with state 0.
#include "core/f_TaxMgrImpl.h"

#include <charconv>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/f_ErrorCode.h"
#include "core/f_PropConst.h"
#include "core/f_TaxItemImpl.h"
#include "core/f_TaxPublic.h"
#include "frame/f_BaseFuncIntf.h"
#include "frame/f_CodeDictIntf.h"
#include "frame/f_DebugImpl.h"
#include "frame/f_KjywrIntf.h"
#include "frame/f_ProgressImpl.h"
#include "frame/f_SBInfoIntf.h"
#include "frame/f_ServiceImpl.h"
#include "platform/plat.h"
#include "rtl/Exception.h"
#include "rtl/Text.h"

namespace tax {

namespace {

const char* const kProgressTitle = "进度";

// Starts a progress view and, on every way out of the load, finishes it and
// lets the host's message loop run once.
class TProgressScope {
 public:
  TProgressScope(IProgressView* view, const std::string& text) : view_(view) {
    view_->Start(text, 100, kProgressTitle);
  }
  ~TProgressScope() {
    try {
      view_->Finish();
    } catch (...) {
      // A view that fails to close must not hide the load's own result.
    }
    plat_ProcessMessages();
  }
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;

 private:
  IProgressView* view_;
};

// The row steps of one load: position, the text "正在加载[%s]信息[%d/%d]，请稍等"
// and a turn of the message loop. The text is put together directly, from
// the parts that are the same for every row: parsing the format once per
// row shows in a load of many rows.
class TRowProgress {
 public:
  TRowProgress(IProgressView* view, const std::string& caption, int32_t count)
      : view_(view),
        head_("正在加载[" + caption + "]信息["),
        tail_("/" + std::to_string(count) + "]，请稍等") {}

  void Show(int32_t row) {
    view_->SetPosition(row);
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, row + 1).ptr;
    text_.assign(head_).append(digits, static_cast<size_t>(end - digits)).append(tail_);
    view_->SetText(text_);
    plat_ProcessMessages();
  }

 private:
  IProgressView* view_;
  const std::string head_, tail_;
  std::string text_;
};

std::string FieldText(IDBFields* fields, int32_t column) {
  IPtr<IDBField> field;
  if (column < 0 || !fields || !fields->GetField(column, field) || !field) return std::string();
  return field->AsString();
}

// The columns of an eager load: where SDXM and NSRID stand, the field of
// every other column whose configured property the item receives, and per
// item class (there is one for most managers) the position of that property
// in the class's list, found when the first item of the class arrives. Each
// value is then set by position, without a lookup by name per row. The field
// objects of one opening read whatever row the query stands on, so they are
// taken once.
class TRowColumns {
 public:
  TRowColumns(IDBQuery* query, IColumnInfos* columns) {
    IPtr<IDBFieldDefs> defs;
    query->GetFieldDefs(defs);
    query->GetFields(fields_);
    const int32_t count = defs ? defs->Count() : 0;
    for (int32_t c = 0; c < count; ++c) {
      IPtr<IDBField> def;
      if (!defs->GetItem(c, def) || !def) continue;
      const std::string name = rtl::UpperCase(def->GetFieldName());
      if (name == kPropSDXM) {
        if (SDXMIndex < 0) SDXMIndex = c;
        continue;
      }
      if (name == kPropNSRID) {
        if (NSRIDIndex < 0) NSRIDIndex = c;
        continue;
      }
      if (!columns) continue;
      const int32_t configured = columns->IndexOfFieldName(name);
      IPtr<IColumnInfo> column;
      IPtr<IDBField> field;
      if (configured >= 0 && columns->GetColumnInfo(configured, column) && column && fields_ &&
          fields_->GetField(c, field) && field) {
        const std::string prop = column->GetPropName();
        if (!prop.empty()) mapped_.push_back({field, Supports<IDBFieldValue>(field), prop});
      }
    }
    if (fields_) {
      fields_->GetField(SDXMIndex, sdxm_);
      fields_->GetField(NSRIDIndex, nsrid_);
      sdxmValue_ = Supports<IDBFieldValue>(sdxm_);
      nsridValue_ = Supports<IDBFieldValue>(nsrid_);
    }
  }

  std::string SDXM() { return Key(sdxm_.Get(), sdxmValue_.Get()); }
  std::string NSRID() { return Key(nsrid_.Get(), nsridValue_.Get()); }

  // Copies the mapped columns of the current row into the item, parsed by
  // the type of the property that receives each. A NULL column holds no
  // value: the property keeps the item's own, as the dataset loader does.
  void Copy(ITaxItem* item) {
    TBusinessObject* obj = TBusinessObject::FromInterface(item);
    if (!obj) {
      for (TMapped& m : mapped_)
        if (!m.Field->IsNull()) item->SetPropTextByName(m.Prop, m.Field->AsString());
      return;
    }
    for (TTarget& t : TargetsFor(obj->PropList())) {
      if (!t.Value) {
        if (!t.Field->IsNull()) obj->SetPropText(t.Index, t.Field->AsString());
        continue;
      }
      // The value read once by its storage class; numbers go to the
      // property without a text where that gives the same value, by the
      // store settled for the property when the class was first seen.
      TDBValue v;
      t.Value->ReadValue(v);
      switch (v.Kind) {
        case dvkNull:
          break;
        case dvkText:
          if (!t.Store.String(*obj, v.Text) && !t.Store.DateText(*obj, v.Text, t.Date))
            obj->SetPropText(t.Index, std::string(v.Text));
          break;
        case dvkInteger:
          if (!t.Store.Integer(*obj, v.Integer)) obj->SetPropText(t.Index, t.Field->AsString());
          break;
        case dvkReal:
          if (!t.Store.Real(*obj, v.Real)) obj->SetPropText(t.Index, t.Field->AsString());
          break;
        default:
          obj->SetPropText(t.Index, t.Field->AsString());
          break;
      }
    }
  }

  int32_t SDXMIndex = -1;
  int32_t NSRIDIndex = -1;

 private:
  struct TMapped {
    IPtr<IDBField> Field;
    IPtr<IDBFieldValue> Value;  // null when the field offers no typed read
    std::string Prop;
  };
  struct TTarget {
    IDBField* Field;  // held by mapped_
    IDBFieldValue* Value;
    int32_t Index;
    TPropValueStore Store;
    TPropValueStore::TDateMemo Date;
  };
  struct TClassTargets {
    const TPropList* Props;
    std::vector<TTarget> Targets;
  };

  // The text of a key column as AsString reads it: a stored text as it is.
  static std::string Key(IDBField* field, IDBFieldValue* value) {
    if (!field) return std::string();
    if (value) {
      TDBValue v;
      value->ReadValue(v);
      if (v.Kind == dvkText) return std::string(v.Text);
      if (v.Kind == dvkNull) return std::string();
    }
    return field->AsString();
  }

  std::vector<TTarget>& TargetsFor(const TPropList& props) {
    for (TClassTargets& c : classes_)
      if (c.Props == &props) return c.Targets;
    TClassTargets made{&props, {}};
    for (TMapped& m : mapped_) {
      // The first property of the name, case not counted; a column whose
      // property the class lacks is not copied.
      for (size_t i = 0; i < props.size(); ++i) {
        if (rtl::SameText(props[i].Name, m.Prop)) {
          made.Targets.push_back({m.Field.Get(), m.Value.Get(), static_cast<int32_t>(i),
                                  TPropValueStore(props[i]), {}});
          break;
        }
      }
    }
    classes_.push_back(std::move(made));
    return classes_.back().Targets;
  }

  IPtr<IDBFields> fields_;
  IPtr<IDBField> sdxm_;
  IPtr<IDBField> nsrid_;
  IPtr<IDBFieldValue> sdxmValue_;
  IPtr<IDBFieldValue> nsridValue_;
  std::vector<TMapped> mapped_;
  std::vector<TClassTargets> classes_;
};

// The taxpayer register of loading; raises when the register cannot be had.
IPtr<ITaxNsrManager> LoadNsrManager() {
  IPtr<ITaxNsrManager> nsr;
  GetTaxNsrManager(nsr);
  if (!nsr) throw rtl::Exception("无法获取纳税人管理服务！");
  return nsr;
}

IPtr<INsrItem> TaxpayerOf(INsrItems* list, const std::string& nsrid) {
  IPtr<INsrItem> taxpayer;
  const int32_t index = list->IndexOfNSRID(nsrid);
  if (index >= 0) list->GetNsrItem(index, taxpayer);
  return taxpayer;
}

// A parameter-text value as a decimal integer; anything else raises.
int32_t ParamInt(const std::string& value) {
  int32_t v = 0;
  if (!rtl::TryStrToInt(value, v))
    throw rtl::EConvertError("'" + value + "' 不是正确的整数");
  return v;
}

}  // namespace

// ---------------------------------------------------------------- item creation

int32_t TTaxItemManager::FindItemClassFor(const std::string& sdxm, bool multi,
                                          const TClassInfo*& itemClass, std::string& reason) {
  auto unsupported = [&] {
    reason = rtl::Format("不支持的所得项目类型[%s]！", {sdxm});
    return kErrUnsupportedSDXM;
  };
  if (multi) {
    if (sdxm.empty()) {
      reason = "所得项目不能为空！";
      return kErrMessage;
    }
    // A manager that accepts any code makes every registered one.
    if (!AcceptAnySDXM() && !HasSDXM(sdxm)) return unsupported();
  }
  const TClassInfo* found = nullptr;
  const TClassInfo* owner = nullptr;
  if (FindTaxItemClass(sdxm, found, owner) != 0 || !found) return unsupported();
  if (owner != ClassType() && !AcceptAnySDXM()) return unsupported();
  itemClass = found;
  return 0;
}

void TTaxItemManager::PrimeItemClass(const std::string& sdxm) {
  if (IsMultiSDXM() || FItemInitData.ItemClass) return;
  const TClassInfo* cls = nullptr;
  std::string reason;
  if (FindItemClassFor(sdxm, false, cls, reason) != 0) return;
  IPtr<ITaxItem> probe = NewOf<ITaxItem>(cls);
  const TBusinessObject* obj = TBusinessObject::FromInterface(probe.Get());
  if (!obj) return;
  FItemInitData.ItemClass = cls;
  FItemInitData.PropList = &obj->PropList();
  FItemInitData.PropCount = static_cast<int32_t>(obj->PropList().size());
}

void TTaxItemManager::InitNewItem(ITaxItem* item, const std::string& sdxm) {
  TItemInitData::TDefaults& d = FItemInitData.Defaults;
  // While a load makes its items the open month and agent stay as they are:
  // the next item of the same income item takes them from the first.
  if (!FItemInitData.KeepDefaults || !d.Known || d.SDXM != sdxm) {
    d.Known = false;
    IPtr<ISBInfo> sb;
    GetSBInfo(sb);
    IPtr<IBaseFuncs> base;
    GetBaseFuncs(base);
    d.SDYF = sb->GetSDYF();
    d.KJYWRID = Acquire(GetKjywrInfo)->GetKJYWRID();
    d.KJYF = sb->GetKJYF();
    d.FirstDay = base->FirstDayOfMonth(d.SDYF);
    d.LastDay = base->LastDayOfMonth(d.SDYF);
    IPtr<ISDXMCodeDict> codes;
    GetSDXMCodeDict(codes);
    d.WholeYearBefore = sdxm == codes->GetTDHYCode();
    // The items whose class sets its own deduction standard keep it.
    d.OwnStandard =
        sdxm == codes->GetZCGZXJCode() || sdxm == codes->GetWJRYGZXJCode() ||
        sdxm == codes->GetNTYCXBCCode() || sdxm == codes->GetJCLDHTYCXBCCode() ||
        sdxm == codes->GetTQTXYCXBTCode() || sdxm == codes->GetLWBCCode() ||
        sdxm == codes->GetGCSDCode() || sdxm == codes->GetTXQSYFCode() ||
        sdxm == codes->GetCCZLCode();
    d.SL = Acquire(GetTaxRateDict)->GetFlatRate(sdxm, d.SDYF) * rtl::Currency::FromInt(100);
    d.SDXM = sdxm;
    d.Known = true;
    if (FItemInitData.TagTemplate.empty()) {
      const std::string tag = base->SetParamValue(std::string(), kTagState, "1");
      FItemInitData.TagTemplate = base->SetParamValue(tag, kTagEditState, "0");
    }
  }
  item->SetKJYWRID(d.KJYWRID);
  item->SetSDXM(sdxm);
  item->SetSDYF(d.SDYF);
  item->SetKJYF(d.KJYF);
  item->SetOnGetNsrItem(&FindNsrItemByNSRID);

  FItemInitData.FirstDay = d.FirstDay;
  FItemInitData.LastDay = d.LastDay;
  if (d.WholeYearBefore) {
    // Special-industry wages are declared for the whole year before.
    int year = 0, month = 0, day = 0;
    rtl::DecodeDate(FItemInitData.FirstDay, year, month, day);
    item->SetQSRQ(rtl::EncodeDate(year - 1, 1, 1));
    item->SetZZRQ(rtl::EncodeDate(year - 1, 12, 31) + rtl::EncodeTime(23, 59, 59, 999));
  } else {
    item->SetQSRQ(FItemInitData.FirstDay);
    item->SetZZRQ(FItemInitData.LastDay);
  }
  if (!d.OwnStandard) item->SetFYKCBZ(rtl::Currency());

  FItemInitData.SL = d.SL;
  item->SetSL(FItemInitData.SL);
  item->SetTag(FItemInitData.TagTemplate);
}

bool TTaxItemManager::OpenLoadQuery(IDBMechanism* db, const std::string& sql,
                                    const char* operation, IPtr<IDBQuery>& query) {
  if (db->NewQuery(false, query) != 0 || !query || !query->OpenSQL(sql)) {
    if (query) WriteLog(std::string("[") + operation + "]" + query->GetErrorText());
    FErrorInfo->SetError(kErrQueryFailed, "查询数据库信息失败！");
    return false;
  }
  return true;
}

int32_t TTaxItemManager::NewLoadedItem(const char* operation, int32_t row,
                                       const std::string& nsrid, const std::string& sdxm,
                                       IPtr<ITaxItem>& item) {
  if (sdxm.empty()) {
    LogSkippedRow(operation, row + 1, nsrid, sdxm, "所得项目为空。");
  } else if (NewTaxItem(item, sdxm) != 0) {
    LogSkippedRow(operation, row + 1, nsrid, sdxm, FErrorInfo->GetMessage());
    item = nullptr;
  } else if (!item) {
    FErrorInfo->SetError(kErrNoItemCreated, "未成功创建数据对象！");
    return -1;
  }
  return 0;
}

void TTaxItemManager::LogSkippedRow(const char* operation, int32_t row, const std::string& nsrid,
                                    const std::string& sdxm, const std::string& reason) {
  WriteLog(rtl::Format("[%s]第%d行数据（纳税人识别号[%s]，所得项目[%s]）未加载：%s",
                       {operation, row, nsrid, sdxm, reason}));
}

int32_t TTaxItemManager::NewTaxItem(IPtr<ITaxItem>& item, const std::string& sdxm) {
  return GuardedOp("TTaxItemManager.NewTaxItem", FErrorInfo.Get(), [&]() -> int32_t {
    item = nullptr;
    return DoNewTaxItem(item, sdxm) == 0 ? 0 : -1;
  });
}

int32_t TTaxItemManager::DoNewTaxItem(IPtr<ITaxItem>& item, const std::string& sdxm) {
  return GuardedOp("TTaxItemManager.DoNewTaxItem", FErrorInfo.Get(), [&]() -> int32_t {
    item = nullptr;
    FErrorInfo->Clear();
    const bool multi = IsMultiSDXM();
    const TClassInfo* cls = multi ? nullptr : FItemInitData.ItemClass;
    if (!cls) {
      // A manager of several items looks the class up for every item; one of
      // a single item only until it has one, which then serves every code.
      std::string reason;
      const int32_t code = FindItemClassFor(sdxm, multi, cls, reason);
      if (code != 0) {
        FErrorInfo->SetError(code, reason);
        return -1;
      }
      if (!multi) FItemInitData.ItemClass = cls;
    }
    IPtr<ITaxItem> made = NewOf<ITaxItem>(cls);
    if (!made) return 0;  // the caller reports a class that makes no item
    if (!multi && !FItemInitData.PropList) {
      if (const TBusinessObject* obj = TBusinessObject::FromInterface(made.Get())) {
        FItemInitData.PropList = &obj->PropList();
        FItemInitData.PropCount = static_cast<int32_t>(obj->PropList().size());
      }
    }
    InitNewItem(made.Get(), sdxm);
    item = made;
    return 0;
  });
}

int32_t TTaxItemManager::DoNewTaxItemEvent(IPtr<ITaxItem>& item, const std::string& sdxm,
                                           const std::string& nsrid, bool updateNsrInfo,
                                           std::string& msg) {
  return GuardedOp("TTaxItemManager.DoNewTaxItemEvent", FErrorInfo.Get(), [&]() -> int32_t {
    item = nullptr;
    msg.clear();
    const int32_t r = DoNewTaxItem(item, sdxm);
    if (r != 0) {
      msg = FErrorInfo->GetMessage();
      return r;
    }
    // A row whose taxpayer is not usable is still shown, marked as such.
    if (updateNsrInfo && item && DoUpdateNsrInfo(nsrid, item.Get(), true, 0) != 0)
      item->SetTagValue(kTagIsError, "1");
    return 0;
  });
}

// ---------------------------------------------------------------- loads

int32_t TTaxItemManager::LoadObjects(IPtr<ITaxItems>& items, bool clearFirst, bool updateNsrInfo,
                                     ITaxQueryCondition* condition, IProgressView* progress,
                                     ITaxItems* errorItems) {
  return GuardedOp("TTaxItemManager.LoadObjects", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    if (EnsureInitialized() != 0) return -1;
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    if (!items) NewTaxItems(items);
    IPtr<IDBMechanism> db;
    GetDBMechanism(db);
    // Every read of one load sees the same state of the database.
    const bool ownTransaction = !db->InTransaction();
    if (ownTransaction && !db->StartTransaction()) throw rtl::Exception(db->GetErrorText());
    int32_t r = -1;
    try {
      r = DoLoadObjects(items, clearFirst, updateNsrInfo, condition, view.Get(), errorItems);
    } catch (...) {
      if (ownTransaction) db->Rollback();
      throw;
    }
    if (ownTransaction) {
      if (r != 0) {
        db->Rollback();
      } else if (!db->Commit()) {
        const std::string why = db->GetErrorText();
        db->Rollback();
        throw rtl::Exception(why);
      }
    }
    return r == 0 ? 0 : -1;
  });
}

int32_t TTaxItemManager::DoLoadObjects(IPtr<ITaxItems>& items, bool clearFirst,
                                       bool updateNsrInfo, ITaxQueryCondition* condition,
                                       IProgressView* progress, ITaxItems* errorItems) {
  return GuardedOp("TTaxItemManager.DoLoadObjects", FErrorInfo.Get(), [&]() -> int32_t {
    if (!items) NewTaxItems(items);
    if (clearFirst) items->Clear();
    IPtr<ITaxQueryCondition> cond(condition);
    if (!cond) NewQueryCondition(cond);
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    const std::string caption = Caption();
    TProgressScope scope(view.Get(), "正在查询[" + caption + "]数据，请稍等");

    std::string sql;
    if (DoGetLoadSQL(sql, std::string(), cond.Get(), false) != 0) return -1;
    IPtr<IDBMechanism> db;
    GetDBMechanism(db);
    IPtr<IDBQuery> query;
    if (!OpenLoadQuery(db.Get(), sql, "TTaxItemManager.DoLoadObjects", query)) return -1;
    if (query->Eof()) return 0;

    IPtr<IQueryTaxItems> loader = Supports<IQueryTaxItems>(items);
    if (loader && !errorItems) {
      // Lazy: the loader takes the open query over; only the sums are read now.
      IPtr<IDBFields> first;
      query->GetFields(first);
      IPtr<IDBFieldDefs> defs;
      query->GetFieldDefs(defs);
      if (defs) PrimeItemClass(FieldText(first.Get(), defs->IndexOf(kPropSDXM)));
      loader->SetLoadProps(query.Get(), FItemInitData.PropList, FItemInitData.PropCount);

      // A loader whose totals cannot be read lets its rows go again, so that
      // it never shows rows with the totals of another load.
      struct TUnbindOnFailure {
        IQueryTaxItems* loader;
        bool done = false;
        ~TUnbindOnFailure() {
          if (!done) loader->Clear();
        }
      } unbind{loader.Get()};
      std::string totalsSQL;
      if (DoGetLoadSQL(totalsSQL, std::string(), cond.Get(), true) != 0) return -1;
      IPtr<IDBQuery> totals;
      if (!OpenLoadQuery(db.Get(), totalsSQL, "TTaxItemManager.DoLoadObjects", totals)) return -1;
      IPtr<IDBFields> sums;
      totals->GetFields(sums);
      IPtr<IDBField> sre, sjynse;
      if (!sums || !sums->FieldByName("TotalSRE", sre) || !sums->FieldByName("TotalSJYNSE", sjynse))
        throw rtl::Exception("查询合计数据失败：结果中没有合计列！");
      loader->SetTotals(sre->AsCurrency(), sjynse->AsCurrency());
      totals->Close();
      unbind.done = true;
      return 0;
    }

    // Eager: every row becomes an item now, the month's defaults taken from
    // the host once for all rows of one income item.
    struct TKeepDefaults {
      TItemInitData& data;
      explicit TKeepDefaults(TItemInitData& d) : data(d) {
        data.KeepDefaults = true;
        data.Defaults.Known = false;
      }
      ~TKeepDefaults() {
        data.KeepDefaults = false;
        data.Defaults.Known = false;
        data.Taxpayers = nullptr;
      }
    } keep(FItemInitData);
    TRowColumns columns(query.Get(), FColumnInfos.Get());
    const int32_t count = query->RecordCount();
    view->SetMax(count - 1);
    TRowProgress progress(view.Get(), caption, count);
    // A list of this module takes the rows without growing step by step.
    if (auto* list = dynamic_cast<TTaxItems*>(items.Get()); list && count > 0)
      list->ReserveMore(static_cast<size_t>(count));
    IPtr<INsrItems> taxpayers;
    if (!updateNsrInfo) taxpayers = RegisterList(LoadNsrManager().Get(), false);
    for (int32_t row = 0; !query->Eof(); ++row) {
      progress.Show(row);
      const std::string sdxm = columns.SDXM();
      const std::string nsrid = columns.NSRID();
      IPtr<ITaxItem> item;
      if (NewLoadedItem("TTaxItemManager.DoLoadObjects", row, nsrid, sdxm, item) != 0) return -1;
      if (item) {
        columns.Copy(item.Get());
        // The row's id first: an item whose taxpayer cannot be found still
        // names the row it came from.
        item->SetNSRID(nsrid);
        bool usable = true;
        if (updateNsrInfo) {
          usable = DoUpdateNsrInfo(nsrid, item.Get(), true, 0) == 0;
          if (!usable && errorItems) errorItems->AddTaxItem(item.Get());
        } else {
          item->SetNsrItem(TaxpayerOf(taxpayers.Get(), nsrid).Get());
        }
        if (usable) items->Add(item.Get());
      }
      if (!query->Next()) throw rtl::Exception(query->GetErrorText());
    }
    query->Close();
    return 0;
  });
}

int32_t TTaxItemManager::LoadErrorObjects(IPtr<ITaxItems>& items, ITaxQueryCondition* condition,
                                          IProgressView* progress) {
  return GuardedOp("TTaxItemManager.LoadErrorObjects", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    if (EnsureInitialized() != 0) return -1;
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    if (!items) NewTaxItems(items);
    return DoLoadErrorObjects(items, condition, view.Get());
  });
}

int32_t TTaxItemManager::DoLoadErrorObjects(IPtr<ITaxItems>& items,
                                            ITaxQueryCondition* condition,
                                            IProgressView* progress) {
  return GuardedOp("TTaxItemManager.DoLoadErrorObjects", FErrorInfo.Get(), [&]() -> int32_t {
    if (!items) NewTaxItems(items);
    items->Clear();
    IPtr<ITaxQueryCondition> cond(condition);
    if (!cond) NewQueryCondition(cond);
    IPtr<IProgressView> view = ProgressOrDefault(progress);
    const std::string caption = Caption();
    TProgressScope scope(view.Get(), "正在查询[" + caption + "]错误数据，请稍等");

    std::string sql;
    if (DoGetLoadSQL(sql, std::string(), cond.Get(), false) != 0) return -1;
    IPtr<IDBMechanism> db;
    GetDBMechanism(db);
    IPtr<IDBQuery> query;
    if (!OpenLoadQuery(db.Get(), sql, "TTaxItemManager.DoLoadErrorObjects", query)) return -1;
    if (query->Eof()) return 0;

    IPtr<IDBFieldDefs> defs;
    query->GetFieldDefs(defs);
    const int32_t sdxmIndex = defs ? defs->IndexOf(kPropSDXM) : -1;
    const int32_t nsridIndex = defs ? defs->IndexOf(kPropNSRID) : -1;
    const int32_t count = query->RecordCount();
    view->SetMax(count - 1);
    TRowProgress progress(view.Get(), caption, count);
    IPtr<IDBFields> fields;
    for (int32_t row = 0; !query->Eof(); ++row) {
      progress.Show(row);
      query->GetFields(fields);
      const std::string sdxm = FieldText(fields.Get(), sdxmIndex);
      const std::string nsrid = FieldText(fields.Get(), nsridIndex);
      IPtr<ITaxItem> item;
      if (NewLoadedItem("TTaxItemManager.DoLoadErrorObjects", row, nsrid, sdxm, item) != 0) return -1;
      if (item) {
        // Only the taxpayer is read: the list names the rows to correct.
        item->SetNSRID(nsrid);
        if (DoUpdateNsrInfo(nsrid, item.Get(), true, 0) != 0) items->AddTaxItem(item.Get());
      }
      if (!query->Next()) throw rtl::Exception(query->GetErrorText());
    }
    query->Close();
    return 0;
  });
}

// ---------------------------------------------------------------- taxpayers

int32_t TTaxItemManager::UpdateNsrInfo(const std::string& key, ITaxItem* item, bool byNSRID,
                                       int32_t reserved) {
  return GuardedOp("TTaxItemManager.UpdateNsrInfo", FErrorInfo.Get(), [&]() -> int32_t {
    FErrorInfo->Clear();
    return DoUpdateNsrInfo(key, item, byNSRID, reserved) == 0 ? 0 : -1;
  });
}

int32_t TTaxItemManager::DoUpdateNsrInfo(const std::string& key, ITaxItem* item, bool byNSRID,
                                         int32_t reserved) {
  (void)reserved;  // handed on by overrides; the base reads nothing from it
  const int32_t r =
      GuardedOp("TTaxItemManager.DoUpdateNsrInfo", FErrorInfo.Get(), [&]() -> int32_t {
        if (!item) throw rtl::Exception("纳税人信息对应的数据对象为空！");
        IPtr<INsrItems> list = FItemInitData.Taxpayers;
        if (!list) list = RegisterList(LoadNsrManager().Get(), false);
        if (FItemInitData.KeepDefaults) FItemInitData.Taxpayers = list;
        std::string zzhm;
        int32_t index = -1;
        if (byNSRID) {
          index = list->IndexOfNSRID(key);
        } else {
          // "ZZLX_ZZHM": the number may itself hold "_".
          const size_t cut = key.find('_');
          const std::string zzlx = cut == std::string::npos ? std::string() : key.substr(0, cut);
          zzhm = cut == std::string::npos ? key : key.substr(cut + 1);
          if (zzlx.empty() || zzhm.empty()) {
            FErrorInfo->SetError(kErrDocumentCheck, "证照类型[或证照号码]不符合校验规则，请检查。");
            return -1;
          }
          index = list->IndexOfZZ(zzlx, zzhm);
        }
        IPtr<INsrItem> taxpayer;
        if (index >= 0) list->GetNsrItem(index, taxpayer);
        if (!taxpayer) {
          FErrorInfo->SetErrorFmt(kErrNoTaxpayerOfZZHM,
                                  "当前企业没有证照号码为[%s]的人员信息，请检查。", {zzhm});
          return -1;
        }
        item->SetNsrItem(taxpayer.Get());
        std::string field;
        return DoFilterNsr(taxpayer.Get(), field, item->GetSDYF()) == 0 ? 0 : -1;
      });
  // A caller that holds only the record (the import) reports from its error object.
  if (r != 0 && item) {
    IPtr<IErrorInfo> itemError;
    item->GetErrorInfo(itemError);
    if (itemError) itemError->Assign(FErrorInfo.Get());
  }
  return r;
}

int32_t TTaxItemManager::DoFilterNsr(INsrItem* nsrItem, std::string& fieldName,
                                     const std::string& sdyf) {
  IPtr<INsrChangeRecord> record;
  return FilterNsrOfMonth(nsrItem, fieldName, sdyf, record);
}

int32_t TTaxItemManager::FilterNsrOfMonth(INsrItem* nsrItem, std::string& fieldName,
                                          const std::string& sdyf,
                                          IPtr<INsrChangeRecord>& record) {
  fieldName.clear();
  record = nullptr;
  return GuardedOp("TTaxItemManager.DoFilterNsr", FErrorInfo.Get(), [&]() -> int32_t {
    if (!nsrItem) throw rtl::Exception("纳税人对象为空！");
    const std::string month = sdyf.empty() ? Acquire(GetSBInfo)->GetSDYF() : sdyf;
    IPtr<INsrChangeList> changes;
    nsrItem->GetBDItems(changes);
    if (!changes || !changes->FindBySDYF(month, record) || !record) {
      FErrorInfo->SetErrorFmt(kErrNoChangeRecord, "未找到纳税人[%s]的[%s]月份的变动信息。",
                              {nsrItem->GetNSRID(), month});
      return -1;
    }
    if (record->GetNSRZT() != 0) {
      fieldName = "NSRZT";
      FErrorInfo->SetErrorFmt(kErrTaxpayerAbnormal, "纳税人[%s]证照号码[%s]状态不能为[非正常]。",
                              {nsrItem->GetXM(), nsrItem->GetZZHM()});
      return -1;
    }
    return 0;
  });
}

int32_t TTaxItemManager::QueryNsrInfos(const std::string& params, IPtr<INsrItems>& items) {
  return GuardedOp("TTaxItemManager.QueryNsrInfos", FErrorInfo.Get(),
                   [&]() -> int32_t { return DoQueryNsrInfos(params, items); });
}

int32_t TTaxItemManager::DoQueryNsrInfos(const std::string& params, IPtr<INsrItems>& items) {
  FErrorInfo->Clear();
  IPtr<ITaxNsrManager> nsr;
  GetTaxNsrManager(nsr);
  if (!nsr) throw rtl::Exception("无法获取纳税人管理服务！");
  if (!items) nsr->NewNsrItems(items);
  if (!items) throw rtl::Exception("创建纳税人列表失败！");
  items->Clear();

  IPtr<IBaseFuncs> base;
  GetBaseFuncs(base);
  auto value = [&](const char* key) {
    std::string v;
    base->GetParamValue(params, key, v);
    return v;
  };
  IPtr<INsrQueryCondition> cond;
  nsr->NewNsrQueryCondition(cond);
  if (!cond) throw rtl::Exception("创建纳税人查询条件失败！");
  cond->SetPrecise(value("QUERYMATCH") == "PRECISE");
  const std::string advance = value("ADVANCE");
  if (!advance.empty()) cond->SetAdvance(advance == "TRUE");
  DebugLogFmt("纳税人过滤条件:%s", {params});
  const std::pair<const char*, void (INsrQueryCondition::*)(const std::string&)> texts[] = {
      {"GH", &INsrQueryCondition::SetGH},     {"XM", &INsrQueryCondition::SetXM},
      {"ZZLX", &INsrQueryCondition::SetZZLX}, {"ZZHM", &INsrQueryCondition::SetZZHM},
      {"GJ", &INsrQueryCondition::SetGJ}};
  for (const auto& [key, setter] : texts) {
    const std::string v = value(key);
    if (!v.empty()) (cond.Get()->*setter)(v);
  }
  const std::string nsrzt = value("NSRZT");
  cond->SetNSRZT(nsrzt.empty() ? 0 : ParamInt(nsrzt));
  const std::pair<const char*, void (INsrQueryCondition::*)(int32_t)> flags[] = {
      {"SFGY", &INsrQueryCondition::SetSFGY},
      {"SFGDTZZ", &INsrQueryCondition::SetSFGDTZZ},
      {"SFCJLSGL", &INsrQueryCondition::SetSFCJLSGL},
      {"SFWJR", &INsrQueryCondition::SetSFWJR}};
  for (const auto& [key, setter] : flags) {
    const std::string v = value(key);
    if (!v.empty()) (cond.Get()->*setter)(ParamInt(v));
  }

  if (nsr->QueryNsrItems(items, true, cond.Get(), 0) != 0) {
    IPtr<IErrorInfo> why;
    nsr->GetErrorInfo(why);
    FErrorInfo->Assign(why.Get());
    if (FErrorInfo->GetCode() == 0) FErrorInfo->SetError(kErrHostError, "查询纳税人信息失败！");
    return -1;
  }
  for (int32_t i = items->GetCount() - 1; i >= 0; --i) {
    IPtr<INsrItem> taxpayer;
    items->GetNsrItem(i, taxpayer);
    std::string field;
    if (!taxpayer || DoFilterNsr(taxpayer.Get(), field, std::string()) != 0) items->Delete(i);
  }
  // Why a taxpayer was left out is not the search's failure.
  FErrorInfo->Clear();
  return 0;
}

int32_t TTaxItemManager::LoadExistData(ITaxItem* item, bool& found) {
  found = false;
  return GuardedOp("TTaxItemManager.LoadExistData", FErrorInfo.Get(), [&]() -> int32_t {
    if (!item) throw rtl::Exception("数据对象为空！");
    IPtr<ITaxQueryCondition> cond;
    NewQueryCondition(cond);
    cond->SetNSRID(item->GetNSRID());
    cond->SetSDXM(item->GetSDXM());
    cond->SetPreciseQuery(true);
    IPtr<ITaxItems> stored;
    NewTaxItems(stored);
    if (LoadObjects(stored, true, false, cond.Get(), nullptr, nullptr) != 0) {
      FErrorInfo->SetErrorFmt(kErrQueryTaxpayerData, "查询纳税人[%s]证照号码[%s]的[%s]相关信息出错。",
                              {item->GetXM(), item->GetZZHM(), Caption()});
      return -1;
    }
    if (stored->GetCount() == 0) return 0;
    IPtr<ITaxItem> first;
    stored->GetTaxItem(0, first);
    IPtr<INsrItem> taxpayer;
    item->GetNsrItem(taxpayer);
    first->SetNsrItem(taxpayer.Get());
    item->AssignFrom(first.Get());
    found = true;
    return 0;
  });
}

}  // namespace tax
