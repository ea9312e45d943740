#include "TextlessStyle.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>

namespace gallery {

void TextlessStyle::Install()
{
    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);

    QPalette palette = QApplication::palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::PlaceholderText})
        palette.setColor(role, Qt::transparent);
    QApplication::setPalette(palette);

    // The application owns its style.
    QApplication::setStyle(new TextlessStyle);
}

void TextlessStyle::drawItemText(QPainter*, const QRect&, int, const QPalette&, bool,
                                 const QString&, QPalette::ColorRole) const
{ }

} // namespace gallery
