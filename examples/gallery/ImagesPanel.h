#pragma once

#include <QStringList>
#include <QWidget>

namespace gallery {

/// Every status image the library registers, read back through its resource
/// path at its own size and enlarged four times, with the path as caption.
class ImagesPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ImagesPanel(QWidget* parent = nullptr);

    /// The resource paths of the collection, in the order shown.
    static QStringList ImagePaths();
};

} // namespace gallery
