#pragma once
// The frame the two option dialogs share: a fixed-size dialog with only a close button,
// centred on the screen, filled by one panel with a lowered bevel. Neither dialog has a
// default or a cancel button: Enter presses OK only while OK has the focus, and Esc does
// nothing, so the close button is the only way out without storing.

#include <QSize>

class QDialog;
class QFrame;
class QPushButton;

namespace varnik::ui {

// The panel (Panel1) that fills the dialog's client area; the dialog's components go on it.
QFrame* AddDialogPanel(QDialog& dialog);

// The "OK" button (ButtonOK), 48 x 22 at (left, top) on panel. The dialog connects its
// clicked signal to its own ButtonOKClick.
QPushButton* AddOkButton(QDialog& dialog, QFrame& panel, int left, int top);

// Sizes the dialog to clientSize, or larger where the panel's components need more room
// (fonts wider than the designed ones), and centres it on the screen of its owner.
void FitAndCentreDialog(QDialog& dialog, QFrame& panel, QSize clientSize);

} // namespace varnik::ui
