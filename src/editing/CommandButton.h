#pragma once
// A command's tool-bar button, made from its row of the command table.
#include <QFont>

#include "editing/CommandTable.h"

class QWidget;
class TSpeedButton;

/// The button of `id`, a child of `parent`: named after the row ("sbCut"),
/// its picture at 20 by 20 pixels or its caption letter in `captionFont`
/// made bold and given the row's style, its hint with the key, the name a
/// screen reader says, and its group. The caller places it.
TSpeedButton* makeCommandButton(QWidget* parent, Command id, const QFont& captionFont);
