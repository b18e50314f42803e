#pragma once
// The controls of the format tool bar that the formatting commands read and
// selection tracking writes. The main window creates them and hands this
// record to CharacterFormatting, ParagraphFormatting and SelectionTracking;
// the buttons of one group must share a parent widget.
class TComboBox;
class TSpeedButton;

struct FormatControls {
  TComboBox* cbFontName = nullptr;        ///< family box
  TComboBox* cbFontSize = nullptr;        ///< size box
  TSpeedButton* sbBold = nullptr;         ///< group 1, may be all up
  TSpeedButton* sbItalic = nullptr;       ///< group 2, may be all up
  TSpeedButton* sbUnderline = nullptr;    ///< group 3 with sbStrikeOut, may be all up
  TSpeedButton* sbStrikeOut = nullptr;    ///< group 3 with sbUnderline, may be all up
  TSpeedButton* sbAlignLeft = nullptr;    ///< group 5, never all up
  TSpeedButton* sbAlignCenter = nullptr;  ///< group 5
  TSpeedButton* sbAlignRight = nullptr;   ///< group 5
};
