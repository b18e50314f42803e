// Placeholder until the writer lands.
#include "html/HtmlWriter.h"

#include <stdexcept>

namespace quillet {
struct HtmlWriter::Impl {
  HtmlLastFormat last;
};
HtmlWriter::HtmlWriter(std::string, ByteSink&) : impl_(new Impl) {}
HtmlWriter::~HtmlWriter() { delete impl_; }
void HtmlWriter::paragraph(Paragraph&) { throw std::logic_error("HTML writer not built yet"); }
void HtmlWriter::finish(Paragraph&) { throw std::logic_error("HTML writer not built yet"); }
const HtmlLastFormat& HtmlWriter::last() const { return impl_->last; }
std::string writeHtml(const Document&, const std::string&, HtmlLastFormat*) {
  throw std::logic_error("HTML writer not built yet");
}
}  // namespace quillet
