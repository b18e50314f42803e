// The editing control: a QTextEdit that offers the rich edit operations the
// program uses, with positions counting a break as CR LF and attributes that
// read back exactly as they were set.
#include "richedit/qt/TRichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <climits>

#include "richedit/qt/DocumentBridge.h"
#include "richedit/qt/ParagraphBreaks.h"
#include "richedit/qt/TRichEditPrivate.h"
#include "richedit/qt/TextPositions.h"
#include "richedit/qt/TextSearch.h"

using quillet::CharFormat;
using quillet::Document;
using quillet::ParaFormat;

using quillet::isBreakChar;

// --- TTextAttributes ------------------------------------------------------

quillet::CharFormat TTextAttributes::format() const {
  return defaults_ ? owner_->d->defFormat : owner_->selectionCharFormat();
}

void TTextAttributes::setFormat(const quillet::CharFormat& f) {
  if (defaults_)
    owner_->setDefaultFormat(f);
  else
    owner_->mergeSelectionCharFormat(quillet::toQt(f));
}

quillet::TColor TTextAttributes::Color() const {
  return format().color;
}
QString TTextAttributes::Name() const {
  return QString::fromStdString(format().name);
}
int TTextAttributes::Size() const {
  return format().points();
}
quillet::TFontStyles TTextAttributes::Style() const {
  return format().style;
}

void TTextAttributes::setColor(quillet::TColor c) {
  if (!defaults_) return owner_->mergeSelectionCharFormat(quillet::colorModifier(c));
  CharFormat f = owner_->d->defFormat;
  f.color = c;
  owner_->setDefaultFormat(f);
}

void TTextAttributes::setName(const QString& face) {
  if (!defaults_)
    return owner_->mergeSelectionCharFormat(quillet::faceModifier(face.toStdString()));
  CharFormat f = owner_->d->defFormat;
  f.name = face.toStdString();
  owner_->setDefaultFormat(f);
}

void TTextAttributes::setSize(int points) {
  if (!defaults_) return owner_->mergeSelectionCharFormat(quillet::sizeModifier(points * 2));
  CharFormat f = owner_->d->defFormat;
  f.setPoints(points);
  owner_->setDefaultFormat(f);
}

void TTextAttributes::setStyle(quillet::TFontStyles s) {
  if (!defaults_) return owner_->mergeSelectionCharFormat(quillet::styleModifier(s));
  CharFormat f = owner_->d->defFormat;
  f.style = s;
  owner_->setDefaultFormat(f);
}

// --- TParaAttributes ------------------------------------------------------

quillet::TAlignment TParaAttributes::Alignment() const {
  return owner_->selectionParaFormat().alignment;
}
int TParaAttributes::FirstIndent() const {
  return owner_->selectionParaFormat().firstIndentPoints();
}
int TParaAttributes::LeftIndent() const {
  return owner_->selectionParaFormat().offset / quillet::kTwipsPerPoint;
}
int TParaAttributes::RightIndent() const {
  return owner_->selectionParaFormat().rightIndentPoints();
}

void TParaAttributes::setAlignment(quillet::TAlignment a) {
  owner_->changeSelectionParaFormat(
      [](ParaFormat& p, int v) { p.alignment = quillet::TAlignment(v); }, a);
}
void TParaAttributes::setFirstIndent(int points) {
  owner_->changeSelectionParaFormat(
      [](ParaFormat& p, int v) { p.firstIndent = v * quillet::kTwipsPerPoint; }, points);
}
void TParaAttributes::setLeftIndent(int points) {
  owner_->changeSelectionParaFormat(
      [](ParaFormat& p, int v) { p.offset = v * quillet::kTwipsPerPoint; }, points);
}
void TParaAttributes::setRightIndent(int points) {
  owner_->changeSelectionParaFormat(
      [](ParaFormat& p, int v) { p.rightIndent = v * quillet::kTwipsPerPoint; }, points);
}

// --- TRichEdit ------------------------------------------------------------

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent), d(std::make_unique<Impl>()) {
  setLineWrapMode(QTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setAcceptRichText(true);
  setTabChangesFocus(false);
  QFont f(QString::fromLatin1(quillet::kDefaultFontName));
  f.setPointSize(quillet::kDefaultFontPoints);
  setFont(f);
  d->highlight = palette().brush(QPalette::Active, QPalette::Highlight);
  d->highlightedText = palette().brush(QPalette::Active, QPalette::HighlightedText);
  applySelectionPalette();
  d->layout = std::make_unique<BackgroundLayout>(*this, [this](QFocusEvent* e) {
    if (e->type() == QEvent::FocusIn)
      focusInEvent(e);
    else
      focusOutEvent(e);
  });
  connect(d->layout.get(), &BackgroundLayout::caughtUp, this, &TRichEdit::layoutCaughtUp);
  connect(this, &QTextEdit::textChanged, this, [this] { ++d->changes; });
  Clear();
}

TRichEdit::~TRichEdit() = default;

QString TRichEdit::Text() const {
  return quillet::textRange(*document(), 0, document()->characterCount() - 1);
}

void TRichEdit::setText(const QString& text) {
  replaceText(text, false);
}

void TRichEdit::setTextInPlainFormat(const QString& text) {
  replaceText(text, true);
}

void TRichEdit::replaceText(const QString& text, bool plainFormat) {
  // Plain text brings no format: it is in the plain-text format, whatever
  // the editor held before.
  const CharFormat format = plainFormat ? quillet::plainTextFormat()
                                        : quillet::fromQt(selection().charFormat(), d->defFormat);
  if (text.isEmpty() && !plainFormat) return Clear();
  Document doc{std::vector<quillet::Paragraph>{}};
  qsizetype start = 0;
  for (qsizetype i = 0;; ++i) {
    const bool end = i == text.size();
    if (!end && !isBreakChar(text.at(i))) continue;
    quillet::Paragraph p;
    p.mark = format;
    if (i > start) {
      p.runs.push_back(quillet::Run{std::string(), format});
      quillet::appendModelText(p.runs.back().text, text.constData() + start, i - start);
      if (p.runs.back().text.empty()) p.runs.clear();
    }
    doc.paragraphs.push_back(std::move(p));
    if (end) break;
    if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
    start = i + 1;
  }
  loadDocument(doc);
}

int TRichEdit::TextLength() const {
  return d->positions.textLength();
}

bool TRichEdit::EndsWithParagraphBreak() const {
  const QTextDocument* doc = document();
  return doc->blockCount() > 1 && doc->lastBlock().length() == 1;
}

void TRichEdit::Clear() {
  Document doc;
  doc.paragraphs.front().mark = d->defFormat;
  loadDocument(doc);
}

int TRichEdit::SelStart() const {
  return d->positions.fromQt(selection().selectionStart());
}

void TRichEdit::setSelStart(int pos) {
  QTextCursor c = selection();
  c.setPosition(d->positions.toQt(pos));
  setSelection(c);
}

int TRichEdit::SelLength() const {
  const QTextCursor c = selection();
  if (!c.hasSelection()) return 0;
  const int start = d->positions.fromQt(c.selectionStart());
  return d->positions.fromQt(c.selectionEnd()) - start;
}

void TRichEdit::setSelLength(int len) {
  QTextCursor c = selection();
  const int qStart = c.selectionStart();
  const int start = d->positions.fromQt(qStart);
  const qint64 end = qint64(start) + std::max(len, 0);
  c.setPosition(qStart);
  c.setPosition(d->positions.toQt(int(std::min<qint64>(end, INT_MAX))), QTextCursor::KeepAnchor);
  setSelection(c);
}

void TRichEdit::Select(int start, int length) {
  QTextCursor c = selection();
  const int qStart = d->positions.toQt(start);
  const qint64 end = qint64(d->positions.fromQt(qStart)) + std::max(length, 0);
  const int qEnd = d->positions.toQt(int(std::min<qint64>(end, INT_MAX)));
  // A cursor moved outside an edit block measures where it stands in the
  // layout; the control measures the selection anyway when it takes it.
  const bool outsideGroup = d->undoGroupDepth == 0;
  if (outsideGroup) c.beginEditBlock();
  c.setPosition(qStart);
  c.setPosition(qEnd, QTextCursor::KeepAnchor);
  if (outsideGroup) c.endEditBlock();
  setSelection(c);
}

QString TRichEdit::SelText() const {
  const QTextCursor c = selection();
  return quillet::textRange(*document(), c.selectionStart(), c.selectionEnd());
}

QTextCharFormat TRichEdit::replacementFormat() const {
  const QTextCursor c = selection();
  if (!c.hasSelection()) return c.charFormat();
  return quillet::charFormatAt(*document(), d->positions, c.selectionStart());
}

void TRichEdit::setSelText(const QString& text) {
  QTextCursor c = selection();
  if (!c.hasSelection() && text.isEmpty()) return;
  const QTextCharFormat format = replacementFormat();
  const int from = c.selectionStart(), removed = c.selectionEnd() - from;
  const bool breaks = d->positions.holdsBreak(from, from + removed) ||
                      std::any_of(text.begin(), text.end(), isBreakChar);
  c.beginEditBlock();
  quillet::insertText(c, text, format);
  d->positions.edited(from, removed, c.position() - from, breaks);
  endEdit([&] {
    c.endEditBlock();
    setSelection(c);
  });
}

void TRichEdit::ReplaceBeforeCaret(int length, const QString& text) {
  QTextCursor c = selection();
  if (c.hasSelection() || length > c.positionInBlock()) return;
  const int end = c.position();
  c.setPosition(end - length, QTextCursor::KeepAnchor);
  const QTextCharFormat format =
      length > 0 ? quillet::charFormatAt(*document(), d->positions, end - length) : c.charFormat();
  c.beginEditBlock();
  quillet::insertText(c, text, format);
  d->positions.edited(end - length, length, int(text.size()), false);
  endEdit([&] {
    c.endEditBlock();
    setSelection(c);
  });
}

void TRichEdit::SelectAll() {
  QTextCursor c = selection();
  c.select(QTextCursor::Document);
  setSelection(c);
}

void TRichEdit::ClearSelection() {
  QTextCursor c = selection();
  if (!c.hasSelection()) return;
  d->positions.forget();
  endEdit([&] {
    quillet::removeSelection(c);
    setSelection(c);
  });
}

QPoint TRichEdit::CaretPos() const {
  QTextDocument* doc = document();
  const int q = selection().selectionEnd();
  const QTextBlock b = doc->findBlock(q);
  doc->documentLayout()->blockBoundingRect(b);  // lays out everything up to b
  const int offset = q - b.position();
  const QTextLine line = b.layout() ? b.layout()->lineForTextPosition(offset) : QTextLine();
  if (!line.isValid()) return QPoint(offset, d->lines.linesBefore(b));
  return QPoint(offset - line.textStart(), d->lines.linesBefore(b) + line.lineNumber());
}

QRect TRichEdit::SelectionRect() const {
  const QTextCursor c = selection();
  QTextCursor start(c), end(c);
  start.setPosition(c.selectionStart());
  end.setPosition(c.selectionEnd());
  return cursorRect(start).united(cursorRect(end));
}

int TRichEdit::LinesCount() const {
  QTextDocument* doc = document();
  doc->documentLayout()->blockBoundingRect(doc->lastBlock());
  return d->lines.total();
}

int TRichEdit::WordCount() const {
  return d->words.total();
}

bool TRichEdit::CountWordsFor(int ms) {
  return d->words.countFor(ms);
}

int TRichEdit::SelWordCount() const {
  const QTextCursor c = selection();
  return d->words.between(c.selectionStart(), c.selectionEnd());
}

// --- Attributes -------------------------------------------------------------

quillet::CharFormat TRichEdit::selectionCharFormat() const {
  const QTextCursor c = selection();
  const QTextCharFormat f =
      c.hasSelection() ? quillet::charFormatAt(*document(), d->positions, c.selectionStart())
                       : c.charFormat();
  return quillet::fromQt(f, d->defFormat);
}

void TRichEdit::mergeSelectionCharFormat(const QTextCharFormat& modifier) {
  QTextDocument* doc = document();
  QTextCursor c = selection();
  if (!c.hasSelection()) {
    QTextCharFormat f = c.charFormat();
    f.merge(modifier);
    // In an empty document the insertion format is also the format of its
    // end, which the first paragraph's mark holds.
    if (doc->characterCount() == 1) setEmptyDocumentMark(c, f);
    c.setCharFormat(f);
    setSelection(c);
    return;
  }
  // Qt lays the change out at once, and keeps the view where it is.
  if (d->undoGroupDepth == 0) d->layout->complete();
  // Qt formats the break characters inside the selection, but a break's
  // format is the mark of the block after it, where ours is the mark of the
  // block it ends. Note the marks first and put them right afterwards.
  const int s = c.selectionStart(), e = c.selectionEnd();
  const bool forward = c.anchor() == s;
  const QTextBlock first = doc->findBlock(s);
  const QTextBlock stop = doc->findBlock(e).next();
  // A selection that reaches the end of the document takes in the last
  // paragraph's mark as well, the format an empty last line is typed in.
  const bool toTheEnd = e == doc->characterCount() - 1;
  std::vector<QTextCharFormat> marks;
  for (QTextBlock b = first; b != stop; b = b.next()) marks.push_back(b.charFormat());

  c.beginEditBlock();
  c.mergeCharFormat(modifier);
  QTextCursor fix(doc);
  std::size_t i = 0;
  for (QTextBlock b = first; b != stop; b = b.next(), ++i) {
    const int breakPos = b.position() + b.length() - 1;
    QTextCharFormat want = marks[i];
    if ((breakPos >= s && breakPos < e) || (toTheEnd && !b.next().isValid())) want.merge(modifier);
    if (b.charFormat() != want) {
      fix.setPosition(b.position());
      quillet::setBreakFormat(fix, want);
    }
  }
  // Text given a symbol face holds its glyphs as typed text there does.
  const int grown = quillet::mapGlyphForms(fix, s, e, modifier);
  c.endEditBlock();
  if (grown >= 0) {
    d->positions.forget();
    c.setPosition(forward ? s : e + grown);
    c.setPosition(forward ? e + grown : s, QTextCursor::KeepAnchor);
    setSelection(c);
  }
}

void TRichEdit::setDefaultFormat(const quillet::CharFormat& f) {
  d->defFormat = f;
  if (document()->characterCount() == 1) {
    QTextCursor c = selection();
    setEmptyDocumentMark(c, quillet::toQt(f));
    c.setCharFormat(quillet::toQt(f));
    setSelection(c);
  }
}

quillet::ParaFormat TRichEdit::selectionParaFormat() const {
  return quillet::fromQt(document()->findBlock(selection().selectionStart()).blockFormat());
}

void TRichEdit::changeSelectionParaFormat(void (*change)(quillet::ParaFormat&, int), int value) {
  QTextDocument* doc = document();
  const QTextCursor c = selection();
  if (d->undoGroupDepth == 0) d->layout->complete();  // as for the characters' format
  const QTextBlock first = doc->findBlock(c.selectionStart());
  QTextBlock last = doc->findBlock(c.selectionEnd());
  // A selection that ends at a paragraph's start does not touch it.
  if (c.hasSelection() && last != first && c.selectionEnd() == last.position())
    last = last.previous();
  QTextCursor w(doc);
  w.beginEditBlock();
  for (QTextBlock b = first;; b = b.next()) {
    QTextBlockFormat f = b.blockFormat();
    ParaFormat p = quillet::fromQt(f);
    change(p, value);
    quillet::setParaFormat(f, p);
    if (f != b.blockFormat()) {
      w.setPosition(b.position());
      w.setBlockFormat(f);
    }
    if (b == last) break;
  }
  w.endEditBlock();
}

// --- Search -------------------------------------------------------------------

int TRichEdit::FindText(const QString& text, int start, int length, unsigned options) const {
  quillet::SearchOptions o;
  o.wholeWord = options & stWholeWord;
  o.matchCase = options & stMatchCase;
  return quillet::findText(*document(), d->positions, text, start, length, o);
}

// --- Undo -----------------------------------------------------------------------

bool TRichEdit::Undo() {
  QTextDocument* doc = document();
  if (d->undoGroupDepth > 0 || !doc->isUndoAvailable()) return false;
  endEdit([this, doc] {
    // The step below brings back the document it had undone, with the mark
    // it knew, not the one set while the document stood empty.
    if (auto* mark = d->emptyMarkHere(*doc)) QTextCursor(doc).setBlockCharFormat(mark->recorded);
    undo();
    noteTypedBackUndone();
  });
  emit undone();
  return true;
}

bool TRichEdit::Redo() {
  QTextDocument* doc = document();
  if (d->undoGroupDepth > 0 || !doc->isRedoAvailable()) return false;
  endEdit([this, doc] {
    redo();
    redoTypedBack();
    if (auto* mark = d->emptyMarkHere(*doc)) QTextCursor(doc).setBlockCharFormat(mark->set);
  });
  emit undone();
  return true;
}

void TRichEdit::setEmptyDocumentMark(QTextCursor& c, const QTextCharFormat& f) {
  auto* mark = d->emptyMarkHere(*document());
  if (!mark) {
    d->emptyMarks.push_back({document()->availableUndoSteps(), c.block().charFormat(), {}});
    mark = &d->emptyMarks.back();
  }
  mark->set = f;
  c.setBlockCharFormat(f);
}

TRichEdit::Impl::EmptyMark* TRichEdit::Impl::emptyMarkHere(const QTextDocument& doc) {
  if (doc.characterCount() != 1) return nullptr;
  const int steps = doc.availableUndoSteps();
  for (EmptyMark& m : emptyMarks)
    if (m.steps == steps) return &m;
  return nullptr;
}

bool TRichEdit::CanUndo() const {
  return document()->isUndoAvailable();
}

void TRichEdit::BeginUndoGroup() {
  if (d->undoGroupDepth++ > 0) return;
  d->groupSelection = textCursor();
  d->undoGroup = QTextCursor(document());
  d->undoGroup.beginEditBlock();
}

void TRichEdit::EndUndoGroup() {
  if (d->undoGroupDepth == 0 || --d->undoGroupDepth > 0) return;
  endEdit([this] {
    d->undoGroup.endEditBlock();
    d->undoGroup = QTextCursor();
    setTextCursor(d->groupSelection);
    d->groupSelection = QTextCursor();
  });
}

QTextCursor TRichEdit::selection() const {
  return d->undoGroupDepth > 0 ? d->groupSelection : textCursor();
}

void TRichEdit::setSelection(const QTextCursor& c) {
  if (d->undoGroupDepth > 0)
    d->groupSelection = c;
  else
    setTextCursor(c);
}

// --- Whole documents ------------------------------------------------------------

quillet::Document TRichEdit::toDocument() const {
  return quillet::readDocument(*document(), 0, -1, d->defFormat);
}

void TRichEdit::loadDocument(const quillet::Document& model) {
  // The model goes into a document of its own that no layout watches yet,
  // which then replaces the shown one: the control starts afresh with the
  // caret at the start and lays the text out lazily, and there is no history.
  QTextDocument* doc = newLoadDocument();
  quillet::fillDocument(*doc, model);
  showLoadedDocument(doc);
}

QTextDocument* TRichEdit::newLoadDocument() {
  auto* doc = new QTextDocument(this);
  doc->setDefaultFont(font());
  // Every paragraph runs left to right, as the exported HTML shows it (its
  // divs carry no direction) and as the alignments mean it. Qt's automatic
  // direction would show a Hebrew or Arabic paragraph mirrored (a left
  // alignment on the right), and scan the text of every paragraph below an
  // edit on each key to find it.
  QTextOption direction = doc->defaultTextOption();
  direction.setTextDirection(Qt::LeftToRight);
  doc->setDefaultTextOption(direction);
  doc->setUndoRedoEnabled(false);
  return doc;
}

void TRichEdit::showLoadedDocument(QTextDocument* doc) {
  doc->setUndoRedoEnabled(true);

  const bool grouped = d->undoGroupDepth > 0;
  if (grouped) d->undoGroup.endEditBlock();
  d->undoGroup = QTextCursor();
  d->groupSelection = QTextCursor();
  QTextDocument* old = document();
  const bool ours = old->parent() == this;  // Qt's control deletes its own first document
  // Decorations (the spelling's marks) hold cursors into the old document,
  // which Qt asks for their rectangles when they are next replaced: they go
  // before the document does.
  setExtraSelections({});
  // Laid out for the zoomed screen from the start (setLayoutDevice).
  if (d->layoutDevice) doc->documentLayout()->setPaintDevice(d->layoutDevice);
  setDocument(doc);
  if (ours) delete old;
  d->positions.setDocument(*doc);
  d->lines.setDocument(*doc);
  d->words.setDocument(*doc);
  connect(doc, &QTextDocument::contentsChange, this, [this](int from, int removed, int added) {
    d->positions.forget();
    d->lines.changed(from, removed, added);
    d->words.changed(from, removed, added);
  });
  d->emptyMarks.clear();
  // A new step where a mark was set (or below) starts another history.
  connect(doc, &QTextDocument::undoCommandAdded, this, [this, doc] {
    const int steps = doc->availableUndoSteps();
    while (!d->emptyMarks.empty() && d->emptyMarks.back().steps >= steps) d->emptyMarks.pop_back();
  });
  setTextCursor(QTextCursor(doc));  // Qt hands the old insertion format on
  if (!d->screenDeviceKnown) {
    d->screenDevice = doc->documentLayout()->paintDevice();
    d->screenDeviceKnown = true;
  }
  d->layout->stop();
  d->layout->documentLoaded();
  if (grouped) {
    d->undoGroup = QTextCursor(doc);
    d->undoGroup.beginEditBlock();
    d->groupSelection = textCursor();
  }
  emit documentReplaced();
}

void TRichEdit::LayOutAgain() {
  d->layout->relayout();
}

void TRichEdit::setLayoutDevice(QPaintDevice* device) {
  d->layoutDevice = device;
  document()->documentLayout()->setPaintDevice(device ? device : d->screenDevice);
  d->layout->relayout();
}

// --- Selection display -------------------------------------------------------------

void TRichEdit::setHideSelection(bool hide) {
  hideSelection_ = hide;
  applySelectionPalette();
}

void TRichEdit::applySelectionPalette() {
  // The selection stays visible without the focus: the inactive colours
  // are the active ones.
  QPalette p = palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    if (hideSelection_) {
      p.setBrush(g, QPalette::Highlight, Qt::transparent);
      p.setBrush(g, QPalette::HighlightedText, p.brush(g, QPalette::Text));
    } else {
      p.setBrush(g, QPalette::Highlight, d->highlight);
      p.setBrush(g, QPalette::HighlightedText, d->highlightedText);
    }
  }
  setPalette(p);
  viewport()->update();
}

// --- Keyboard and mouse ---------------------------------------------------------------

void TRichEdit::setPressKeys(std::vector<PressKey> keys) {
  pressKeys_ = std::move(keys);
}

void TRichEdit::keyPressEvent(QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  const int key = e->key();
  for (const PressKey& p : pressKeys_) {
    if (p.key != QKeyCombination(mods, Qt::Key(key))) continue;
    e->accept();
    p.apply();
    // A large paste shows its caret once the text up to it is laid out.
    if (!LayoutCatchingUp()) ensureCursorVisible();
    return;
  }
  // The program acts on the release of every other Ctrl+letter, so the
  // control must not act on its press.
  if ((mods & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) return e->accept();
  if (e->matches(QKeySequence::Redo)) return e->accept();
  const unsigned changes = d->changes;
  QString text = e->text();
  const bool typing =
      !isReadOnly() && quillet::typesText(e) && std::none_of(text.begin(), text.end(), isBreakChar);
  if (!(typing && typeShown(e, text)) && !editParagraphsByKey(e)) QTextEdit::keyPressEvent(e);
  if (typing && d->changes != changes) emit textTyped(text);
}

void TRichEdit::setBreakFormatRule(BreakFormatRule rule) {
  d->breakRule = std::move(rule);
}

void TRichEdit::keyReleaseEvent(QKeyEvent* e) {
  QTextEdit::keyReleaseEvent(e);
  if (!e->isAutoRepeat()) emit keyReleased(e->key(), e->modifiers());
}

void TRichEdit::mouseReleaseEvent(QMouseEvent* e) {
  QTextEdit::mouseReleaseEvent(e);
  emit mouseReleased(e->button());
}
