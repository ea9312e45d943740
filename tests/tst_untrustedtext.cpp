// Message texts from outside the host: rich text must not read files or grow without
// bound, and its formatting must survive. Every label that shows a caller's text is
// tried: the two dialogs' messages, the bulletin's, the balloon's and the title of
// the dialog shell.

#include "TestSupport.h"

#include <Internal/TextSanitizer_p.h>
#include <VantoRixInfo/Ballons/CustomBallon.h>
#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/Dialogs/BaseDialog.h>
#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>
#include <VantoRixInfo/Dialogs/MessageDialog.h>

#include <QBoxLayout>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantorix;

namespace {

/// A FIFO that nobody writes: a read of it blocks for good. A thread opens it for
/// writing whenever a reader waits on it, which ends that read at once with nothing
/// read, and counts the readers, so a label that reads it fails its test instead of
/// hanging it.
class FifoTrap
{
public:
    explicit FifoTrap(const QString& path)
        : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        m_thread = std::thread([this] {
            while (!m_stop) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    ++m_readers;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~FifoTrap()
    {
        m_stop = true;
        m_thread.join();
    }
    bool made() const { return m_made; }
    int readers() const { return m_readers; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_stop {false};
    std::atomic<int> m_readers {0};
    std::thread m_thread;
};

/// What a label showed while it was on screen.
struct Seen
{
    bool found = false;
    QSize hint;
    QImage image;
    QString text;
};

Seen look(QLabel* label)
{
    Seen seen;
    if (!label)
        return seen;
    seen.found = true;
    seen.hint = label->sizeHint();
    seen.image = label->grab().toImage();
    seen.text = label->text();
    return seen;
}

/// The label in @p item, also when a message too large for the screen put it into
/// a scroll area.
QLabel* labelIn(QLayoutItem* item)
{
    QWidget* widget = item ? item->widget() : nullptr;
    if (auto* area = qobject_cast<QScrollArea*>(widget))
        widget = area->widget();
    return qobject_cast<QLabel*>(widget);
}

QLabel* messageLabelOf(QWidget* dialog)
{
    auto* main = qobject_cast<QBoxLayout*>(dialog->layout());
    QLayout* central = main && main->count() == 3 ? main->itemAt(1)->layout() : nullptr;
    return central && central->count() == 1 ? labelIn(central->itemAt(0)) : nullptr;
}

QLabel* styledTextLabelOf(QWidget* dialog)
{
    auto* card = dialog->findChild<QWidget*>(QStringLiteral("LumoDialogMainWidget"));
    QLayout* row = card ? card->layout()->itemAt(0)->layout() : nullptr;
    return row ? labelIn(row->itemAt(1)) : nullptr;
}

/// Shows @p text in the widget named @p kind inside @p host and returns what its
/// label showed. Modal runs are ended from inside; ModalRun's fallback ends a hang.
Seen showIn(const QString& kind, const QString& text, QWidget* host)
{
    Seen seen;
    const std::wstring wide = text.toStdWString();
    if (kind == QLatin1String("MessageDialog")) {
        ModalRun run([&seen](QDialog* d) {
            seen = look(messageLabelOf(d));
            d->reject();
        });
        MessageDialog::Show(host, QStringLiteral("t"), text, MessageDialog::BtnOk);
    } else if (kind == QLatin1String("LumoMessageDialog")) {
        ModalRun run([&seen](QDialog* d) {
            seen = look(styledTextLabelOf(d));
            d->reject();
        });
        if (LumoMessageDialog* dialog = LumoMessageDialog::Get(host))
            dialog->Show(wide, LumoMessageDialog::NoIcon, LumoMessageDialog::BtnOk);
    } else if (kind == QLatin1String("LumoBulletin")) {
        LumoBulletin::SingleShot(wide, LumoBulletin::NoIcon, 3600 * 1000, host);
        const auto bulletins
            = host->findChildren<LumoBulletin*>(QString(), Qt::FindDirectChildrenOnly);
        if (!bulletins.isEmpty()) {
            const auto labels
                = bulletins.last()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
            if (labels.size() == 3)
                seen = look(labels[1]);
            delete static_cast<QWidget*>(bulletins.last());
        }
    } else if (kind == QLatin1String("CustomBallon")) {
        auto* ballon = new CustomBallon(host);
        ballon->ConfigMessage(wide);
        ballon->show();
        const auto labels = ballon->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        if (labels.size() == 2)
            seen = look(labels[1]);
        CustomBallon::Destroy(ballon->Key());
    } else if (kind == QLatin1String("BaseDialog title")) {
        BaseDialog dialog(host);
        dialog.setWindowTitle(text);
        dialog.show();
        seen = look(dialog.findChild<QLabel*>(QStringLiteral("TitleBarTitle")));
    }
    return seen;
}

const char* const kKinds[]
    = {"MessageDialog", "LumoMessageDialog", "LumoBulletin", "CustomBallon", "BaseDialog title"};

int countColour(const QImage& image, QRgb wanted, int tolerance)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAbs(qRed(p) - qRed(wanted)) <= tolerance
                && qAbs(qGreen(p) - qGreen(wanted)) <= tolerance
                && qAbs(qBlue(p) - qBlue(wanted)) <= tolerance)
                ++n;
        }
    }
    return n;
}

/// How deep the frames (tables) of @p frame nest, and the most columns a table has.
void measureFrames(QTextFrame* frame, int depth, int* deepest, int* widest)
{
    *deepest = qMax(*deepest, depth);
    if (auto* table = qobject_cast<QTextTable*>(frame))
        *widest = qMax(*widest, table->columns());
    for (QTextFrame* child : frame->childFrames())
        measureFrames(child, depth + 1, deepest, widest);
}

/// @p inner wrapped in @p depth tables, each with a word before and after it.
QString nestedTables(int depth, const QString& inner)
{
    QString text = inner;
    for (int i = 1; i <= depth; ++i)
        text = QStringLiteral("<table><tr><td>a%1</td><td>%2</td><td>b%1</td></tr></table>")
                   .arg(i)
                   .arg(text);
    return text;
}

} // namespace

class UntrustedTextTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void nothingOutsideTheResourcesIsRead_data();
    void nothingOutsideTheResourcesIsRead();
    void foreignImagesLeaveNoTrace_data();
    void foreignImagesLeaveNoTrace();
    void imageSizesAreBoundedByTheScreen_data();
    void imageSizesAreBoundedByTheScreen();
    void formattingStillRenders_data();
    void formattingStillRenders();
    void safeTextRendersLikeTheOriginal_data();
    void safeTextRendersLikeTheOriginal();
    void tableStructureIsBounded_data();
    void tableStructureIsBounded();
    void lengthsAreBoundedByTheScreen_data();
    void lengthsAreBoundedByTheScreen();

private:
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<DebugRecordSpy> m_spy;
    QTemporaryDir m_dir;
};

void UntrustedTextTest::init()
{
    m_spy.reset();
    m_spy = std::make_unique<DebugRecordSpy>();
    m_host = std::make_unique<QWidget>();
    m_host->resize(600, 400);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void UntrustedTextTest::cleanup()
{
    m_host.reset();
    verifyNothingLeft(m_spy);
}

void UntrustedTextTest::nothingOutsideTheResourcesIsRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("pattern");
    // %1 is the FIFO's path.
    const char* const forms[][2] = {
        {"img path", "a<img src=\"%1\">b"},
        {"img file url", "a<img src=\"file://%1\">b"},
        {"img with size", "<b>a</b><img src=\"%1\" width=\"20\" height=\"20\">"},
        {"body background", "<html><body background=\"%1\">a</body></html>"},
        {"table background", "<table background=\"%1\"><tr><td>a</td></tr></table>"},
        {"cell background", "<table><tr><td background=\"%1\">a</td></tr></table>"},
        {"css background-image", "<p style=\"background-image:url(%1)\">a</p>"},
        {"linked style sheet",
         "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"></head>"
         "<body><b>a</b></body></html>"},
    };
    for (const char* kind : kKinds) {
        for (const auto& form : forms) {
            QTest::newRow(qPrintable(
                QStringLiteral("%1, %2").arg(QLatin1String(kind), QLatin1String(form[0]))))
                << QString::fromLatin1(kind) << QString::fromLatin1(form[1]);
        }
    }
}

void UntrustedTextTest::nothingOutsideTheResourcesIsRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, pattern);
    QVERIFY(m_dir.isValid());
    const QString fifo = m_dir.filePath(QStringLiteral("trap"));
    QFile::remove(fifo);
    FifoTrap trap(fifo);
    QVERIFY(trap.made());

    const Seen seen = showIn(kind, pattern.arg(fifo), m_host.get());
    QVERIFY(seen.found);
    QCOMPARE(trap.readers(), 0);
}

void UntrustedTextTest::foreignImagesLeaveNoTrace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("shown");
    for (const char* kind : kKinds) {
        const QString k = QString::fromLatin1(kind);
        QTest::newRow(qPrintable(k + QStringLiteral(", file path")))
            << k << QStringLiteral("FILE") << false;
        QTest::newRow(qPrintable(k + QStringLiteral(", file url")))
            << k << QStringLiteral("file://FILE") << false;
        QTest::newRow(qPrintable(k + QStringLiteral(", network url")))
            << k << QStringLiteral("http://127.0.0.1:9/red.png") << false;
        QTest::newRow(qPrintable(k + QStringLiteral(", data url")))
            << k << QStringLiteral("data:image/png;base64,DATA") << false;
        // The title shows plain text; everywhere else the resources still show.
        const bool rich = k != QLatin1String("BaseDialog title");
        QTest::newRow(qPrintable(k + QStringLiteral(", resource")))
            << k << QStringLiteral(":/images/Announcement/Error/16x16.png") << rich;
        QTest::newRow(qPrintable(k + QStringLiteral(", qrc url")))
            << k << QStringLiteral("qrc:/images/Announcement/Error/16x16.png") << rich;
    }
}

void UntrustedTextTest::foreignImagesLeaveNoTrace()
{
    QFETCH(QString, kind);
    QFETCH(QString, source);
    QFETCH(bool, shown);

    // A coral-red picture on disk; the resource picture is the same red disc.
    QImage red(40, 40, QImage::Format_ARGB32);
    red.fill(QColor(0xf0, 0x64, 0x5a));
    const QString file = m_dir.filePath(QStringLiteral("red.png"));
    QVERIFY(red.save(file));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
    }
    source.replace(QStringLiteral("FILE"), file);
    source.replace(QStringLiteral("DATA"), QString::fromLatin1(png.toBase64()));

    const Seen with
        = showIn(kind, QStringLiteral("<b>a</b><img src=\"%1\">b").arg(source), m_host.get());
    const Seen without = showIn(kind, QStringLiteral("<b>a</b>b"), m_host.get());
    QVERIFY(with.found && without.found);
    const int redPixels = countColour(with.image, qRgb(0xf0, 0x64, 0x5a), 24);
    if (shown) {
        QVERIFY2(redPixels > 20, qPrintable(QString::number(redPixels)));
    } else if (kind == QLatin1String("BaseDialog title")) {
        // Plain text: the markup itself is the title.
        QCOMPARE(redPixels, 0);
    } else {
        QCOMPARE(redPixels, 0);
        // Nothing in its place either: no broken-image icon, no gap.
        QCOMPARE(with.hint, without.hint);
        QCOMPARE(with.image, without.image);
    }
}

void UntrustedTextTest::imageSizesAreBoundedByTheScreen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("size");
    const char* const sizes[][2] = {
        {"both", "width=\"100000\" height=\"100000\""},
        {"width only", "width=\"100000\""},
        {"height only", "height=\"100000\""},
        {"qrc url", "width=\"100000\" height=\"50\""},
    };
    for (const char* kind : kKinds) {
        for (const auto& size : sizes) {
            QTest::newRow(qPrintable(
                QStringLiteral("%1, %2").arg(QLatin1String(kind), QLatin1String(size[0]))))
                << QString::fromLatin1(kind) << QString::fromLatin1(size[1]);
        }
    }
}

void UntrustedTextTest::imageSizesAreBoundedByTheScreen()
{
    QFETCH(QString, kind);
    QFETCH(QString, size);
    const QSize screen = m_host->screen()->availableGeometry().size();
    const QString scheme = QLatin1String(QTest::currentDataTag()).endsWith(QLatin1String("qrc url"))
                               ? QStringLiteral("qrc")
                               : QString();
    const Seen seen = showIn(
        kind,
        QStringLiteral("<img src=\"%1:/images/Announcement/Info/16x16.png\" %2>").arg(scheme, size),
        m_host.get());
    QVERIFY(seen.found);
    // The label's own margins come on top of the picture.
    QVERIFY2(seen.hint.width() <= screen.width() + 32 && seen.hint.height() <= screen.height() + 32,
             qPrintable(QStringLiteral("%1 x %2").arg(seen.hint.width()).arg(seen.hint.height())));
}

void UntrustedTextTest::formattingStillRenders_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : kKinds)
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void UntrustedTextTest::formattingStillRenders()
{
    QFETCH(QString, kind);
    const Seen plain = showIn(kind, QStringLiteral("<b>x</b>"), m_host.get());
    const Seen rich = showIn(kind,
                             QStringLiteral("<b>bold</b> <font color=\"#00c000\">GREEN</font><br>"
                                            "line two<table border=\"1\"><tr><td>a</td><td>b</td>"
                                            "</tr></table>"),
                             m_host.get());
    QVERIFY(plain.found && rich.found);
    if (kind == QLatin1String("BaseDialog title")) {
        // A window title is plain text, as the window system shows it.
        QCOMPARE(countColour(rich.image, qRgb(0, 0xc0, 0), 40), 0);
        return;
    }
    QVERIFY2(countColour(rich.image, qRgb(0, 0xc0, 0), 40) > 10, "the colour is lost");
    // The line break and the table give three lines where one was.
    QVERIFY2(
        rich.hint.height() >= plain.hint.height() + 2 * QFontMetrics(QFont()).height() / 2,
        qPrintable(QStringLiteral("%1 vs %2").arg(rich.hint.height()).arg(plain.hint.height())));
}

void UntrustedTextTest::safeTextRendersLikeTheOriginal_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("bold and italic") << QStringLiteral("<b>粗体</b> 与 <i>斜体</i>");
    QTest::newRow("colour and size")
        << QStringLiteral("<font color=\"red\">红</font> <span style=\"font-size:20px\">大</span>");
    QTest::newRow("line breaks") << QStringLiteral("一<br>二<br/>三");
    QTest::newRow("paragraphs and list")
        << QStringLiteral("<p>段落</p><ul><li>甲</li><li>乙</li></ul>");
    QTest::newRow("table") << QStringLiteral(
        "<table border=\"1\" cellpadding=\"2\"><tr><th>h</th><td>c</td></tr>"
        "<tr><td bgcolor=\"#ffff00\">y</td><td>z</td></tr></table>");
    QTest::newRow("link") << QStringLiteral("<a href=\"https://example.invalid/\">链接</a>");
    QTest::newRow("resource image")
        << QStringLiteral("<img src=\":/images/Announcement/Success/16x16.png\"> 好");
    QTest::newRow("entities") << QStringLiteral("a &lt; b &amp;&amp; c &gt; d");
}

void UntrustedTextTest::safeTextRendersLikeTheOriginal()
{
    QFETCH(QString, text);
    const auto render = [this](const QString& shown) {
        QLabel label(m_host.get());
        QFont font = label.font();
        font.setFamily(QStringLiteral("Microsoft YaHei"));
        font.setPixelSize(12);
        label.setFont(font);
        label.setText(shown);
        label.resize(label.sizeHint());
        label.show();
        return label.grab().toImage();
    };
    QLabel probe;
    const QString safe = detail::SafeLabelText(probe, text);
    QVERIFY(Qt::mightBeRichText(safe));
    QCOMPARE(render(safe), render(text));
}

void UntrustedTextTest::tableStructureIsBounded_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("depth"); // the frames' nesting the label shows
    QTest::addColumn<QStringList>("words");

    QStringList deepWords {QStringLiteral("x")};
    for (int i = 1; i <= 14; ++i)
        deepWords << QStringLiteral("a%1").arg(i) << QStringLiteral("b%1").arg(i);
    QStringList shallowWords {QStringLiteral("x")};
    for (int i = 1; i <= 3; ++i)
        shallowWords << QStringLiteral("a%1").arg(i) << QStringLiteral("b%1").arg(i);
    QString manyCells;
    QStringList cellWords;
    for (int i = 0; i < 40; ++i) {
        manyCells += QStringLiteral("<td>c%1</td>").arg(i);
        cellWords << QStringLiteral("c%1").arg(i);
    }
    // The styled dialog's message shows in a scroll area when it is too large; the title
    // is plain text and has no structure to bound.
    for (const char* kind : kKinds) {
        if (QLatin1String(kind) == QLatin1String("BaseDialog title"))
            continue;
        const QString k = QString::fromLatin1(kind);
        QTest::newRow(qPrintable(k + QStringLiteral(", 14 nested tables")))
            << k
            << QStringLiteral("before") + nestedTables(14, QStringLiteral("<b>x</b>"))
                   + QStringLiteral("after")
            << 3 << (QStringList(deepWords) << QStringLiteral("before") << QStringLiteral("after"));
        // As the reports had it: the opening tags alone, 210 bytes.
        QTest::newRow(qPrintable(k + QStringLiteral(", 14 unclosed tables")))
            << k << QString(QStringLiteral("<table><tr><td>").repeated(14) + QStringLiteral("x"))
            << 3 << QStringList {QStringLiteral("x")};
        // Within the bound the tables stay tables.
        QTest::newRow(qPrintable(k + QStringLiteral(", 3 nested tables")))
            << k << nestedTables(3, QStringLiteral("x")) << 3 << shallowWords;
        QTest::newRow(qPrintable(k + QStringLiteral(", a span of 100000 columns")))
            << k
            << QStringLiteral(
                   "<table><tr><td colspan=\"100000\">wide</td><td>next</td></tr></table>")
            << 0 << QStringList {QStringLiteral("wide"), QStringLiteral("next")};
        QTest::newRow(qPrintable(k + QStringLiteral(", 40 cells in a row")))
            << k << QStringLiteral("<table><tr>%1</tr></table>").arg(manyCells) << 0 << cellWords;
    }
}

void UntrustedTextTest::tableStructureIsBounded()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(int, depth);
    QFETCH(QStringList, words);
    const Seen seen = showIn(kind, text, m_host.get());
    QVERIFY(seen.found);
    QTextDocument shown;
    shown.setHtml(seen.text);
    int deepest = 0;
    int widest = 0;
    measureFrames(shown.rootFrame(), 0, &deepest, &widest);
    QCOMPARE(deepest, depth);
    QVERIFY2(widest <= 32, qPrintable(QString::number(widest)));
    // Every word of the text still shows.
    const QString plain = shown.toPlainText();
    for (const QString& word : words) {
        const QRegularExpression whole(QStringLiteral("\\b%1\\b").arg(word));
        QVERIFY2(plain.contains(whole), qPrintable(word + QStringLiteral(" is lost: ") + plain));
    }
    QVERIFY(!seen.image.isNull());
}

void UntrustedTextTest::lengthsAreBoundedByTheScreen_data()
{
    // Measured on a bare label only: shown in a widget, the worst of these asked for a
    // picture of gigabytes before the lengths were bounded.
    QTest::addColumn<QString>("text");
    QTest::newRow("cell padding") << QStringLiteral(
        "<table cellpadding=\"100000\"><tr><td>x</td></tr></table>");
    QTest::newRow("cell spacing") << QStringLiteral(
        "<table cellspacing=\"100000\"><tr><td>x</td></tr></table>");
    QTest::newRow("table margin") << QStringLiteral(
        "<table style=\"margin:100000px\"><tr><td>x</td></tr></table>");
    QTest::newRow("border") << QStringLiteral(
        "<table border=\"100000\"><tr><td>x</td></tr></table>");
    QTest::newRow("padding of a cell")
        << QStringLiteral("<table><tr><td style=\"padding:100000px\">x</td></tr></table>");
    QTest::newRow("table width") << QStringLiteral(
        "<table width=\"1000000\"><tr><td>x</td></tr></table>");
    QTest::newRow("column width") << QStringLiteral(
        "<table><tr><td width=\"1000000\">x</td></tr></table>");
    QTest::newRow("font pixels") << QStringLiteral("<span style=\"font-size:20000px\">x</span>");
    QTest::newRow("font points") << QStringLiteral("<span style=\"font-size:20000pt\">x</span>");
    QTest::newRow("word spacing") << QStringLiteral(
        "<span style=\"word-spacing:100000px\">x y</span>");
}

void UntrustedTextTest::lengthsAreBoundedByTheScreen()
{
    QFETCH(QString, text);
    QLabel label(m_host.get());
    const QString safe = detail::SafeLabelText(label, text);
    label.setText(safe);
    const QSize screen = m_host->screen()->availableGeometry().size();
    const QSize hint = label.sizeHint();
    QVERIFY2(hint.width() <= screen.width() + 32 && hint.height() <= screen.height() + 32,
             qPrintable(QStringLiteral("%1 x %2").arg(hint.width()).arg(hint.height())));
    QTextDocument shown;
    shown.setHtml(safe);
    QVERIFY2(shown.toPlainText().contains(QLatin1Char('x')), qPrintable(shown.toPlainText()));
}

QTEST_MAIN(UntrustedTextTest)
#include "tst_untrustedtext.moc"
