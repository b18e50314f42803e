#include "formats/rtf/RtfControlWords.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quillet {

namespace {

// Sorted by name (byte order), each entry at the position of its id.
constexpr RtfControlWord kWords[] = {
    {"ab", RtfKind::Flag, RtfWord::Ab},
    {"af", RtfKind::Value, RtfWord::Af},
    {"afs", RtfKind::Value, RtfWord::Afs},
    {"aftncn", RtfKind::SkipDest, RtfWord::Aftncn},
    {"aftnsep", RtfKind::SkipDest, RtfWord::Aftnsep},
    {"aftnsepc", RtfKind::SkipDest, RtfWord::Aftnsepc},
    {"ai", RtfKind::Flag, RtfWord::Ai},
    {"annotation", RtfKind::SkipDest, RtfWord::Annotation},
    {"ansi", RtfKind::Flag, RtfWord::Ansi},
    {"ansicpg", RtfKind::Value, RtfWord::Ansicpg},
    {"atnauthor", RtfKind::SkipDest, RtfWord::Atnauthor},
    {"atndate", RtfKind::SkipDest, RtfWord::Atndate},
    {"atnicn", RtfKind::SkipDest, RtfWord::Atnicn},
    {"atnid", RtfKind::SkipDest, RtfWord::Atnid},
    {"atnparent", RtfKind::SkipDest, RtfWord::Atnparent},
    {"atnref", RtfKind::SkipDest, RtfWord::Atnref},
    {"atntime", RtfKind::SkipDest, RtfWord::Atntime},
    {"atrfend", RtfKind::SkipDest, RtfWord::Atrfend},
    {"atrfstart", RtfKind::SkipDest, RtfWord::Atrfstart},
    {"author", RtfKind::SkipDest, RtfWord::Author},
    {"b", RtfKind::Toggle, RtfWord::B},
    {"bin", RtfKind::Value, RtfWord::Bin},
    {"bkmkend", RtfKind::SkipDest, RtfWord::Bkmkend},
    {"bkmkstart", RtfKind::SkipDest, RtfWord::Bkmkstart},
    {"blue", RtfKind::Value, RtfWord::Blue},
    {"bullet", RtfKind::Flag, RtfWord::Bullet},
    {"buptim", RtfKind::SkipDest, RtfWord::Buptim},
    {"category", RtfKind::SkipDest, RtfWord::Category},
    {"cell", RtfKind::Flag, RtfWord::Cell},
    {"cf", RtfKind::Value, RtfWord::Cf},
    {"colorschememapping", RtfKind::SkipDest, RtfWord::Colorschememapping},
    {"colortbl", RtfKind::ReadDest, RtfWord::Colortbl},
    {"comment", RtfKind::SkipDest, RtfWord::Comment},
    {"company", RtfKind::SkipDest, RtfWord::Company},
    {"cpg", RtfKind::Value, RtfWord::Cpg},
    {"creatim", RtfKind::SkipDest, RtfWord::Creatim},
    {"cs", RtfKind::Value, RtfWord::Cs},
    {"datafield", RtfKind::SkipDest, RtfWord::Datafield},
    {"datastore", RtfKind::SkipDest, RtfWord::Datastore},
    {"dbch", RtfKind::Flag, RtfWord::Dbch},
    {"deff", RtfKind::Value, RtfWord::Deff},
    {"deflang", RtfKind::Value, RtfWord::Deflang},
    {"do", RtfKind::SkipDest, RtfWord::Do},
    {"doccomm", RtfKind::SkipDest, RtfWord::Doccomm},
    {"docvar", RtfKind::SkipDest, RtfWord::Docvar},
    {"emdash", RtfKind::Flag, RtfWord::Emdash},
    {"emspace", RtfKind::Flag, RtfWord::Emspace},
    {"endash", RtfKind::Flag, RtfWord::Endash},
    {"enspace", RtfKind::Flag, RtfWord::Enspace},
    {"f", RtfKind::Value, RtfWord::F},
    {"falt", RtfKind::SkipDest, RtfWord::Falt},
    {"fchars", RtfKind::SkipDest, RtfWord::Fchars},
    {"fcharset", RtfKind::Value, RtfWord::Fcharset},
    {"ffdeftext", RtfKind::SkipDest, RtfWord::Ffdeftext},
    {"ffentrymcr", RtfKind::SkipDest, RtfWord::Ffentrymcr},
    {"ffexitmcr", RtfKind::SkipDest, RtfWord::Ffexitmcr},
    {"ffformat", RtfKind::SkipDest, RtfWord::Ffformat},
    {"ffhelptext", RtfKind::SkipDest, RtfWord::Ffhelptext},
    {"ffl", RtfKind::SkipDest, RtfWord::Ffl},
    {"ffname", RtfKind::SkipDest, RtfWord::Ffname},
    {"ffstattext", RtfKind::SkipDest, RtfWord::Ffstattext},
    {"fi", RtfKind::Value, RtfWord::Fi},
    {"field", RtfKind::ReadDest, RtfWord::Field},
    {"filetbl", RtfKind::SkipDest, RtfWord::Filetbl},
    {"fldinst", RtfKind::ReadDest, RtfWord::Fldinst},
    {"fldrslt", RtfKind::ReadDest, RtfWord::Fldrslt},
    {"fldtype", RtfKind::SkipDest, RtfWord::Fldtype},
    {"fname", RtfKind::SkipDest, RtfWord::Fname},
    {"fnil", RtfKind::Flag, RtfWord::Fnil},
    {"fontemb", RtfKind::SkipDest, RtfWord::Fontemb},
    {"fontfile", RtfKind::SkipDest, RtfWord::Fontfile},
    {"fonttbl", RtfKind::ReadDest, RtfWord::Fonttbl},
    {"footer", RtfKind::SkipDest, RtfWord::Footer},
    {"footerf", RtfKind::SkipDest, RtfWord::Footerf},
    {"footerl", RtfKind::SkipDest, RtfWord::Footerl},
    {"footerr", RtfKind::SkipDest, RtfWord::Footerr},
    {"footnote", RtfKind::SkipDest, RtfWord::Footnote},
    {"formfield", RtfKind::SkipDest, RtfWord::Formfield},
    {"fs", RtfKind::Value, RtfWord::Fs},
    {"ftncn", RtfKind::SkipDest, RtfWord::Ftncn},
    {"ftnsep", RtfKind::SkipDest, RtfWord::Ftnsep},
    {"ftnsepc", RtfKind::SkipDest, RtfWord::Ftnsepc},
    {"generator", RtfKind::SkipDest, RtfWord::Generator},
    {"green", RtfKind::Value, RtfWord::Green},
    {"header", RtfKind::SkipDest, RtfWord::Header},
    {"headerf", RtfKind::SkipDest, RtfWord::Headerf},
    {"headerl", RtfKind::SkipDest, RtfWord::Headerl},
    {"headerr", RtfKind::SkipDest, RtfWord::Headerr},
    {"hich", RtfKind::Flag, RtfWord::Hich},
    {"hlinkbase", RtfKind::SkipDest, RtfWord::Hlinkbase},
    {"i", RtfKind::Toggle, RtfWord::I},
    {"info", RtfKind::SkipDest, RtfWord::Info},
    {"jpegblip", RtfKind::Flag, RtfWord::Jpegblip},
    {"keycode", RtfKind::SkipDest, RtfWord::Keycode},
    {"keywords", RtfKind::SkipDest, RtfWord::Keywords},
    {"latentstyles", RtfKind::SkipDest, RtfWord::Latentstyles},
    {"lchars", RtfKind::SkipDest, RtfWord::Lchars},
    {"ldblquote", RtfKind::Flag, RtfWord::Ldblquote},
    {"levelnumbers", RtfKind::SkipDest, RtfWord::Levelnumbers},
    {"leveltext", RtfKind::SkipDest, RtfWord::Leveltext},
    {"lfolevel", RtfKind::SkipDest, RtfWord::Lfolevel},
    {"li", RtfKind::Value, RtfWord::Li},
    {"line", RtfKind::Flag, RtfWord::Line},
    {"linkval", RtfKind::SkipDest, RtfWord::Linkval},
    {"list", RtfKind::SkipDest, RtfWord::List},
    {"listlevel", RtfKind::SkipDest, RtfWord::Listlevel},
    {"listname", RtfKind::SkipDest, RtfWord::Listname},
    {"listoverride", RtfKind::SkipDest, RtfWord::Listoverride},
    {"listoverridetable", RtfKind::SkipDest, RtfWord::Listoverridetable},
    {"listpicture", RtfKind::SkipDest, RtfWord::Listpicture},
    {"liststylename", RtfKind::SkipDest, RtfWord::Liststylename},
    {"listtable", RtfKind::SkipDest, RtfWord::Listtable},
    {"listtext", RtfKind::ReadDest, RtfWord::Listtext},
    {"loch", RtfKind::Flag, RtfWord::Loch},
    {"lquote", RtfKind::Flag, RtfWord::Lquote},
    {"ltrch", RtfKind::Flag, RtfWord::Ltrch},
    {"mac", RtfKind::Flag, RtfWord::Mac},
    {"manager", RtfKind::SkipDest, RtfWord::Manager},
    {"mmathPr", RtfKind::SkipDest, RtfWord::MmathPr},
    {"nestcell", RtfKind::Flag, RtfWord::Nestcell},
    {"nesttableprops", RtfKind::SkipDest, RtfWord::Nesttableprops},
    {"nextfile", RtfKind::SkipDest, RtfWord::Nextfile},
    {"nonesttables", RtfKind::SkipDest, RtfWord::Nonesttables},
    {"nonshppict", RtfKind::SkipDest, RtfWord::Nonshppict},
    {"objalias", RtfKind::SkipDest, RtfWord::Objalias},
    {"objclass", RtfKind::SkipDest, RtfWord::Objclass},
    {"objdata", RtfKind::SkipDest, RtfWord::Objdata},
    // Not a destination of its own: its parts (\objdata, \result...) are.
    // Text left directly in an \object group, in files cut short inside
    // one, is read as LibreOffice reads it.
    {"object", RtfKind::Flag, RtfWord::Object},
    {"objname", RtfKind::SkipDest, RtfWord::Objname},
    {"objsect", RtfKind::SkipDest, RtfWord::Objsect},
    {"objtime", RtfKind::SkipDest, RtfWord::Objtime},
    {"oldcprops", RtfKind::SkipDest, RtfWord::Oldcprops},
    {"oldpprops", RtfKind::SkipDest, RtfWord::Oldpprops},
    {"oldsprops", RtfKind::SkipDest, RtfWord::Oldsprops},
    {"oldtprops", RtfKind::SkipDest, RtfWord::Oldtprops},
    {"operator", RtfKind::SkipDest, RtfWord::Operator},
    {"page", RtfKind::Flag, RtfWord::Page},
    {"panose", RtfKind::SkipDest, RtfWord::Panose},
    {"par", RtfKind::Flag, RtfWord::Par},
    {"pard", RtfKind::Flag, RtfWord::Pard},
    {"password", RtfKind::SkipDest, RtfWord::Password},
    {"pc", RtfKind::Flag, RtfWord::Pc},
    {"pca", RtfKind::Flag, RtfWord::Pca},
    {"pgdsctbl", RtfKind::SkipDest, RtfWord::Pgdsctbl},
    {"pich", RtfKind::Value, RtfWord::Pich},
    {"pict", RtfKind::SkipDest, RtfWord::Pict},
    {"picw", RtfKind::Value, RtfWord::Picw},
    {"plain", RtfKind::Flag, RtfWord::Plain},
    {"pn", RtfKind::SkipDest, RtfWord::Pn},
    {"pngblip", RtfKind::Flag, RtfWord::Pngblip},
    {"pnseclvl", RtfKind::SkipDest, RtfWord::Pnseclvl},
    {"pntext", RtfKind::ReadDest, RtfWord::Pntext},
    {"pntxta", RtfKind::SkipDest, RtfWord::Pntxta},
    {"pntxtb", RtfKind::SkipDest, RtfWord::Pntxtb},
    {"printim", RtfKind::SkipDest, RtfWord::Printim},
    {"private", RtfKind::SkipDest, RtfWord::Private},
    {"propname", RtfKind::SkipDest, RtfWord::Propname},
    {"proptype", RtfKind::Value, RtfWord::Proptype},
    {"protend", RtfKind::SkipDest, RtfWord::Protend},
    {"protstart", RtfKind::SkipDest, RtfWord::Protstart},
    {"protusertbl", RtfKind::SkipDest, RtfWord::Protusertbl},
    {"pxe", RtfKind::SkipDest, RtfWord::Pxe},
    {"qc", RtfKind::Flag, RtfWord::Qc},
    {"qj", RtfKind::Flag, RtfWord::Qj},
    {"ql", RtfKind::Flag, RtfWord::Ql},
    {"qmspace", RtfKind::Flag, RtfWord::Qmspace},
    {"qr", RtfKind::Flag, RtfWord::Qr},
    {"quilletcover", RtfKind::SkipDest, RtfWord::Quilletcover},
    {"rdblquote", RtfKind::Flag, RtfWord::Rdblquote},
    {"red", RtfKind::Value, RtfWord::Red},
    {"result", RtfKind::SkipDest, RtfWord::Result},
    {"revtbl", RtfKind::SkipDest, RtfWord::Revtbl},
    {"revtim", RtfKind::SkipDest, RtfWord::Revtim},
    {"ri", RtfKind::Value, RtfWord::Ri},
    {"row", RtfKind::Flag, RtfWord::Row},
    {"rquote", RtfKind::Flag, RtfWord::Rquote},
    {"rsidtbl", RtfKind::SkipDest, RtfWord::Rsidtbl},
    {"rtf", RtfKind::Value, RtfWord::Rtf},
    {"rtlch", RtfKind::Flag, RtfWord::Rtlch},
    {"rxe", RtfKind::SkipDest, RtfWord::Rxe},
    {"s", RtfKind::Value, RtfWord::S},
    {"sbasedon", RtfKind::Value, RtfWord::Sbasedon},
    {"shp", RtfKind::SkipDest, RtfWord::Shp},
    {"shpgrp", RtfKind::SkipDest, RtfWord::Shpgrp},
    {"shpinst", RtfKind::SkipDest, RtfWord::Shpinst},
    {"shppict", RtfKind::SkipDest, RtfWord::Shppict},
    {"shprslt", RtfKind::SkipDest, RtfWord::Shprslt},
    {"shptxt", RtfKind::SkipDest, RtfWord::Shptxt},
    {"staticval", RtfKind::SkipDest, RtfWord::Staticval},
    {"strike", RtfKind::Toggle, RtfWord::Strike},
    {"striked", RtfKind::Toggle, RtfWord::Striked},
    {"stylesheet", RtfKind::ReadDest, RtfWord::Stylesheet},
    {"subject", RtfKind::SkipDest, RtfWord::Subject},
    {"tab", RtfKind::Flag, RtfWord::Tab},
    {"tc", RtfKind::SkipDest, RtfWord::Tc},
    {"template", RtfKind::SkipDest, RtfWord::Template},
    {"themedata", RtfKind::SkipDest, RtfWord::Themedata},
    {"title", RtfKind::SkipDest, RtfWord::Title},
    {"txe", RtfKind::SkipDest, RtfWord::Txe},
    {"u", RtfKind::Value, RtfWord::U},
    {"uc", RtfKind::Value, RtfWord::Uc},
    {"ud", RtfKind::ReadDest, RtfWord::Ud},
    {"ul", RtfKind::Toggle, RtfWord::Ul},
    {"uld", RtfKind::Toggle, RtfWord::Uld},
    {"uldash", RtfKind::Toggle, RtfWord::Uldash},
    {"uldashd", RtfKind::Toggle, RtfWord::Uldashd},
    {"uldashdd", RtfKind::Toggle, RtfWord::Uldashdd},
    {"uldb", RtfKind::Toggle, RtfWord::Uldb},
    {"ulhwave", RtfKind::Toggle, RtfWord::Ulhwave},
    {"ulldash", RtfKind::Toggle, RtfWord::Ulldash},
    {"ulnone", RtfKind::Flag, RtfWord::Ulnone},
    {"ulth", RtfKind::Toggle, RtfWord::Ulth},
    {"ulthd", RtfKind::Toggle, RtfWord::Ulthd},
    {"ulthdash", RtfKind::Toggle, RtfWord::Ulthdash},
    {"ulthdashd", RtfKind::Toggle, RtfWord::Ulthdashd},
    {"ulthdashdd", RtfKind::Toggle, RtfWord::Ulthdashdd},
    {"ulthldash", RtfKind::Toggle, RtfWord::Ulthldash},
    {"ululdbwave", RtfKind::Toggle, RtfWord::Ululdbwave},
    {"ulw", RtfKind::Toggle, RtfWord::Ulw},
    {"ulwave", RtfKind::Toggle, RtfWord::Ulwave},
    {"upr", RtfKind::ReadDest, RtfWord::Upr},
    {"userprops", RtfKind::SkipDest, RtfWord::Userprops},
    {"v", RtfKind::Toggle, RtfWord::V},
    {"xe", RtfKind::SkipDest, RtfWord::Xe},
    {"xmlnstbl", RtfKind::SkipDest, RtfWord::Xmlnstbl},
    {"xmlopen", RtfKind::SkipDest, RtfWord::Xmlopen},
};

constexpr bool sortedAndComplete() {
  for (std::size_t k = 1; k < std::size(kWords); ++k)
    if (!(kWords[k - 1].name < kWords[k].name)) return false;
  for (std::size_t k = 0; k < std::size(kWords); ++k)
    if (static_cast<std::size_t>(kWords[k].id) != k) return false;
  return std::size(kWords) == static_cast<std::size_t>(RtfWord::Count);
}
static_assert(sortedAndComplete(), "the control word table must be sorted and list every id once");

// The reader looks up every control word of a file, so names are found by a
// hash of their bytes in an open-addressed index (a quarter full) rather than
// by comparing strings along a binary search.
constexpr std::size_t kSlots = 1024;
constexpr std::int16_t kEmpty = -1;

constexpr std::size_t slotOf(std::string_view name) {
  std::uint32_t h = 0;
  for (char c : name) h = h * 31 + static_cast<unsigned char>(c);
  return (h ^ (h >> 10)) & (kSlots - 1);
}

constexpr auto kIndex = [] {
  std::array<std::int16_t, kSlots> index{};
  for (auto& slot : index) slot = kEmpty;
  for (std::size_t k = 0; k < std::size(kWords); ++k) {
    std::size_t s = slotOf(kWords[k].name);
    while (index[s] != kEmpty) s = (s + 1) & (kSlots - 1);
    index[s] = static_cast<std::int16_t>(k);
  }
  return index;
}();

constexpr std::size_t kLongestName = [] {
  std::size_t n = 0;
  for (const auto& w : kWords) n = std::max(n, w.name.size());
  return n;
}();

}  // namespace

const RtfControlWord* findRtfWord(std::string_view name) {
  if (name.empty() || name.size() > kLongestName) return nullptr;
  for (std::size_t s = slotOf(name); kIndex[s] != kEmpty; s = (s + 1) & (kSlots - 1)) {
    const RtfControlWord& w = kWords[static_cast<std::size_t>(kIndex[s])];
    if (w.name.size() != name.size()) continue;
    std::size_t i = 0;
    while (i < name.size() && w.name[i] == name[i]) ++i;
    if (i == name.size()) return &w;
  }
  return nullptr;
}

std::string_view rtfWordName(RtfWord id) {
  return kWords[static_cast<std::size_t>(id)].name;
}

RtfToggle rtfToggleOf(RtfWord id) {
  switch (id) {
    case RtfWord::B:
      return RtfToggle::Bold;
    case RtfWord::I:
      return RtfToggle::Italic;
    case RtfWord::Ul:
    case RtfWord::Uld:
    case RtfWord::Uldash:
    case RtfWord::Uldashd:
    case RtfWord::Uldashdd:
    case RtfWord::Uldb:
    case RtfWord::Ulhwave:
    case RtfWord::Ulldash:
    case RtfWord::Ulth:
    case RtfWord::Ulthd:
    case RtfWord::Ulthdash:
    case RtfWord::Ulthdashd:
    case RtfWord::Ulthdashdd:
    case RtfWord::Ulthldash:
    case RtfWord::Ululdbwave:
    case RtfWord::Ulw:
    case RtfWord::Ulwave:
      return RtfToggle::Underline;
    case RtfWord::Strike:
    case RtfWord::Striked:
      return RtfToggle::StrikeOut;
    case RtfWord::V:
      return RtfToggle::Hidden;
    default:
      return RtfToggle::None;
  }
}

}  // namespace quillet
