// The variable store on its hot paths: filling a view of 10,000 members and
// reading them back in order, directly and as a script loop over $list:$i
// or a foreach walk over ^next does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/vars/store.h"

namespace {

constexpr int kMembers = 10000;

std::vector<std::string> member_paths() {
  std::vector<std::string> paths;
  paths.reserve(kMembers);
  for (int i = 1; i <= kMembers; ++i) paths.push_back("$list:" + std::to_string(i));
  return paths;
}

void fill(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) vorn::var_store(path.c_str(), "a member value");
}

void BM_FillView(benchmark::State& state) {
  const std::vector<std::string> paths = member_paths();
  for (auto _ : state) {
    state.PauseTiming();
    vorn::store_init();
    state.ResumeTiming();
    fill(paths);
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
  vorn::store_init();
}
BENCHMARK(BM_FillView)->Unit(benchmark::kMillisecond);

void BM_ReadInOrder(benchmark::State& state) {
  const std::vector<std::string> paths = member_paths();
  vorn::store_init();
  fill(paths);
  char out[121];
  for (auto _ : state) {
    for (const std::string& path : paths) vorn::var_read(path.c_str(), out, 120);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
  vorn::store_init();
}
BENCHMARK(BM_ReadInOrder)->Unit(benchmark::kMillisecond);

// What a script loop does: set $i + 1, then read $list:$i.
void BM_ScriptLoopOverIndex(benchmark::State& state) {
  vorn::store_init();
  fill(member_paths());
  char out[121];
  for (auto _ : state) {
    for (int i = 1; i <= kMembers; ++i) {
      vorn::var_store("$i", std::to_string(i).c_str());
      vorn::var_read("$list:$i", out, 120);
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
  vorn::store_init();
}
BENCHMARK(BM_ScriptLoopOverIndex)->Unit(benchmark::kMillisecond);

// A foreach walk: the first member, then ^next until "(null)".
void BM_WalkByNext(benchmark::State& state) {
  vorn::store_init();
  fill(member_paths());
  char name[121];
  for (auto _ : state) {
    vorn::attr_read("list", "first", name);
    std::string path = std::string("list:") + name;
    int count = 1;
    while (vorn::attr_read(path.c_str(), "next", name) == 0 && std::string(name) != "(null)") {
      path = std::string("list:") + name;
      ++count;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
  vorn::store_init();
}
BENCHMARK(BM_WalkByNext)->Unit(benchmark::kMillisecond);

// Filling out of order: every new member goes in front of the rest.
void BM_FillReversed(benchmark::State& state) {
  std::vector<std::string> paths = member_paths();
  std::vector<std::string> reversed(paths.rbegin(), paths.rend());
  for (auto _ : state) {
    state.PauseTiming();
    vorn::store_init();
    state.ResumeTiming();
    fill(reversed);
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
  vorn::store_init();
}
BENCHMARK(BM_FillReversed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
