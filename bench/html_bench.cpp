// HTML export speed on novel-like documents of 1, 4 and 16 MB of text, in
// MB/s of document text (paragraph breaks counted as two bytes).
#include <benchmark/benchmark.h>

#include <map>

#include "formats/html/HtmlWriter.h"
#include "generator/NovelGenerator.h"

using namespace quillet;

namespace {

Document& novel(std::size_t mb) {
  static std::map<std::size_t, Document> docs;
  auto it = docs.find(mb);
  if (it == docs.end()) it = docs.emplace(mb, generateNovel(mb << 20)).first;
  return it->second;
}

std::size_t textBytes(const Document& doc) {
  std::size_t n = 2 * (doc.paragraphs.size() - 1);
  for (const Paragraph& p : doc.paragraphs)
    for (const Run& r : p.runs) n += r.text.size();
  return n;
}

/// Drops the blocks it is handed, as a file would take them.
class DroppingSink : public ByteSink {
 public:
  void write(std::string_view bytes) override {
    benchmark::DoNotOptimize(bytes.data());
    total += bytes.size();
  }
  std::size_t total = 0;
};

/// The converter's path: paragraphs streamed into 1 MB blocks.
void BM_HtmlWrite(benchmark::State& state) {
  Document& doc = novel(static_cast<std::size_t>(state.range(0)));
  const std::size_t n = doc.paragraphs.size();
  for (auto _ : state) {
    DroppingSink sink;
    HtmlWriter w("A Novel", sink);
    for (std::size_t i = 0; i + 1 < n; ++i) w.paragraph(doc.paragraphs[i]);
    w.finish(doc.paragraphs.back());
    benchmark::DoNotOptimize(sink.total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * textBytes(doc)));
  state.SetComplexityN(static_cast<std::int64_t>(textBytes(doc)));
}

/// The whole file as one string in fresh memory.
void BM_HtmlWriteInMemory(benchmark::State& state) {
  const Document& doc = novel(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const std::string html = writeHtml(doc, "A Novel");
    benchmark::DoNotOptimize(html.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * textBytes(doc)));
}

}  // namespace

BENCHMARK(BM_HtmlWrite)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_HtmlWriteInMemory)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
