#include "formats/rtf/RtfStyleSheet.h"

#include <algorithm>

namespace quillet {

namespace {

/// Longest chain of \sbasedon followed; real documents nest a few levels.
constexpr int kMaxBaseDepth = 64;

}  // namespace

bool RtfStyleSheet::isFormatting(const RtfControlWord& w) {
  if (w.kind == RtfKind::Toggle) return true;  // bold, italic, underlines, strike, hidden
  switch (w.id) {
    case RtfWord::F:
    case RtfWord::Fs:
    case RtfWord::Cf:
    case RtfWord::Ulnone:
      return true;
    default:
      return isParagraphWord(w.id);
  }
}

bool RtfStyleSheet::isParagraphWord(RtfWord id) {
  switch (id) {
    case RtfWord::Ql:
    case RtfWord::Qr:
    case RtfWord::Qc:
    case RtfWord::Qj:
    case RtfWord::Fi:
    case RtfWord::Li:
    case RtfWord::Ri:
      return true;
    default:
      return false;
  }
}

void RtfStyleSheet::entryNumber(int n, bool character) {
  inEntry_ = true;
  entryKey_ = key(n, character);
}

void RtfStyleSheet::basedOn(int n) {
  inEntry_ = true;
  entry_.basedOn = n;
}

void RtfStyleSheet::ignoreEntry() {
  inEntry_ = true;
  ignored_ = true;
}

void RtfStyleSheet::add(const RtfControlWord& w, bool hasParam, int param) {
  inEntry_ = true;
  entry_.own.push_back({&w, hasParam, param});
}

void RtfStyleSheet::endEntry() {
  if (inEntry_ && !ignored_) {
    styles_[entryKey_] = std::move(entry_);
    resolved_.clear();
  }
  entry_ = Style{};
  entryKey_ = 0;  // an entry without \s is style 0, the Normal style
  inEntry_ = false;
  ignored_ = false;
}

const std::vector<RtfStyleWord>& RtfStyleSheet::words(int n, bool character) {
  static const std::vector<RtfStyleWord> none;
  const int k = key(n, character);
  if (styles_.find(k) == styles_.end()) return none;
  auto done = resolved_.find(k);
  if (done != resolved_.end()) return done->second;
  // The chain from this style down to its first base, then replayed base first.
  std::vector<const Style*> chain;
  std::vector<int> seen;
  for (int at = k; static_cast<int>(chain.size()) < kMaxBaseDepth;) {
    if (std::find(seen.begin(), seen.end(), at) != seen.end()) break;
    const auto it = styles_.find(at);
    if (it == styles_.end()) break;
    seen.push_back(at);
    chain.push_back(&it->second);
    if (it->second.basedOn < 0) break;
    at = key(it->second.basedOn, character);
  }
  std::vector<RtfStyleWord>& out = resolved_[k];
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    out.insert(out.end(), (*it)->own.begin(), (*it)->own.end());
  return out;
}

}  // namespace quillet
