# The Qt headers that most of the program's sources and tests include,
# parsed once per build instead of once per source: Qt's headers are most of
# the time it takes to compile a source of ours.
set(VELNO_QT_PCH_HEADERS
    <QAction> <QApplication> <QComboBox> <QDialog> <QDir> <QFile> <QFileDialog> <QFileInfo>
    <QFontMetrics> <QGroupBox> <QHeaderView> <QImage> <QKeyEvent> <QLabel> <QMenu> <QMenuBar>
    <QPainter> <QPixmap> <QPlainTextEdit> <QPushButton> <QRegularExpression> <QString>
    <QTableView> <QTimer> <QToolBar> <QWidget>
    <algorithm> <array> <functional> <map> <memory> <optional> <span> <string> <vector>)

# Gives `target` the precompiled Qt headers of `from` (a target built with
# the same flags), or its own when `from` is empty. Off in builds that ask
# for none (VELNO_QT_PCH=OFF) and in the clang fuzzing build.
function(velno_qt_pch target from)
    if(NOT VELNO_QT_PCH)
        return()
    endif()
    if(from)
        target_precompile_headers(${target} REUSE_FROM ${from})
    else()
        target_precompile_headers(${target} PRIVATE ${VELNO_QT_PCH_HEADERS} ${ARGN})
    endif()
endfunction()
