// What the two time-out calls cost that the server makes on every connection.
#include <benchmark/benchmark.h>

#include "platform/socket.h"
#include "platform/test_support.h"

namespace {

// SetUp makes a loopback pair before each run and TearDown closes both ends, so a time-out set in
// one run never stays on a socket used by the next.
class Connected : public benchmark::Fixture {
 public:
  void SetUp(benchmark::State& state) override {
    if (!platform::StartSockets()) state.SkipWithError("no sockets");
    pair_ = platform::test::ConnectedPair();
    // A run skipped here never enters its timed loop, so the time-out calls are never made on
    // INVALID_SOCKET.
    if (pair_.server == INVALID_SOCKET) state.SkipWithError("no loopback connection");
  }
  void TearDown(benchmark::State&) override {
    platform::CloseSocket(pair_.server);
    platform::CloseSocket(pair_.client);
  }

 protected:
  platform::test::SocketPair pair_;
};

BENCHMARK_F(Connected, SetReceiveTimeout)(benchmark::State& state) {
  // Each iteration sets the same value again, so what is timed is the call alone, with no change
  // of state between iterations.
  for (auto _ : state) benchmark::DoNotOptimize(platform::SetReceiveTimeout(pair_.server, 5000));
}

BENCHMARK_F(Connected, SetSendTimeout)(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::SetSendTimeout(pair_.server, 10000));
}

}  // namespace

BENCHMARK_MAIN();
