// The service interfaces of the non-wage income managers: the general one,
// which serves every non-wage code, and the fifteen per-item managers, each
// serving a single code. None adds operations to ITaxItemManager. The
// interfaces of house rental and other leases extend the lease manager's,
// those of the other transfers and auctions the property-transfer manager's.
#pragma once

#include "core/f_TaxMgrIntf.h"
#include "frame/f_CommonIntf.h"

namespace tax {

// The general non-wage manager, table FGZXJB.
struct ITaxFGZXJManager : virtual ITaxItemManager {
  static constexpr TGUID IID = MakeGUID("979614B3-0DCC-46E6-907F-4C6FB917BCC6");
};

// Labour remuneration, 0401.
struct ITaxLWBCSDManager : virtual ITaxFGZXJManager {
  static constexpr TGUID IID = MakeGUID("DC547EB8-40CB-4346-8101-9B5C88579321");
};
// Author's remuneration, 0501.
struct ITaxGCSDManager : virtual ITaxFGZXJManager {
  static constexpr TGUID IID = MakeGUID("7E562564-5A94-48DF-B901-EFB26A0B27FB");
};
// Royalties, 0601.
struct ITaxTXQSYFSDManager : virtual ITaxFGZXJManager {
  static constexpr TGUID IID = MakeGUID("B1777340-6479-47CB-A796-ED380A1B29C3");
};
// Interest, dividends and bonuses, 0701.
struct ITaxLXGXHLSDManager : virtual ITaxFGZXJManager {
  static constexpr TGUID IID = MakeGUID("F073F8A9-A795-4D57-9D06-DD2271B21078");
};
// Property lease, 0801.
struct ITaxCCZLSDManager : virtual ITaxFGZXJManager {
  static constexpr TGUID IID = MakeGUID("BFF9ABE0-A07E-4BFA-A4B2-4291BA2E1A2F");
};
// House rental, 0802.
struct ITaxGRFWCZSDManager : virtual ITaxCCZLSDManager {
  static constexpr TGUID IID = MakeGUID("42C2E69A-FF88-454C-9C7D-82ACE1D6F611");
};
// Other leases, 0803.
struct ITaxQTCCZLSDManager : virtual ITaxCCZLSDManager {
  static constexpr TGUID IID = MakeGUID("BC6AB78B-032B-4460-A3B3-D0BAE914A5D3");
};
// Property transfer, 0901.
struct ITaxCCZRSDManager : virtual ITaxFGZXJManager {
  static constexpr TGUID IID = MakeGUID("8E8442C3-F5EB-4320-B002-55DDE8CCB7B4");
};
// House transfer, 0902.
struct ITaxGRFWZRSDManager : virtual ITaxCCZRSDManager {
  static constexpr TGUID IID = MakeGUID("997B9D65-E221-4A6B-9BE9-6798BD268A96");
};
// Auctions, 0905.
struct ITaxCCPMSDHLWWPMSDManager : virtual ITaxCCZRSDManager {
  static constexpr TGUID IID = MakeGUID("801AD83A-4567-4C9F-9847-0C3E61A6BD03");
};
// Equity transfer, 0906.
struct ITaxGQZRSDManager : virtual ITaxCCZRSDManager {
  static constexpr TGUID IID = MakeGUID("07D22B8E-409D-4AB8-9781-9343F5CED778");
};
// Share transfer, 0907.
struct ITaxGPZRSDManager : virtual ITaxCCZRSDManager {
  static constexpr TGUID IID = MakeGUID("23359745-77E0-41BC-8949-D5F4F46AD36F");
};
// Other property transfer, 0999.
struct ITaxQTCCZRSDManager : virtual ITaxCCZRSDManager {
  static constexpr TGUID IID = MakeGUID("EC63FBC2-CDA9-4AFD-B9B1-E55F30B97702");
};
// Incidental income, 1001.
struct ITaxORSDManager : virtual ITaxFGZXJManager {
  static constexpr TGUID IID = MakeGUID("51F5E217-FBB3-4230-B522-D624824E5EE9");
};
// Other income, 9901.
struct ITaxQTSDManager : virtual ITaxFGZXJManager {
  static constexpr TGUID IID = MakeGUID("3D727652-E29A-4D92-97CF-9A2CAD223EE0");
};

}  // namespace tax
