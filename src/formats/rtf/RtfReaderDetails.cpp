// The RTF reader's words of the book's details: the information group,
// the user properties, Quillet's cover destination and \deflang.
#include "formats/rtf/RtfReaderState.h"
#include "util/Codepage.h"

namespace quillet::rtfreader {

namespace {

RtfInfoField infoFieldOf(RtfWord id) {
  switch (id) {
    case RtfWord::Title:
      return RtfInfoField::Title;
    case RtfWord::Subject:
      return RtfInfoField::Subject;
    case RtfWord::Author:
      return RtfInfoField::Author;
    case RtfWord::Keywords:
      return RtfInfoField::Keywords;
    case RtfWord::Doccomm:
      return RtfInfoField::Comment;
    case RtfWord::Company:
      return RtfInfoField::Company;
    default:
      return RtfInfoField::None;
  }
}

}  // namespace

bool Reader::detailsWord(const RtfControlWord& w, const RtfToken& t) {
  if (w.id == RtfWord::Deflang) {
    if (t.hasParam) details_.defaultLanguage(t.param);
    return true;
  }
  const auto enter = [&](Dest d, RtfInfoField field = RtfInfoField::None) {
    state_.dest = d;
    state_.infoField = field;
    return true;
  };
  if (state_.dest == Dest::Text) {
    if (w.id == RtfWord::Info) return enter(Dest::Info);
    if (w.id == RtfWord::Userprops) return enter(Dest::UserProps);
    if (w.id == RtfWord::Quilletcover) return enter(Dest::Cover);
    return false;
  }
  switch (state_.dest) {
    case Dest::Info:
      if (const RtfInfoField field = infoFieldOf(w.id); field != RtfInfoField::None)
        return enter(Dest::InfoText, field);
      break;
    case Dest::UserProps:
      if (w.id == RtfWord::Propname) return enter(Dest::InfoText, RtfInfoField::PropertyName);
      if (w.id == RtfWord::Staticval) return enter(Dest::InfoText, RtfInfoField::PropertyValue);
      break;
    case Dest::Cover:
      if (w.id == RtfWord::Pict) return enter(Dest::CoverPicture);
      break;
    case Dest::InfoText:
    case Dest::CoverPicture:
      break;
    default:
      return false;
  }
  // Within the details, other destinations are skipped and other words
  // mean nothing.
  if (w.kind == RtfKind::SkipDest) skipGroup();
  return true;
}

void Reader::detailsText(std::string_view bytes) {
  std::string utf8;
  appendDecoded(utf8, tables_.docCodepage(), bytes);
  details_.text(state_.infoField, utf8);
}

void Reader::detailsChar(char32_t cp) {
  std::string utf8;
  appendUtf8(utf8, cp);
  details_.text(state_.infoField, utf8);
}

}  // namespace quillet::rtfreader
