#pragma once
// The book's details and their rules: what a well-formed ISBN, date and
// language tag are, the identifier a book keeps wherever it is written, and
// the texts of the pages in front of the chapters. Nothing here knows a
// file format; the readers, the writers, the Book Properties dialog and the
// converter all ask the same rules, so a detail the dialog refuses is one
// the converter refuses too.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/DocumentInfo.h"

namespace quillet::book {

/// The ISBN-13 of what the author typed, digits only: an ISBN-10 is
/// converted (978 in front, its check digit computed anew), an ISBN-13
/// kept. Spaces and hyphens between the digits are ignored; an "x" counts
/// as the ISBN-10 check digit X. Empty when it is neither, or its check
/// digit is wrong.
std::string isbn13(std::string_view typed);

/// True for a calendar date as the package takes it: "2026", "2026-05" or
/// "2026-05-01" (a day that month has; years 1000 to 9999).
bool isPublicationDate(std::string_view date);

/// True for a well-formed BCP 47 language tag: a language of 2 to 3
/// letters (with up to three extended subtags) or of 5 to 8, then an
/// optional script (4 letters), region (2 letters or 3 digits), variants,
/// extensions and a private-use part, each in its place; or a private-use
/// tag alone ("x-..."). Letters in either case. Whether a subtag is in the
/// registry is not checked.
bool isLanguageTag(std::string_view tag);

/// True for the book's number in its series: digits with at most one
/// decimal point ("2", "2.5").
bool isSeriesIndex(std::string_view index);

/// A detail that cannot go into a book as it stands.
struct DetailProblem {
  std::string field;    ///< the field's name as the dialog labels it: "ISBN"
  std::string message;  ///< a sentence naming the field and what is wrong
};

/// The details that cannot go into a book, in the dialog's order. Empty
/// fields are never a problem.
std::vector<DetailProblem> problemsOf(const DocumentInfo& info);

/// The book's identifier: "urn:isbn:" and the ISBN-13 when the details give
/// a valid ISBN, otherwise a name-based UUID (version 5) of the title and
/// the authors' names, "urn:uuid:...". The same book keeps it whatever the
/// file or the machine it is written on.
std::string bookIdentifier(const DocumentInfo& info, std::string_view title);

/// A name-based UUID (version 5, SHA-1, in the URL namespace of RFC 4122)
/// of `name`, as "urn:uuid:...".
std::string nameUuid(std::string_view name);

/// The sort form of a name as a library files it: "Ann Example" gives
/// "Example, Ann"; a single word, or a name that already has a comma,
/// stays as it is.
std::string sortFormOf(std::string_view name);

/// The authors' names as a sentence lists them: "A", "A and B",
/// "A, B and C". Empty for none.
std::string authorList(const std::vector<Author>& authors);

/// The cover's description: the author's own, else "Cover of TITLE" with
/// " by AUTHORS" when there are any.
std::string coverDescription(const DocumentInfo& info, std::string_view title);

/// The copyright page's lines, in order: the rights line, the publisher,
/// "ISBN " and the ISBN as typed; empty when none of them is given (the
/// book has no copyright page then).
std::vector<std::string> copyrightLines(const DocumentInfo& info);

}  // namespace quillet::book
