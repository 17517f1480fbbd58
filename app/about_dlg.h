// The about box: the program's name, version and date of its last update.
#pragma once

#include <QDialog>
#include <QLabel>

namespace velno {

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    // Control ids of the dialog's texts.
    static constexpr int IDC_VERSION = 1;
    static constexpr int IDC_DATE = 2;

    explicit CAboutDlg(QWidget* parent = nullptr);

    // 1 after Enter; 2 after Esc or the caption's close button.
    int DoModal() { return exec(); }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel m_stcIcon;
    QLabel m_stcVersion;
    QLabel m_stcDate;
};

}  // namespace velno
