// Throughput of the asset lookup on the largest compiled-in asset, beside a
// plain copy of the same bytes measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "webres/web_res.h"
#include "webres/web_res_data.h"

namespace {

// A linear scan of the index in which the strict comparison keeps the first of several equal-size
// entries; it gives nullptr when g_webResCount is 0.
const vesk::WebResEntry* LargestAsset() {
  const vesk::WebResEntry* best = nullptr;
  for (std::uint32_t i = 0; i < vesk::g_webResCount; ++i) {
    if (best == nullptr || vesk::g_webResIndex[i].size > best->size) best = &vesk::g_webResIndex[i];
  }
  return best;
}

// The baseline copies the same entry's bytes straight out of g_webResPool at its offset, with no
// lookup in between.
void BM_PlainCopy(benchmark::State& state) {
  const vesk::WebResEntry* row = LargestAsset();
  std::string out;
  for (auto _ : state) {
    out.assign(reinterpret_cast<const char*>(vesk::g_webResPool + row->offset), row->size);
    benchmark::DoNotOptimize(out.data());
    // ClobberMemory makes the copy's result count as used, so the loop cannot be optimised away.
    benchmark::ClobberMemory();
  }
  // With bytes processed set, the library reports a bytes_per_second counter, which RatioReporter
  // reads.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * row->size);
}

void BM_WebResGet(benchmark::State& state) {
  const vesk::WebResEntry* row = LargestAsset();
  // The path is copied once, outside the loop, so each iteration times only the lookup and its
  // copy into out.
  const std::string path = row->path;
  std::string out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vesk::WebResGet(path, out, true));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * row->size);
}

BENCHMARK(BM_PlainCopy);
BENCHMARK(BM_WebResGet);

// Keeps each benchmark's bytes per second so the run can end with ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Both registered benchmarks set bytes processed, so at() finds bytes_per_second; a run
    // without that counter would make at() throw.
    for (const Run& r : runs) rates_[r.benchmark_name()] = r.counters.at("bytes_per_second");
  }
  // Gives 0 for a name that did not run, for example one left out by a filter, and main then
  // prints a ratio of 0.
  double Rate(const std::string& name) const {
    auto it = rates_.find(name);
    return it == rates_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  // Checked before any benchmark runs because both benchmarks dereference this pointer without
  // testing it.
  const vesk::WebResEntry* row = LargestAsset();
  if (row == nullptr) {
    std::printf("no compiled-in assets to measure\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double get = reporter.Rate("BM_WebResGet"), copy = reporter.Rate("BM_PlainCopy");
  std::printf("\nlargest asset: %s, %u bytes\n", row->path, static_cast<unsigned>(row->size));
  // The rates are divided by 1e9, so 6e9 and 12e9 bytes per second print as 6.00 and 12.00, with a
  // ratio of 0.500.
  std::printf("WebResGet: %.2f GB/s; plain copy: %.2f GB/s; ratio WebResGet/copy: %.3f\n", get / 1e9,
              copy / 1e9, copy > 0 ? get / copy : 0.0);
  benchmark::Shutdown();
  return 0;
}
