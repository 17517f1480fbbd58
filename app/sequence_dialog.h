// The ending rules shared by the screens that compose code sequences (the
// key set board, the card settings).
#pragma once

#include <QDialog>

namespace velno {

// A screen that composes sequences: only Confirm ends it with the edits kept.
// Enter does nothing, so that a stray Enter never drops the edits; Esc and
// the caption's close button end it with 2 (IDCANCEL).
class CSequenceDialog : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;

    // 2 (IDCANCEL), whatever ends the dialog without Confirm.
    void reject() override;
    void OnCancel() { reject(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace velno
