#include "TestSupport.h"

#include <VantoRixInfo/Bulletins/LumoBulletin.h>

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaEnum>
#include <QPaintEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QtTest>

#include <climits>
#include <functional>
#include <memory>

using vantorix::LumoBulletin;
using Icon = LumoBulletin::BulletinIcon;

namespace {

// Long enough never to expire during a test; such bulletins end with the test's parent.
constexpr int kLongDelay = 3600 * 1000;
// Everything the event loop finishes here takes well under a second; this is only a bound.
constexpr int kTimeout = 10000;

const QColor kTrack(245, 245, 245);
const QColor kFill(26, 144, 255);

struct Parts
{
    QLabel* icon = nullptr;
    QLabel* text = nullptr;
    QLabel* progress = nullptr;
};

// The three labels, in the order the bulletin creates them.
Parts partsOf(LumoBulletin* bulletin)
{
    const QList<QLabel*> labels
        = bulletin->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    if (labels.size() != 3)
        return {};
    return {labels[0], labels[1], labels[2]};
}

QList<LumoBulletin*> bulletinsIn(const QWidget* widget)
{
    return widget->findChildren<LumoBulletin*>(QString(), Qt::FindDirectChildrenOnly);
}

int liveBulletins()
{
    int count = 0;
    for (QWidget* w : QApplication::allWidgets())
        count += qobject_cast<LumoBulletin*>(w) != nullptr;
    return count;
}

bool isFill(QRgb pixel)
{
    // Fill and track differ strongly in red; a mostly covered edge pixel still reads as fill.
    return qRed(pixel) < 100 && qBlue(pixel) > 200;
}

QString describe(const QColor& c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

// Counts paint events that reach a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// Reports each exit fade of a bulletin as it begins. The opacity effect arrives as a
// child of the bulletin while the call that makes it is still building the fade, so
// the report is queued from there and comes once the fade runs: the test looks at
// the fade when it starts instead of polling and guessing how far it has got.
class FadeWatch : public QObject
{
public:
    using Handler = std::function<void(QGraphicsOpacityEffect*, QPropertyAnimation*)>;

    FadeWatch(LumoBulletin* bulletin, Handler handler)
        : m_handler(std::move(handler))
    {
        bulletin->installEventFilter(this);
    }
    int fades = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            const QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
            QMetaObject::invokeMethod(
                this,
                [this, child] {
                    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(child.data());
                    if (!fade)
                        return;
                    ++fades;
                    m_handler(fade, fade->findChild<QPropertyAnimation*>());
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Handler m_handler;
};

} // namespace

class BulletinTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void builtTree();
    void panelIsPaintedWhiteWithRoundCorners();
    void hostStyleSheetKeepsTextReadable_data();
    void hostStyleSheetKeepsTextReadable();
    void hugeMessageStaysWithinParent_data();
    void hugeMessageStaysWithinParent();
    void placement_data();
    void placement();
    void onlyMessageAndProgressReplace();
    void emptyBulletinKeepsMinimumSize();
    void iconShowsItsImage_data();
    void iconShowsItsImage();
    void noIconHidesLabelAndRowClosesUp_data();
    void noIconHidesLabelAndRowClosesUp();
    void progressShownForPositiveTotal_data();
    void progressShownForPositiveTotal();
    void progressFill_data();
    void progressFill();
    void progressPaintsWithoutTotal();
    void unchangedProgressDoesNothing();

    void singleShotTimeline();
    void nonPositiveDelayFadesAtOnce_data();
    void nonPositiveDelayFadesAtOnce();
    void closeLaterCutsDelayShort_data();
    void closeLaterCutsDelayShort();
    void secondExitRestartsFade();
    void fadeFrameMatchesQtsOpacityEffect_data();
    void fadeFrameMatchesQtsOpacityEffect();
    void directCloseSkipsFade();
    void parentDestroyedWhileFading();
    void timersOfDeadBulletinsDoNothing();
    void bulletinsStackAndCloseIndependently();
    void closingInHiddenHostDoesNotQuit();
    void dockRules_data();
    void dockRules();

    void deletedLabelIsReported_data();
    void deletedLabelIsReported();
    void eventFilterReportsMissingProgressLabel();

private:
    LumoBulletin* showOne(const std::wstring& message = L"Bulletin", Icon icon = LumoBulletin::Info,
                          QWidget* host = nullptr);

    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<QWidget> m_dock;
    std::unique_ptr<DebugRecordSpy> m_spy;
};

void BulletinTest::init()
{
    m_spy.reset();
    m_spy = std::make_unique<DebugRecordSpy>();
    m_parent = std::make_unique<QWidget>();
    m_parent->resize(800, 300);
    QPalette palette = m_parent->palette();
    palette.setColor(QPalette::Window, Qt::black);
    m_parent->setPalette(palette);
    m_parent->setAutoFillBackground(true);
    m_parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_parent.get()));
}

void BulletinTest::cleanup()
{
    // Bulletins still running end with their parent, as in a host.
    m_parent.reset();
    m_dock.reset();
    LumoBulletin::SetDock(nullptr);
    QStringList problems;
    if (!QApplication::topLevelWidgets().isEmpty())
        problems << QStringLiteral("a widget escaped its parent");
    if (liveBulletins() != 0)
        problems << QStringLiteral("%1 bulletin(s) still alive").arg(liveBulletins());
    verifyNothingLeft(m_spy, problems);
}

LumoBulletin* BulletinTest::showOne(const std::wstring& message, Icon icon, QWidget* host)
{
    QWidget* where = host ? host : m_parent.get();
    const int before = bulletinsIn(where).size();
    LumoBulletin::SingleShot(message, icon, kLongDelay, where);
    const QList<LumoBulletin*> after = bulletinsIn(where);
    return after.size() == before + 1 ? after.last() : nullptr;
}

// Empty when the spy holds exactly this one record from the bulletin's source; the
// record is consumed either way so that cleanup() judges only what came after.
void BulletinTest::builtTree()
{
    LumoBulletin* bulletin = showOne(L"", LumoBulletin::NoIcon);
    QVERIFY(bulletin);

    const QMetaObject* mo = bulletin->metaObject();
    QCOMPARE(mo->className(), "vantorix::LumoBulletin");
    QCOMPARE(mo->methodCount() - mo->methodOffset(), 1);
    const QMetaMethod willClose = mo->method(mo->methodOffset());
    QCOMPARE(willClose.methodSignature(), QByteArray("WillClose()"));
    QCOMPARE(willClose.methodType(), QMetaMethod::Signal);
    QCOMPARE(willClose.access(), QMetaMethod::Public);
    const QMetaEnum icons = QMetaEnum::fromType<Icon>();
    QCOMPARE(icons.name(), "BulletinIcon");
    QVERIFY(!icons.isFlag());
    const char* names[] = {"NoIcon", "Info", "Warning", "Error", "Waiting", "Success", "Close"};
    QCOMPARE(icons.keyCount(), 7);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(icons.key(i), names[i]);
        QCOMPARE(icons.value(i), i);
    }

    QCOMPARE(bulletin->parentWidget(), m_parent.get());
    QVERIFY(!bulletin->isWindow());
    QCOMPARE(bulletin->windowType(), Qt::Widget);
    QVERIFY(bulletin->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(bulletin->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(bulletin->minimumSize(), QSize(128, 40));
    QCOMPARE(bulletin->styleSheet(),
             QStringLiteral("QWidget#ShadowWidget{background-color:#00FFFF;border-radius:100px;}"));
    const QVariant ignore = bulletin->property("RIXShouldIgnoreRecordQWidget");
    QCOMPARE(ignore.userType(), int(QMetaType::Bool));
    QCOMPARE(ignore.toBool(), true);
    QVERIFY(bulletin->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!bulletin->testAttribute(Qt::WA_QuitOnClose));

    const Parts parts = partsOf(bulletin);
    QVERIFY(parts.icon && parts.text && parts.progress);
    QCOMPARE(parts.icon->minimumSize(), QSize(16, 16));
    QCOMPARE(parts.icon->maximumSize(), QSize(16, 16));
    QVERIFY(parts.icon->hasScaledContents());
    QCOMPARE(parts.text->font().family(), QStringLiteral("Microsoft YaHei"));
    QCOMPARE(parts.text->font().pixelSize(), 12);
    // Both sheets make the labels transparent, so that a host's background rule
    // cannot reach them (see hostStyleSheetKeepsTextReadable).
    QCOMPARE(parts.text->styleSheet(),
             QStringLiteral("QLabel{color:rgba(40, 40, 51, 255);background:transparent;"
                            "font-family:\"Microsoft YaHei\";font-size:12px;}"));
    QCOMPARE(parts.icon->styleSheet(), QStringLiteral("QLabel{background:transparent;}"));
    QCOMPARE(parts.progress->minimumWidth(), 160);
    QCOMPARE(parts.progress->maximumWidth(), 160);
    QCOMPARE(parts.progress->minimumHeight(), 12);
    QVERIFY(parts.progress->isHidden());

    auto* row = qobject_cast<QHBoxLayout*>(bulletin->layout());
    QVERIFY(row);
    QCOMPARE(row->contentsMargins(), QMargins(16, 8, 16, 8));
    QCOMPARE(row->spacing(), 8);
    QCOMPARE(row->count(), 5);
    QVERIFY(row->itemAt(0)->spacerItem());
    QVERIFY(row->itemAt(4)->spacerItem());
    QWidget* const inRow[] = {parts.icon, parts.text, parts.progress};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(row->itemAt(i + 1)->widget(), inRow[i]);
        QCOMPARE(row->itemAt(i + 1)->alignment(), Qt::Alignment(Qt::AlignCenter));
    }
    for (int i = 0; i < 5; ++i)
        QCOMPARE(row->stretch(i), 0);

    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(bulletin->graphicsEffect());
    QVERIFY(shadow);
    QCOMPARE(shadow->parent(), static_cast<QObject*>(bulletin));
    QCOMPARE(shadow->offset(), QPointF(1.0, 1.0));
    QCOMPARE(shadow->color(), QColor(QStringLiteral("#dbdbdb")));
    QCOMPARE(shadow->blurRadius(), 5.0);
}

void BulletinTest::panelIsPaintedWhiteWithRoundCorners()
{
    LumoBulletin* bulletin = showOne(L"", LumoBulletin::NoIcon);
    QVERIFY(bulletin);
    const QRect panel = bulletin->geometry();
    const QImage shot = m_parent->grab().toImage();
    // Inside the left margin, where no label paints.
    QCOMPARE(QColor(shot.pixel(panel.left() + 4, panel.center().y())), QColor(Qt::white));
    QCOMPARE(QColor(shot.pixel(panel.center().x(), panel.top())), QColor(Qt::white));
    // The very corner lies outside the 5 px rounding: the black parent shows through.
    const QColor corner(shot.pixel(panel.topLeft()));
    QVERIFY2(corner.lightness() < 64, qPrintable(describe(corner)));
}

void BulletinTest::hostStyleSheetKeepsTextReadable_data()
{
    QTest::addColumn<bool>("applicationWide");
    QTest::addColumn<QString>("sheet");
    const QString dark = QStringLiteral("QWidget{background:#333;color:#eee}");
    const QString large = QStringLiteral("*{font-size:20px}");
    QTest::newRow("dark on the parent") << false << dark;
    QTest::newRow("dark application-wide") << true << dark;
    QTest::newRow("large font on the parent") << false << large;
    QTest::newRow("large font application-wide") << true << large;
}

void BulletinTest::hostStyleSheetKeepsTextReadable()
{
    QFETCH(bool, applicationWide);
    QFETCH(QString, sheet);
    const QString& dark = sheet;
    struct Restore
    {
        ~Restore() { qApp->setStyleSheet(QString()); }
    } restore;
    if (applicationWide)
        qApp->setStyleSheet(dark);
    else
        m_parent->setStyleSheet(dark);
    LumoBulletin* bulletin = showOne(L"读得清楚 readable", LumoBulletin::Info);
    QVERIFY(bulletin);
    const Parts parts = partsOf(bulletin);
    QVERIFY(parts.icon && parts.text);
    // The message keeps its 12 px face whatever size the host asks of every widget.
    QCOMPARE(QFontInfo(parts.text->font()).pixelSize(), 12);
    QCOMPARE(parts.text->font().family(), QStringLiteral("Microsoft YaHei"));
    const QImage shot = bulletin->grab().toImage();
    // Behind the text and the icon the white panel, and the text dark on it.
    for (QLabel* label : {parts.icon, parts.text}) {
        const QRect area = label->geometry();
        const QColor behind(shot.pixel(area.topLeft() + QPoint(0, 0)));
        QVERIFY2(behind.lightness() > 240, qPrintable(describe(behind)));
    }
    const QRect text = parts.text->geometry();
    int darkest = 255;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            darkest = std::min(darkest, QColor(shot.pixel(x, y)).lightness());
    QVERIFY2(darkest < 100, qPrintable(QString::number(darkest)));
    // The panel's rounded corners still show the parent, not a styled square.
    const QImage onParent = m_parent->grab(bulletin->geometry()).toImage();
    QCOMPARE(QColor(onParent.pixel(4, onParent.height() / 2)), QColor(Qt::white));
}

void BulletinTest::hugeMessageStaysWithinParent_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("elided");
    QString lines;
    for (int i = 0; i < 100000; ++i)
        lines += QStringLiteral("line %1\n").arg(i);
    QTest::newRow("100,000 lines") << lines << true;
    QTest::newRow("one line of a million characters") << QString(1000000, QLatin1Char('w')) << true;
    QString rich;
    for (int i = 0; i < 2000; ++i)
        rich += QStringLiteral("<b>rich</b> %1<br>").arg(i);
    QTest::newRow("2,000 rich-text lines") << rich << false;
    QTest::newRow("a short line is left alone") << QStringLiteral("short") << false;
}

void BulletinTest::hugeMessageStaysWithinParent()
{
    QFETCH(QString, message);
    QFETCH(bool, elided);
    LumoBulletin* bulletin = showOne(message.toStdWString(), LumoBulletin::Info);
    QVERIFY(bulletin);
    const QRect inParent = bulletin->geometry();
    QVERIFY2(inParent.height() <= m_parent->height(),
             qPrintable(QString::number(inParent.height())));
    QVERIFY2(inParent.left() >= 0 && inParent.right() < m_parent->width(),
             qPrintable(QStringLiteral("%1..%2").arg(inParent.left()).arg(inParent.right())));
    const QString shown = partsOf(bulletin).text->text();
    if (elided) {
        QVERIFY(shown.size() < 10000);
        QVERIFY(shown.endsWith(QChar(0x2026)));
        // Every kept line ends within the room the parent leaves.
        const QFontMetrics metrics(partsOf(bulletin).text->font());
        for (const QString& line : shown.split(QLatin1Char('\n')))
            QVERIFY2(metrics.horizontalAdvance(line) <= m_parent->width(),
                     qPrintable(line.left(40)));
    } else if (message.size() < 100) {
        QCOMPARE(shown, message);
    }
}

void BulletinTest::placement_data()
{
    QTest::addColumn<int>("parentWidth");
    QTest::addColumn<int>("bulletinWidth");
    QTest::addColumn<int>("x");
    QTest::newRow("800 / 300") << 800 << 300 << 250;
    QTest::newRow("odd gap truncates") << 801 << 300 << 250;
    QTest::newRow("100 / 129 overhangs") << 100 << 129 << -14;
    QTest::newRow("negative truncates toward zero") << 100 << 131 << -15;
    QTest::newRow("exact fit") << 128 << 128 << 0;
}

void BulletinTest::placement()
{
    QFETCH(int, parentWidth);
    QFETCH(int, bulletinWidth);
    QFETCH(int, x);
    m_parent->resize(parentWidth, 300);
    LumoBulletin* bulletin = showOne(L"w", LumoBulletin::NoIcon);
    QVERIFY(bulletin);
    // The short message asks for less than the row's minimum, so this width rules.
    bulletin->setMinimumWidth(bulletinWidth);
    QCOMPARE(bulletin->ConfigMessage(L"w"), bulletin);
    QCOMPARE(bulletin->width(), bulletinWidth);
    QCOMPARE(bulletin->pos(), QPoint(x, 56));
}

void BulletinTest::onlyMessageAndProgressReplace()
{
    LumoBulletin* bulletin = showOne(L"Placed", LumoBulletin::Info);
    QVERIFY(bulletin);
    QCOMPARE(bulletin->pos(), QPoint((800 - bulletin->width()) / 2, 56));

    // The bulletin does not watch its parent, and an icon does not re-place it.
    m_parent->resize(500, 300);
    const QRect before = bulletin->geometry();
    QCOMPARE(bulletin->ConfigIcon(LumoBulletin::Error), bulletin);
    QCOMPARE(bulletin->geometry(), before);

    QCOMPARE(bulletin->ConfigMessage(L"Placed"), bulletin);
    QCOMPARE(bulletin->pos(), QPoint((500 - bulletin->width()) / 2, 56));

    m_parent->resize(640, 300);
    QCOMPARE(bulletin->ConfigProgress(1, 2), bulletin);
    QCOMPARE(bulletin->pos(), QPoint((640 - bulletin->width()) / 2, 56));
}

void BulletinTest::emptyBulletinKeepsMinimumSize()
{
    LumoBulletin* bulletin = showOne(L"", LumoBulletin::NoIcon);
    QVERIFY(bulletin);
    QCOMPARE(bulletin->size(), QSize(128, 40));
    QCOMPARE(bulletin->pos(), QPoint((800 - 128) / 2, 56));
}

void BulletinTest::iconShowsItsImage_data()
{
    addIconKindRows(KindsWithImage);
}

void BulletinTest::iconShowsItsImage()
{
    QFETCH(int, kind);
    QFETCH(QString, path);
    const QImage expected = QPixmap(path).toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!expected.isNull(), qPrintable(QStringLiteral("resource missing: ") + path));
    QCOMPARE(expected.size(), QSize(16, 16));

    LumoBulletin* bulletin = showOne(L"Icon", LumoBulletin::NoIcon);
    QVERIFY(bulletin);
    const Parts parts = partsOf(bulletin);
    QVERIFY(parts.icon);
    QVERIFY(parts.icon->isHidden());
    QCOMPARE(bulletin->ConfigIcon(static_cast<Icon>(kind)), bulletin);
    QVERIFY(parts.icon->isVisible());
    const QImage shown
        = parts.icon->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown, expected);
}

void BulletinTest::noIconHidesLabelAndRowClosesUp_data()
{
    addIconKindRows(KindsWithoutImage);
}

void BulletinTest::noIconHidesLabelAndRowClosesUp()
{
    QFETCH(int, kind);
    // Given to SingleShot, the kind leaves the icon out from the start.
    LumoBulletin* shot = showOne(L"Row", static_cast<Icon>(kind));
    QVERIFY(shot);
    QVERIFY(partsOf(shot).icon);
    QVERIFY(partsOf(shot).icon->isHidden());
    QVERIFY(partsOf(shot).icon->pixmap(Qt::ReturnByValue).isNull());

    LumoBulletin* bulletin = showOne(L"", LumoBulletin::Info);
    QVERIFY(bulletin);
    const Parts parts = partsOf(bulletin);
    QVERIFY(parts.icon && parts.text);
    // A text wider than the minimum row, so the row's own width shows.
    parts.text->setFixedWidth(200);
    bulletin->ConfigMessage(L"Row");
    // margin 16, icon 16, spacing 8, text 200, margin 16
    QCOMPARE(bulletin->width(), 256);
    QCOMPARE(parts.text->x(), 40);
    QCOMPARE(parts.icon->geometry(), QRect(16, (bulletin->height() - 16) / 2, 16, 16));
    const QRect withIcon = bulletin->geometry();

    QCOMPARE(bulletin->ConfigIcon(static_cast<Icon>(kind)), bulletin);
    QVERIFY(parts.icon->isHidden());
    QVERIFY(parts.icon->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(bulletin->geometry(), withIcon);

    bulletin->ConfigMessage(L"Row");
    QCOMPARE(bulletin->width(), 232);
    QCOMPARE(parts.text->x(), 16);
    QCOMPARE(bulletin->pos(), QPoint((800 - 232) / 2, 56));

    QCOMPARE(bulletin->ConfigIcon(LumoBulletin::Info), bulletin);
    QVERIFY(parts.icon->isVisible());
    bulletin->ConfigMessage(L"Row");
    QCOMPARE(bulletin->geometry(), withIcon);
    QCOMPARE(parts.text->x(), 40);
}

void BulletinTest::progressShownForPositiveTotal_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("shown");
    QTest::newRow("1 of 4") << 1 << 4 << true;
    QTest::newRow("0 of 1") << 0 << 1 << true;
    QTest::newRow("5 of 0") << 5 << 0 << false;
    QTest::newRow("1 of -3") << 1 << -3 << false;
}

void BulletinTest::progressShownForPositiveTotal()
{
    QFETCH(int, current);
    QFETCH(int, total);
    QFETCH(bool, shown);
    LumoBulletin* bulletin = showOne(L"", LumoBulletin::Info);
    QVERIFY(bulletin);
    const Parts parts = partsOf(bulletin);
    QVERIFY(parts.text && parts.progress);
    // Wide enough that the row, not the minimum width, sets the bulletin's width.
    parts.text->setFixedWidth(100);
    bulletin->ConfigMessage(L"Progress");
    const int plainWidth = bulletin->width();
    QCOMPARE(plainWidth, 16 + 16 + 8 + 100 + 16);

    // (0, 0) is the figure every bulletin starts with: nothing happens.
    bulletin->move(1, 2);
    QCOMPARE(bulletin->ConfigProgress(0, 0), bulletin);
    QCOMPARE(bulletin->pos(), QPoint(1, 2));

    QCOMPARE(bulletin->ConfigProgress(current, total), bulletin);
    QCOMPARE(parts.progress->isVisible(), shown);
    // The bar takes a spacing and its 160 px in the row.
    const int width = plainWidth + (shown ? 8 + 160 : 0);
    QCOMPARE(bulletin->width(), width);
    QCOMPARE(bulletin->pos(), QPoint((800 - width) / 2, 56));

    // Back to no total: the bar goes away again.
    QCOMPARE(bulletin->ConfigProgress(current, 0), bulletin);
    QVERIFY(parts.progress->isHidden());
    QCOMPARE(bulletin->width(), plainWidth);
}

void BulletinTest::progressFill_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("total");
    // Columns of the bar's middle row that the fill covers. The pill ends on its
    // rectangle's inclusive right edge, so a fill f px wide covers f - 1 of them.
    QTest::addColumn<int>("fillColumns");
    QTest::newRow("1 of 4: f 40") << 1 << 4 << 39;
    QTest::newRow("1 of 32: f 5, below the radius") << 1 << 32 << 0;
    QTest::newRow("4 of 4: f 160, the whole track") << 4 << 4 << 159;
    QTest::newRow("3 of 2: f 240, cut at the edge") << 3 << 2 << 160;
    QTest::newRow("1 of 26: f 6, at the radius") << 1 << 26 << 5;
    QTest::newRow("-1 of 4: no fill") << -1 << 4 << 0;
    QTest::newRow("0 of 4: no fill") << 0 << 4 << 0;
    // 160 * 0.7f rounds to 112 in float; with the product in double it would be 111.
    QTest::newRow("7 of 10: f 112 in float") << 7 << 10 << 111;
    // The quotient rounds to 1 in float; in double the fill would be 159.
    QTest::newRow("float quotient: f 160") << 33554431 << 33554432 << 159;
    QTest::newRow("INT_MAX of 1: past the edge") << INT_MAX << 1 << 160;
    QTest::newRow("INT_MIN of 1: no fill") << INT_MIN << 1 << 0;
}

void BulletinTest::progressFill()
{
    QFETCH(int, current);
    QFETCH(int, total);
    QFETCH(int, fillColumns);
    LumoBulletin* bulletin = showOne(L"Fill", LumoBulletin::Info);
    QVERIFY(bulletin);
    const Parts parts = partsOf(bulletin);
    QVERIFY(parts.progress);
    bulletin->ConfigProgress(current, total);
    QVERIFY(parts.progress->isVisible());

    const QImage shot = parts.progress->grab().toImage();
    QCOMPARE(shot.width(), 160);
    const int top = (shot.height() - 12) / 2;
    const int middle = top + 5;

    int painted = 0;
    while (painted < shot.width() && isFill(shot.pixel(painted, middle)))
        ++painted;
    QCOMPARE(painted, fillColumns);
    for (int x = painted; x < shot.width(); ++x)
        QVERIFY2(!isFill(shot.pixel(x, middle)), qPrintable(QString::number(x)));

    // Beyond the fill the track shows. It ends on the same inclusive edge, so the
    // label's last column stays bare unless the fill runs past the track.
    for (int x = std::max(painted, 1); x < 158; ++x)
        QCOMPARE(QColor(shot.pixel(x, middle)), kTrack);
    if (fillColumns < 160) {
        const QColor last(shot.pixel(159, middle));
        QVERIFY2(last != kTrack && !isFill(last.rgb()), qPrintable(describe(last)));
    }

    // Centred vertically: rows top .. top + 10 are inside, the rows around are not.
    const bool probeFill = painted > 20;
    const int x = probeFill ? 10 : 80;
    const QColor inside = probeFill ? kFill : kTrack;
    QCOMPARE(QColor(shot.pixel(x, top)), inside);
    QCOMPARE(QColor(shot.pixel(x, top + 10)), inside);
    if (top + 11 < shot.height())
        QVERIFY(QColor(shot.pixel(x, top + 11)) != inside);
    if (top > 0)
        QVERIFY(QColor(shot.pixel(x, top - 1)) != inside);
}

void BulletinTest::progressPaintsWithoutTotal()
{
    // A host may grab or show the bar while the total is 0: only the track is painted.
    LumoBulletin* bulletin = showOne(L"Zero", LumoBulletin::Info);
    QVERIFY(bulletin);
    const Parts parts = partsOf(bulletin);
    QVERIFY(parts.progress);
    bulletin->ConfigProgress(3, 0);
    QVERIFY(parts.progress->isHidden());
    const QImage shot = parts.progress->grab().toImage();
    const int middle = (shot.height() - 12) / 2 + 5;
    for (int x = 1; x < 158; ++x)
        QCOMPARE(QColor(shot.pixel(x, middle)), kTrack);
}

void BulletinTest::unchangedProgressDoesNothing()
{
    LumoBulletin* bulletin = showOne(L"Same", LumoBulletin::Info);
    QVERIFY(bulletin);
    const Parts parts = partsOf(bulletin);
    QVERIFY(parts.progress);
    // Painted in the same window pass as anything else that is dirty; a repaint of
    // this one proves that the pass is over.
    auto* sentinel = new QWidget(m_parent.get());
    sentinel->setGeometry(0, 280, 10, 10);
    sentinel->show();
    PaintCounter sentinelPaints(sentinel);
    PaintCounter barPaints(parts.progress);

    bulletin->ConfigProgress(1, 4);
    QTRY_VERIFY_WITH_TIMEOUT(barPaints.count > 0, kTimeout);
    bulletin->move(3, 7);
    QTRY_VERIFY_WITH_TIMEOUT(sentinelPaints.count > 0, kTimeout);
    sentinelPaints.count = 0;
    sentinel->update();
    QTRY_VERIFY_WITH_TIMEOUT(sentinelPaints.count > 0, kTimeout);
    barPaints.count = 0;
    sentinelPaints.count = 0;

    QCOMPARE(bulletin->ConfigProgress(1, 4), bulletin);
    sentinel->update();
    QTRY_VERIFY_WITH_TIMEOUT(sentinelPaints.count > 0, kTimeout);
    QCOMPARE(barPaints.count, 0);
    QCOMPARE(bulletin->pos(), QPoint(3, 7));

    // A change does both.
    QCOMPARE(bulletin->ConfigProgress(2, 4), bulletin);
    QCOMPARE(bulletin->pos(), QPoint((800 - bulletin->width()) / 2, 56));
    QTRY_VERIFY_WITH_TIMEOUT(barPaints.count > 0, kTimeout);
}

void BulletinTest::singleShotTimeline()
{
    LumoBulletin::SingleShot(L"Timeline", LumoBulletin::Info, 150, m_parent.get());
    const QList<LumoBulletin*> shown = bulletinsIn(m_parent.get());
    QCOMPARE(shown.size(), 1);
    QPointer<LumoBulletin> bulletin = shown.first();
    QVERIFY(bulletin->isVisible());
    QCOMPARE(bulletin->pos(), QPoint((800 - bulletin->width()) / 2, 56));
    QVERIFY(partsOf(bulletin).progress->isHidden());
    QPointer<QGraphicsEffect> shadow = bulletin->graphicsEffect();
    QVERIFY(qobject_cast<QGraphicsDropShadowEffect*>(shadow));

    QSignalSpy willClose(bulletin.data(), &LumoBulletin::WillClose);
    bool visibleAtWillClose = false;
    connect(bulletin.data(), &LumoBulletin::WillClose, bulletin.data(),
            [&] { visibleAtWillClose = bulletin->isVisible(); });

    // The fade: an opacity effect takes the shadow's place. Looked at as it starts,
    // then held halfway to see the half-faded bulletin, then let run to its end.
    QList<qreal> opacities;
    bool halfwayVisible = false;
    int willCloseAtFade = -1;
    bool shadowGoneAtFade = false;
    QPointer<QGraphicsOpacityEffect> fadeSeen;
    QPointer<QPropertyAnimation> animationSeen;
    QAbstractAnimation::State stateAtFade = QAbstractAnimation::Stopped;
    FadeWatch watch(bulletin, [&](QGraphicsOpacityEffect* fade, QPropertyAnimation* animation) {
        fadeSeen = fade;
        animationSeen = animation;
        willCloseAtFade = willClose.count();
        shadowGoneAtFade = shadow.isNull();
        if (!animation)
            return;
        stateAtFade = animation->state();
        connect(fade, &QGraphicsOpacityEffect::opacityChanged, fade,
                [&opacities](qreal value) { opacities << value; });
        animation->pause();
        animation->setCurrentTime(250);
        halfwayVisible = bulletin && bulletin->isVisible();
        animation->resume();
    });
    QTRY_COMPARE_WITH_TIMEOUT(watch.fades, 1, kTimeout);
    QVERIFY(fadeSeen);
    QCOMPARE(fadeSeen.data(), bulletin->graphicsEffect());
    QVERIFY(shadowGoneAtFade);
    QCOMPARE(willCloseAtFade, 0);
    QCOMPARE(fadeSeen->parent(), static_cast<QObject*>(bulletin.data()));
    QCOMPARE(fadeSeen->findChildren<QPropertyAnimation*>().size(), 1);
    QVERIFY(animationSeen);
    QCOMPARE(animationSeen->targetObject(), static_cast<QObject*>(fadeSeen.data()));
    QCOMPARE(animationSeen->propertyName(), QByteArray("opacity"));
    QCOMPARE(animationSeen->duration(), 500);
    QCOMPARE(animationSeen->startValue().toDouble(), 1.0);
    QCOMPARE(animationSeen->endValue().toDouble(), 0.0);
    QCOMPARE(animationSeen->easingCurve().type(), QEasingCurve::Linear);
    QCOMPARE(stateAtFade, QAbstractAnimation::Running);
    QVERIFY(halfwayVisible);
    QVERIFY(!opacities.isEmpty());
    QVERIFY(qAbs(opacities.first() - 0.5) < 1e-6);

    QTRY_COMPARE_WITH_TIMEOUT(willClose.count(), 1, kTimeout);
    QVERIFY(visibleAtWillClose);
    QTRY_VERIFY_WITH_TIMEOUT(bulletin.isNull(), kTimeout);
    QCOMPARE(willClose.count(), 1);
    QCOMPARE(watch.fades, 1);

    // From halfway the opacity fell to 0, never rising.
    qreal previous = 1.0;
    for (const qreal value : qAsConst(opacities)) {
        QVERIFY(value <= previous);
        previous = value;
    }
    QCOMPARE(previous, 0.0);
}

void BulletinTest::nonPositiveDelayFadesAtOnce_data()
{
    QTest::addColumn<int>("delay");
    QTest::newRow("0") << 0;
    QTest::newRow("-5") << -5;
    QTest::newRow("INT_MIN") << INT_MIN;
}

void BulletinTest::nonPositiveDelayFadesAtOnce()
{
    QFETCH(int, delay);
    LumoBulletin::SingleShot(L"Now", LumoBulletin::Success, delay, m_parent.get());
    QCOMPARE(bulletinsIn(m_parent.get()).size(), 1);
    QPointer<LumoBulletin> bulletin = bulletinsIn(m_parent.get()).first();
    // Shown first; the fade begins on the next pass of the event loop.
    QVERIFY(bulletin->isVisible());
    QVERIFY(qobject_cast<QGraphicsDropShadowEffect*>(bulletin->graphicsEffect()));
    QSignalSpy willClose(bulletin.data(), &LumoBulletin::WillClose);
    QTRY_VERIFY_WITH_TIMEOUT(
        !bulletin || qobject_cast<QGraphicsOpacityEffect*>(bulletin->graphicsEffect()), kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(bulletin.isNull(), kTimeout);
    QCOMPARE(willClose.count(), 1);
}

void BulletinTest::closeLaterCutsDelayShort_data()
{
    QTest::addColumn<int>("delay");
    QTest::newRow("0") << 0;
    QTest::newRow("100") << 100;
    QTest::newRow("negative") << -100;
}

void BulletinTest::closeLaterCutsDelayShort()
{
    QFETCH(int, delay);
    QPointer<LumoBulletin> bulletin = showOne();
    QVERIFY(bulletin);
    QSignalSpy willClose(bulletin.data(), &LumoBulletin::WillClose);
    bulletin->CloseLater(delay);
    // Nothing happens at once.
    QVERIFY(qobject_cast<QGraphicsDropShadowEffect*>(bulletin->graphicsEffect()));
    QTRY_VERIFY_WITH_TIMEOUT(bulletin.isNull(), kTimeout);
    QCOMPARE(willClose.count(), 1);
}

void BulletinTest::secondExitRestartsFade()
{
    QPointer<LumoBulletin> bulletin = showOne();
    QVERIFY(bulletin);
    QSignalSpy willClose(bulletin.data(), &LumoBulletin::WillClose);

    // Each fade looked at as it begins. The first is held late in its run, so the
    // restart is what ends the bulletin.
    QPointer<QGraphicsOpacityEffect> firstFade;
    QPointer<QPropertyAnimation> firstAnimation;
    qreal heldOpacity = -1;
    QPointer<QGraphicsOpacityEffect> secondFade;
    qreal opacityAtRestart = -1;
    QAbstractAnimation::State stateAtRestart = QAbstractAnimation::Stopped;
    qreal startAtRestart = -1;
    int seen = 0;
    FadeWatch watch(bulletin, [&](QGraphicsOpacityEffect* fade, QPropertyAnimation* animation) {
        if (++seen == 1) {
            firstFade = fade;
            firstAnimation = animation;
            if (animation) {
                animation->pause();
                animation->setCurrentTime(450);
            }
            heldOpacity = fade->opacity();
            return;
        }
        secondFade = fade;
        opacityAtRestart = fade->opacity();
        if (animation) {
            stateAtRestart = animation->state();
            startAtRestart = animation->startValue().toDouble();
        }
    });
    bulletin->CloseLater(0);
    QTRY_COMPARE_WITH_TIMEOUT(watch.fades, 1, kTimeout);
    QVERIFY(firstFade);
    QVERIFY(firstAnimation);
    QVERIFY(qAbs(heldOpacity - 0.1) < 1e-6);

    bulletin->CloseLater(0);
    QTRY_COMPARE_WITH_TIMEOUT(watch.fades, 2, kTimeout);
    QVERIFY(firstFade.isNull());
    QVERIFY(firstAnimation.isNull());
    QVERIFY(bulletin);
    QVERIFY(bulletin->isVisible());
    QCOMPARE(willClose.count(), 0);
    QVERIFY(secondFade);
    QCOMPARE(bulletin->graphicsEffect(), secondFade.data());
    QCOMPARE(stateAtRestart, QAbstractAnimation::Running);
    QCOMPARE(startAtRestart, 1.0);
    QVERIFY(opacityAtRestart > 0.1);

    QTRY_VERIFY_WITH_TIMEOUT(bulletin.isNull(), kTimeout);
    QCOMPARE(willClose.count(), 1);
}

void BulletinTest::fadeFrameMatchesQtsOpacityEffect_data()
{
    QTest::addColumn<int>("time");
    QTest::addColumn<bool>("changeMessage");
    QTest::newRow("opacity 0.9") << 50 << false;
    QTest::newRow("opacity 0.5") << 250 << false;
    QTest::newRow("opacity 0.1") << 450 << false;
    QTest::newRow("message changed between frames") << 250 << true;
}

void BulletinTest::fadeFrameMatchesQtsOpacityEffect()
{
    QFETCH(int, time);
    QFETCH(bool, changeMessage);
    QPointer<LumoBulletin> bulletin = showOne(L"淡出 fade", LumoBulletin::Success);
    QVERIFY(bulletin);
    QPointer<QPropertyAnimation> animation;
    FadeWatch watch(bulletin, [&](QGraphicsOpacityEffect*, QPropertyAnimation* running) {
        animation = running;
        if (running)
            running->pause();
    });
    bulletin->CloseLater(0);
    QTRY_COMPARE_WITH_TIMEOUT(watch.fades, 1, kTimeout);
    QVERIFY(animation);
    QRect area = bulletin->geometry().adjusted(-8, -8, 8, 8);
    // Two frames: the fade keeps the first one's picture for the second, unless
    // the content changed in between.
    animation->setCurrentTime(time - 1);
    const QImage first = m_parent->grab(area).toImage();
    if (changeMessage) {
        bulletin->ConfigMessage(L"另一条消息 changed");
        area = bulletin->geometry().adjusted(-8, -8, 8, 8);
    }
    animation->setCurrentTime(time);
    const QImage ours = m_parent->grab(area).toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(first != ours);
    const qreal level
        = qobject_cast<QGraphicsOpacityEffect*>(bulletin->graphicsEffect())->opacity();

    // Qt's own effect at the same opacity, in its place.
    auto* plain = new QGraphicsOpacityEffect(bulletin);
    plain->setOpacity(level);
    bulletin->setGraphicsEffect(plain);
    const QImage qts = m_parent->grab(area).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(ours.size(), qts.size());
    int worst = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y);
            const QRgb b = qts.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    }
    QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
    bulletin->close();
    QTRY_VERIFY_WITH_TIMEOUT(bulletin.isNull(), kTimeout);
}

void BulletinTest::directCloseSkipsFade()
{
    QPointer<LumoBulletin> bulletin = showOne();
    QVERIFY(bulletin);
    QSignalSpy willClose(bulletin.data(), &LumoBulletin::WillClose);
    QPointer<QGraphicsEffect> shadow = bulletin->graphicsEffect();
    QVERIFY(bulletin->close());
    QCOMPARE(willClose.count(), 1);
    QVERIFY(bulletin);
    QVERIFY(bulletin->isHidden());
    QCOMPARE(bulletin->graphicsEffect(), shadow.data());
    QTRY_VERIFY_WITH_TIMEOUT(bulletin.isNull(), kTimeout);
    QCOMPARE(willClose.count(), 1);
}

void BulletinTest::parentDestroyedWhileFading()
{
    auto* host = new QWidget(m_parent.get());
    host->setGeometry(0, 0, 400, 200);
    host->show();
    LumoBulletin::SingleShot(L"Going", LumoBulletin::Info, 0, host);
    QCOMPARE(bulletinsIn(host).size(), 1);
    QPointer<LumoBulletin> bulletin = bulletinsIn(host).first();
    QSignalSpy willClose(bulletin.data(), &LumoBulletin::WillClose);
    // Held in mid-fade, so that the host goes while the fade is on.
    QPointer<QPropertyAnimation> animation;
    FadeWatch watch(bulletin, [&](QGraphicsOpacityEffect*, QPropertyAnimation* running) {
        animation = running;
        if (running)
            running->pause();
    });
    QTRY_COMPARE_WITH_TIMEOUT(watch.fades, 1, kTimeout);
    QVERIFY(bulletin);
    QVERIFY(animation);
    QCOMPARE(animation->state(), QAbstractAnimation::Paused);

    delete host;
    QVERIFY(bulletin.isNull());
    QVERIFY(animation.isNull());
    QCOMPARE(willClose.count(), 0);
}

void BulletinTest::timersOfDeadBulletinsDoNothing()
{
    auto* host = new QWidget(m_parent.get());
    host->show();
    LumoBulletin::SingleShot(L"Short", LumoBulletin::Info, 20, host);
    QPointer<LumoBulletin> withParent = bulletinsIn(host).value(0);
    QVERIFY(withParent);
    withParent->CloseLater(30);

    QPointer<LumoBulletin> closedEarly = showOne();
    QVERIFY(closedEarly);
    closedEarly->CloseLater(20);
    QSignalSpy willClose(closedEarly.data(), &LumoBulletin::WillClose);
    closedEarly->close();
    QCOMPARE(willClose.count(), 1);

    delete host;
    QVERIFY(withParent.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(closedEarly.isNull(), kTimeout);

    // Expires after every timer above; they must have been dropped with their bulletins.
    bool later = false;
    QTimer::singleShot(200, Qt::PreciseTimer, this, [&later] { later = true; });
    QTRY_VERIFY_WITH_TIMEOUT(later, kTimeout);
    QCOMPARE(willClose.count(), 1);
    QCOMPARE(liveBulletins(), 0);
}

void BulletinTest::bulletinsStackAndCloseIndependently()
{
    QPointer<LumoBulletin> first = showOne(L"Same text");
    QPointer<LumoBulletin> second = showOne(L"Same text");
    QVERIFY(first && second && first != second);
    QCOMPARE(second->geometry(), first->geometry());
    QCOMPARE(first->pos(), QPoint((800 - first->width()) / 2, 56));
    // The later one lies on top.
    const QPoint inside = first->geometry().topLeft() + QPoint(3, 3);
    QCOMPARE(m_parent->childAt(inside), static_cast<QWidget*>(second.data()));

    QSignalSpy firstClosed(first.data(), &LumoBulletin::WillClose);
    QSignalSpy secondClosed(second.data(), &LumoBulletin::WillClose);
    first->CloseLater(0);
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), kTimeout);
    QCOMPARE(firstClosed.count(), 1);
    QCOMPARE(secondClosed.count(), 0);
    QVERIFY(second && second->isVisible());
    QVERIFY(qobject_cast<QGraphicsDropShadowEffect*>(second->graphicsEffect()));
    second->CloseLater(0);
    QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), kTimeout);
    QCOMPARE(secondClosed.count(), 1);
}

void BulletinTest::closingInHiddenHostDoesNotQuit()
{
    // Qt treats a closing widget whose parent is hidden like a closing window. With
    // no window left on screen it announces the last window closed and quits, but
    // only inside QApplication::exec(), so that is where this runs.
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QTimer fallback;
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });

    m_parent->hide();
    QCOMPARE(QApplication::topLevelWidgets().size(), 1);

    // First an ordinary child, to show that this setting does trip the rule. Qt 6
    // applies the rule to windows only, so there the child's close leaves it alone.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    constexpr int plainChildTrips = 0;
#else
    constexpr int plainChildTrips = 1;
#endif
    QPointer<QWidget> plain = new QWidget(m_parent.get());
    QTimer::singleShot(0, plain, [plain] {
        plain->close();
        QCoreApplication::exit(7);
    });
    fallback.start(kTimeout);
    QCOMPARE(QApplication::exec(), 7);
    QCOMPARE(lastClosed.count(), plainChildTrips);
    lastClosed.clear();
    delete plain;

    LumoBulletin::SingleShot(L"Hidden host", LumoBulletin::Info, 0, m_parent.get());
    QPointer<LumoBulletin> bulletin = bulletinsIn(m_parent.get()).value(0);
    QVERIFY(bulletin);
    QSignalSpy willClose(bulletin.data(), &LumoBulletin::WillClose);
    connect(bulletin.data(), &QObject::destroyed, qApp, [] { QCoreApplication::exit(7); });
    fallback.start(kTimeout);
    QCOMPARE(QApplication::exec(), 7);
    QVERIFY(bulletin.isNull());
    QCOMPARE(willClose.count(), 1);
    QCOMPARE(lastClosed.count(), 0);
}

enum class DockState { None, Set, Cleared, Destroyed };
enum class Home { Nowhere, Parent, Dock };
Q_DECLARE_METATYPE(DockState)
Q_DECLARE_METATYPE(Home)

void BulletinTest::dockRules_data()
{
    QTest::addColumn<bool>("withParent");
    QTest::addColumn<DockState>("dock");
    QTest::addColumn<Home>("home");
    QTest::newRow("no parent, no dock") << false << DockState::None << Home::Nowhere;
    QTest::newRow("dock when no parent") << false << DockState::Set << Home::Dock;
    QTest::newRow("parent wins over dock") << true << DockState::Set << Home::Parent;
    QTest::newRow("dock cleared") << false << DockState::Cleared << Home::Nowhere;
    QTest::newRow("dock destroyed") << false << DockState::Destroyed << Home::Nowhere;
    QTest::newRow("parent, dock destroyed") << true << DockState::Destroyed << Home::Parent;
}

void BulletinTest::dockRules()
{
    QFETCH(bool, withParent);
    QFETCH(DockState, dock);
    QFETCH(Home, home);

    // A top-level dock of its own width, so placement shows which one was used.
    m_dock = std::make_unique<QWidget>();
    m_dock->resize(600, 200);
    m_dock->show();
    if (dock != DockState::None)
        LumoBulletin::SetDock(m_dock.get());
    if (dock == DockState::Cleared)
        LumoBulletin::SetDock(nullptr);
    if (dock == DockState::Destroyed)
        m_dock.reset();
    const int topLevels = QApplication::topLevelWidgets().size();

    LumoBulletin::SingleShot(L"Docked", LumoBulletin::Info, 0,
                             withParent ? m_parent.get() : nullptr);

    QCOMPARE(QApplication::topLevelWidgets().size(), topLevels);
    QCOMPARE(liveBulletins(), home == Home::Nowhere ? 0 : 1);
    if (m_dock)
        QCOMPARE(bulletinsIn(m_dock.get()).size(), home == Home::Dock ? 1 : 0);
    QCOMPARE(bulletinsIn(m_parent.get()).size(), home == Home::Parent ? 1 : 0);
    if (home == Home::Nowhere)
        return;

    QWidget* expected = home == Home::Dock ? m_dock.get() : m_parent.get();
    QPointer<LumoBulletin> bulletin = bulletinsIn(expected).first();
    QVERIFY(bulletin->isVisible());
    QCOMPARE(bulletin->pos(), QPoint((expected->width() - bulletin->width()) / 2, 56));
    QTRY_VERIFY_WITH_TIMEOUT(bulletin.isNull(), kTimeout);
}

enum class Part { Icon, Text, Progress };
// Parts as they were before the deletion.
using BulletinStep = std::function<void(LumoBulletin*, const Parts&)>;
Q_DECLARE_METATYPE(Part)
Q_DECLARE_METATYPE(BulletinStep)

void BulletinTest::deletedLabelIsReported_data()
{
    QTest::addColumn<Part>("part");
    QTest::addColumn<BulletinStep>("call");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("function");
    // What must still hold afterwards.
    QTest::addColumn<BulletinStep>("after");

    QTest::newRow("icon, ConfigIcon")
        << Part::Icon << BulletinStep([](LumoBulletin* b, const Parts&) {
               QCOMPARE(b->ConfigIcon(LumoBulletin::Info), b);
           })
        << QStringLiteral("this->m_pLblIcon 为空")
        << QStringLiteral("vantorix::LumoBulletin::ConfigIcon")
        << BulletinStep([](LumoBulletin* b, const Parts& parts) {
               // The rest of the bulletin keeps working.
               QCOMPARE(b->ConfigMessage(L"Still here"), b);
               QCOMPARE(parts.text->text(), QStringLiteral("Still here"));
           });
    QTest::newRow("text, ConfigMessage")
        << Part::Text << BulletinStep([](LumoBulletin* b, const Parts&) {
               QCOMPARE(b->ConfigMessage(L"Lost"), b);
           })
        << QStringLiteral("this->m_pLblText 为空")
        << QStringLiteral("vantorix::LumoBulletin::ConfigMessage") << BulletinStep();
    QTest::newRow("progress, ConfigProgress")
        << Part::Progress
        << BulletinStep([](LumoBulletin* b, const Parts&) { QCOMPARE(b->ConfigProgress(1, 4), b); })
        << QStringLiteral("this->m_pLblProgress 为空")
        << QStringLiteral("vantorix::LumoBulletin::ConfigProgress")
        << BulletinStep([this](LumoBulletin* b, const Parts&) {
               // The figure was stored before the check, so the same figure is now a
               // no-op and another one meets the check again.
               QCOMPARE(b->ConfigProgress(1, 4), b);
               QVERIFY(m_spy->records().isEmpty());
               QCOMPARE(b->ConfigProgress(2, 4), b);
               expectOnlyRecord(*m_spy, QStringLiteral("this->m_pLblProgress 为空"),
                                QStringLiteral("vantorix::LumoBulletin::ConfigProgress"),
                                QStringLiteral("Bulletins/LumoBulletin.cpp"),
                                QStringLiteral("2020-09-22"));
           });
}

void BulletinTest::deletedLabelIsReported()
{
    QFETCH(Part, part);
    QFETCH(BulletinStep, call);
    QFETCH(QString, message);
    QFETCH(QString, function);
    QFETCH(BulletinStep, after);
    LumoBulletin* bulletin = showOne();
    QVERIFY(bulletin);
    const Parts parts = partsOf(bulletin);
    delete (part == Part::Icon ? parts.icon : part == Part::Text ? parts.text : parts.progress);
    // A new size would move the bulletin, were it placed again.
    m_parent->resize(500, 300);
    const QRect before = bulletin->geometry();
    call(bulletin, parts);
    expectOnlyRecord(*m_spy, message, function, QStringLiteral("Bulletins/LumoBulletin.cpp"),
                     QStringLiteral("2020-09-22"));
    if (QTest::currentTestFailed())
        return;
    // Given up before the placement.
    QCOMPARE(bulletin->geometry(), before);
    if (after)
        after(bulletin, parts);
}

void BulletinTest::eventFilterReportsMissingProgressLabel()
{
    LumoBulletin* bulletin = showOne();
    QVERIFY(bulletin);
    QPaintEvent paint(QRect(0, 0, 10, 10));
    QObject other;
    // With the label alive, foreign objects and null arguments pass through silently.
    QCOMPARE(bulletin->eventFilter(&other, &paint), false);
    QCOMPARE(bulletin->eventFilter(nullptr, &paint), false);
    QCOMPARE(bulletin->eventFilter(&other, nullptr), false);
    QVERIFY(m_spy->records().isEmpty());

    delete partsOf(bulletin).progress;
    QCOMPARE(bulletin->eventFilter(nullptr, &paint), false);
    QVERIFY(m_spy->records().isEmpty());
    QCOMPARE(bulletin->eventFilter(&other, &paint), false);
    expectOnlyRecord(*m_spy, QStringLiteral("this->m_pLblProgress为空"),
                     QStringLiteral("vantorix::LumoBulletin::eventFilter"),
                     QStringLiteral("Bulletins/LumoBulletin.cpp"));
}

QTEST_MAIN(BulletinTest)
#include "tst_bulletins.moc"
