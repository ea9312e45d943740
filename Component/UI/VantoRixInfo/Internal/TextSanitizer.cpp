#include "TextSanitizer_p.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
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

#include <initializer_list>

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

// Lengths a text may ask for: a table padded by 100000 px in a 55-byte text had the
// widgets lay out and paint a picture of that size (gigabytes). Spacing stays within
// what a message could want; widths within the screen, as for images.
constexpr qreal kMaxSpacing = 64;
constexpr qreal kMaxFontPixels = 200;
constexpr qreal kMaxFontPoints = 150;

/// Lowers the number @p property of @p format to @p most, keeping its type (pixel
/// sizes are whole numbers). Returns whether it did.
bool Clamp(QTextFormat& format, int property, qreal most)
{
    if (!format.hasProperty(property))
        return false;
    const QVariant value = format.property(property);
    if (value.toDouble() <= most)
        return false;
    if (value.userType() == QMetaType::Double)
        format.setProperty(property, most);
    else
        format.setProperty(property, int(most));
    return true;
}

bool ClampAll(QTextFormat& format, std::initializer_list<int> properties, qreal most)
{
    bool changed = false;
    for (const int property : properties)
        changed |= Clamp(format, property, most);
    return changed;
}

/// A fixed length of @p length within @p most; other lengths as they are.
QTextLength Bounded(const QTextLength& length, qreal most, bool* changed)
{
    if (length.type() != QTextLength::FixedLength || length.rawValue() <= most)
        return length;
    *changed = true;
    return QTextLength(QTextLength::FixedLength, most);
}

bool BoundFrameFormat(QTextFrameFormat& format, const QSize& bound)
{
    bool changed
        = ClampAll(format,
                   {QTextFormat::FrameBorder, QTextFormat::FrameMargin, QTextFormat::FrameTopMargin,
                    QTextFormat::FrameBottomMargin, QTextFormat::FrameLeftMargin,
                    QTextFormat::FrameRightMargin, QTextFormat::FramePadding,
                    QTextFormat::TableCellSpacing, QTextFormat::TableCellPadding},
                   kMaxSpacing);
    if (format.hasProperty(QTextFormat::FrameWidth))
        format.setWidth(Bounded(format.width(), bound.width(), &changed));
    if (format.isTableFormat() && format.hasProperty(QTextFormat::TableColumnWidthConstraints)) {
        QTextTableFormat table = format.toTableFormat();
        QVector<QTextLength> widths = table.columnWidthConstraints();
        bool narrowed = false;
        for (QTextLength& width : widths)
            width = Bounded(width, bound.width(), &narrowed);
        if (narrowed) {
            table.setColumnWidthConstraints(widths);
            format = table;
            changed = true;
        }
    }
    return changed;
}

bool BoundCharFormat(QTextCharFormat& format)
{
    bool changed = Clamp(format, QTextFormat::FontPixelSize, kMaxFontPixels);
    changed |= Clamp(format, QTextFormat::FontPointSize, kMaxFontPoints);
    changed |= ClampAll(format,
                        {QTextFormat::FontWordSpacing, QTextFormat::TableCellTopPadding,
                         QTextFormat::TableCellBottomPadding, QTextFormat::TableCellLeftPadding,
                         QTextFormat::TableCellRightPadding, QTextFormat::TableCellTopBorder,
                         QTextFormat::TableCellBottomBorder, QTextFormat::TableCellLeftBorder,
                         QTextFormat::TableCellRightBorder},
                        kMaxSpacing);
    return changed;
}

void CleanFrames(QTextFrame* frame, const QSize& bound)
{
    QTextFrameFormat frameFormat = frame->frameFormat();
    bool changed = DropForeignBackground(frameFormat);
    changed |= BoundFrameFormat(frameFormat, bound);
    if (changed)
        frame->setFrameFormat(frameFormat);
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                QTextCharFormat cellFormat = cell.format();
                bool cellChanged = DropForeignBackground(cellFormat);
                cellChanged |= BoundCharFormat(cellFormat);
                if (cellChanged)
                    cell.setFormat(cellFormat);
            }
        }
    }
    for (QTextFrame* child : frame->childFrames())
        CleanFrames(child, bound);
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

// Qt lays a table out again in every column-width pass of each table around it, so
// the cost doubles with each level of nesting (eleven nested tables, 364 bytes: 0.4 s
// in a label), and a column span makes as many columns as it says. Past these bounds
// a table gives way to its text, a line per cell.
constexpr int kMaxFrameDepth = 3;
constexpr int kMaxTableColumns = 32;

/// @p text with every column span above kMaxTableColumns lowered to one more than
/// that (so that its table still counts as too wide): the parser builds the whole
/// grid before anything could look at it.
QString BoundSpans(const QString& text)
{
    if (!text.contains(QLatin1String("colspan"), Qt::CaseInsensitive))
        return text;
    static const QRegularExpression span(QStringLiteral("colspan\\s*=\\s*[\"']?\\s*\\+?([0-9]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString bounded;
    int done = 0;
    QRegularExpressionMatchIterator it = span.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString digits = match.captured(1);
        if (digits.size() <= 3 && digits.toInt() <= kMaxTableColumns)
            continue;
        bounded += text.mid(done, match.capturedStart(1) - done);
        bounded += QString::number(kMaxTableColumns + 1);
        done = match.capturedEnd(1);
    }
    return done == 0 ? text : bounded + text.mid(done);
}

/// The frames (tables) below @p frame that lie deeper than kMaxFrameDepth or have more
/// columns than kMaxTableColumns, outermost only, in document order.
void CollectUnbounded(QTextFrame* frame, int depth, QVector<QTextFrame*>& found)
{
    for (QTextFrame* child : frame->childFrames()) {
        const auto* table = qobject_cast<QTextTable*>(child);
        if (depth + 1 > kMaxFrameDepth || (table && table->columns() > kMaxTableColumns))
            found.append(child);
        else
            CollectUnbounded(child, depth + 1, found);
    }
}

/// The text of @p frame, a line per cell of every table in it.
QString TextOf(QTextFrame* frame)
{
    QTextCursor cursor = frame->firstCursorPosition();
    cursor.setPosition(frame->lastPosition(), QTextCursor::KeepAnchor);
    QString text = cursor.selection().toPlainText();
    // The pictures in it go with the table (only resource images were left anyway).
    text.remove(QChar(QChar::ObjectReplacementCharacter));
    // Cell and frame boundaries come out as these; one line each.
    const QChar breaks[] = {QChar(0xfdd0), QChar(0xfdd1), QChar(QChar::ParagraphSeparator),
                            QChar(QChar::LineSeparator)};
    for (const QChar mark : breaks)
        text.replace(mark, QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

/// Replaces each frame past the bounds by its text, from the last one back so that
/// the positions of those before stay where they were.
void BoundFrames(QTextDocument& document)
{
    QVector<QTextFrame*> unbounded;
    CollectUnbounded(document.rootFrame(), 0, unbounded);
    for (int i = unbounded.size() - 1; i >= 0; --i) {
        QTextFrame* frame = unbounded.at(i);
        const QString text = TextOf(frame);
        QTextCursor cursor(&document);
        cursor.setPosition(frame->firstPosition() - 1);
        cursor.setPosition(frame->lastPosition() + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        // Paragraphs of their own, not run into the text around the table.
        if (!cursor.atBlockStart())
            cursor.insertBlock();
        cursor.insertText(text);
        if (!cursor.atBlockEnd())
            cursor.insertBlock();
    }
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
    document.setHtml(BoundSpans(text));
    BoundFrames(document);
    const QSize bound = ScreenBound(label);

    CleanFrames(document.rootFrame(), bound);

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
            changed |= BoundCharFormat(format);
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
