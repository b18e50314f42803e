// The subsystems the main window owns, and which handler each control's
// event reaches.
#include "app/DocumentFiles.h"
#include "app/Quillet01.h"
#include "editing/CharacterFormatting.h"
#include "editing/EditCommands.h"
#include "editing/ParagraphFormatting.h"
#include "editing/SelectionTracking.h"
#include "editing/StatusBar.h"
#include "editing/TComboBox.h"
#include "editing/TStatusBar.h"
#include "platform/TSpeedButton.h"
#include "recovery/qt/DocumentRecovery.h"
#include "platform/TToolBar.h"
#include "richedit/qt/TRichEdit.h"
#include "search/SearchCommands.h"
#include "spelling/qt/EditorSpelling.h"

void TForm1::wireEvents() {
  FormatControls controls;
  controls.cbFontName = cbFontName;
  controls.cbFontSize = cbFontSize;
  controls.sbBold = sbBold;
  controls.sbItalic = sbItalic;
  controls.sbUnderline = sbUnderline;
  controls.sbStrikeOut = sbStrikeOut;
  controls.sbAlignLeft = sbAlignLeft;
  controls.sbAlignCenter = sbAlignCenter;
  controls.sbAlignRight = sbAlignRight;

  characterFormatting = std::make_unique<CharacterFormatting>(reEditor, State, controls, this);
  paragraphFormatting = std::make_unique<ParagraphFormatting>(reEditor, State, controls);
  statusBar = std::make_unique<StatusBar>(reEditor, StatusBar1);
  editCommands = std::make_unique<EditCommands>(reEditor, State);
  searchCommands = std::make_unique<SearchCommands>(
      reEditor, State.DocumentModified,
      [this] { return QPoint(reEditor->x() + 200, reEditor->y() + 50); }, this);
  documentFiles = std::make_unique<DocumentFiles>(this, reEditor, State, CurrentFolder, [this] {
    UpdateCaption(State.CurrentFileName);
    reEditor->setFocus();
    UpdateStatusBar();
  });
  documentRecovery = new DocumentRecovery(
      this, reEditor, State, CurrentFolder,
      [this] {
        UpdateCaption(State.CurrentFileName);
        reEditor->setFocus();
        UpdateStatusBar();
      },
      [this] { return QuerySaveChanges(); });
  documentFiles->documentEnded = [this] { documentRecovery->discard(); };
  MainWindowRoutines routines;
  routines.NewDocument = [this] { sbNewClick(); };
  routines.OpenDocument = [this] { sbOpenClick(); };
  routines.ShowFindDialog = [this] { ShowFindDialog(); };
  routines.ShowReplaceDialog = [this] { ShowReplaceDialog(); };
  routines.SaveDocument = [this] { SaveDocument(); };
  routines.UpdateCaption = [this](const QString& name) { UpdateCaption(name); };
  routines.UpdateStatusBar = [this] { UpdateStatusBar(); };
  selectionTracking = std::make_unique<SelectionTracking>(
      reEditor, State, controls, *characterFormatting, *paragraphFormatting, *editCommands,
      routines);

  for (auto* bar : {tbStandard, tbEdit, tbAbout, tbFormat})
    connect(bar, &TToolBar::resized, this, &TForm1::tbFormatResize);

  auto route = [this](TSpeedButton* b, auto handler) {
    connect(b, &TSpeedButton::Click, this, handler);
  };
  route(sbNew, [this] { sbNewClick(); });
  route(sbOpen, [this] { sbOpenClick(); });
  route(sbSave, [this] { sbSaveClick(); });
  route(sbUndo, [this] { editCommands->sbUndoClick(); });
  route(sbFind, [this] { ShowFindDialog(); });
  route(sbReplace, [this] { ShowReplaceDialog(); });
  route(sbProperties, [this] { sbPropertiesClick(); });
  route(sbSelectAll, [this] { editCommands->sbSelectAllClick(); });
  route(sbCut, [this] { editCommands->sbCutClick(); });
  route(sbCopy, [this] { editCommands->sbCopyClick(); });
  route(sbPaste, [this] { editCommands->sbPasteClick(); });
  route(sbDelete, [this] { editCommands->sbDeleteClick(); });
  route(sbAbout, [this] { sbAboutClick(); });
  route(sbBold, [this] { characterFormatting->sbBoldClick(); });
  route(sbItalic, [this] { characterFormatting->sbItalicClick(); });
  route(sbUnderline, [this] { characterFormatting->sbUnderlineClick(); });
  route(sbStrikeOut, [this] { characterFormatting->sbStrikeOutClick(); });
  route(sbColor, [this] { characterFormatting->sbColorClick(); });
  for (auto* b : {sbAlignLeft, sbAlignCenter, sbAlignRight})
    route(b, [this] { paragraphFormatting->sbAlignLeftClick(); });
  route(sbIndentIncrease, [this] { paragraphFormatting->sbIndentIncreaseClick(); });
  route(sbindentDecrease, [this] { paragraphFormatting->sbindentDecreaseClick(); });
  connect(cbFontName, &TComboBox::Change, this, [this] { characterFormatting->cbFontNameChange(); });
  connect(cbFontSize, &TComboBox::Change, this, [this] { characterFormatting->cbFontSizeChange(); });

  connect(reEditor, &TRichEdit::keyReleased, this, &TForm1::reEditorKeyUp);
  connect(reEditor, &TRichEdit::mouseReleased, this, &TForm1::reEditorMouseUp);
  // An undo can take back a format: the tool bar shows the one at the caret.
  connect(reEditor, &TRichEdit::undone, this, [this] { SyncToolBar(); });
  // Key releases decide about typed changes; what the mouse, a drop or an
  // input method changes is never seen by them and counts at once.
  connect(reEditor, &TRichEdit::changedByMouseOrInputMethod, this,
          [this] { State.DocumentModified = true; });
  connect(StatusBar1, &TStatusBar::resized, this, [this] { statusBar->StatusBar1Resize(); });

  PopupMenu1 = editCommands->BuildPopupMenu(this);
  // Before the menu is attached: its word entries go in before it shows.
  new EditorSpelling(reEditor, PopupMenu1.menu, [this] { return SettingsPath; }, [this] {
    State.DocumentModified = true;
    UpdateStatusBar();
  });
  EditCommands::AttachPopupMenu(reEditor, PopupMenu1.menu);
}
