/*
 * Shows a fixed-size about box laid out in dialog units of its own font. The application icon sits
 * centred vertically near the left edge, and two centred plain-text lines show the version and the
 * date, both read from the texts of resource dialog 100. Enter ends the box with IDOK, and Esc or
 * the close button end it with IDCANCEL, so DoModal's result tells the two apart.
 */
#include "app/about_dlg.h"

#include "app/bitmaps.h"
#include "app/msg_box.h"
#include "app/platform/dialog_units.h"
#include "app/platform/resources.h"
#include "app/resource_ids.h"

#include <QKeyEvent>

namespace velno {
namespace {

constexpr int kIconSize = 32;

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
    , m_stcIcon(this)
    , m_stcVersion(this)
    , m_stcDate(this)
{
    setFont(platform::DialogFont());
    setWindowTitle(platform::ResourceText("dialog 100", 0));

    const platform::DialogUnits dlu(font());
    const QSize size = dlu.Size(187, 60);
    setFixedSize(size);

    // Centred on the dialog's height in pixels: a dialog 100 pixels high puts the 32-pixel icon's
    // top at 34.
    m_stcIcon.setGeometry(dlu.X(14), (size.height() - kIconSize) / 2, kIconSize, kIconSize);
    m_stcIcon.setPixmap(BitmapIcon(IDB_APPLICATION_ICON).pixmap(QSize(kIconSize, kIconSize), devicePixelRatio()));

    for (QLabel* line : {&m_stcVersion, &m_stcDate}) {
        line->setTextFormat(Qt::PlainText);
        line->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    m_stcVersion.setText(platform::ResourceText("dialog 100", IDC_VERSION));
    m_stcDate.setText(platform::ResourceText("dialog 100", IDC_DATE));
    m_stcVersion.setGeometry(dlu.Rect(42, 17, 131, 10));
    m_stcDate.setGeometry(dlu.Rect(42, 33, 131, 10));
}

void CAboutDlg::reject() { done(IDCANCEL); }

void CAboutDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        done(IDOK);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace velno
