#include "TextSanitizer_p.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QRect>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFormat>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <QVariant>
#include <QVector>

namespace vantorix::detail {

namespace {

bool IsResourceName(const QString& name)
{
    if (name.startsWith(QLatin1String(":/")))
        return true;
    const QUrl url(name);
    return url.isValid() && url.scheme() == QLatin1String("qrc");
}

// Parses the caller's text without reading anything outside the resource system.
// What a refused load returns must not be null: on null Qt falls back to the file
// system itself.
class SandboxDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (name.scheme() == QLatin1String("qrc"))
            return QTextDocument::loadResource(type, name);
        return QByteArray("");
    }
};

QSize ScreenBound(const QLabel& label)
{
    const QScreen* screen = label.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // No screen at all: a size no screen of today exceeds.
    return screen ? screen->availableGeometry().size() : QSize(7680, 4320);
}

/// @p format without a background image that the resource system does not hold.
template <class Format> bool DropForeignBackground(Format& format)
{
    if (!format.hasProperty(QTextFormat::BackgroundImageUrl))
        return false;
    if (IsResourceName(format.property(QTextFormat::BackgroundImageUrl).toString()))
        return false;
    format.clearProperty(QTextFormat::BackgroundImageUrl);
    return true;
}

void CleanFrames(QTextFrame* frame)
{
    QTextFrameFormat frameFormat = frame->frameFormat();
    if (DropForeignBackground(frameFormat))
        frame->setFrameFormat(frameFormat);
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                QTextCharFormat cellFormat = cell.format();
                if (DropForeignBackground(cellFormat))
                    cell.setFormat(cellFormat);
            }
        }
    }
    for (QTextFrame* child : frame->childFrames())
        CleanFrames(child);
}

/// The size Qt gives @p image: the picture's own, or what its width and height
/// attributes make of it, keeping the aspect ratio where only one is given.
QSizeF ShownSize(const QTextImageFormat& image, const QString& resource)
{
    QSizeF own = QImageReader(resource).size();
    if (own.isEmpty())
        own = QSizeF(16, 16); // Qt's picture for an image that does not load
    const bool hasWidth = image.width() > 0;
    const bool hasHeight = image.height() > 0;
    if (hasWidth && hasHeight)
        return QSizeF(image.width(), image.height());
    if (hasWidth)
        return QSizeF(image.width(), own.height() * image.width() / own.width());
    if (hasHeight)
        return QSizeF(own.width() * image.height() / own.height(), image.height());
    return own;
}

/// Names the picture as the resource system knows it and scales it down to fit
/// @p bound. Returns whether @p image changed.
bool FitImage(QTextImageFormat& image, const QSize& bound)
{
    bool changed = false;
    QString name = image.name();
    if (!name.startsWith(QLatin1String(":/"))) {
        // Qt's labels do not resolve "qrc:" image names themselves.
        name = QLatin1Char(':') + QUrl(name).path();
        image.setName(name);
        changed = true;
    }
    const QSizeF shown = ShownSize(image, name);
    const qreal scale
        = qMin<qreal>(1.0, qMin(bound.width() / shown.width(), bound.height() / shown.height()));
    if (scale < 1.0) {
        image.setWidth(shown.width() * scale);
        image.setHeight(shown.height() * scale);
        changed = true;
    }
    return changed;
}

struct Fix
{
    int position;
    int length;
    bool remove;
    QTextCharFormat format;
};

} // namespace

QString SafeLabelText(const QLabel& label, const QString& text)
{
    if (label.textFormat() == Qt::PlainText
        || (label.textFormat() == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;

    SandboxDocument document;
    document.setHtml(text);
    const QSize bound = ScreenBound(label);

    CleanFrames(document.rootFrame());

    // Collected first and applied from the end, so earlier positions stay valid.
    QVector<Fix> fixes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        if (DropForeignBackground(blockFormat)) {
            QTextCursor cursor(block);
            cursor.setBlockFormat(blockFormat);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            QTextCharFormat format = fragment.charFormat();
            bool changed = DropForeignBackground(format);
            if (format.isImageFormat()) {
                QTextImageFormat image = format.toImageFormat();
                if (!IsResourceName(image.name())) {
                    fixes.append({fragment.position(), fragment.length(), true, {}});
                    continue;
                }
                if (FitImage(image, bound)) {
                    format = image;
                    changed = true;
                }
            }
            if (changed)
                fixes.append({fragment.position(), fragment.length(), false, format});
        }
    }
    for (int i = fixes.size() - 1; i >= 0; --i) {
        const Fix& fix = fixes.at(i);
        QTextCursor cursor(&document);
        cursor.setPosition(fix.position);
        cursor.setPosition(fix.position + fix.length, QTextCursor::KeepAnchor);
        if (fix.remove)
            cursor.removeSelectedText();
        else
            cursor.setCharFormat(fix.format);
    }

    // As a fragment: a whole document would carry its default font into the text and
    // override the label's own.
    return QTextDocumentFragment(&document).toHtml();
}

void SetLabelText(QLabel& label, const QString& text)
{
    label.setText(SafeLabelText(label, text));
}

} // namespace vantorix::detail
