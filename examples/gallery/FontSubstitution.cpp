#include "FontSubstitution.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace gallery {

QString InstallFontSubstitution()
{
    const QString wanted = QString::fromLatin1(kWidgetFontFamily);
    const QFontDatabase fonts;
    if (fonts.hasFamily(wanted))
        return wanted;

    // Families with the simplified Chinese glyphs the captions need, most common on
    // Linux desktops first. Debian ships the first one as fonts-wqy-microhei.
    const QStringList candidates = {
        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Source Han Sans SC"),  QStringLiteral("Droid Sans Fallback"),
        QStringLiteral("WenQuanYi Zen Hei"),
    };
    for (const QString& family : candidates) {
        if (fonts.hasFamily(family)) {
            QFont::insertSubstitution(wanted, family);
            return family;
        }
    }
    return QString();
}

} // namespace gallery
