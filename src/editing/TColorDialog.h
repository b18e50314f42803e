#pragma once
// The font-colour picker (ColorDialog1): a modal dialog in which any colour
// can be mixed, with the mixing controls open from the start. It opens on
// the colour chosen the last time (black the first time), never on the
// colour of the text.
#include <QColorDialog>
#include <QPointer>

#include "document/DocumentModel.h"

class QWidget;

class TColorDialog {
 public:
  /// `parent` is the window the dialog is modal over; it may be null.
  explicit TColorDialog(QWidget* parent = nullptr);
  ~TColorDialog();
  TColorDialog(const TColorDialog&) = delete;
  TColorDialog& operator=(const TColorDialog&) = delete;

  /// Shows the dialog modally. True when the user chose a colour, which
  /// Color() then gives; false when cancelled (Color() is unchanged).
  bool Execute();
  quillet::TColor Color() const { return color_; }
  void setColor(quillet::TColor c) { color_ = c; }

 private:
  QPointer<QWidget> parent_;
  QPointer<QColorDialog> dialog_;  ///< created on first use, kept for its custom colours
  quillet::TColor color_ = quillet::clBlack;
};
