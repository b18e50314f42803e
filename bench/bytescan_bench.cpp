// The byte scanner on 1 MB of ASCII prose cut by a stop byte every N bytes
// (N = 4, 16, 40, 256 and 4096): short stretches measure the cost of a call,
// long ones the block loop. MB/s of text scanned.
#include <benchmark/benchmark.h>

#include <string>

#include "util/ByteScan.h"

using namespace quillet;

namespace {

/// Prose-like ASCII with `stop` every `every` bytes.
std::string text(std::size_t every, char stop) {
  static const std::string kWords = "the quick brown fox jumps over a lazy dog, then rests. ";
  std::string s(1 << 20, ' ');
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = (i + 1) % every == 0 ? stop : kWords[i % kWords.size()];
  return s;
}

template <ByteSet S>
void scan(benchmark::State& state, char stop) {
  const std::string s = text(static_cast<std::size_t>(state.range(0)), stop);
  for (auto _ : state) {
    std::size_t i = 0, stops = 0;
    while (i < s.size()) {
      i += prefixUntil<S>(s.data() + i, s.size() - i) + 1;
      ++stops;
    }
    benchmark::DoNotOptimize(stops);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.size()));
}

void BM_AsciiPrefix(benchmark::State& state) {
  scan<kNonAscii>(state, '\xE9');
}

/// The HTML writer's set: three bytes and everything beyond ASCII.
void BM_PrefixUntilHtml(benchmark::State& state) {
  scan<ByteSet::of("&<>").orFrom(0x80)>(state, '&');
}

/// The RTF tokenizer's set: six single bytes.
void BM_PrefixUntilRtfText(benchmark::State& state) {
  scan<ByteSet::of({"\\{}\r\n\0", 6})>(state, '\\');
}

}  // namespace

BENCHMARK(BM_AsciiPrefix)->Arg(4)->Arg(16)->Arg(40)->Arg(256)->Arg(4096);
BENCHMARK(BM_PrefixUntilHtml)->Arg(4)->Arg(16)->Arg(40)->Arg(256)->Arg(4096);
BENCHMARK(BM_PrefixUntilRtfText)->Arg(4)->Arg(16)->Arg(40)->Arg(256)->Arg(4096);

BENCHMARK_MAIN();
