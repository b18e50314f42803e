#include "spelling/qt/EditorSpelling.h"

#include <QAbstractTextDocumentLayout>
#include <QActionGroup>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include "platform/Prompts.h"
#include "richedit/qt/TRichEdit.h"
#include "spelling/SpellEngine.h"
#include "spelling/SpellingSettings.h"
#include "spelling/qt/LiveSpelling.h"
#include "util/Errors.h"

namespace {

std::u16string_view utf16(const QString& s) {
  return {reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size())};
}

}  // namespace

EditorSpelling::EditorSpelling(TRichEdit* editor, QMenu* popup,
                               std::function<QString()> settingsPath,
                               std::function<void()> replaced)
    : QObject(editor),
      editor_(editor),
      popup_(popup),
      settingsPath_(std::move(settingsPath)),
      replaced_(std::move(replaced)),
      engine_(std::make_unique<quillet::SpellEngine>()) {
  live_ = new LiveSpelling(editor, *engine_);
  live_->setEnabled(false);  // until the settings are read

  popup_->addSeparator()->setObjectName("pmSpellingSeparator");
  checkSpelling_ = popup_->addAction("Check Spelling");
  checkSpelling_->setObjectName("pmCheckSpelling");
  checkSpelling_->setCheckable(true);
  connect(checkSpelling_, &QAction::triggered, this, [this](bool on) { setChecking(on); });
  languages_ = popup_->addMenu("Language");
  languages_->setObjectName("pmLanguage");

  connect(editor_, &QWidget::customContextMenuRequested, this, &EditorSpelling::prepare);
  QTimer::singleShot(0, this, &EditorSpelling::load);
}

EditorSpelling::~EditorSpelling() = default;

QString EditorSpelling::readableName(const QString& tag) {
  const QLocale locale(tag);
  if (locale.language() == QLocale::C) return tag;
  QString name = QLocale::languageToString(locale.language());
  if (tag.contains('_') || tag.contains('-'))
    name += " (" + QLocale::territoryToString(locale.territory()) + ")";
  return name;
}

void EditorSpelling::load() {
  if (loaded_) return;
  loaded_ = true;
  const quillet::SpellingSettings s = quillet::readSpellingSettings(
      quillet::spellingSettingsPath(QFile::encodeName(settingsPath_()).toStdString()));
  engine_->setLanguage(
      quillet::chooseLanguage(engine_->languages(), s.language, quillet::messagesLocale()));
  checkSpelling_->setChecked(s.check);
  checkSpelling_->setEnabled(engine_->hasDictionary());
  live_->setEnabled(s.check);
  rebuildLanguages();
}

void EditorSpelling::rebuildLanguages() {
  languages_->clear();
  if (engine_->languages().empty()) {
    languages_->addAction("No dictionaries installed")->setEnabled(false);
    return;
  }
  auto* group = new QActionGroup(languages_);
  for (const std::string& tag : engine_->languages()) {
    const QString t = QString::fromStdString(tag);
    QAction* a = languages_->addAction(readableName(t));
    a->setCheckable(true);
    a->setChecked(tag == engine_->language());
    a->setActionGroup(group);
    connect(a, &QAction::triggered, this, [this, t] { setLanguage(t); });
  }
}

void EditorSpelling::setChecking(bool on) {
  load();
  checkSpelling_->setChecked(on);
  live_->setEnabled(on);
  save();
}

void EditorSpelling::setLanguage(const QString& tag) {
  load();
  engine_->setLanguage(tag.toStdString());
  checkSpelling_->setEnabled(engine_->hasDictionary());
  live_->restart();
  rebuildLanguages();
  save();
}

void EditorSpelling::save() {
  const bool check = checkSpelling_->isChecked();
  const std::string language = engine_->language();
  const std::string path =
      quillet::spellingSettingsPath(QFile::encodeName(settingsPath_()).toStdString());
  // The choice holds for this session even where it cannot be kept.
  try {
    quillet::updateSpellingSettings(path, [&](quillet::SpellingSettings& s) {
      s.check = check;
      s.language = language;
    });
  } catch (const quillet::FileError& e) {
    prompts::showError(editor_->window(), QString::fromLocal8Bit(e.what()));
  }
}

void EditorSpelling::removeWordEntries() {
  for (QAction* a : wordEntries_) {
    popup_->removeAction(a);
    a->deleteLater();
  }
  wordEntries_.clear();
}

void EditorSpelling::prepare(const QPoint& pos) {
  load();
  removeWordEntries();
  int start = 0, end = 0;
  // Only a click on the word itself offers its suggestions: the nearest
  // position to a click in the empty space below the text is still a word's.
  const QPoint inDocument =
      pos + QPoint(editor_->horizontalScrollBar()->value(), editor_->verticalScrollBar()->value());
  const int q = editor_->document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
  if (q < 0 || !live_->misspelledAt(q, start, end)) return;
  const QTextBlock block = editor_->document()->findBlock(start);
  const QString word = block.text().mid(start - block.position(), end - start);
  // Program positions count each break before the block as two characters.
  const int programStart = start + block.blockNumber();

  QAction* first = popup_->actions().value(0);
  auto add = [&](const QString& caption) {
    auto* a = new QAction(caption, popup_);
    popup_->insertAction(first, a);
    wordEntries_.push_back(a);
    return a;
  };
  for (const std::u16string& s : engine_->suggestions(utf16(word))) {
    const QString suggestion = QString::fromStdU16String(s);
    QAction* a = add(suggestion);
    a->setObjectName("pmSuggestion");
    connect(a, &QAction::triggered, this, [this, programStart, word, suggestion] {
      editor_->Select(programStart, int(word.size()));
      editor_->setSelText(suggestion);
      replaced_();
    });
  }
  QAction* addWord = add("Add to Dictionary");
  addWord->setObjectName("pmAddToDictionary");
  connect(addWord, &QAction::triggered, this, [this, word] {
    engine_->addToDictionary(utf16(word));
    live_->restart();
  });
  QAction* ignore = add("Ignore All");
  ignore->setObjectName("pmIgnoreAll");
  connect(ignore, &QAction::triggered, this, [this, word] {
    engine_->ignoreAll(utf16(word));
    live_->restart();
  });
  add(QString())->setSeparator(true);
}
