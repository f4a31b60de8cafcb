// The item interfaces of the fifteen non-wage incomes. Every non-wage record
// is an ITaxItemFGZXJ (a tax item keyed by its own record id WYID); each
// income item's record has an interface of its own that extends it with the
// accessors of the record's own published properties. Method order is the
// binding order the host relies on.
#pragma once

#include <cstdint>
#include <string>

#include "core/f_TaxItemIntf.h"
#include "rtl/Currency.h"

namespace tax {

// One non-wage record: a tax item with its own record id.
struct ITaxItemFGZXJ : virtual ITaxItem {
  static constexpr TGUID IID = MakeGUID("A9054ACE-33A8-4773-B481-1DF09988A3DE");
  virtual void GetWYID(std::string& value) = 0;
  virtual void SetWYID(const std::string& value) = 0;
};

// Labour remuneration, 0401.
struct ITaxItemLWBC : virtual ITaxItemFGZXJ {
  static constexpr TGUID IID = MakeGUID("819AD005-8949-457C-9BFF-8B759B8E5DFD");
  virtual rtl::Currency GetYXKCSF() = 0;
  virtual void SetYXKCSF(rtl::Currency value) = 0;
};

// Author's remuneration, 0501. Its YXKCSF is a published property only.
struct ITaxItemGCSD : virtual ITaxItemFGZXJ {
  static constexpr TGUID IID = MakeGUID("3BC1CC92-2099-4228-B154-B1008D7C4581");
};

// Royalties, 0601.
struct ITaxItemTXQSYF : virtual ITaxItemFGZXJ {
  static constexpr TGUID IID = MakeGUID("578391D8-7D92-41F3-A6F0-85EE78A7FDD4");
  virtual rtl::Currency GetYXKCSF() = 0;
  virtual void SetYXKCSF(rtl::Currency value) = 0;
};

// Interest, dividends and bonuses, 0701: the holding months of the shares and
// the halving flag, with the texts of the holding-month choices.
struct ITaxItemLGH : virtual ITaxItemFGZXJ {
  static constexpr TGUID IID = MakeGUID("8029B459-6A25-490E-8FE6-40C42A3946E9");
  virtual int32_t GetCGYFS() = 0;
  virtual bool GetNCXYS() = 0;
  virtual void SetCGYFS(int32_t value) = 0;
  virtual void SetNCXYS(bool value) = 0;
  // "－请选择－", "1个月" to "12个月", "12个月以上", joined by CR LF; line i
  // stands for the value i. index 0; 0, or -1 with the error set.
  virtual int32_t GetCGYFSList(std::string& list, int32_t& index) = 0;
  virtual int32_t CGYFSTextToInt(const std::string& text) = 0;
  virtual void CGYFSIntToText(int32_t value, std::string& text) = 0;
};

// Property lease, 0801; house rental (0802) and other leases (0803) extend it.
struct ITaxItemCCZL : virtual ITaxItemFGZXJ {
  static constexpr TGUID IID = MakeGUID("9AC42502-C1D7-48CE-A0BA-651BBF40AD12");
  virtual rtl::Currency GetYXKCSF() = 0;
  virtual void SetYXKCSF(rtl::Currency value) = 0;
};
struct ITaxItemFWCZ : virtual ITaxItemCCZL {
  static constexpr TGUID IID = MakeGUID("79F2E1C2-94C0-4941-A44C-789DDA914529");
};
struct ITaxItemQTZL : virtual ITaxItemCCZL {
  static constexpr TGUID IID = MakeGUID("FC80F7B5-A80A-4F46-A362-76293EAE96CD");
};

// Property transfer, 0901, with the cost basis of the property; house
// transfer (0902), auctions (0905), equity (0906), share (0907) and other
// property transfers (0999) extend it.
struct ITaxItemCCZR : virtual ITaxItemFGZXJ {
  static constexpr TGUID IID = MakeGUID("89E12DD8-D14B-4053-B675-74D39534A1C7");
  virtual rtl::Currency GetYXKCSF() = 0;
  virtual rtl::Currency GetCCYZ() = 0;
  virtual void SetYXKCSF(rtl::Currency value) = 0;
  virtual void SetCCYZ(rtl::Currency value) = 0;
};
struct ITaxItemFWZR : virtual ITaxItemCCZR {
  static constexpr TGUID IID = MakeGUID("7F6346BB-3A1B-4670-968E-06674508F8EB");
};
struct ITaxItemPMSD : virtual ITaxItemCCZR {
  static constexpr TGUID IID = MakeGUID("A2E5034F-EE60-403B-9DC5-9CC00412057F");
};
struct ITaxItemGQZR : virtual ITaxItemCCZR {
  static constexpr TGUID IID = MakeGUID("3A18578F-C6D3-47FF-AD6D-060614D9CFC3");
};
struct ITaxItemGPZR : virtual ITaxItemCCZR {
  static constexpr TGUID IID = MakeGUID("1B687003-2FC3-4107-9158-576AA46503EF");
};
struct ITaxItemQTZR : virtual ITaxItemCCZR {
  static constexpr TGUID IID = MakeGUID("A00F6082-F4E6-4C61-B68F-ABD145B87442");
};

// Incidental income, 1001, and other income, 9901.
struct ITaxItemORSD : virtual ITaxItemFGZXJ {
  static constexpr TGUID IID = MakeGUID("596F4FB0-0630-4573-A3C6-0A97CA444EB5");
};
struct ITaxItemQTSD : virtual ITaxItemFGZXJ {
  static constexpr TGUID IID = MakeGUID("98055EF5-8020-449E-8A56-BAC90DDD9CE2");
};

}  // namespace tax
