#include "legend/typed_form.h"

#include <QGlyphRun>
#include <QString>
#include <QTextLayout>

namespace velno::legend {
namespace {

// Whether every glyph of `text` comes from some font: glyph 0 is the box a
// font draws for what it lacks.
bool Draws(const QFont& font, const std::string& text)
{
    QTextLayout layout(QString::fromStdString(text), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0)
                return false;
        }
    }
    return true;
}

}  // namespace

TypedForm DrawableForm(TypedForm form, const QFont& font, const KeyNameTable& names)
{
    if (!Draws(font, form.enter))
        form.enter = SpelledEnter(names);
    if (!Draws(font, form.tab))
        form.tab = SpelledTab(names);
    if (!Draws(font, form.space))
        form.space = SpelledSpace(names);
    return form;
}

}  // namespace velno::legend
