// Moving a document between the model and the editor: into the editor (what
// opening a file costs after the reader) and back (what every save and
// export costs before the writer), at three sizes so that linearity shows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <map>

#include "QtBenchMain.h"
#include "generator/NovelGenerator.h"
#include "richedit/qt/TRichEdit.h"

namespace {

const quillet::Document& novel(std::size_t bytes) {
  static std::map<std::size_t, quillet::Document> cache;
  auto it = cache.find(bytes);
  if (it == cache.end()) it = cache.emplace(bytes, quillet::generateNovel(bytes)).first;
  return it->second;
}

std::int64_t textBytes(const quillet::Document& doc) {
  return static_cast<std::int64_t>(doc.plainText().size());
}

void BM_ModelIntoEditor(benchmark::State& state) {
  const quillet::Document& doc = novel(static_cast<std::size_t>(state.range(0)));
  TRichEdit editor;
  editor.resize(800, 600);
  for (auto _ : state) {
    editor.loadDocument(doc);
    benchmark::DoNotOptimize(editor.TextLength());
  }
  state.SetBytesProcessed(state.iterations() * textBytes(doc));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ModelIntoEditor)
    ->Arg(1 << 20)
    ->Arg(2 << 20)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_EditorIntoModel(benchmark::State& state) {
  const quillet::Document& doc = novel(static_cast<std::size_t>(state.range(0)));
  TRichEdit editor;
  editor.resize(800, 600);
  editor.loadDocument(doc);
  for (auto _ : state) {
    quillet::Document back = editor.toDocument();
    benchmark::DoNotOptimize(back.paragraphs.data());
  }
  if (editor.toDocument() != doc) state.SkipWithError("the document did not come back unchanged");
  state.SetBytesProcessed(state.iterations() * textBytes(doc));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EditorIntoModel)
    ->Arg(1 << 20)
    ->Arg(2 << 20)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
