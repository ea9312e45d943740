#include "IconKinds_p.h"

#include "Translation_p.h"

#include <QLabel>
#include <QPixmap>

#include <array>

namespace vantorix::detail {

QString IconPathForKind(int kind)
{
    // Index is the kind's value. Warning deliberately shows the HighWarning picture.
    static const std::array<const char*, 7> paths = {
        nullptr,
        ":/images/Announcement/Info/16x16.png",
        ":/images/Announcement/HighWarning/16x16.png",
        ":/images/Announcement/Error/16x16.png",
        ":/images/Announcement/Waiting/16x16.png",
        ":/images/Announcement/Success/16x16.png",
        ":/images/Announcement/CloseNoBackGround/16x16.png",
    };
    if (kind < 1 || kind >= static_cast<int>(paths.size()))
        return QString();
    return QString::fromLatin1(paths[static_cast<std::size_t>(kind)]);
}

QString SeverityWordForKind(int kind)
{
    // Index is the kind's value, as above; in the language of the captions.
    static const std::array<const char*, 7> words = {
        nullptr,
        QT_TRANSLATE_NOOP("vantorix::IconKind", "信息"),
        QT_TRANSLATE_NOOP("vantorix::IconKind", "警告"),
        QT_TRANSLATE_NOOP("vantorix::IconKind", "错误"),
        QT_TRANSLATE_NOOP("vantorix::IconKind", "等待"),
        QT_TRANSLATE_NOOP("vantorix::IconKind", "成功"),
        QT_TRANSLATE_NOOP("vantorix::IconKind", "关闭"),
    };
    if (kind < 1 || kind >= static_cast<int>(words.size()))
        return QString();
    return Tr("vantorix::IconKind", words[static_cast<std::size_t>(kind)]);
}

void LoadIconIntoLabel(QLabel& label, const QString& path)
{
    if (path.isEmpty()) {
        label.clear();
        return;
    }
    // Above a device pixel ratio of 1 the "@2x" image beside the 16 x 16 one gives
    // the same logical pixels their own detail instead of an enlarged copy.
    const qreal ratio = label.devicePixelRatioF();
    QPixmap pixmap;
    if (ratio > 1.0) {
        QString sharper = path;
        sharper.insert(path.lastIndexOf(QLatin1Char('.')), QLatin1String("@2x"));
        pixmap.load(sharper);
    }
    if (pixmap.isNull())
        pixmap.load(path);
    // Scaling a null pixmap warns; an unresolved path is meant to fail silently.
    if (!pixmap.isNull()) {
        pixmap = pixmap.scaled(label.size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
    }
    label.setPixmap(pixmap);
}

} // namespace vantorix::detail
