// Object base shared by the module and the host: two-phase construction
// (a C++ constructor zeroes, the virtual Create initialises after the object
// is complete), class references, and the reference-counted IInterface
// implementation whose QueryInterface answers from the per-class tables.
#pragma once

#include <atomic>
#include <cstdint>

#include "frame/f_CommonIntf.h"

namespace tax {

class TObject {
 public:
  static const TClassInfo ClassInfo;

  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  virtual const TClassInfo* ClassType() const { return &ClassInfo; }
  const char* ClassName() const { return ClassType()->Name; }
  bool InheritsFrom(const TClassInfo* cls) const { return ClassType()->InheritsFrom(cls); }

  // The virtual initialiser, run once the C++ object is complete: the
  // class's construction proper. Each class chains to its base first.
  // Virtual calls inside reach the most derived class.
  virtual void Create() {}
  // Mirror of Create, run before delete.
  virtual void Destroy() {}
};

// Reference-counted implementation of IInterface.
class TInterfacedObject : public TObject, public virtual IInterface {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  int32_t QueryInterface(const TGUID& iid, void** out) override;
  int32_t AddRef() override { return ++refCount_; }
  int32_t Release() override;

  int32_t RefCount() const { return refCount_.load(); }

  // Allocates T, runs Create with the count held at 1, then drops it to 0.
  // An exception from Create destroys the half-made object and propagates.
  template <class T>
  static T* Construct() {
    T* obj = new T();
    static_cast<TInterfacedObject*>(obj)->refCount_ = 1;
    try {
      obj->Create();
    } catch (...) {
      static_cast<TInterfacedObject*>(obj)->refCount_ = 0;
      obj->Destroy();
      delete obj;
      throw;
    }
    --static_cast<TInterfacedObject*>(obj)->refCount_;
    return obj;
  }

 protected:
  std::atomic<int32_t> refCount_{0};
};

// Makes an instance of T and hands out its interface I (count 1).
template <class I, class T>
IPtr<I> New() {
  T* obj = TInterfacedObject::Construct<T>();
  return IPtr<I>(static_cast<I*>(obj));
}

// Makes an instance through a class reference and asks it for I.
template <class I>
IPtr<I> NewOf(const TClassInfo* cls) {
  if (!cls || !cls->NewInstance) return nullptr;
  IPtr<IInterface> obj(cls->NewInstance());
  return Supports<I>(obj);
}

// The interface table of class T: one entry per interface it adds.
template <class T, class... Is>
const TInterfaceEntry* InterfaceTable() {
  static const TInterfaceEntry entries[] = {
      {Is::IID, [](TObject* o) -> void* { return static_cast<Is*>(static_cast<T*>(o)); }}...,
      {TGUID{}, nullptr}};
  return entries;
}

// The class reference of T, whose parent is Base.
template <class T, class Base, class... Is>
TClassInfo MakeClassInfo(const char* name,
                                   const std::vector<TPropInfo>* (*props)() = nullptr) {
  return TClassInfo{name,
                    &Base::ClassInfo,
                    []() -> IInterface* {
                      return static_cast<IInterface*>(TInterfacedObject::Construct<T>());
                    },
                    InterfaceTable<T, Is...>(),
                    sizeof...(Is),
                    props};
}

}  // namespace tax
