// libFuzzer target: the editing control (TRichEdit) on Qt's offscreen
// platform, wired to the format tool bar, the edit, search and formatting
// commands and the status bar as the main window wires them, driven by a
// sequence of user actions decoded from the input. After every action the
// status bar must show what a recount of the laid-out text gives; after the
// sequence the document must survive the RTF writer and reader (and the
// control's own loading) unchanged, the exported HTML must equal the
// converter's HTML of the saved RTF, undoing everything must give the
// starting document back and redoing everything the final one. A mismatch
// prints both sides and aborts.
//
// Input format (bytes read from the front; a missing byte reads as 0):
//   byte 0       the starting document: 0 empty, 1 mixed formats, 2 long
//                wrapped lines (the value modulo 3)
//   then up to kMaxActions actions, each an action byte (modulo 24) and its
//   arguments:
//    0 type N           N%8+1 characters (see CHAR)
//    1 Enter M          M%3: plain, Shift, Ctrl
//    2 Tab
//    3 Backspace M      M bit 0 Ctrl, bit 1 Shift
//    4 Delete M         M bit 0 Ctrl, bit 1 Shift (Shift+Delete cuts)
//    5 move K           K%8 Left Right Up Down Home End PageUp PageDown,
//                       bit 3 Shift, bit 4 Ctrl, K>>5 further presses
//    6 select S L M     Select(S, L) over the text's length (S and L
//                       modulo length + 1, the end at most the length, both
//                       moved off the middle of a surrogate pair, L counted
//                       from the CR when S is inside a break); M bit 0:
//                       setSelStart and setSelLength instead
//    7 select all M     M bit 0: Ctrl+A, else the tool button
//    8 style M          M%4 bold italic underline strike-out; bit 2: its
//                       Ctrl key (B, T, U, K), else its tool button
//    9 family M         M%5 typed into the family box (the last is no family)
//   10 size M           M%15 typed into the size box (the last two no size)
//   11 colour M         M%6: the colour dialog's answer (only with a selection)
//   12 align M          M%3 left centre right; bit 2 Ctrl+L/E/R, else buttons
//   13 indent M         M bit 0: decrease, else increase
//   14 paste text N     N%12+1 characters (CHAR, or breaks: see CHAR), then
//                       Ctrl+V (M bit 0 of the next byte) or the tool button
//   15 paste RTF N      N%12+1 pieces (byte%kRtfPieces each) between a header
//                       with font and colour tables and a closing brace
//   16 paste HTML N     N%12+1 pieces (byte%kHtmlPieces each)
//   17 cut/copy M       M%4: cut button, Ctrl+X, Shift+Delete, copy button
//   18 undo M           M bit 0: Ctrl+Z, else the tool button
//   19 redo M           M bit 0: Ctrl+Y, else Ctrl+Shift+Z
//   20 find next F O    find text F (see FIND), options O bit 0 whole word,
//                       bit 1 match case, bit 2 through the replace dialog
//   21 replace F R O    find text F, replacement N%5 characters (CHAR, no
//                       breaks), options as above, bit 2: Replace, else
//                       Replace All
//   22 mouse X Y M      press and release at (X, Y) in the view; M bit 0
//                       Shift; bit 1: drag to a second point (two bytes)
//   23 delete           the Delete tool button
//   CHAR: a byte below 95 is the ASCII character 0x20 + byte; 95..127 one
//   of kSpecial (accents, CJK, right-to-left, beyond the BMP, combining and
//   zero-width characters); 128 and above takes two more bytes B1 B2 for
//   code point ((byte & 0x1F) << 16 | B1 << 8 | B2), surrogates and values
//   beyond U+10FFFF made U+FFFD. In pasted text 95..98 are CR LF, LF, CR
//   and Tab instead.
//   FIND: a byte F; F bit 7 set: a piece of the document's text (start and
//   length bytes follow, length modulo 8 plus 1), else F%4+1 CHARs.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editing/EditingWiring.h"
#include "editing/EditorState.h"
#include "editing/FormatControls.h"
#include "editing/TComboBox.h"
#include "editing/TStatusBar.h"
#include "formats/DocumentFile.h"
#include "formats/html/HtmlWriter.h"
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfWriter.h"
#include "platform/TSpeedButton.h"
#include "richedit/qt/TRichEdit.h"
#include "search/SearchCommands.h"
#include "support/EditingWindow.h"
#include "util/ByteSink.h"
#include "util/ByteSource.h"

using namespace quillet;

namespace {

constexpr int kMaxActions = 48;

// --- Reading the input --------------------------------------------------

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  bool done() const { return at_ >= size_; }
  std::uint8_t peek() const { return at_ < size_ ? data_[at_] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

const char32_t kSpecial[] = {
    0xE9,   0xFC,   0x20AC, 0x2014,  0x201C,  0xA0,    0x4E2D,   0x6587, 0x05D0, 0x0627,  0x0301,
    0x200B, 0x200D, 0xFEFF, 0x1F600, 0x1F468, 0x10000, 0x10FFFD, 0xF041, 0x2028, 0x2029,  0x0085,
    0xFFFD, 0x7F,   0x1B,   0x0E01,  0x0915,  0x094D,  0x3042,   0xFF21, 0xAD,   0x1D11E, 0xE000,
};
static_assert(sizeof(kSpecial) / sizeof(kSpecial[0]) == 33);

void append(QString& s, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  if (c >= 0x10000) {
    s += QChar(char16_t(0xD800 + ((c - 0x10000) >> 10)));
    s += QChar(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
  } else {
    s += QChar(char16_t(c));
  }
}

/// One character (CHAR); with `breaks`, 95..98 are line ends and a tab.
QString character(Input& in, bool breaks) {
  const std::uint8_t b = in.byte();
  QString s;
  if (b < 95) {
    s += QChar(char16_t(0x20 + b));
  } else if (breaks && b <= 98) {
    static const char* const kBreaks[] = {"\r\n", "\n", "\r", "\t"};
    s = QString::fromLatin1(kBreaks[b - 95]);
  } else if (b < 128) {
    append(s, kSpecial[b - 95]);
  } else {
    const char32_t hi = b & 0x1F;
    const char32_t b1 = in.byte();
    const char32_t b2 = in.byte();
    append(s, hi << 16 | b1 << 8 | b2);
  }
  return s;
}

const char* const kRtfPieces[] = {
    "Text ",
    "x",
    " ",
    "\\b ",
    "\\b0 ",
    "\\i ",
    "\\ul ",
    "\\ulnone ",
    "\\strike ",
    "\\par ",
    "\\line ",
    "\\tab ",
    "\\qc ",
    "\\qr ",
    "\\qj ",
    "\\fi240 ",
    "\\li480 ",
    "\\ri120 ",
    "\\fs40 ",
    "\\fs21 ",
    "\\f1 ",
    "\\f2 ",
    "\\cf1 ",
    "\\cf0 ",
    "{",
    "}",
    "\\plain ",
    "\\pard ",
    "\\u8364?",
    "\\'e9",
    "\\uc0\\u55357\\u56832 ",
    "{\\*\\unknown skipped}",
    "\\v hidden\\v0 ",
    "\\~",
    "\\emdash ",
    "\\'80",
    "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}",
    "\\cell ",
    "\\row ",
    "\\f3 \\'41",
    "\\fi-200 ",
    "\\sect ",
    "\\page ",
};
constexpr int kRtfPieceCount = sizeof(kRtfPieces) / sizeof(kRtfPieces[0]);

const char* const kHtmlPieces[] = {
    "Text ",
    "x",
    " ",
    "<b>",
    "</b>",
    "<i>",
    "</i>",
    "<u>",
    "<s>",
    "<p>",
    "</p>",
    "<br>",
    "<div align=center>",
    "</div>",
    "<p style='text-indent:20pt'>",
    "<span style='font-size:20pt'>",
    "</span>",
    "<font color=red face='Courier New'>",
    "</font>",
    "&amp;",
    "&#128512;",
    "&nbsp;",
    "<ul><li>a</li><li>b</li></ul>",
    "<table><tr><td>a</td><td>b</td></tr></table>",
    "<h1>Head</h1>",
    "<pre>a\tb\nc</pre>",
    "<blockquote>q</blockquote>",
    "<p align=right>",
    "<img src=x>",
    "<hr>",
    "\xE2\x80\xA8",
    "<span style='font-family:Symbol'>a</span>",
};
constexpr int kHtmlPieceCount = sizeof(kHtmlPieces) / sizeof(kHtmlPieces[0]);

// --- The window ----------------------------------------------------------

/// The editing tests' stand-in for the main window, with the search
/// commands, and a second control that loads what the RTF reader made of the
/// saved file.
struct Window : EditingWindow {
  std::unique_ptr<SearchCommands> search;
  TRichEdit* reloaded = new TRichEdit(&window);

  Window() {
    reloaded->hide();
    reloaded->setFont(editor->font());
    search = std::make_unique<SearchCommands>(
        editor, state.DocumentModified, [] { return QPoint(200, 50); }, &window);
    window.show();
  }

  /// A new document as the window starts with it, holding `doc`.
  void start(const Document& doc) {
    editor->loadDocument(doc);
    applyStartingFormat(*editor);
    state = EditorState();
    tracking->SyncToolBar();
    c.sbAlignLeft->setDown(true);
    QGuiApplication::clipboard()->clear();
    status->UpdateStatusBar();
  }

  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, k, m, text);
    QApplication::sendEvent(editor, &release);
  }
  /// Ctrl and a letter, with the release reporting Ctrl still held.
  void ctrl(Qt::Key k, Qt::KeyboardModifiers more = Qt::NoModifier) {
    key(k, Qt::ControlModifier | more);
  }
  void mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers m) {
    QWidget* view = editor->viewport();
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::LeftButton, held, m);
    QApplication::sendEvent(view, &e);
  }
};

Window* theWindow = nullptr;

// --- Documents and checks ---------------------------------------------------

Document startDocument(int which) {
  Document doc;
  const CharFormat plain;
  if (which == 1) {
    doc.paragraphs.clear();
    Paragraph a;
    appendText(a, "Hello ", plain);
    appendText(a, "bold", fmt({"Arial", 10, fsBold, clBlack}));
    appendText(a, " world", fmt({"Courier New", 14, fsItalic | fsUnderline, 0x0000FF}));
    a.mark = fmt({"Courier New", 14, fsItalic | fsUnderline, 0x0000FF});
    Paragraph b;
    b.format.alignment = taCenter;
    b.format.firstIndent = 20 * kTwipsPerPoint;
    appendText(b, "Second \xF0\x9F\x98\x80 tab\there", fmt({"Times New Roman", 12, 0, 0x00FF00}));
    b.mark = plain;
    Paragraph c;
    c.format.alignment = taRightJustify;
    c.mark = fmt({"Arial", 24, fsStrikeOut, clBlack});
    Paragraph d;
    appendText(d, "end", fmt({"Arial", 10, fsBold | fsStrikeOut, clWindowText}));
    d.mark = plain;
    doc.paragraphs = {a, b, c, d};
  } else if (which == 2) {
    doc.paragraphs.clear();
    Paragraph a;
    std::string text;
    for (int i = 0; i < 6; ++i) text += "The quick brown fox jumps over the lazy dog. ";
    appendText(a, text, plain);
    a.mark = plain;
    Paragraph b;
    b.format.firstIndent = 72 * kTwipsPerPoint;
    appendText(b, text, fmt({"Arial", 18, 0, clBlack}));
    b.mark = plain;
    doc.paragraphs = {a, b};
  }
  return doc;
}

void dump(const char* label, const Document& doc) {
  std::fprintf(stderr, "%s: %zu paragraphs\n", label, doc.paragraphs.size());
  for (const Paragraph& p : doc.paragraphs) {
    std::fprintf(stderr, "  para align=%d fi=%d off=%d ri=%d mark=[%s %d %d %08x]\n",
                 int(p.format.alignment), p.format.firstIndent, p.format.offset,
                 p.format.rightIndent, p.mark.name.c_str(), p.mark.halfPoints, int(p.mark.style),
                 unsigned(p.mark.color));
    for (const Run& r : p.runs)
      std::fprintf(stderr, "    run [%s %d %d %08x] \"%s\"\n", r.format.name.c_str(),
                   r.format.halfPoints, int(r.format.style), unsigned(r.format.color),
                   r.text.c_str());
  }
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "editor_fuzzer: MISMATCH: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

void expectSame(const char* what, const Document& expected, const Document& actual) {
  if (expected == actual) return;
  dump("expected", expected);
  dump("actual", actual);
  fail(what);
}

/// An empty document's mark is its insertion format, which formatting at
/// the caret changes without an undo step: left out where undo is compared.
Document withoutInsertionFormat(Document doc) {
  if (doc.paragraphs.size() == 1 && doc.paragraphs[0].empty()) doc.paragraphs[0].mark = {};
  return doc;
}

/// The status bar's panels against a count of the laid-out text.
void checkStatusBar(Window& w) {
  for (int i = 0; i < 1000 && w.editor->LayoutCatchingUp(); ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  w.status->UpdateStatusBar();
  QTextDocument* doc = w.editor->document();
  doc->documentLayout()->blockBoundingRect(doc->lastBlock());  // lays out all of it
  const int caretQ = w.editor->textCursor().selectionEnd();
  int lines = 0, chars = 0, caretLine = -1, caretColumn = -1;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    const QTextLayout* layout = b.layout();
    const int count = layout->lineCount();
    if (caretQ >= b.position() && caretQ < b.position() + b.length()) {
      const int offset = caretQ - b.position();
      const QTextLine line = layout->lineForTextPosition(offset);
      caretLine = lines + (line.isValid() ? line.lineNumber() : 0);
      caretColumn = offset - (line.isValid() ? line.textStart() : 0);
    }
    lines += count;
    chars += b.text().size() + (b.next().isValid() ? 2 : 0);
  }
  const bool endsWithBreak = doc->blockCount() > 1 && doc->lastBlock().length() == 1;
  if (chars == 0 || endsWithBreak) --lines;
  const QString caret = QString("%1 : %2").arg(caretLine + 1).arg(caretColumn + 1);
  const QString counts = QString("Lines: %1     Chars: %2").arg(std::max(0, lines)).arg(chars);
  if (w.statusBar1->Panel(0).Text != caret || w.statusBar1->Panel(1).Text != counts) {
    std::fprintf(stderr, "status bar: \"%s\" \"%s\"\nrecount:    \"%s\" \"%s\"\n",
                 qPrintable(w.statusBar1->Panel(0).Text), qPrintable(w.statusBar1->Panel(1).Text),
                 qPrintable(caret), qPrintable(counts));
    fail("status bar");
  }
}

void checkDocument(Window& w, const Document& doc) {
  // The model's text is the control's.
  if (QString::fromStdString(doc.plainText()) != w.editor->Text()) {
    dump("model", doc);
    std::fprintf(stderr, "Text(): \"%s\"\n", w.editor->Text().toUtf8().constData());
    fail("the model's text is not Text()");
  }
  if (int(doc.textLength()) != w.editor->TextLength()) fail("TextLength");

  // Saved as RTF and read back; then loaded into a control as a file is.
  const std::string rtf = writeRtf(doc);
  DocumentBuilder read;
  readRtf(rtf, read);
  if (read.document() != doc) std::fprintf(stderr, "RTF:\n%s\n", rtf.c_str());
  expectSame("RTF written and read back", doc, read.document());
  w.reloaded->loadDocument(read.document());
  expectSame("RTF read back and loaded into the control", doc, w.reloaded->toDocument());

  // The export against the converter's HTML of the saved RTF.
  const std::string html = writeHtml(doc, "");
  StringSource source(rtf);
  StringSink converted;
  {
    HtmlWriter writer("", converted);
    readDocumentStream(source, writer, InputFormat::Detect);
  }
  if (html != converted.data) {
    std::fprintf(stderr, "export:\n%s\nconverter:\n%s\n", html.c_str(), converted.data.c_str());
    fail("HTML export differs from the converter's");
  }
}

// --- Actions -------------------------------------------------------------

/// `pos`, or the start of the character whose second half it points at: the
/// user selects whole characters (keys, mouse, the search's matches).
int boundary(const QString& text, int pos) {
  if (pos > 0 && pos < text.size() && text[pos].isLowSurrogate() && text[pos - 1].isHighSurrogate())
    return pos - 1;
  return pos;
}

QString findText(Window& w, Input& in) {
  const std::uint8_t f = in.byte();
  QString s;
  if (f & 0x80) {
    const QString text = w.editor->Text();
    const int start = boundary(text, in.byte() % (text.size() + 1));
    const int end = boundary(text, std::min<int>(text.size(), start + in.byte() % 8 + 1));
    s = text.mid(start, end - start);
  } else {
    for (int i = f % 4 + 1; i > 0; --i) s += character(in, false);
  }
  return s;
}

QString escaped(const QString& s) {
  QString out;
  for (const QChar c : s)
    out += c.unicode() >= 0x20 && c.unicode() < 0x7F
               ? QString(c)
               : QString("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
  return out;
}

TFindOptions findOptions(std::uint8_t o) {
  TFindOptions options = frDown;
  if (o & 1) options |= frWholeWord;
  if (o & 2) options |= frMatchCase;
  return options;
}

void act(Window& w, Input& in) {
  TRichEdit* e = w.editor;
  const std::uint8_t action = in.byte() % 24;
  switch (action) {
    case 0: {
      for (int n = in.byte() % 8 + 1; n > 0; --n) {
        const QString s = character(in, false);
        const Qt::Key k = s.size() == 1 && s[0].unicode() < 0x7F && s[0] != ' '
                              ? Qt::Key(s[0].toUpper().unicode())
                          : s == " " ? Qt::Key_Space
                                     : Qt::Key_unknown;
        w.key(k, Qt::NoModifier, s);
      }
      break;
    }
    case 1: {
      static const Qt::KeyboardModifiers kMods[] = {Qt::NoModifier, Qt::ShiftModifier,
                                                    Qt::ControlModifier};
      w.key(Qt::Key_Return, kMods[in.byte() % 3], "\r");
      break;
    }
    case 2:
      w.key(Qt::Key_Tab, Qt::NoModifier, "\t");
      break;
    case 3:
    case 4: {
      const std::uint8_t m = in.byte();
      Qt::KeyboardModifiers mods;
      if (m & 1) mods |= Qt::ControlModifier;
      if (m & 2) mods |= Qt::ShiftModifier;
      w.key(action == 3 ? Qt::Key_Backspace : Qt::Key_Delete, mods);
      break;
    }
    case 5: {
      static const Qt::Key kKeys[] = {Qt::Key_Left,   Qt::Key_Right,   Qt::Key_Up,
                                      Qt::Key_Down,   Qt::Key_Home,    Qt::Key_End,
                                      Qt::Key_PageUp, Qt::Key_PageDown};
      const std::uint8_t k = in.byte();
      Qt::KeyboardModifiers mods;
      if (k & 8) mods |= Qt::ShiftModifier;
      if (k & 16) mods |= Qt::ControlModifier;
      for (int n = (k >> 5) + 1; n > 0; --n) w.key(kKeys[k % 8], mods);
      break;
    }
    case 6: {
      const QString text = e->Text();
      const int start = boundary(text, in.byte() % (text.size() + 1));
      // A start between CR and LF is taken back to the CR, and the length
      // counts from there.
      const bool inBreak = start > 0 && start < text.size() && text[start - 1] == u'\r';
      const int from = inBreak ? start - 1 : start;
      const int count =
          boundary(text, std::min<int>(text.size(), from + in.byte() % (text.size() + 1))) - from;
      if (in.byte() & 1) {
        e->setSelStart(start);
        e->setSelLength(count);
      } else {
        e->Select(start, count);
      }
      w.tracking->reEditorMouseUp();  // as a selection made with the mouse
      break;
    }
    case 7:
      if (in.byte() & 1)
        w.ctrl(Qt::Key_A);
      else
        w.edits->sbSelectAllClick();
      break;
    case 8: {
      const std::uint8_t m = in.byte();
      static const Qt::Key kKeys[] = {Qt::Key_B, Qt::Key_T, Qt::Key_U, Qt::Key_K};
      TSpeedButton* const buttons[] = {w.c.sbBold, w.c.sbItalic, w.c.sbUnderline, w.c.sbStrikeOut};
      if (m & 4)
        w.ctrl(kKeys[m % 4]);
      else
        buttons[m % 4]->click();
      break;
    }
    case 9: {
      static const char* const kNames[] = {"Monospace", "Sans Serif", "Serif", "Courier", "x"};
      static_cast<QComboBox*>(w.c.cbFontName)->setEditText(kNames[in.byte() % 5]);
      break;
    }
    case 10: {
      static const char* const kSizes[] = {"xx-small", "x-small",  "small", "medium", "large",
                                           "x-large",  "xx-large", "H1",    "H2",     "H3",
                                           "H4",       "H5",       "H6",    "s",      "x"};
      static_cast<QComboBox*>(w.c.cbFontSize)->setEditText(kSizes[in.byte() % 15]);
      break;
    }
    case 11: {
      static const TColor kColors[] = {clBlack, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x123456};
      const TColor color = kColors[in.byte() % 6];
      // What sbColorClick does once the dialog returns the colour.
      if (e->SelLength() > 0) {
        w.state.CurrentColor = color;
        w.chars->ApplyCurrentFormat();
      }
      break;
    }
    case 12: {
      const std::uint8_t m = in.byte();
      static const Qt::Key kKeys[] = {Qt::Key_L, Qt::Key_E, Qt::Key_R};
      TSpeedButton* const buttons[] = {w.c.sbAlignLeft, w.c.sbAlignCenter, w.c.sbAlignRight};
      if (m & 4)
        w.ctrl(kKeys[m % 3]);
      else
        buttons[m % 3]->click();
      break;
    }
    case 13:
      if (in.byte() & 1)
        w.paras->sbindentDecreaseClick();
      else
        w.paras->sbIndentIncreaseClick();
      break;
    case 14:
    case 15:
    case 16: {
      auto* data = new QMimeData;
      const int n = in.byte() % 12 + 1;
      if (action == 14) {
        QString text;
        for (int i = 0; i < n; ++i) text += character(in, true);
        data->setText(text);
      } else if (action == 15) {
        std::string rtf =
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}{\\f2\\fcharset2 "
            "Symbol;}{\\f3\\fcharset128 MS Mincho;}}{\\colortbl;\\red255\\green0\\blue0;}";
        for (int i = 0; i < n; ++i) rtf += kRtfPieces[in.byte() % kRtfPieceCount];
        rtf += "}";
        data->setData("text/rtf", QByteArray::fromStdString(rtf));
      } else {
        QString html;
        for (int i = 0; i < n; ++i)
          html += QString::fromUtf8(kHtmlPieces[in.byte() % kHtmlPieceCount]);
        data->setHtml(html);
      }
      QGuiApplication::clipboard()->setMimeData(data);
      if (in.byte() & 1)
        w.ctrl(Qt::Key_V);
      else
        w.edits->sbPasteClick();
      break;
    }
    case 17:
      switch (in.byte() % 4) {
        case 0:
          w.edits->sbCutClick();
          break;
        case 1:
          w.ctrl(Qt::Key_X);
          break;
        case 2:
          w.key(Qt::Key_Delete, Qt::ShiftModifier);
          break;
        default:
          w.edits->sbCopyClick();
          break;
      }
      break;
    case 18:
      if (in.byte() & 1)
        w.ctrl(Qt::Key_Z);
      else
        w.edits->sbUndoClick();
      break;
    case 19:
      if (in.byte() & 1)
        w.ctrl(Qt::Key_Y);
      else
        w.ctrl(Qt::Key_Z, Qt::ShiftModifier);
      break;
    case 20: {
      const QString text = findText(w, in);
      const std::uint8_t o = in.byte();
      TFindDialog* d = (o & 4) ? w.search->ReplaceDialog1() : w.search->FindDialog1();
      d->setFindText(text);
      d->setOptions(findOptions(o));
      if (o & 4)
        w.search->ReplaceDialog1Find();
      else
        w.search->FindDialog1Find();
      break;
    }
    case 21: {
      const QString text = findText(w, in);
      QString replacement;
      for (int n = in.byte() % 5; n > 0; --n) replacement += character(in, false);
      const std::uint8_t o = in.byte();
      TReplaceDialog* d = w.search->ReplaceDialog1();
      d->setFindText(text);
      d->setReplaceText(replacement);
      d->setOptions(findOptions(o) | ((o & 4) ? frReplace : frReplaceAll));
      if (qEnvironmentVariableIsSet("QUILLET_FUZZ_TRACE"))
        std::fprintf(stderr, " [%s -> %s, %x]", qPrintable(escaped(text)),
                     qPrintable(escaped(replacement)), o);
      if (!text.isEmpty()) w.search->ReplaceDialog1Replace();
      break;
    }
    case 22: {
      const QPoint a(in.byte() * 2, in.byte());
      const std::uint8_t m = in.byte();
      const Qt::KeyboardModifiers mods = (m & 1) ? Qt::ShiftModifier : Qt::NoModifier;
      w.mouse(QEvent::MouseButtonPress, a, mods);
      QPoint b = a;
      if (m & 2) {
        b = QPoint(in.byte() * 2, in.byte());
        w.mouse(QEvent::MouseMove, b, mods);
      }
      w.mouse(QEvent::MouseButtonRelease, b, mods);
      break;
    }
    default:
      w.edits->sbDeleteClick();
      break;
  }
}

}  // namespace

/// Fontconfig keeps what it reads for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: the process ends with the window and the application.
  new QApplication(*argc, *argv);
  theWindow = new Window;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Window& w = *theWindow;
  Input in(data, size);
  const Document start = startDocument(in.byte() % 3);
  w.start(start);
  const Document started = w.editor->toDocument();
  expectSame("the starting document as loaded", start, started);
  // QUILLET_FUZZ_TRACE=1 shows each action's code and the text after it.
  static const bool trace = qEnvironmentVariableIsSet("QUILLET_FUZZ_TRACE");
  for (int n = 0; n < kMaxActions && !in.done(); ++n) {
    if (trace) std::fprintf(stderr, "action %d:", in.peek() % 24);
    act(w, in);
    if (trace) {
      std::string text;
      for (const QChar c : w.editor->Text()) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
          text += char(c.unicode());
        } else {
          char code[8];
          std::snprintf(code, sizeof code, "\\u%04X", unsigned(c.unicode()));
          text += code;
        }
      }
      std::fprintf(stderr, " \"%s\" sel %d+%d\n", text.c_str(), w.editor->SelStart(),
                   w.editor->SelLength());
    }
    checkStatusBar(w);
  }
  const Document end = w.editor->toDocument();
  checkDocument(w, end);

  // Everything undone, then done again.
  int undone = 0;
  while (w.editor->Undo())
    if (++undone > 10 * kMaxActions) fail("Undo never ends");
  expectSame("everything undone", withoutInsertionFormat(started),
             withoutInsertionFormat(w.editor->toDocument()));
  checkStatusBar(w);
  for (int redone = 0; redone < undone; ++redone)
    if (!w.editor->Redo()) fail("Redo ended before the undone steps");
  expectSame("everything undone and done again", withoutInsertionFormat(end),
             withoutInsertionFormat(w.editor->toDocument()));
  checkStatusBar(w);
  return 0;
}
