#include "formats/docx/DocxStyles.h"

#include <algorithm>
#include <cstdlib>

namespace quillet::docx {

using xml::XmlAttributes;

xml::XmlReader makeXmlReader(const std::string& name, const std::string& part) {
  return xml::XmlReader(
      {
          {W, "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
          {W, "http://purl.oclc.org/ooxml/wordprocessingml/main"},
          {R, "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
          {R, "http://purl.oclc.org/ooxml/officeDocument/relationships"},
          {PR, "http://schemas.openxmlformats.org/package/2006/relationships"},
          {MC, "http://schemas.openxmlformats.org/markup-compatibility/2006"},
          {M, "http://schemas.openxmlformats.org/officeDocument/2006/math"},
          {M, "http://purl.oclc.org/ooxml/officeDocument/math"},
          {A, "http://schemas.openxmlformats.org/drawingml/2006/main"},
          {A, "http://purl.oclc.org/ooxml/drawingml/main"},
          {DC, "http://purl.org/dc/elements/1.1/"},
          {CP, "http://schemas.openxmlformats.org/package/2006/metadata/core-properties"},
          {V, "urn:schemas-microsoft-com:vml"},
          {WPS, "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"},
          {O, "urn:schemas-microsoft-com:office:office"},
          {XML, "http://www.w3.org/XML/1998/namespace"},
      },
      name, part);
}

bool onOff(const XmlAttributes& a) {
  const char* v = a.get(W, "val");
  if (!v) return true;
  const std::string_view s(v);
  return !(s == "0" || s == "false" || s == "off" || s == "none");
}

namespace {

std::optional<int> number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const std::string t(s);
  const long v = std::strtol(t.c_str(), &end, 10);
  if (end == t.c_str()) return std::nullopt;
  return static_cast<int>(std::clamp(v, -1000000L, 1000000L));
}

std::optional<int> twips(const XmlAttributes& a, std::string_view local) {
  const char* v = a.get(W, local);
  if (!v) return std::nullopt;
  return office::lengthTwips(v);
}

std::optional<TColor> colorOf(std::string_view v) {
  if (v == "auto" || v.empty()) return clWindowText;
  if (v.size() != 6) return std::nullopt;
  unsigned rgb = 0;
  for (char c : v) {
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) return std::nullopt;
    rgb = rgb << 4 | static_cast<unsigned>(d);
  }
  return TColor(rgb >> 16 & 0xFF) | TColor(rgb >> 8 & 0xFF) << 8 | TColor(rgb & 0xFF) << 16;
}

office::NumberStyle numberStyleOf(std::string_view v, bool& bullet) {
  using office::NumberStyle;
  bullet = v == "bullet";
  if (v == "decimalZero") return NumberStyle::DecimalZero;
  if (v == "lowerLetter") return NumberStyle::LowerLetter;
  if (v == "upperLetter") return NumberStyle::UpperLetter;
  if (v == "lowerRoman") return NumberStyle::LowerRoman;
  if (v == "upperRoman") return NumberStyle::UpperRoman;
  if (v == "ordinal") return NumberStyle::Ordinal;
  if (v == "custom") return NumberStyle::Custom;
  if (v == "none" || v == "bullet") return NumberStyle::None;
  return NumberStyle::Decimal;
}

}  // namespace

bool RunProps::read(std::string_view local, const XmlAttributes& a) {
  if (local == "b") {
    bold = onOff(a);
  } else if (local == "i") {
    italic = onOff(a);
  } else if (local == "u") {
    underline = onOff(a);
  } else if (local == "strike" || local == "dstrike") {
    // Either of the two sets strike-out; turning one off leaves the other.
    if (onOff(a))
      strike = true;
    else if (!strike)
      strike = false;
  } else if (local == "vanish") {
    hidden = onOff(a);
  } else if (local == "sz") {
    if (const char* v = a.get(W, "val")) {
      std::optional<int> hp;
      const std::string_view s(v);
      if (s.ends_with("pt")) {
        if (auto t = office::lengthTwips(s)) hp = *t / 10;
      } else {
        hp = number(s);
      }
      if (hp && *hp > 0) halfPoints = std::min(*hp, office::kMaxHalfPoints);
    }
  } else if (local == "color") {
    if (auto c = colorOf(a.value(W, "val"))) color = c;
  } else if (local == "rFonts") {
    if (const char* f = a.get(W, "ascii"); f && *f) {
      face = f;
      faceTheme = -1;
    } else if (const char* h = a.get(W, "hAnsi"); h && *h && !a.get(W, "asciiTheme")) {
      face = h;
      faceTheme = -1;
    } else if (const char* t = a.get(W, "asciiTheme")) {
      face.reset();
      faceTheme = std::string_view(t).starts_with("major") ? 1 : 0;
    }
  } else if (local == "rStyle") {
    style = a.value(W, "val");
  } else if (local == "lang") {
    lang = a.value(W, "val");
  } else {
    return false;
  }
  return true;
}

void RunProps::overlay(const RunProps& o) {
  if (o.face || o.faceTheme >= 0) {
    face = o.face;
    faceTheme = o.faceTheme;
  }
  if (o.halfPoints) halfPoints = o.halfPoints;
  if (o.color) color = o.color;
  if (o.bold) bold = o.bold;
  if (o.italic) italic = o.italic;
  if (o.underline) underline = o.underline;
  if (o.strike) strike = o.strike;
  if (o.hidden) hidden = o.hidden;
  if (!o.lang.empty()) lang = o.lang;
}

void ParaProps::read(std::string_view local, const XmlAttributes& a) {
  if (local == "jc") {
    const std::string_view v = a.value(W, "val");
    if (v == "left" || v == "start")
      align = taLeftJustify;
    else if (v == "center")
      align = taCenter;
    else if (v == "right" || v == "end")
      align = taRightJustify;
    else if (v == "both" || v == "distribute" || v.ends_with("Kashida") || v == "thaiDistribute")
      align = taJustify;
  } else if (local == "ind") {
    if (auto v = twips(a, "left"))
      left = v;
    else if (auto s = twips(a, "start"))
      left = s;
    if (auto v = twips(a, "right"))
      right = v;
    else if (auto e = twips(a, "end"))
      right = e;
    if (auto h = twips(a, "hanging"))
      first = -*h;
    else if (auto f = twips(a, "firstLine"))
      first = f;
  } else if (local == "outlineLvl") {
    if (auto v = number(a.value(W, "val"))) outline = *v;
  } else if (local == "numId") {
    if (auto v = number(a.value(W, "val"))) numId = *v;
  } else if (local == "ilvl") {
    if (auto v = number(a.value(W, "val"))) ilvl = std::clamp(*v, 0, 8);
  } else if (local == "pStyle") {
    style = a.value(W, "val");
  }
}

void ParaProps::overlay(const ParaProps& o) {
  if (o.align) align = o.align;
  if (o.left) left = o.left;
  if (o.right) right = o.right;
  if (o.first) first = o.first;
  if (o.outline) outline = o.outline;
  if (o.numId) numId = o.numId;
  if (o.ilvl) ilvl = o.ilvl;
}

const FlatStyle& DocxStyles::flat(const std::string& id) {
  if (id.empty()) return none_;
  return flatten(id, 0);
}

const FlatStyle& DocxStyles::flatten(const std::string& id, int depth) {
  if (auto it = flat_.find(id); it != flat_.end()) return it->second;
  const auto s = styles.find(id);
  if (s == styles.end() || depth > 32) return none_;
  FlatStyle f;
  if (!s->second.basedOn.empty() && s->second.basedOn != id)
    f = flatten(s->second.basedOn, depth + 1);
  f.run.overlay(s->second.run);
  f.para.overlay(s->second.para);
  // Along a chain the nearest style that sets bold or italic gives it; the
  // paragraph's and the run's style then turn each other's over.
  f.boldToggle = f.run.bold.value_or(false);
  f.italicToggle = f.run.italic.value_or(false);
  return flat_.emplace(id, std::move(f)).first->second;
}

std::string DocxStyles::nameOf(const std::string& id) const {
  const auto s = styles.find(id);
  if (s == styles.end()) return {};
  std::string n = s->second.name;
  for (char& c : n)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return n;
}

namespace {

/// Reads w:rPr and w:pPr children inside a given element; skips the
/// records of former formatting (w:rPrChange, w:pPrChange).
class PropsHandler : public xml::XmlHandler {
 protected:
  RunProps* run_ = nullptr;
  ParaProps* para_ = nullptr;
  int skip_ = 0;
  bool inRPr_ = false, inPPr_ = false;

  /// True when the element was taken as a property (or skipped).
  bool props(int ns, std::string_view local, const XmlAttributes& a) {
    if (skip_) {
      ++skip_;
      return true;
    }
    if (ns != W) return false;
    if (local.ends_with("Change")) {
      skip_ = 1;
      return true;
    }
    if (local == "rPr") {
      inRPr_ = true;
      return true;
    }
    if (local == "pPr") {
      inPPr_ = true;
      return true;
    }
    if (inRPr_ && run_) return run_->read(local, a), true;
    if (inPPr_ && para_) return para_->read(local, a), true;
    return false;
  }
  bool propsEnd(int ns, std::string_view local) {
    if (skip_) {
      --skip_;
      return true;
    }
    if (ns != W) return false;
    if (local == "rPr") return inRPr_ = false, true;
    if (local == "pPr") return inPPr_ = false, true;
    return false;
  }
};

class StylesHandler : public PropsHandler {
 public:
  explicit StylesHandler(DocxStyles& s) : s_(s) {}
  void start(int ns, std::string_view local, const XmlAttributes& a) override {
    if (props(ns, local, a)) return;
    if (ns != W) return;
    if (local == "rPrDefault") {
      run_ = &s_.defaultRun;
      para_ = nullptr;
    } else if (local == "pPrDefault") {
      para_ = &s_.defaultPara;
      run_ = nullptr;
    } else if (local == "style") {
      const std::string id(a.value(W, "styleId"));
      cur_ = &s_.styles[id];
      *cur_ = {};
      const std::string_view type = a.value(W, "type");
      cur_->character = type == "character";
      run_ = &cur_->run;
      para_ = &cur_->para;
      if (type == "paragraph") {
        const char* d = a.get(W, "default");
        if (d && (std::string_view(d) == "1" || std::string_view(d) == "true"))
          s_.defaultParaStyle = id;
      }
      if (type == "table" || type == "numbering") {
        // Their run properties do not reach text here; a numbering style's
        // numPr is kept for the lists that link to it.
        run_ = nullptr;
      }
    } else if (cur_ && local == "basedOn") {
      cur_->basedOn = a.value(W, "val");
    } else if (cur_ && local == "name") {
      cur_->name = a.value(W, "val");
    }
  }
  void end(int ns, std::string_view local) override {
    if (propsEnd(ns, local)) return;
    if (ns == W && (local == "style" || local == "docDefaults")) {
      cur_ = nullptr;
      run_ = nullptr;
      para_ = nullptr;
    }
  }
  void text(std::string_view) override {}

 private:
  DocxStyles& s_;
  DocxStyles::Style* cur_ = nullptr;
};

class NumberingHandler : public PropsHandler {
 public:
  explicit NumberingHandler(DocxStyles& s) : s_(s) {}
  void start(int ns, std::string_view local, const XmlAttributes& a) override {
    // Alternate content: the choice (a custom number format), not the
    // fallback for programs that know none.
    if (fallback_ || (ns == MC && local == "Fallback")) {
      ++fallback_;
      return;
    }
    if (props(ns, local, a)) return;
    if (ns != W) return;
    if (local == "abstractNum") {
      abs_ = &s_.abstracts[std::string(a.value(W, "abstractNumId"))];
      *abs_ = {};
      num_ = nullptr;
    } else if (local == "num") {
      num_ = &s_.nums[std::string(a.value(W, "numId"))];
      *num_ = {};
      abs_ = nullptr;
    } else if (local == "abstractNumId" && num_) {
      num_->abstractId = a.value(W, "val");
    } else if (local == "lvlOverride" && num_) {
      overrideLevel_ = std::clamp(number(a.value(W, "ilvl")).value_or(0), 0, 8);
    } else if (local == "startOverride" && num_) {
      num_->startOverride[static_cast<std::size_t>(overrideLevel_)] =
          number(a.value(W, "val")).value_or(0);
    } else if (local == "lvl") {
      const int i = std::clamp(number(a.value(W, "ilvl")).value_or(0), 0, 8);
      if (abs_) {
        lvl_ = &abs_->levels[static_cast<std::size_t>(i)];
      } else if (num_) {
        num_->levelOverride[static_cast<std::size_t>(overrideLevel_)].emplace();
        lvl_ = &*num_->levelOverride[static_cast<std::size_t>(overrideLevel_)];
      }
      if (lvl_) {
        *lvl_ = Level{};
        run_ = &lvl_->run;
        para_ = &lvl_->para;
      }
    } else if (local == "numStyleLink" && abs_) {
      abs_->styleLink = a.value(W, "val");
    } else if (lvl_) {
      if (local == "start") {
        lvl_->start = number(a.value(W, "val")).value_or(0);
      } else if (local == "numFmt") {
        lvl_->number = numberStyleOf(a.value(W, "val"), lvl_->bullet);
        if (lvl_->number == office::NumberStyle::Custom) lvl_->format = a.value(W, "format");
      } else if (local == "lvlText") {
        lvl_->text = a.value(W, "val");
      } else if (local == "lvlRestart") {
        lvl_->restart = number(a.value(W, "val")).value_or(-1);
      } else if (local == "suff") {
        const std::string_view v = a.value(W, "val");
        lvl_->suffix = v == "space" ? " " : v == "nothing" ? "" : "\t";
      } else if (local == "isLgl") {
        lvl_->legal = onOff(a);
      } else if (local == "lvlPicBulletId") {
        lvl_->bullet = true;
        lvl_->text = "\u2022";
      }
    }
  }
  void end(int ns, std::string_view local) override {
    if (fallback_) {
      --fallback_;
      return;
    }
    if (propsEnd(ns, local)) return;
    if (ns != W) return;
    if (local == "lvl") {
      lvl_ = nullptr;
      run_ = nullptr;
      para_ = nullptr;
    } else if (local == "abstractNum") {
      abs_ = nullptr;
    } else if (local == "num") {
      num_ = nullptr;
    }
  }
  void text(std::string_view) override {}

 private:
  int fallback_ = 0;  ///< depth within mc:Fallback
  DocxStyles& s_;
  AbstractNum* abs_ = nullptr;
  Num* num_ = nullptr;
  Level* lvl_ = nullptr;
  int overrideLevel_ = 0;
};

class ThemeHandler : public xml::XmlHandler {
 public:
  explicit ThemeHandler(DocxStyles& s) : s_(s) {}
  void start(int ns, std::string_view local, const XmlAttributes& a) override {
    if (ns != A) return;
    if (local == "minorFont")
      which_ = 0;
    else if (local == "majorFont")
      which_ = 1;
    else if (local == "latin" && which_ >= 0 &&
             s_.themeFonts[static_cast<std::size_t>(which_)].empty())
      s_.themeFonts[static_cast<std::size_t>(which_)] = a.value(-1, "typeface");
  }
  void end(int ns, std::string_view local) override {
    if (ns == A && (local == "minorFont" || local == "majorFont")) which_ = -1;
  }
  void text(std::string_view) override {}

 private:
  DocxStyles& s_;
  int which_ = -1;
};

}  // namespace

void DocxStyles::readStyles(ByteSource& src, const std::string& name, const std::string& part) {
  StylesHandler h(*this);
  makeXmlReader(name, part).parse(src, h);
  flat_.clear();
}

void DocxStyles::readNumbering(ByteSource& src, const std::string& name, const std::string& part) {
  NumberingHandler h(*this);
  makeXmlReader(name, part).parse(src, h);
}

void DocxStyles::readTheme(ByteSource& src, const std::string& name, const std::string& part) {
  ThemeHandler h(*this);
  makeXmlReader(name, part).parse(src, h);
}

}  // namespace quillet::docx
