// The caching drop shadow must be invisible: every frame of the styled dialog and
// the bulletin is byte for byte what Qt's own QGraphicsDropShadowEffect draws, in
// the widget's grab(), in the window's backing store and at pixel ratio 2, and a
// host reading graphicsEffect() still finds Qt's class with the same values.
// The ctest twin tst_shadoweffect_dpr2 runs the same with QT_SCALE_FACTOR=2.

#include "DebugRecordSpy.h"

#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>
#include <VantoRixInfo/Internal/ShadowEffect_p.h>

#include <QBackingStore>
#include <QCryptographicHash>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using vantorix::LumoBulletin;
using vantorix::LumoMessageDialog;
namespace detail = vantorix::detail;

namespace {

QString Md5(const QImage& image)
{
    const QImage flat = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return QString::fromLatin1(
        QCryptographicHash::hash(
            QByteArray::fromRawData(reinterpret_cast<const char*>(flat.constBits()),
                                    int(flat.sizeInBytes())),
            QCryptographicHash::Md5)
            .toHex());
}

/// The window's backing store itself, at its full pixel ratio (a grab of the
/// screen may scale it); empty where it is not an image.
QString BackingStoreMd5(QWidget* window)
{
    QPaintDevice* device = window->backingStore() ? window->backingStore()->paintDevice() : nullptr;
    return device && device->devType() == QInternal::Image ? Md5(*static_cast<QImage*>(device))
                                                           : QString();
}

/// What a user can see of @p window: its grab(), its backing store (the offscreen
/// platform grabs windows from there), and a rendering at pixel ratio 2.
struct Frames
{
    QString grab;
    QString store;
    QString dpr2;
};

Frames Capture(QWidget* window)
{
    window->repaint();
    Frames frames;
    frames.grab = Md5(window->grab().toImage());
    frames.store = Md5(window->screen()->grabWindow(window->winId()).toImage());
    QImage doubled(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
    doubled.setDevicePixelRatio(2);
    doubled.fill(Qt::transparent);
    window->render(&doubled);
    frames.dpr2 = Md5(doubled);
    return frames;
}

/// Replaces the effect on @p widget by Qt's own with the values read from it.
void InstallQtsEffect(QWidget* widget)
{
    auto* ours = qobject_cast<QGraphicsDropShadowEffect*>(widget->graphicsEffect());
    QVERIFY(ours);
    auto* plain = new QGraphicsDropShadowEffect(widget);
    plain->setBlurRadius(ours->blurRadius());
    plain->setOffset(ours->offset());
    plain->setColor(ours->color());
    widget->setGraphicsEffect(plain); // deletes ours
}

/// A shape that changes while its size stays: a square, or a disc.
class ShapeWidget : public QWidget
{
public:
    using QWidget::QWidget;
    bool round = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::darkBlue);
        if (round)
            painter.drawEllipse(rect());
        else
            painter.drawRect(rect().adjusted(6, 6, -6, -6));
    }
};

} // namespace

class ShadowEffectTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void effectReadsAsQts();
    void samePixelsAsQtsEffect_data();
    void samePixelsAsQtsEffect();
    void shadowIsSharedAndKeyedByShape();
    void sameSizeNewShapeGetsItsOwnShadow();
    void cacheStaysWithinItsLimit();
    void partRepaintSamePixelsAsQtsEffect_data();
    void partRepaintSamePixelsAsQtsEffect();
    void scatteredPartsSamePixelsAsQtsEffect();

private:
    /// Shows a styled dialog and runs @p atFrame on it from inside its first paint's
    /// aftermath; a guard ends a run that stays open.
    void runDialog(const std::wstring& text, int icon, int buttons, int width,
                   const std::function<void(LumoMessageDialog*)>& atFrame);
    LumoBulletin* showBulletin(const std::wstring& text, int icon);

    QPointer<QWidget> m_host;
    std::unique_ptr<DebugRecordSpy> m_spy;
    bool m_guardFired = false;
};

void ShadowEffectTest::init()
{
    m_guardFired = false;
    m_spy.reset();
    m_spy = std::make_unique<DebugRecordSpy>();
    m_host = new QWidget;
    m_host->resize(640, 360);
    m_host->setStyleSheet(QStringLiteral("background:#f0f0f0;"));
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    detail::ClearShadowCache();
}

void ShadowEffectTest::cleanup()
{
    const std::unique_ptr<DebugRecordSpy> spy = std::move(m_spy);
    delete m_host;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(!m_guardFired, "a modal run had to be ended by the guard");
    QVERIFY2(spy->records().isEmpty(), qPrintable(spy->messages().join(QLatin1Char('|'))));
}

void ShadowEffectTest::runDialog(const std::wstring& text, int icon, int buttons, int width,
                                 const std::function<void(LumoMessageDialog*)>& atFrame)
{
    LumoMessageDialog* dialog = LumoMessageDialog::Get(m_host);
    QVERIFY(dialog);
    if (width > 0)
        dialog->ConfigDialogSize(width, 0);
    QObject context;
    const QPointer<LumoMessageDialog> guarded(dialog);
    QTimer::singleShot(0, &context, [guarded, atFrame] {
        if (!guarded)
            return;
        QTRY_VERIFY(guarded->isVisible() && QTest::qWaitForWindowExposed(guarded));
        atFrame(guarded);
        if (guarded)
            guarded->reject();
    });
    QTimer::singleShot(10000, &context, [this] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            m_guardFired = true;
            modal->reject();
        }
    });
    dialog->Show(text, LumoMessageDialog::MessageDialogIcon(icon), buttons);
}

LumoBulletin* ShadowEffectTest::showBulletin(const std::wstring& text, int icon)
{
    LumoBulletin::SingleShot(text, LumoBulletin::BulletinIcon(icon), 3600 * 1000, m_host);
    const auto bulletins
        = m_host->findChildren<LumoBulletin*>(QString(), Qt::FindDirectChildrenOnly);
    return bulletins.isEmpty() ? nullptr : bulletins.last();
}

void ShadowEffectTest::effectReadsAsQts()
{
    LumoBulletin* bulletin = showBulletin(L"已复制", LumoBulletin::Success);
    QVERIFY(bulletin);
    auto* notice = qobject_cast<QGraphicsDropShadowEffect*>(bulletin->graphicsEffect());
    QVERIFY(notice);
    QCOMPARE(notice->metaObject()->className(), "QGraphicsDropShadowEffect");
    QCOMPARE(notice->blurRadius(), 5.0);
    QCOMPARE(notice->offset(), QPointF(1, 1));
    QCOMPARE(notice->color(), QColor(QStringLiteral("#dbdbdb")));

    runDialog(
        L"继续吗？", LumoMessageDialog::Info,
        LumoMessageDialog::BtnOk | LumoMessageDialog::BtnCancel, 0, [](LumoMessageDialog* dialog) {
            QWidget* card = dialog->findChild<QWidget*>(QStringLiteral("LumoDialogMainWidget"));
            QVERIFY(card);
            auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(card->graphicsEffect());
            QVERIFY(effect);
            QCOMPARE(effect->metaObject()->className(), "QGraphicsDropShadowEffect");
            QCOMPARE(effect->blurRadius(), 12.0);
            QCOMPARE(effect->offset(), QPointF(0, 0));
            QColor expected(136, 146, 160);
            expected.setAlphaF(0.5);
            QCOMPARE(effect->color(), expected);
        });
}

void ShadowEffectTest::samePixelsAsQtsEffect_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("later"); // bulletins: a message set after the first frame

    const QString shortText = QStringLiteral("检测到 3 个冲突的文件。");
    const QString longText = QStringLiteral(
        "检测到 3 个冲突的文件，继续操作将覆盖目标文件夹中的同名文件。覆盖后无法恢复，"
        "请确认是否继续。");
    using D = LumoMessageDialog;
    QTest::newRow("dialog info ok+cancel")
        << true << int(D::Info) << int(D::BtnOk | D::BtnCancel) << 0 << shortText << QString();
    QTest::newRow("dialog warning yes+no wrapped")
        << true << int(D::Warning) << int(D::BtnYes | D::BtnNo) << 0 << longText << QString();
    QTest::newRow("dialog error lone ok")
        << true << int(D::Error) << int(D::BtnOk) << 0 << shortText << QString();
    QTest::newRow("dialog success five buttons")
        << true << int(D::Success) << 31 << 0 << shortText << QString();
    QTest::newRow("dialog waiting 420 wide")
        << true << int(D::Waiting) << int(D::BtnOk) << 420 << longText << QString();
    QTest::newRow("dialog no icon")
        << true << 0 << int(D::BtnCancel) << 0 << shortText << QString();
    QTest::newRow("bulletin info") << false << int(LumoBulletin::Info) << 0 << 0
                                   << QStringLiteral("已复制到剪贴板") << QString();
    QTest::newRow("bulletin error long")
        << false << int(LumoBulletin::Error) << 0 << 0 << longText << QString();
    QTest::newRow("bulletin no icon")
        << false << 0 << 0 << 0 << QStringLiteral("已保存") << QString();
    QTest::newRow("bulletin resized by a new message")
        << false << int(LumoBulletin::Success) << 0 << 0 << QStringLiteral("短")
        << QStringLiteral("一条长得多的新消息，让通知变宽");
    QTest::newRow("bulletin new message, same width")
        << false << int(LumoBulletin::Info) << 0 << 0 << QStringLiteral("甲乙丙丁")
        << QStringLiteral("戊己庚辛");
}

void ShadowEffectTest::samePixelsAsQtsEffect()
{
    QFETCH(bool, dialog);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(QString, later);

    // Twice with ours (the first paint may blur, the second reuses), then Qt's.
    Frames first, again, qts;
    std::int64_t hitsBefore = 0;
    if (dialog) {
        runDialog(text.toStdWString(), icon, buttons, width, [&](LumoMessageDialog* d) {
            QWidget* card = d->findChild<QWidget*>(QStringLiteral("LumoDialogMainWidget"));
            QVERIFY(card);
            first = Capture(d);
            hitsBefore = detail::ShadowCacheStatistics().hits;
            again = Capture(d);
            QVERIFY(detail::ShadowCacheStatistics().hits > hitsBefore);
            InstallQtsEffect(card);
            qts = Capture(d);
        });
    } else {
        LumoBulletin* bulletin = showBulletin(text.toStdWString(), icon);
        QVERIFY(bulletin);
        first = Capture(m_host);
        if (!later.isEmpty()) {
            bulletin->ConfigMessage(later.toStdWString());
            first = Capture(m_host);
        }
        hitsBefore = detail::ShadowCacheStatistics().hits;
        again = Capture(m_host);
        QVERIFY(detail::ShadowCacheStatistics().hits > hitsBefore);
        InstallQtsEffect(bulletin);
        qts = Capture(m_host);
    }
    QVERIFY(!qts.grab.isEmpty());
    QCOMPARE(first.grab, qts.grab);
    QCOMPARE(first.store, qts.store);
    QCOMPARE(first.dpr2, qts.dpr2);
    QCOMPARE(again.grab, qts.grab);
    QCOMPARE(again.store, qts.store);
    QCOMPARE(again.dpr2, qts.dpr2);
}

void ShadowEffectTest::shadowIsSharedAndKeyedByShape()
{
    // Same shape: one blur for both bulletins, however often they are painted.
    LumoBulletin* a = showBulletin(L"甲乙丙丁", LumoBulletin::Info);
    LumoBulletin* b = showBulletin(L"戊己庚辛", LumoBulletin::Info);
    QVERIFY(a && b);
    QCOMPARE(a->size(), b->size());
    a->repaint();
    b->repaint();
    a->repaint();
    QCOMPARE(detail::ShadowCacheStatistics().misses, 1);
    QCOMPARE(detail::ShadowCacheStatistics().entries, 1);

    // Another size is another shape, and so is another pixel ratio.
    b->ConfigMessage(L"戊己庚辛壬癸，一条更长的消息");
    QVERIFY(b->width() > a->width());
    b->repaint();
    QCOMPARE(detail::ShadowCacheStatistics().misses, 2);
    const qreal other = m_host->devicePixelRatioF() == 2 ? 3 : 2;
    QImage scaled(m_host->size() * other, QImage::Format_ARGB32_Premultiplied);
    scaled.setDevicePixelRatio(other);
    scaled.fill(Qt::transparent);
    a->render(&scaled);
    QCOMPARE(detail::ShadowCacheStatistics().misses, 3);
    QCOMPARE(detail::ShadowCacheStatistics().entries, 3);
}

void ShadowEffectTest::sameSizeNewShapeGetsItsOwnShadow()
{
    // A stage without the host's style sheet, whose background would make the
    // shape's whole rectangle opaque.
    QWidget stage;
    stage.resize(200, 200);
    auto* shape = new ShapeWidget(&stage);
    shape->setGeometry(40, 40, 100, 100);
    auto* effect = new detail::ShadowEffect(shape);
    effect->setBlurRadius(10);
    effect->setOffset(2, 3);
    effect->setColor(QColor(0, 0, 0, 160));
    shape->setGraphicsEffect(effect);
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));

    const Frames squareOurs = Capture(&stage);
    const std::int64_t missesForSquare = detail::ShadowCacheStatistics().misses;
    shape->round = true;
    const Frames roundOurs = Capture(&stage);
    QVERIFY(detail::ShadowCacheStatistics().misses > missesForSquare);

    InstallQtsEffect(shape);
    const Frames roundQts = Capture(&stage);
    QCOMPARE(roundOurs.store, roundQts.store);
    QCOMPARE(roundOurs.dpr2, roundQts.dpr2);
    shape->round = false;
    const Frames squareQts = Capture(&stage);
    QCOMPARE(squareOurs.store, squareQts.store);
    QVERIFY(squareQts.store != roundQts.store);
}

void ShadowEffectTest::cacheStaysWithinItsLimit()
{
    // One bulletin growing wider: each message a new shape, each of them small
    // enough to be kept (under 2 MB at pixel ratio 2), all of them together not.
    // The first text is already wider than the bulletin's minimum width. The host is
    // wide enough for the widest one: a message stays within its host.
    m_host->resize(4000, 360);
    std::wstring text = L"起始的一条通知消息";
    LumoBulletin* bulletin = showBulletin(text, LumoBulletin::Info);
    QVERIFY(bulletin);
    bulletin->repaint();
    const std::wstring first = text;
    for (int i = 1; i < 40; ++i) {
        text += L"更宽";
        bulletin->ConfigMessage(text);
        bulletin->repaint();
        QVERIFY(detail::ShadowCacheStatistics().bytes <= detail::kShadowCacheLimit);
    }
    const detail::ShadowCacheStats full = detail::ShadowCacheStatistics();
    QCOMPARE(full.misses, 40);
    QVERIFY2(full.entries < 40, "nothing was dropped");
    QVERIFY(full.bytes > detail::kShadowCacheLimit / 2);

    // Least recently used out first: the newest shape is still there, the first not.
    bulletin->repaint();
    QCOMPARE(detail::ShadowCacheStatistics().misses, 40);
    bulletin->ConfigMessage(first);
    bulletin->repaint();
    QCOMPARE(detail::ShadowCacheStatistics().misses, 41);
}

void ShadowEffectTest::partRepaintSamePixelsAsQtsEffect_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("hover"); // the pointer is on the OK button for the repaint
    QTest::addColumn<bool>("opaque"); // the part lies on opaque pixels of the card

    QTest::newRow("hovered button") << QStringLiteral("ok") << true << true;
    QTest::newRow("message text") << QStringLiteral("text") << false << true;
    QTest::newRow("through the text's glyphs") << QStringLiteral("glyphs") << false << true;
    QTest::newRow("both buttons, one hovered") << QStringLiteral("buttons") << true << true;
    QTest::newRow("text and hovered button") << QStringLiteral("text+ok") << true << true;
    QTest::newRow("rounded corner") << QStringLiteral("corner") << false << false;
    QTest::newRow("across the card's edge") << QStringLiteral("edge") << false << false;
}

void ShadowEffectTest::partRepaintSamePixelsAsQtsEffect()
{
    QFETCH(QString, part);
    QFETCH(bool, hover);
    QFETCH(bool, opaque);

    const QString message = QStringLiteral("检测到 3 个冲突的文件。");
    runDialog(
        message.toStdWString(), LumoMessageDialog::Info,
        LumoMessageDialog::BtnOk | LumoMessageDialog::BtnCancel, 0, [&](LumoMessageDialog* d) {
            QWidget* card = d->findChild<QWidget*>(QStringLiteral("LumoDialogMainWidget"));
            auto* ok = d->findChild<QWidget*>(QStringLiteral("ButtonOk"));
            auto* cancel = d->findChild<QWidget*>(QStringLiteral("ButtonCancel"));
            QLabel* text = nullptr;
            for (QLabel* label : d->findChildren<QLabel*>()) {
                if (label->text() == message)
                    text = label;
            }
            QVERIFY(card && ok && cancel && text);
            // Its activation repaints the whole window: over before the parts are.
            QVERIFY(QTest::qWaitForWindowActive(d));
            const QRect cardRect = card->geometry();
            auto inDialog = [d](QWidget* w) { return QRect(w->mapTo(d, QPoint()), w->size()); };
            QRegion region;
            if (part == QLatin1String("ok"))
                region = inDialog(ok);
            else if (part == QLatin1String("text"))
                region = inDialog(text);
            else if (part == QLatin1String("glyphs"))
                region = inDialog(text).adjusted(3, 2, -60, -7);
            else if (part == QLatin1String("buttons"))
                region = QRegion(inDialog(ok)) + inDialog(cancel);
            else if (part == QLatin1String("text+ok"))
                region = QRegion(inDialog(text)) + inDialog(ok).adjusted(5, 3, -5, -3);
            else if (part == QLatin1String("corner"))
                region = QRect(cardRect.topLeft(), QSize(8, 8));
            else
                region = QRect(inDialog(ok).left(), cardRect.bottom() - 3, 40, 8);

            auto store = [d] { return BackingStoreMd5(d); };
            // The pointer moves on the dialog's own window (the host's lies under
            // it); its corner is in the shadow's margin, on no button. The window's
            // first pointer event only enters the window itself.
            const QPoint away(1, 1);
            const QPoint overOk = ok->mapTo(d, ok->rect().center());
            QTest::mouseMove(d->windowHandle(), away + QPoint(1, 1));
            // A whole frame first, then only the part: a repaint starts from a
            // cleared part of the window, so whatever the part shows is drawn again.
            using Stores = std::pair<QString, QString>; // the whole frame, then the part's
            auto repaintPart = [&](Stores& stores) {
                QTest::mouseMove(d->windowHandle(), away);
                if (!QTest::qWaitFor([ok] { return !ok->underMouse(); }))
                    return false;
                d->repaint();
                stores.first = store();
                QTest::mouseMove(d->windowHandle(), hover ? overOk : away);
                if (!QTest::qWaitFor([ok, want = hover] { return ok->underMouse() == want; }))
                    return false;
                d->repaint(region);
                stores.second = store();
                QTest::mouseMove(d->windowHandle(), away);
                return true;
            };

            const std::int64_t opaqueBefore = detail::ShadowCacheStatistics().opaqueRepaints;
            Stores ours;
            QVERIFY2(repaintPart(ours), "the pointer did not reach the button or leave it");
            QVERIFY(!ours.first.isEmpty());
            QCOMPARE(detail::ShadowCacheStatistics().opaqueRepaints > opaqueBefore, opaque);
            if (hover)
                QVERIFY2(ours.second != ours.first, "the hovered button was not drawn again");
            else
                QCOMPARE(ours.second, ours.first);

            InstallQtsEffect(card);
            Stores qts;
            QVERIFY2(repaintPart(qts), "the pointer did not reach the button or leave it");
            QCOMPARE(ours.first, qts.first);
            QCOMPARE(ours.second, qts.second);
        });
}

void ShadowEffectTest::scatteredPartsSamePixelsAsQtsEffect()
{
    // Parts of any shape, as an expose or a host's update() makes them: cutting
    // through glyphs, borders and rounded corners, one to four rectangles each.
    runDialog(L"检测到 3 个冲突的文件，继续操作将覆盖目标文件夹中的同名文件。",
              LumoMessageDialog::Warning, LumoMessageDialog::BtnYes | LumoMessageDialog::BtnNo, 0,
              [&](LumoMessageDialog* d) {
                  QWidget* card = d->findChild<QWidget*>(QStringLiteral("LumoDialogMainWidget"));
                  QVERIFY(card);
                  QVERIFY(QTest::qWaitForWindowActive(d));
                  const QRect cardRect = card->geometry();
                  quint32 seed = 2024;
                  auto next = [&seed](int bound) {
                      seed = seed * 1664525u + 1013904223u;
                      return int((seed >> 8) % quint32(bound));
                  };
                  // Every fifth part also reaches into one of the four corners.
                  std::vector<QRegion> parts;
                  for (int i = 0; i < 40; ++i) {
                      QRegion part;
                      for (int k = 0; k <= i % 3; ++k) {
                          const int x = next(cardRect.width() - 1);
                          const int y = next(cardRect.height() - 1);
                          part += QRect(cardRect.x() + x, cardRect.y() + y,
                                        1 + next(cardRect.width() - x),
                                        1 + next(cardRect.height() - y));
                      }
                      if (i % 5 == 4) {
                          QRect corner(cardRect.topLeft(), QSize(1 + next(cardRect.width() / 2),
                                                                 1 + next(cardRect.height() / 2)));
                          if ((i / 5) % 2)
                              corner.moveRight(cardRect.right());
                          if ((i / 10) % 2)
                              corner.moveBottom(cardRect.bottom());
                          part += corner;
                      }
                      parts.push_back(part);
                  }
                  auto store = [d] { return BackingStoreMd5(d); };
                  // Each part after a whole frame: a repaint starts from a cleared part.
                  auto repaintEach = [&] {
                      QStringList stores;
                      for (const QRegion& part : parts) {
                          d->repaint();
                          d->repaint(part);
                          stores << store();
                      }
                      return stores;
                  };

                  const std::int64_t opaqueBefore = detail::ShadowCacheStatistics().opaqueRepaints;
                  const QStringList ours = repaintEach();
                  const std::int64_t opaque
                      = detail::ShadowCacheStatistics().opaqueRepaints - opaqueBefore;
                  QVERIFY2(opaque > 0 && opaque < std::int64_t(parts.size()),
                           "the parts should take both paths");
                  InstallQtsEffect(card);
                  const QStringList qts = repaintEach();
                  QCOMPARE(ours.size(), qts.size());
                  for (int i = 0; i < ours.size(); ++i)
                      QVERIFY2(!ours[i].isEmpty() && ours[i] == qts[i],
                               qPrintable(QStringLiteral("part %1").arg(i)));
              });
}

QTEST_MAIN(ShadowEffectTest)
#include "tst_shadoweffect.moc"
