// RTF read and write speed on novel-like documents of 1, 4 and 16 MB of
// text, in MB/s of RTF. Also writes such a file for the converter
// comparison: rtf_bench --write-novel PATH MEGABYTES.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfWriter.h"
#include "generator/NovelGenerator.h"
#include "util/ByteSink.h"
#include "util/SafeFile.h"

using namespace quillet;

namespace {

const Document& novel(std::size_t mb) {
  static std::map<std::size_t, Document> docs;
  auto it = docs.find(mb);
  if (it == docs.end()) it = docs.emplace(mb, generateNovel(mb << 20)).first;
  return it->second;
}

const std::string& novelRtf(std::size_t mb) {
  static std::map<std::size_t, std::string> files;
  auto it = files.find(mb);
  if (it == files.end()) it = files.emplace(mb, writeRtf(novel(mb))).first;
  return it->second;
}

/// Counts paragraphs and drops them, as a streaming consumer would.
class CountingSink : public ParagraphSink {
 public:
  void paragraph(Paragraph&) override { ++count; }
  void finish(Paragraph&) override { ++count; }
  std::size_t count = 0;
};

void BM_RtfRead(benchmark::State& state) {
  const std::string& rtf = novelRtf(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    CountingSink sink;
    readRtf(rtf, sink);
    benchmark::DoNotOptimize(sink.count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rtf.size()));
}

void BM_RtfReadDocument(benchmark::State& state) {
  const std::string& rtf = novelRtf(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    DocumentBuilder b;
    readRtf(rtf, b);
    benchmark::DoNotOptimize(b.document().paragraphs.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rtf.size()));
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

/// The path of saving and of the converter: 1 MB blocks handed to a sink.
void BM_RtfWrite(benchmark::State& state) {
  const Document& doc = novel(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    DroppingSink sink;
    writeRtf(doc, sink);
    bytes = sink.total;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

/// The whole file as one string (the clipboard's path).
void BM_RtfWriteInMemory(benchmark::State& state) {
  const Document& doc = novel(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string rtf = writeRtf(doc);
    bytes = rtf.size();
    benchmark::DoNotOptimize(rtf.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

}  // namespace

BENCHMARK(BM_RtfRead)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfReadDocument)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfWrite)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfWriteInMemory)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--write-novel") == 0) {
    writeWholeFile(argv[2], generateNovelRtf(std::strtoul(argv[3], nullptr, 10) << 20));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
