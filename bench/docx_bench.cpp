// The Word reader on the generated novel (generator/: a word processor's
// markup on every run), to a sink that drops paragraphs as the converter's
// does. Also writes such a file for the command-line comparisons:
// docx_bench --write-novel PATH MEGABYTES.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "formats/docx/DocxReader.h"
#include "generator/NovelGenerator.h"
#include "util/SafeFile.h"

using namespace quillet;

namespace {

class Drop : public ParagraphSink {
 public:
  void paragraph(Paragraph&) override {}
  void finish(Paragraph&) override {}
};

const std::string& novel(std::size_t megabytes) {
  static std::map<std::size_t, std::string> cache;
  auto& s = cache[megabytes];
  if (s.empty()) s = generateNovelDocx(megabytes << 20);
  return s;
}

void BM_DocxRead(benchmark::State& state) {
  const std::string& bytes = novel(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    Drop sink;
    docx::readDocxPackage(bytes, "novel.docx", sink);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (state.range(0) << 20));
}
BENCHMARK(BM_DocxRead)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--write-novel") == 0) {
    writeWholeFile(argv[2], generateNovelDocx(std::strtoul(argv[3], nullptr, 10) << 20));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
