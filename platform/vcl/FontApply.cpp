#include "platform/vcl/FontApply.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>
#include <algorithm>

void ApplyFontTo(QWidget& widget, const TFont& font) {
    QFont f(widget.font());
    // The face name goes to the font system as it stands; it picks the face.
    f.setFamilies({QString::fromStdString(font.Name)});
    f.setPixelSize(font.Height < 0 ? -font.Height : std::max(font.Height, 1));
    widget.setFont(f);
    if (font.Color != TFont::kSystemWindowText) {
        QPalette palette = widget.palette();
        palette.setColor(QPalette::WindowText, QColor::fromRgb(font.Color));
        widget.setPalette(palette);
    }
}
