// The subsystems the main window owns, and which handler each control's
// event reaches (the editing controls' in editing/EditingWiring).
#include <QAction>
#include <QBoxLayout>
#include <QMenu>

#include "app/Quillet01.h"
#include "book/qt/BookProperties.h"
#include "desk/Desk.h"
#include "editing/EditingWiring.h"
#include "files/DocumentFiles.h"
#include "formats/epub/BookInfo.h"
#include "platform/TApplication.h"
#include "platform/TSpeedButton.h"
#include "platform/TToolBar.h"
#include "recovery/qt/DocumentRecovery.h"
#include "richedit/qt/TRichEdit.h"
#include "search/SearchCommands.h"
#include "spelling/SpellEngine.h"
#include "spelling/qt/EditorSpelling.h"

void TForm1::wireEvents() {
  MainWindowRoutines routines;
  routines.NewDocument = [this] { sbNewClick(); };
  routines.OpenDocument = [this] { sbOpenClick(); };
  routines.ShowFindDialog = [this] { ShowFindDialog(); };
  routines.ShowReplaceDialog = [this] { ShowReplaceDialog(); };
  routines.SaveDocument = [this] { sbSaveClick(); };
  routines.ShowProperties = [this] { sbPropertiesClick(); };
  routines.ShowAbout = [this] { sbAboutClick(); };
  routines.ToggleBookPanel = [this] { desk->toggleBookPanel(); };
  routines.ConvertPunctuation = [this] { desk->convertSelection(); };
  routines.ToggleFullScreen = [this] { desk->toggleFullScreen(); };
  routines.ShowHelp = [this] { desk->showHelp(); };
  routines.ShowEarlierVersions = [this] {
    guarded([this] { documentFiles->ShowEarlierVersions(); });
  };
  routines.Zoom = [this](int step) { desk->zoom(step); };
  routines.UpdateCaption = [this](const QString& name) { UpdateCaption(name); };
  routines.UpdateStatusBar = [this] { UpdateStatusBar(); };
  editing_ = wireEditing(this, this, controls_, State, routines);

  searchCommands = std::make_unique<SearchCommands>(
      reEditor, State.DocumentModified,
      [this] { return QPoint(reEditor->x() + 200, reEditor->y() + 50); }, this);
  documentFiles = std::make_unique<DocumentFiles>(this, reEditor, State, CurrentFolder, [this] {
    UpdateCaption(State.CurrentFileName);
    reEditor->setFocus();
    UpdateStatusBar();
  });
  documentRecovery = new DocumentRecovery(
      this, reEditor, State, CurrentFolder, documentFiles->bookInfo(),
      [this] {
        // A recovered document's file is locked again, as it was before.
        documentFiles->AdoptRecovered(CurrentFolder + State.CurrentFileName);
        UpdateCaption(State.CurrentFileName);
        reEditor->setFocus();
        UpdateStatusBar();
      },
      [this] { return QuerySaveChanges(); });
  documentFiles->documentEnded = [this] { documentRecovery->discard(); };

  for (auto* bar : {tbStandard, tbEdit, tbAbout, tbFormat})
    connect(bar, &TToolBar::resized, this, &TForm1::tbFormatResize);

  PopupMenu1 = buildPopupMenu(this, *editing_.commands);
  // Before the menu is attached: its word entries go in before it shows.
  auto* spelling = new EditorSpelling(
      reEditor, PopupMenu1.menu, [this] { return SettingsPath; },
      [this] {
        State.DocumentModified = true;
        UpdateStatusBar();
      });
  Desk::Hooks deskHooks;
  deskHooks.settingsPath = [this] { return SettingsPath; };
  // Punctuation follows the spelling's language.
  deskHooks.language = [spelling]() -> std::string {
    spelling->load();
    const std::string tag = spelling->engine().language();
    return tag.empty() ? quillet::messagesLocale() : tag;
  };
  deskHooks.edited = [this] {
    State.DocumentModified = true;
    UpdateCaption(State.CurrentFileName);
    UpdateStatusBar();
  };
  deskHooks.caretMoved = [this] {
    SyncToolBar();
    UpdateStatusBar();
  };
  desk = new Desk(this, reEditor, EditorRow, PopupMenu1.menu, std::move(deskHooks));
  // The book's details: their item stays the menu's last, after the
  // spelling's and the desk's; their key works anywhere in the window.
  keepLast(PopupMenu1, Command::BookProperties);
  editing_.commands->window.ShowBookProperties = [this, spelling] {
    guarded([this, spelling] {
      // The installed dictionaries' languages, as tags ("en-US").
      spelling->load();
      QStringList languages;
      for (const std::string& tag : spelling->engine().languages())
        languages << QString::fromStdString(tag).replace('_', '-');
      QString fallback = QString::fromStdString(spelling->engine().language()).replace('_', '-');
      if (fallback.isEmpty()) fallback = QString::fromStdString(quillet::epub::defaultLanguage());
      if (ShowBookProperties(this, documentFiles->bookInfo(), languages, fallback, CurrentFolder)) {
        State.DocumentModified = true;
        documentRecovery->detailsChanged();
        UpdateStatusBar();
      }
      reEditor->setFocus();
    });
  };
  EditCommands::AttachPopupMenu(reEditor, PopupMenu1.menu);
}
