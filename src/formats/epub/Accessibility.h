#pragma once
// The book's accessibility metadata (EPUB Accessibility 1.1): how it can be
// read, what helps, what might harm, a summary in words, and the claim of
// conformance, made only when the book check found nothing against it; a
// publisher exempt as a microenterprise says so instead.
#include <cstddef>
#include <string>

namespace quillet::epub {

struct AccessibilityFacts {
  bool cover = false;           ///< the book has a cover picture
  bool coverDescribed = false;  ///< and a description of it in words
  std::size_t chapters = 0;     ///< chapter headings
  std::size_t sections = 0;     ///< section headings
  bool meetsWcag = false;       ///< the book check found nothing against WCAG
  bool exempt = false;          ///< the publisher is a microenterprise (EAA)
};

/// The summary: one or two sentences of what the book holds.
std::string accessibilitySummary(const AccessibilityFacts& facts);

/// The package's meta elements, one a line, indented for its metadata.
std::string accessibilityMetadata(const AccessibilityFacts& facts);

}  // namespace quillet::epub
