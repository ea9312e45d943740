#include "FontSubstitution.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace gallery {

QString InstallFontSubstitution()
{
    const QString wanted = QString::fromLatin1(kWidgetFontFamily);
    // Qt 6 made the font database's queries static and its instances deprecated.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const auto hasFamily = [](const QString& family) { return QFontDatabase::hasFamily(family); };
#else
    const QFontDatabase fonts;
    const auto hasFamily = [&fonts](const QString& family) { return fonts.hasFamily(family); };
#endif
    if (hasFamily(wanted))
        return wanted;

    // Families with the simplified Chinese glyphs the captions need, most common on
    // Linux desktops first. Debian ships the first one as fonts-wqy-microhei.
    const QStringList candidates = {
        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Source Han Sans SC"),  QStringLiteral("Droid Sans Fallback"),
        QStringLiteral("WenQuanYi Zen Hei"),
    };
    for (const QString& family : candidates) {
        if (hasFamily(family)) {
            QFont::insertSubstitution(wanted, family);
            return family;
        }
    }
    return QString();
}

} // namespace gallery
