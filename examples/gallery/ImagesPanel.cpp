#include "ImagesPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace gallery {

namespace {

constexpr int kColumns = 4;
constexpr int kZoom = 4;

QWidget* MakeTile(const QString& path, QWidget* parent)
{
    auto* tile = new QWidget(parent);
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(8, 8, 8, 8);

    auto* actual = new QLabel(tile);
    auto* zoomed = new QLabel(tile);
    const QPixmap pixmap(path);
    if (pixmap.isNull()) {
        zoomed->setText(QObject::tr("missing"));
        zoomed->setStyleSheet(QStringLiteral("color:#c0392b;"));
    } else {
        actual->setPixmap(pixmap);
        // Nearest-neighbour enlargement keeps every pixel of the image visible.
        zoomed->setPixmap(
            pixmap.scaled(pixmap.size() * kZoom, Qt::KeepAspectRatio, Qt::FastTransformation));
    }
    zoomed->setFixedSize(32 * kZoom, 32 * kZoom);
    zoomed->setAlignment(Qt::AlignCenter);
    zoomed->setStyleSheet(zoomed->styleSheet()
                          + QStringLiteral("background:qlineargradient(x1:0,y1:0,x2:1,y2:1,"
                                           "stop:0 #ffffff, stop:1 #e9ecf1);"
                                           "border:1px solid #d9dde4;"));
    QString caption = path;
    caption.remove(QStringLiteral(":/images/Announcement/"));
    auto* name = new QLabel(caption, tile);
    name->setToolTip(path);

    auto* row = new QHBoxLayout;
    row->addWidget(zoomed);
    row->addWidget(actual, 0, Qt::AlignBottom);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addWidget(name);
    return tile;
}

} // namespace

ImagesPanel::ImagesPanel(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        tr("The images the library registers under \":/images/Announcement/\" while it is "
           "loaded. Hosts may use them too, e.g. "
           "QPixmap(\":/images/Announcement/Success/32x32.png\")."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* grid = new QGridLayout;
    const QStringList paths = ImagePaths();
    for (int i = 0; i < paths.size(); ++i)
        grid->addWidget(MakeTile(paths.at(i), this), i / kColumns, i % kColumns);
    layout->addLayout(grid);
    layout->addStretch(1);
}

QStringList ImagesPanel::ImagePaths()
{
    QStringList paths;
    const QString prefix = QStringLiteral(":/images/Announcement/");
    for (const char* folder : {"Info", "Warning", "HighWarning", "LowWarning", "WarningInfo",
                               "Error", "Success", "Waiting", "Close"}) {
        for (const char* size : {"16x16", "32x32"})
            paths << prefix + QLatin1String(folder) + QLatin1Char('/') + QLatin1String(size)
                         + QStringLiteral(".png");
    }
    paths << prefix + QStringLiteral("CloseNoBackGround/32x32.png");
    return paths;
}

} // namespace gallery
