// The host's service factory: shared objects and the weak caches that must
// never dangle, class creation from host classes and service registries,
// routines by name, and the rendezvous through which a module finds the host.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "frame/f_Interfaced.h"
#include "frame/f_ServiceIntf.h"
#include "host/core/Host.h"
#include "host/core/HostObjects.h"
#include "frame/f_ListIntf.h"
#include "host/core/ListService.h"
#include "host/core/ServiceFactory.h"
#include "platform/plat.h"
#include "rtl/Text.h"

namespace {

using tax::IInterface;
using tax::IPtr;

// Drives the factory in two ways: as a bare object held by a fixture, and inside a whole host
// where shutdown, folders or the process-wide record matter. A small probe class plays the part of
// a module's class and counts its living instances, so a test can show by number whether a
// reference was lost or kept too long. Those counters are static and shared between tests, so they
// are set back before use. Only one host may exist at a time, so each test ends its host before
// the next one starts.
struct IProbe : virtual IInterface {
  static constexpr tax::TGUID IID = tax::MakeGUID("3A5C0E1B-7D2F-4B8A-9C6E-1F0A2B3C4D5E");
  virtual int Value() = 0;
};

// TProbe does not implement this interface, so it serves for the requests that must fail.
struct IOtherProbe : virtual IInterface {
  static constexpr tax::TGUID IID = tax::MakeGUID("8E7D6C5B-4A39-4281-9F0E-DCBA98765432");
};

// A module-like class. Its Destroy records what the watched cache held at
// that moment, so a test sees whether the factory cleared the cache first.
class TProbe : public tax::TInterfacedObject, public virtual IProbe {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override { return &ClassInfo; }
  static inline int alive = 0;
  // The address of a test's cache variable, not the cached pointer itself, so Destroy sees what
  // the variable holds at that moment. It must be set back to null before that variable goes out
  // of scope.
  static inline void** watched = nullptr;
  static inline bool cacheWasSetOnDestroy = false;

  void Create() override { ++alive; }
  void Destroy() override {
    --alive;
    // The flag is only ever raised here; a test that reads it has to lower it first.
    if (watched && *watched) cacheWasSetOnDestroy = true;
  }
  int Value() override { return 7; }
};
const tax::TClassInfo TProbe::ClassInfo =
    tax::MakeClassInfo<TProbe, tax::TInterfacedObject, IProbe>("TProbe");

IPtr<IProbe> NewProbe() {
  return tax::New<IProbe, TProbe>();
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hostcore-XXXXXX").string();
    // If mkdtemp fails the path stays empty, and the destructor then removes nothing.
    path_ = mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempFolder() {
    // With an error code remove_all reports a file system failure without throwing, which matters
    // in a destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

class FactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TProbe::alive = 0;
    TProbe::watched = nullptr;
    TProbe::cacheWasSetOnDestroy = false;
    // The raw pointer gives access to methods of the class itself, such as RegisterClass; ref_
    // holds the reference that keeps the object alive.
    factory_ = tax::TInterfacedObject::Construct<host::THostFactory>();
    ref_ = factory_;
  }
  void TearDown() override {
    // This drops the fixture's reference, and the factory lets go of its shared objects as it
    // ends. Only after that can the probe count be expected to be zero.
    ref_ = nullptr;
    EXPECT_EQ(TProbe::alive, 0) << "the factory leaked or over-released a probe";
  }

  host::THostFactory* factory_ = nullptr;
  IPtr<tax::IServiceFactory> ref_;
};

// ---------------------------------------------------------------- shared objects

TEST_F(FactoryTest, SharedObjectIsKeptCountedUnderItsIID) {
  IPtr<IProbe> probe = NewProbe();
  // IProbe is a virtual base of TProbe, so the way down needs dynamic_cast; static_cast does not
  // compile here. The raw pointer adds no count.
  TProbe* raw = dynamic_cast<TProbe*>(probe.Get());
  ASSERT_EQ(factory_->SetSharedObject(IProbe::IID, probe.Get()), 0);
  // One count belongs to probe and one to the factory.
  EXPECT_EQ(raw->RefCount(), 2);

  IPtr<IInterface> got;
  EXPECT_EQ(factory_->GetSharedObject(IProbe::IID, got), 0);
  EXPECT_EQ(got.Get(), static_cast<IInterface*>(probe.Get()));
  EXPECT_EQ(tax::Supports<IProbe>(got)->Value(), 7);

  // got still holds the probe from the lookup above; a miss must return -1 and clear it.
  EXPECT_EQ(factory_->GetSharedObject(IOtherProbe::IID, got), -1);
  EXPECT_FALSE(got);

  // The factory's count keeps the object alive once the caller lets go.
  got = nullptr;
  probe = nullptr;
  EXPECT_EQ(TProbe::alive, 1);
  // Setting null removes the entry instead of storing a null object: the next lookup reports -1,
  // not 0.
  factory_->SetSharedObject(IProbe::IID, nullptr);
  EXPECT_EQ(TProbe::alive, 0);
  EXPECT_EQ(factory_->GetSharedObject(IProbe::IID, got), -1);
}

// Every way a shared object can go: the registered caches (of this object and
// of any other) are null before the object is released.
TEST(FactoryWeakRefs, CachesAreClearedBeforeASharedObjectGoes) {
  struct Case {
    const char* name;
    // The pointer is passed by reference so that the shutdown case can delete the host and set it
    // to null, which makes the later delete do nothing.
    std::function<void(host::Host*& host)> letGo;
  };
  const Case cases[] = {
      {"replaced",
       [](host::Host*& h) {
         // next ends with this function, so afterwards only the factory keeps the new probe alive.
         IPtr<IProbe> next = NewProbe();
         h->Factory()->SetSharedObject(IProbe::IID, next.Get());
       }},
      {"dropped", [](host::Host*& h) { h->Factory()->SetSharedObject(IProbe::IID, nullptr); }},
      {"host shutdown",
       [](host::Host*& h) {
         delete h;
         h = nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    TProbe::alive = 0;
    TProbe::cacheWasSetOnDestroy = false;
    auto* h = new host::Host({dir.Path(), false});
    tax::IServiceFactory* f = h->Factory();
    void* cache = nullptr;
    void* otherCache = nullptr;
    {
      IPtr<IProbe> probe = NewProbe();
      f->SetSharedObject(IProbe::IID, probe.Get());
      // The block ends the test's own reference. From here the factory alone holds the probe, and
      // cache is a bare pointer that counts nothing.
      cache = probe.Get();
    }
    // A second object under another IID. In the first two cases it stays shared, yet its cache
    // must be emptied too: AddWeakRef gets an address and no IID, so the factory cannot tell which
    // cache belongs to which object.
    IPtr<IInterface> other = tax::New<IInterface, host::THostInfo>();
    f->SetSharedObject(tax::IHostInfo::IID, other.Get());
    otherCache = other.Get();
    other = nullptr;
    f->AddWeakRef(&cache);
    f->AddWeakRef(&otherCache);
    TProbe::watched = &cache;

    c.letGo(h);

    EXPECT_EQ(cache, nullptr);
    EXPECT_EQ(otherCache, nullptr);
    EXPECT_FALSE(TProbe::cacheWasSetOnDestroy) << "released before its cache was cleared";
    // In the replaced case the new probe dies in the delete below; with watched at null its
    // Destroy records nothing.
    TProbe::watched = nullptr;
    delete h;
    EXPECT_EQ(TProbe::alive, 0);
  }
}

TEST_F(FactoryTest, WeakRefRegistrationIsKeptOnceAndSurvivesAReplacement) {
  void* cache = nullptr;
  EXPECT_FALSE(factory_->HasWeakRef(&cache));
  EXPECT_FALSE(factory_->HasWeakRef(nullptr));
  factory_->AddWeakRef(nullptr);  // ignored
  factory_->AddWeakRef(&cache);
  factory_->AddWeakRef(&cache);
  EXPECT_TRUE(factory_->HasWeakRef(&cache));

  // Both probes are also held here, so neither dies during the replacements and the test looks at
  // the caches alone.
  IPtr<IProbe> a = NewProbe();
  IPtr<IProbe> b = NewProbe();
  factory_->SetSharedObject(IProbe::IID, a.Get());
  cache = a.Get();
  // Replacing a with b empties the cache variable but keeps its address registered, so it is
  // covered again as soon as it is refilled.
  factory_->SetSharedObject(IProbe::IID, b.Get());
  EXPECT_EQ(cache, nullptr);
  // The module refills its cache and, finding it registered, does not add it.
  EXPECT_TRUE(factory_->HasWeakRef(&cache));
  cache = b.Get();
  factory_->SetSharedObject(IProbe::IID, b.Get());  // the same object: nothing goes
  EXPECT_EQ(cache, b.Get());

  // Released for good: caches cleared and addresses forgotten.
  factory_->ReleaseSharedObjects();
  EXPECT_EQ(cache, nullptr);
  EXPECT_FALSE(factory_->HasWeakRef(&cache));
}

// ---------------------------------------------------------------- CreateObject

TEST_F(FactoryTest, CreatesTheHostsSmallClassesByGUIDText) {
  struct Case {
    std::string key;
    tax::TGUID iid;
  };
  // The keys are written out instead of being made from the IIDs, so a changed GUID constant shows
  // up as a failed creation. Braces and letter case play no part in the match.
  const Case cases[] = {
      {"{0D9245BA-BE8E-4BD3-A675-9062D92C523F}", tax::IItems::IID},
      {"{C212DB2E-E0F7-48E7-8C73-B67C657D6778}", tax::IPageInfo::IID},
      {"{56B7423F-4B0F-4D90-98AF-FC5B2749739E}", tax::IHostInfo::IID},
      {"{06DAD754-41BD-4A19-B6E8-EBA7A050950F}", tax::IItemHolder::IID},
      {"{0d9245ba-be8e-4bd3-a675-9062d92c523f}", tax::IItems::IID},  // any case
      {"0D9245BA-BE8E-4BD3-A675-9062D92C523F", tax::IItems::IID},    // no braces
      {"{C212DB2E-E0F7-48E7-8C73-B67C657D6778}", IInterface::IID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    IPtr<IInterface> obj;
    ASSERT_TRUE(factory_->CreateObject(c.key, c.iid, obj));
    ASSERT_TRUE(obj);
    void* again = nullptr;
    // A successful query adds a reference. The count belongs to the object, so releasing through
    // obj gives back what again received.
    EXPECT_EQ(obj->QueryInterface(c.iid, &again), tax::S_OK);
    if (again) obj->Release();
  }
}

TEST_F(FactoryTest, CreateObjectFailsCleanly) {
  // An exception from a creator must not pass through CreateObject; the caller sees false, as for
  // an unknown key.
  factory_->RegisterClass("{3A5C0E1B-7D2F-4B8A-9C6E-1F0A2B3C4D5E}", []() -> IPtr<IInterface> {
    throw std::runtime_error("creation failed");
  });
  struct Case {
    const char* why;
    std::string key;
    tax::TGUID iid;
  };
  const Case cases[] = {
      {"unknown key", "{11111111-2222-3333-4444-555555555555}", IInterface::IID},
      {"not a GUID", "TTaxService", IInterface::IID},
      {"empty key", "", IInterface::IID},
      {"object lacks the interface", "{0D9245BA-BE8E-4BD3-A675-9062D92C523F}", IProbe::IID},
      {"creation raises", "{3A5C0E1B-7D2F-4B8A-9C6E-1F0A2B3C4D5E}", IProbe::IID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    IPtr<IInterface> obj = tax::New<IInterface, host::THostInfo>();  // must be cleared
    EXPECT_FALSE(factory_->CreateObject(c.key, c.iid, obj));
    EXPECT_FALSE(obj);
  }
}

TEST_F(FactoryTest, CreatesClassesOfTheModulesServiceRegistry) {
  const std::string key = tax::GUIDToString(IProbe::IID);
  IPtr<tax::IListService> lists;
  ASSERT_EQ(factory_->GetListService(lists), 0);
  IPtr<tax::INamedClassList> registry;
  ASSERT_EQ(lists->NewNamedClassList(389, registry), 0);
  // The class is added after the list was made, so the factory has to look into the list at each
  // request and cannot rely on a copy.
  registry->AddObject(key, &TProbe::ClassInfo);

  // A list made without the registry bit is not searched.
  IPtr<tax::INamedClassList> plain;
  lists->NewNamedClassList(0, plain);
  plain->AddObject(tax::GUIDToString(IOtherProbe::IID), &TProbe::ClassInfo);

  IPtr<IInterface> obj;
  ASSERT_TRUE(factory_->CreateObject(key, IProbe::IID, obj));
  EXPECT_EQ(tax::Supports<IProbe>(obj)->Value(), 7);
  EXPECT_TRUE(factory_->CreateObject(rtl::LowerCase(key), IProbe::IID, obj));
  // The key is found, but the object lacks the interface. The probe made on the way must be
  // released again, which the zero count at the end of the test confirms.
  EXPECT_FALSE(factory_->CreateObject(key, IOtherProbe::IID, obj));
  EXPECT_FALSE(factory_->CreateObject(tax::GUIDToString(IOtherProbe::IID), IInterface::IID, obj));
  obj = nullptr;

  // The registry died (the module let it go): it is skipped.
  registry = nullptr;
  // The test held the last reference to the registry although the list service made it, so neither
  // that service nor the factory may keep one of its own.
  EXPECT_FALSE(factory_->CreateObject(key, IProbe::IID, obj));
  EXPECT_EQ(TProbe::alive, 0);
}

TEST_F(FactoryTest, HostClassComesBeforeARegistryClassOfTheSameKey) {
  const std::string key = tax::GUIDToString(IProbe::IID);
  IPtr<tax::IListService> lists;
  factory_->GetListService(lists);
  IPtr<tax::INamedClassList> registry;
  lists->NewNamedClassList(389, registry);
  registry->AddObject(key, &TProbe::ClassInfo);
  int hostMade = 0;
  // The creator refers to a local variable, so the entry must not be used after this test;
  // UnregisterClass below removes it.
  factory_->RegisterClass(key, [&hostMade] {
    ++hostMade;
    return IPtr<IInterface>(NewProbe());
  });

  IPtr<IInterface> obj;
  EXPECT_TRUE(factory_->CreateObject(key, IProbe::IID, obj));
  EXPECT_EQ(hostMade, 1);
  // With the host's class gone the same key falls through to the registry: an object is made
  // again, but hostMade stays at 1.
  factory_->UnregisterClass(key);
  EXPECT_TRUE(factory_->CreateObject(key, IProbe::IID, obj));
  EXPECT_EQ(hostMade, 1);
}

// ---------------------------------------------------------------- GetProc

TEST_F(FactoryTest, GetProcHandsOutTheObjectRoutines) {
  // GetProc returns an address without a type, so the type in the cast must match the routine's
  // real signature.
  auto newError = reinterpret_cast<tax::TNewErrorInfoProc>(factory_->GetProc("NewErrorInfo"));
  ASSERT_NE(newError, nullptr);
  tax::IErrorInfo* error = nullptr;
  newError(&error);
  ASSERT_NE(error, nullptr);
  error->SetError(5, "x");
  EXPECT_EQ(error->GetCode(), 5);
  // A plain pointer is used so that the count can be read from Release: 0 means the caller held
  // the only reference. The object is gone after this line.
  EXPECT_EQ(error->Release(), 0) << "the routine must hand out exactly one reference";

  auto newPrint = reinterpret_cast<tax::TNewPrintInfoProc>(factory_->GetProc("NewPrintInfo"));
  ASSERT_NE(newPrint, nullptr);
  tax::IPrintInfo* print = nullptr;
  newPrint(&print);
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->GetMode(), 0);
  EXPECT_EQ(print->Release(), 0);

  // Names match exactly: another letter case or a trailing blank is enough to get null.
  for (const char* name : {"", "NewItems", "newerrorinfo", "NewErrorInfo "})
    EXPECT_EQ(factory_->GetProc(name), nullptr) << name;
}

// ---------------------------------------------------------------- host and rendezvous

TEST(HostRendezvous, RecordHandsOutTheRunningHostsFactory) {
  TempFolder dir;
  {
    host::Host h({dir.Path(), false});
    // What is registered under this class name is the address of a record, not a window procedure,
    // so it is cast and read and must not be called.
    auto* record = static_cast<const tax::TServiceRendezvous*>(
        plat_GetClassWindowProc(tax::kRendezvousClassName));
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->GetFactory, nullptr);
    tax::IServiceFactory* f = nullptr;
    record->GetFactory(&f);
    ASSERT_EQ(f, h.Factory());
    // GetFactory hands over a reference that is already counted, so Adopt takes it without adding
    // one. The count of 2 is then the host's own and this one.
    IPtr<tax::IServiceFactory> adopted = IPtr<tax::IServiceFactory>::Adopt(f);
    EXPECT_EQ(h.FactoryImpl().RefCount(), 2);

    // These pointers are declared after the host, so they are released before it ends.
    IPtr<tax::IListService> lists1, lists2;
    IPtr<tax::IDebugger> log1, log2;
    f->GetListService(lists1);
    f->GetListService(lists2);
    f->GetDebugger(log1);
    f->GetDebugger(log2);
    // Testing the first pointer rules out two nulls, which would compare equal as well.
    EXPECT_TRUE(lists1 && lists1 == lists2);
    EXPECT_TRUE(log1 && log1 == log2);

    // The outer parentheses are needed because braces do not shield a comma from the preprocessor,
    // which would split the macro's arguments there.
    EXPECT_THROW((host::Host(host::HostOptions{dir.Path(), false})), std::exception)
        << "one host per process";
  }
  // The record must be withdrawn with the host; otherwise a later lookup would lead to a factory
  // that no longer exists.
  EXPECT_EQ(plat_GetClassWindowProc(tax::kRendezvousClassName), nullptr);
  EXPECT_EQ(host::Host::Current(), nullptr);
  // The limit is one host at a time, not one for the life of the process.
  host::Host again({dir.Path(), false});
  EXPECT_EQ(host::Host::Current(), &again);
}

TEST(HostRendezvous, WorkingAndTemporaryFolders) {
  TempFolder dir;
  // Neither a nor b exists yet, and the path ends in a slash: the host makes both levels and drops
  // the slash, so "/tmp" can be appended cleanly.
  const std::string work = dir.Path() + "/a/b/";
  host::Host h({work, false});
  EXPECT_EQ(h.WorkDir(), dir.Path() + "/a/b");
  EXPECT_TRUE(std::filesystem::is_directory(h.WorkDir()));
  const std::string tmp = h.TempDir();
  EXPECT_EQ(tmp, h.WorkDir() + "/tmp");
  struct stat st {};
  ASSERT_EQ(stat(tmp.c_str(), &st), 0);
  // The mask removes the file type bits; 0700 leaves access to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(h.TempDir(), tmp);  // a second call finds it
}

}  // namespace
