#include "desk/Desk.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QUrl>

#include "desk/BookPanel.h"
#include "desk/SmartPunctuation.h"
#include "desk/Zoom.h"
#include "platform/Prompts.h"
#include "richedit/qt/TRichEdit.h"
#include "spelling/SpellingSettings.h"
#include "util/Errors.h"

Desk::Desk(QWidget* window, TRichEdit* editor, QBoxLayout* editorRow, QMenu* popup, Hooks hooks)
    : QObject(window), window_(window), editor_(editor), hooks_(std::move(hooks)) {
  punctuation_ = new SmartPunctuation(editor_, hooks_.language);
  zoom_ = new Zoom(editor_);
  zoom_->changed = [this](int) { saveSettings(); };
  panel_ = new BookPanel(editor_, window_);
  panel_->hide();
  editorRow->insertWidget(0, panel_);
  panel_->hideRequested = [this] { toggleBookPanel(); };
  panel_->fullScreenRequested = [this] { toggleFullScreen(); };
  panel_->helpRequested = [this] { showHelp(); };
  panel_->caretMoved = [this] {
    if (hooks_.caretMoved) hooks_.caretMoved();
  };
  panel_->settingsChanged = [this] { saveSettings(); };

  smartPunctuation_ = popup->addAction("Smart Punctuation");
  smartPunctuation_->setObjectName("pmSmartPunctuation");
  smartPunctuation_->setCheckable(true);
  smartPunctuation_->setChecked(true);
  connect(smartPunctuation_, &QAction::triggered, this, [this](bool on) {
    load();
    punctuation_->setEnabled(on);
    saveSettings();
  });

  QTimer::singleShot(0, this, &Desk::load);
}

Desk::~Desk() = default;

void Desk::load() {
  if (loaded_) return;
  loaded_ = true;
  const quillet::SpellingSettings s = quillet::readSpellingSettings(
      quillet::spellingSettingsPath(QFile::encodeName(hooks_.settingsPath()).toStdString()));
  punctuation_->setEnabled(s.smartPunctuation);
  smartPunctuation_->setChecked(s.smartPunctuation);
  today_ = QDate::currentDate().toString(Qt::ISODate);
  panel_->setWordsEarlierToday(s.wordsDay == today_.toStdString() ? s.wordsToday : 0);
  panel_->setDailyGoal(s.dailyGoal);
  panel_->setFixedWidth(s.bookPanelWidth);
  {
    const auto quiet = std::exchange(zoom_->changed, nullptr);
    zoom_->setPercent(s.zoom);
    zoom_->changed = quiet;
  }
  if (s.bookPanel) panel_->show();
}

void Desk::saveSettings() {
  if (!loaded_) return;
  const std::string path =
      quillet::spellingSettingsPath(QFile::encodeName(hooks_.settingsPath()).toStdString());
  const bool punctuation = punctuation_->enabled(), shown = !panel_->isHidden();
  const int width = panel_->width(), zoom = zoom_->percent(), goal = panel_->dailyGoal();
  // The choice holds for this session even where it cannot be kept.
  try {
    quillet::updateSpellingSettings(path, [&](quillet::SpellingSettings& s) {
      s.smartPunctuation = punctuation;
      s.bookPanel = shown;
      s.bookPanelWidth = width;
      s.zoom = zoom;
      s.dailyGoal = goal;
    });
  } catch (const quillet::FileError& e) {
    prompts::showError(window_, QString::fromLocal8Bit(e.what()));
  }
}

void Desk::save() {
  if (!loaded_) return;
  const std::string path =
      quillet::spellingSettingsPath(QFile::encodeName(hooks_.settingsPath()).toStdString());
  const int today = panel_->wordsToday();
  try {
    quillet::updateSpellingSettings(path, [&](quillet::SpellingSettings& s) {
      s.wordsDay = today_.toStdString();
      s.wordsToday = today;
    });
  } catch (const quillet::FileError&) {
    // Closing goes on: the count of a day is not worth a question.
  }
}

void Desk::toggleBookPanel() {
  load();
  const bool show = panel_->isHidden();
  panel_->setVisible(show);
  // The editor narrows or widens now, and a long text is laid out again
  // between events instead of at once.
  if (window_->layout()) window_->layout()->activate();
  editor_->LayOutAgain();
  if (show)
    panel_->list()->setFocus(Qt::ShortcutFocusReason);
  else
    editor_->setFocus(Qt::ShortcutFocusReason);
  saveSettings();
}

void Desk::convertSelection() {
  if (punctuation_->convertSelection() && hooks_.edited) hooks_.edited();
}

void Desk::toggleFullScreen() {
  window_->setWindowState(window_->windowState() ^ Qt::WindowFullScreen);
}

void Desk::zoom(int step) {
  load();
  zoom_->step(step);
}

QString Desk::guidePath() {
  const QString installed = QCoreApplication::applicationDirPath() + "/../share/quillet/guide.html";
  if (QFileInfo::exists(installed)) return QFileInfo(installed).canonicalFilePath();
  return QStringLiteral(QUILLET_GUIDE_SOURCE);
}

void Desk::showHelp() {
  const QString path = guidePath();
  if (!QFileInfo::exists(path)) return prompts::showError(window_, "Cannot open file " + path);
  prompts::openUrl(QUrl::fromLocalFile(path).toString());
}
