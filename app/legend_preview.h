// The preview of one page of a legend sheet: the page drawn by the sheet
// itself on a white image as large as the control allows, in the middle of
// a backdrop of the palette's own colours.
#pragma once

#include "legend/legend_sheet.h"

#include <QImage>
#include <QWidget>

class QPaintEvent;
class QResizeEvent;

namespace velno {

class CLegendPreview : public QWidget {
    Q_OBJECT

public:
    explicit CLegendPreview(QWidget* parent = nullptr);

    // Shows page `page` of `sheet`, which must outlive the preview or be
    // replaced before it goes; nothing for none.
    void SetPage(const legend::LegendSheet* sheet, int page);

    // The page as drawn for the control's present size, at the screen's
    // pixel ratio; null while there is no page or no room.
    [[nodiscard]] const QImage& PageImage() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Render();

    const legend::LegendSheet* m_pSheet = nullptr;
    int m_nPage = 0;
    QImage m_image;
};

}  // namespace velno
