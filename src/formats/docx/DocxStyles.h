#pragma once
// A Word document's formatting tables: document defaults, styles (with their
// basedOn chains flattened), numbering definitions and theme fonts, and the
// properties of runs and paragraphs as the XML gives them.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/DocumentModel.h"
#include "formats/office/OfficeText.h"
#include "formats/xml/XmlReader.h"

namespace quillet::docx {

/// Namespace ids of the vocabularies the reader knows.
enum Ns : int { W = 0, R, PR, MC, M, A, DC, CP, V, WPS, O, XML };
/// The table every part of a Word document is parsed with (strict and
/// transitional forms alike).
xml::XmlReader makeXmlReader(const std::string& name, const std::string& part);

/// "1", "true", "on" or no value: true; "0", "false", "off": false.
bool onOff(const xml::XmlAttributes& a);

struct RunProps {
  std::optional<std::string> face;
  int faceTheme = -1;  ///< 0 minor, 1 major theme font, when no face
  std::optional<int> halfPoints;
  std::optional<TColor> color;
  std::optional<bool> bold, italic, underline, strike, hidden;
  std::string style;  ///< w:rStyle
  std::string lang;
  /// Takes the child `local` of a w:rPr; false when it is none of these.
  bool read(std::string_view local, const xml::XmlAttributes& a);
  /// Lays `over` on top of these, replacing what it sets.
  void overlay(const RunProps& over);
};

struct ParaProps {
  std::optional<TAlignment> align;
  std::optional<int> left, right;
  std::optional<int> first;  ///< the first line's indent; negative: hanging
  std::optional<int> outline;
  std::optional<int> numId, ilvl;
  std::string style;  ///< w:pStyle
  void read(std::string_view local, const xml::XmlAttributes& a);
  void overlay(const ParaProps& over);
};

/// One style with its chain laid together, each property as the nearest
/// style of the chain sets it. Bold and italic are toggles: a paragraph
/// style's and a character style's turn each other (and the defaults') over.
struct FlatStyle {
  RunProps run;
  ParaProps para;
  bool boldToggle = false, italicToggle = false;
};

struct Level {
  int start = 0;
  office::NumberStyle number = office::NumberStyle::Decimal;
  bool bullet = false;
  std::string format;  ///< a custom format's w:format ("001, 002, 003, ...")
  std::string text = "%1.";
  int restart = -1;  ///< lvlRestart; -1 when not given
  std::string suffix = "\t";
  bool legal = false;
  RunProps run;
  ParaProps para;
};

struct AbstractNum {
  std::array<Level, 9> levels;
  std::string styleLink;  ///< w:numStyleLink: the numbering style it stands for
};

struct Num {
  std::string abstractId;
  std::array<std::optional<int>, 9> startOverride;
  std::array<std::optional<Level>, 9> levelOverride;
};

class DocxStyles {
 public:
  RunProps defaultRun;
  ParaProps defaultPara;
  std::string defaultParaStyle;           ///< the style of paragraphs that name none
  std::array<std::string, 2> themeFonts;  ///< minor, major (Latin)

  struct Style {
    std::string basedOn;
    std::string name;
    bool character = false;
    RunProps run;
    ParaProps para;
  };
  std::map<std::string, Style, std::less<>> styles;
  std::map<std::string, AbstractNum, std::less<>> abstracts;
  std::map<std::string, Num, std::less<>> nums;

  /// The style with its chain; an empty one for an unknown id.
  const FlatStyle& flat(const std::string& id);
  /// The style's name in lower case ("heading 1").
  std::string nameOf(const std::string& id) const;

  void readStyles(ByteSource& src, const std::string& name, const std::string& part);
  void readNumbering(ByteSource& src, const std::string& name, const std::string& part);
  void readTheme(ByteSource& src, const std::string& name, const std::string& part);

 private:
  const FlatStyle& flatten(const std::string& id, int depth);
  std::map<std::string, FlatStyle, std::less<>> flat_;
  FlatStyle none_;
};

}  // namespace quillet::docx
