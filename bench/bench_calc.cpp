// The tax computation and the check of regular wage records on the real
// host: records per second on one core for CalcTax followed by Verify, by
// tax-bearing method and for a mix of the six. The target is at least
// 500 000 records per second; the figure is printed as items_per_second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "categories/f_GZXJItemImpl.h"
#include "core/f_TaxPublic.h"
#include "host/core/Host.h"
#include "host/global/GlobalAccess.h"
#include "bench/bench_host.h"

namespace {

namespace fs = std::filesystem;
using namespace tax;

// One host with its session for the whole run, the deduction standards of
// March 2024.
struct BenchHost : bench::BenchSession {
  BenchHost() : BenchSession("bench_calc") {
    LoadModule();
    host->Session().TaxParams().SetCurrentSDYF("202403");
  }
};

BenchHost& Host() {
  static BenchHost h;
  return h;
}

rtl::Currency Money(int64_t cents) {
  return rtl::Currency::FromRaw(cents * 100);
}

// 1000 records of different incomes and contributions, all of one method
// (0: the six methods in turn).
std::vector<IPtr<ITaxItemZCGZXJ>> Records(int32_t skfdfs) {
  std::vector<IPtr<ITaxItemZCGZXJ>> records;
  for (int64_t i = 0; i < 1000; ++i) {
    IPtr<ITaxItemZCGZXJ> item = New<ITaxItemZCGZXJ, TTaxItemZCGZXJ>();
    std::string nsrid = "N";
    nsrid += std::to_string(i);
    item->SetNSRID(nsrid);
    item->SetSDXM("0101");
    item->SetSDYF("202403");
    item->SetQSRQ(rtl::EncodeDate(2024, 3, 1));
    item->SetZZRQ(rtl::EncodeDate(2024, 3, 31));
    const int32_t method = skfdfs ? skfdfs : static_cast<int32_t>(i % 6) + 1;
    item->SetSKFDFS(method);
    const int64_t income = 300000 + (i * 7919) % 6000000;  // cents
    item->SetSRE_CJ(Money(income));
    if (method == 4) item->SetYNSE(Money(income / 20));
    item->SetYLBX(Money(income * 8 / 100));
    item->SetYLOBX(Money(income * 2 / 100));
    item->SetSYBX(Money(income / 200));
    item->SetZFGJJ(Money(income * 12 / 100));
    item->SetGZFDSE(Money(income / 50));
    item->SetGZFDBL(0.5);
    records.push_back(item);
  }
  return records;
}

void BM_CalcAndVerify(benchmark::State& state) {
  Host();
  std::vector<IPtr<ITaxItemZCGZXJ>> records = Records(static_cast<int32_t>(state.range(0)));
  std::string field;
  int64_t failed = 0;
  for (auto _ : state) {
    for (const IPtr<ITaxItemZCGZXJ>& item : records) {
      failed += item->CalcTax("") != 0;
      failed += item->Verify(field, "") < 0;
    }
  }
  if (failed) state.SkipWithError("a record failed its computation or check");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}

// 0: the six methods in turn; 1 to 6: one method.
BENCHMARK(BM_CalcAndVerify)->ArgName("SKFDFS")->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
