// Business objects: reference-counted objects with typed published properties
// reachable by index and by name, and the taxpayer query condition.
#pragma once

#include "frame/f_CommonIntf.h"

namespace tax {

// Signed byte of a tri-state enumeration: -1 all (no condition), 0 no, 1 yes.
using TTriState = int8_t;
inline constexpr TTriState tsAll = -1;
inline constexpr TTriState tsNo = 0;
inline constexpr TTriState tsYes = 1;

struct IBusinessObject : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("925E9B5F-73A0-40C5-BA2A-36DFC8282801");
  virtual void GetName(std::string& name) = 0;
  virtual int32_t GetRefCount() = 0;
  virtual int32_t GetPropType(int32_t index) = 0;
  virtual int32_t GetPropTypeByName(const std::string& name) = 0;
  virtual int32_t GetPropCount() = 0;
  virtual void GetPropName(int32_t index, std::string& name) = 0;
  virtual void GetPropText(int32_t index, std::string& text) = 0;
  virtual void GetPropTextByName(const std::string& name, std::string& text) = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual void SetPropText(int32_t index, const std::string& text) = 0;
  virtual void SetPropTextByName(const std::string& name, const std::string& text) = 0;
  // The implementing object itself (a TBusinessObject of this module).
  virtual void* GetObject() = 0;
  virtual void AssignFrom(IBusinessObject* source) = 0;
  virtual void ClearProps() = 0;
  virtual bool HasProp(const std::string& name) = 0;
  virtual int32_t IndexOfProp(const std::string& name) = 0;
};

struct IQueryCondition : virtual IBusinessObject {
  static constexpr TGUID IID = MakeGUID("A60B6756-25DD-4012-8658-1EE92A04E926");
  virtual std::string GetGH() = 0;
  virtual std::string GetXM() = 0;
  virtual std::string GetZZLX() = 0;
  virtual std::string GetZZHM() = 0;
  virtual std::string GetGJ() = 0;
  virtual std::string GetTag() = 0;
  virtual bool GetPreciseQuery() = 0;
  virtual int32_t GetNSRZT() = 0;
  virtual TTriState GetNsrFlag1() = 0;
  virtual TTriState GetNsrFlag2() = 0;
  virtual TTriState GetNsrFlag3() = 0;
  virtual TTriState GetNsrFlag4() = 0;
  virtual TTriState GetZZLXGroup() = 0;
  virtual std::string GetBMID() = 0;
  virtual int32_t GetXB() = 0;
  virtual int32_t GetAGE_Q() = 0;
  virtual int32_t GetAGE_Z() = 0;
  virtual std::string GetGH_Q() = 0;
  virtual std::string GetGH_Z() = 0;
  virtual void SetGH(const std::string& value) = 0;
  virtual void SetXM(const std::string& value) = 0;
  virtual void SetZZLX(const std::string& value) = 0;
  virtual void SetZZHM(const std::string& value) = 0;
  virtual void SetGJ(const std::string& value) = 0;
  virtual void SetTag(const std::string& value) = 0;
  virtual void SetPreciseQuery(bool value) = 0;
  virtual void SetNSRZT(int32_t value) = 0;
  virtual void SetNsrFlag1(TTriState value) = 0;
  virtual void SetNsrFlag2(TTriState value) = 0;
  virtual void SetNsrFlag3(TTriState value) = 0;
  virtual void SetNsrFlag4(TTriState value) = 0;
  virtual void SetZZLXGroup(TTriState value) = 0;
  virtual void SetBMID(const std::string& value) = 0;
  virtual void SetXB(int32_t value) = 0;
  virtual void SetAGE_Q(int32_t value) = 0;
  virtual void SetAGE_Z(int32_t value) = 0;
  virtual void SetGH_Q(const std::string& value) = 0;
  virtual void SetGH_Z(const std::string& value) = 0;
  virtual void Clear() = 0;
  virtual std::string GetLBBH() = 0;
  virtual void SetLBBH(const std::string& value) = 0;
  // Foreign-national filter: 255 not set, 1 foreign nationals, 0 the others.
  virtual uint8_t GetSFWJR() = 0;
  virtual void SetSFWJR(uint8_t value) = 0;
};

}  // namespace tax
