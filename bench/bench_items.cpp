// Tax items through the shared published-property table: creating and filling
// them by property texts, and sorting a list of them. Both must grow linearly
// (creation) or as n log n (sorting); the figures per item are printed so that
// the growth can be read off the 10 000 and 100 000 rows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/f_TaxItemImpl.h"
#include "core/f_TaxPublic.h"
#include "host/core/Host.h"
#include "bench/bench_host.h"

namespace {

namespace fs = std::filesystem;
using namespace tax;

// One host with its session for the whole run.
struct BenchHost : bench::BenchSession {
  BenchHost() : BenchSession("bench_items") { LoadModule(); }
};

BenchHost& Host() {
  static BenchHost h;
  return h;
}

// An item filled the way the loader fills one: every value as a text, set
// through the property positions of the class's one table.
IPtr<ITaxItem> FilledItem(const TPropList* props, int64_t i) {
  TTaxItem* obj = TInterfacedObject::Construct<TTaxItem>();
  IPtr<ITaxItem> item(obj);
  const std::string n = std::to_string(i);
  obj->SetPropText(obj->IndexOfProp("NSRID"), "N" + n);
  obj->SetPropText(obj->IndexOfProp("GH"), std::to_string((i * 7919) % 100003));
  obj->SetPropText(obj->IndexOfProp("SDXM"), "0101");
  obj->SetPropText(obj->IndexOfProp("SDYF"), "202403");
  obj->SetPropText(obj->IndexOfProp("QSRQ"), "2024-03-01");
  obj->SetPropText(obj->IndexOfProp("ZZRQ"), "2024-03-31");
  obj->SetPropText(obj->IndexOfProp("SRE"), std::to_string(3000 + (i * 37) % 20000) + ".25");
  obj->SetPropText(obj->IndexOfProp("YNSE"), std::to_string((i * 13) % 900) + ".10");
  (void)props;
  return item;
}

void BM_CreateAndFillItems(benchmark::State& state) {
  Host();
  const TPropList* props = TTaxItem::Props();
  const int64_t n = state.range(0);
  for (auto _ : state) {
    IPtr<ITaxItems> list = New<ITaxItems, TTaxItems>();
    for (int64_t i = 0; i < n; ++i) list->AddTaxItem(FilledItem(props, i).Get());
    benchmark::DoNotOptimize(list->GetCount());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}

void BM_SortByJobNumber(benchmark::State& state) {
  Host();
  const TPropList* props = TTaxItem::Props();
  const int64_t n = state.range(0);
  IPtr<ITaxItems> list = New<ITaxItems, TTaxItems>();
  for (int64_t i = 0; i < n; ++i) list->AddTaxItem(FilledItem(props, i).Get());
  bool ascending = true;
  for (auto _ : state) {
    // Alternate the direction so every run really reorders the list.
    benchmark::DoNotOptimize(list->SortBy("GH", "SRE", ascending, true));
    ascending = !ascending;
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}

BENCHMARK(BM_CreateAndFillItems)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SortByJobNumber)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
