/*
 * Turns every close but Confirm into IDCANCEL and swallows Return and Enter before QDialog's
 * default-button handling sees them.
 */
#include "app/sequence_dialog.h"

#include "app/msg_box.h"

#include <QKeyEvent>

namespace velno {

void CSequenceDialog::reject() { done(IDCANCEL); }

void CSequenceDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace velno
