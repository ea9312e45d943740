#include "TestSupport.h"

#include <Ballons/BallonRegistry_p.h>
#include <VantoRixInfo/Ballons/CustomBallon.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaEnum>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <limits>
#include <memory>

using vantorix::CustomBallon;

namespace {

const QColor kBarColour(255, 110, 100);

QLabel* iconLabel(CustomBallon* ballon)
{
    const auto labels = ballon->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    return labels.size() == 2 ? labels[0] : nullptr;
}

QLabel* textLabel(CustomBallon* ballon)
{
    const auto labels = ballon->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    return labels.size() == 2 ? labels[1] : nullptr;
}

// Where the balloon belongs: its bottom edge on the anchor's top edge, left edges flush.
QPoint placeAbove(QWidget* anchor, QWidget* root, int ballonHeight)
{
    return anchor->mapTo(root, QPoint(0, 0)) - QPoint(0, ballonHeight);
}

std::size_t registrySize()
{
    const vantorix::detail::BallonMap* registry = vantorix::detail::BallonRegistry();
    return registry ? registry->size() : std::numeric_limits<std::size_t>::max();
}

// The registry must already answer while other modules run their static initialisers.
const bool g_getServedBeforeMain = vantorix::detail::BallonRegistry() != nullptr
                                   && CustomBallon::Get(QUuid::createUuid().toString()) == nullptr;

enum class Ending { Destroy, Close, Delete, RootDestroyed };

} // namespace

Q_DECLARE_METATYPE(Ending)

class BallonsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void registryServesStaticInitialisers();
    void keyIsBracedLowerCaseUuidAndUnique();
    void getMatchesOnlyTheExactKey_data();
    void getMatchesOnlyTheExactKey();
    void destroyDeletesAtOnceAndUnregisters();
    void destroyOfUnknownKeyChangesNothing_data();
    void destroyOfUnknownKeyChangesNothing();
    void everyEndingLeavesTheRegistry_data();
    void everyEndingLeavesTheRegistry();

    void carriesItsSettings();
    void visibilityIsLeftToTheHost();
    void placedAboveAnchor_data();
    void placedAboveAnchor();
    void followsAnchorMovesButNotItsResizes();
    void followsRootResize();
    void rootResizeCatchesLayoutMoves();
    void filterActsOnAnchorMoveAndRootResizeOnly_data();
    void filterActsOnAnchorMoveAndRootResizeOnly();
    void iconKinds_data();
    void iconKinds();
    void sizeFollowsContent_data();
    void sizeFollowsContent();
    void paintsCoralBarUnderIconAndWhiteText();

    void survivesItsAnchor();
    void anchorWithoutParentIsItsOwnRoot();
    void nullAnchorMakesAWindowThatNeverQuitsTheApp();
    void missingChildIsReported_data();
    void missingChildIsReported();

private:
    std::unique_ptr<DebugRecordSpy> m_spy;
    std::unique_ptr<EventCounting<QWidget>> m_root;
    QPointer<EventCounting<QWidget>> m_anchor;
};

void BallonsTest::init()
{
    m_spy.reset();
    m_spy = std::make_unique<DebugRecordSpy>();
    m_root = std::make_unique<EventCounting<QWidget>>();
    m_root->resize(400, 300);
    m_anchor = new EventCounting<QWidget>(m_root.get());
    m_anchor->setGeometry(40, 60, 80, 30);
    m_root->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_root.get()));
}

void BallonsTest::cleanup()
{
    m_root.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList problems;
    if (registrySize() != 0)
        problems << QStringLiteral("%1 balloon(s) still registered").arg(registrySize());
    verifyNothingLeft(m_spy, problems);
}

void BallonsTest::registryServesStaticInitialisers()
{
    QVERIFY(g_getServedBeforeMain);
}

void BallonsTest::keyIsBracedLowerCaseUuidAndUnique()
{
    auto* first = new CustomBallon(m_anchor);
    auto* second = new CustomBallon(m_anchor);
    const QRegularExpression form(
        QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"));

    for (CustomBallon* ballon : {first, second}) {
        const QString key = ballon->Key();
        QCOMPARE(key.size(), 38);
        QVERIFY2(form.match(key).hasMatch(), qPrintable(key));
        QCOMPARE(ballon->Key(), key);
        QCOMPARE(CustomBallon::Get(key), ballon);
        // A child of the anchor's root, not of the anchor.
        QCOMPARE(ballon->parentWidget(), static_cast<QWidget*>(m_root.get()));
    }
    QVERIFY(first->Key() != second->Key());

    const vantorix::detail::BallonMap expected = {{first->Key(), first}, {second->Key(), second}};
    QVERIFY(*vantorix::detail::BallonRegistry() == expected);
}

void BallonsTest::getMatchesOnlyTheExactKey_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<bool>("found");
    QTest::newRow("exact key") << 0 << true;
    QTest::newRow("empty") << 1 << false;
    QTest::newRow("upper case") << 2 << false;
    QTest::newRow("without braces") << 3 << false;
    QTest::newRow("trailing space") << 4 << false;
    QTest::newRow("another uuid") << 5 << false;
}

void BallonsTest::getMatchesOnlyTheExactKey()
{
    QFETCH(int, variant);
    QFETCH(bool, found);
    auto* ballon = new CustomBallon(m_anchor);
    const QString key = ballon->Key();
    const QString asked = QStringList {key,
                                       QString(),
                                       key.toUpper(),
                                       key.mid(1, 36),
                                       key + QLatin1Char(' '),
                                       QUuid::createUuid().toString()}
                              .at(variant);
    QCOMPARE(asked == key, found);
    QCOMPARE(CustomBallon::Get(asked), found ? ballon : nullptr);
}

void BallonsTest::destroyDeletesAtOnceAndUnregisters()
{
    QPointer<CustomBallon> doomed = new CustomBallon(m_anchor);
    QPointer<CustomBallon> kept = new CustomBallon(m_anchor);
    doomed->ConfigMessage(L"提示")->show();
    const QString key = doomed->Key();

    CustomBallon::Destroy(key);

    QVERIFY(doomed.isNull());
    QCOMPARE(CustomBallon::Get(key), nullptr);
    QVERIFY(!kept.isNull());
    QCOMPARE(CustomBallon::Get(kept->Key()), kept.data());
    QCOMPARE(registrySize(), std::size_t(1));
    QCOMPARE(m_root->findChildren<CustomBallon*>(), QList<CustomBallon*> {kept.data()});
    // Detaching before the delete must not leave a window behind.
    QCOMPARE(QApplication::topLevelWidgets(), QWidgetList {m_root.get()});
}

void BallonsTest::destroyOfUnknownKeyChangesNothing_data()
{
    QTest::addColumn<int>("variant");
    QTest::newRow("empty") << 0;
    QTest::newRow("upper case of a live key") << 1;
    QTest::newRow("another uuid") << 2;
    QTest::newRow("key destroyed before") << 3;
}

void BallonsTest::destroyOfUnknownKeyChangesNothing()
{
    QFETCH(int, variant);
    QPointer<CustomBallon> first = new CustomBallon(m_anchor);
    QPointer<CustomBallon> second = new CustomBallon(m_anchor);
    first->ConfigMessage(L"一");
    QString gone;
    if (variant == 3) {
        auto* earlier = new CustomBallon(m_anchor);
        gone = earlier->Key();
        CustomBallon::Destroy(gone);
    }
    const vantorix::detail::BallonMap before = *vantorix::detail::BallonRegistry();
    const QRect geometry = first->geometry();
    const QString asked
        = QStringList {QString(), first->Key().toUpper(), QUuid::createUuid().toString(), gone}.at(
            variant);
    QVERIFY(CustomBallon::Get(asked) == nullptr);

    CustomBallon::Destroy(asked);

    QVERIFY(!first.isNull());
    QVERIFY(!second.isNull());
    QVERIFY(*vantorix::detail::BallonRegistry() == before);
    QCOMPARE(first->geometry(), geometry);
    QCOMPARE(first->parentWidget(), static_cast<QWidget*>(m_root.get()));
}

void BallonsTest::everyEndingLeavesTheRegistry_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::newRow("Destroy") << Ending::Destroy;
    QTest::newRow("close") << Ending::Close;
    QTest::newRow("delete") << Ending::Delete;
    QTest::newRow("root destroyed") << Ending::RootDestroyed;
}

void BallonsTest::everyEndingLeavesTheRegistry()
{
    QFETCH(Ending, ending);
    // The anchor sits deeper in the tree; the root is still the window.
    auto* container = new QWidget(m_root.get());
    container->setGeometry(100, 100, 200, 100);
    auto* anchor = new QWidget(container);
    anchor->setGeometry(10, 20, 50, 20);
    QPointer<CustomBallon> ballon = new CustomBallon(anchor);
    ballon->ConfigIcon(CustomBallon::Info)->ConfigMessage(L"提示")->show();
    const QString key = ballon->Key();

    QWidget otherRoot;
    QPointer<CustomBallon> survivor = new CustomBallon(&otherRoot);

    // Whatever the balloon's destruction sets off must meet a consistent registry:
    // here a child's destruction looks the key up and destroys it once more.
    QObject guard;
    int reentries = 0;
    CustomBallon* seenDuringDeletion = ballon;
    connect(textLabel(ballon), &QObject::destroyed, &guard, [&] {
        ++reentries;
        seenDuringDeletion = CustomBallon::Get(key);
        CustomBallon::Destroy(key);
    });

    switch (ending) {
    case Ending::Destroy:
        CustomBallon::Destroy(key);
        QVERIFY(ballon.isNull());
        break;
    case Ending::Close:
        QVERIFY(ballon->close());
        QTRY_VERIFY(ballon.isNull());
        break;
    case Ending::Delete:
        delete ballon.data();
        QVERIFY(ballon.isNull());
        break;
    case Ending::RootDestroyed:
        m_root.reset();
        QVERIFY(ballon.isNull());
        break;
    }

    QCOMPARE(reentries, 1);
    QCOMPARE(seenDuringDeletion, nullptr);
    QCOMPARE(CustomBallon::Get(key), nullptr);
    QVERIFY(!survivor.isNull());
    const vantorix::detail::BallonMap expected = {{survivor->Key(), survivor.data()}};
    QVERIFY(*vantorix::detail::BallonRegistry() == expected);
}

void BallonsTest::carriesItsSettings()
{
    auto* ballon = new CustomBallon(m_anchor);

    QCOMPARE(ballon->metaObject()->className(), "vantorix::CustomBallon");
    // The state lives behind one pointer, so that it can grow without changing the
    // class's size for hosts built against an earlier release.
    QCOMPARE(sizeof(CustomBallon), sizeof(QWidget) + sizeof(void*));
    QCOMPARE(ballon->metaObject()->methodCount(), QWidget::staticMetaObject.methodCount());
    QCOMPARE(ballon->metaObject()->propertyCount(), QWidget::staticMetaObject.propertyCount());
    const QMetaEnum icons = QMetaEnum::fromType<CustomBallon::BallonIcon>();
    QCOMPARE(icons.name(), "BallonIcon");
    QVERIFY(!icons.isFlag());
    const QStringList names = {"NoIcon", "Info", "Warning", "Error", "Waiting", "Success", "Close"};
    QCOMPARE(icons.keyCount(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(QString::fromLatin1(icons.key(i)), names[i]);
        QCOMPARE(icons.value(i), i);
    }

    QCOMPARE(int(ballon->windowFlags()), int(Qt::WindowStaysOnTopHint));
    QVERIFY(!ballon->isWindow());
    QVERIFY(ballon->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!ballon->testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(ballon->minimumHeight(), 24);
    const QVariant ignore = ballon->property("RIXShouldIgnoreRecordQWidget");
    QCOMPARE(ignore.userType(), int(QMetaType::Bool));
    QCOMPARE(ignore.toBool(), true);

    auto* layout = qobject_cast<QHBoxLayout*>(ballon->layout());
    QVERIFY(layout);
    QCOMPARE(layout->contentsMargins(), QMargins(8, 0, 8, 0));
    QCOMPARE(layout->spacing(), 8);
    QCOMPARE(layout->count(), 2);
    QLabel* icon = iconLabel(ballon);
    QLabel* text = textLabel(ballon);
    QVERIFY(icon && text);
    QCOMPARE(layout->itemAt(0)->widget(), icon);
    QCOMPARE(layout->itemAt(1)->widget(), text);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(layout->stretch(i), 0);
        QCOMPARE(layout->itemAt(i)->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    }

    QCOMPARE(icon->minimumSize(), QSize(16, 16));
    QCOMPARE(icon->maximumSize(), QSize(16, 16));
    QVERIFY(icon->hasScaledContents());
    QVERIFY(icon->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(!icon->isHidden());

    QCOMPARE(text->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(text->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(text->styleSheet(),
             QStringLiteral("QLabel{font-family:\"Microsoft YaHei\";font-size:12px;"
                            "color:rgba(255, 255, 255, 255);}"));
    QVERIFY(!text->wordWrap());
    QVERIFY(text->text().isEmpty());
    QCOMPARE(text->alignment(), QLabel().alignment());
    QCOMPARE(text->textFormat(), Qt::AutoText);
}

void BallonsTest::visibilityIsLeftToTheHost()
{
    m_root->hide();
    QPointer<CustomBallon> early = new CustomBallon(m_anchor);
    early->ConfigMessage(L"早");
    m_root->show();
    QVERIFY(early->isVisible());

    QPointer<CustomBallon> late = new CustomBallon(m_anchor);
    late->ConfigIcon(CustomBallon::Info)->ConfigMessage(L"晚");
    QVERIFY(!late->isVisible());
    late->show();
    QVERIFY(late->isVisible());
    // The newest child lies on top of the older ones.
    const QPoint inside = late->geometry().center();
    QWidget* hit = m_root->childAt(inside);
    QVERIFY(hit == late || late->isAncestorOf(hit));
}

void BallonsTest::placedAboveAnchor_data()
{
    QTest::addColumn<QRect>("container");
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("child of the root") << QRect() << QRect(40, 60, 80, 30) << QPoint(40, 36);
    // Above the root's top edge, where the root clips it; it is not pushed down.
    QTest::newRow("at the root's top edge") << QRect() << QRect(40, 0, 80, 30) << QPoint(40, -24);
    QTest::newRow("deeper in the tree")
        << QRect(100, 100, 200, 100) << QRect(10, 20, 50, 20) << QPoint(110, 96);
}

void BallonsTest::placedAboveAnchor()
{
    QFETCH(QRect, container);
    QFETCH(QRect, anchor);
    QFETCH(QPoint, expected);
    QWidget* parent = m_root.get();
    if (container.isValid()) {
        parent = new QWidget(m_root.get());
        parent->setGeometry(container);
    }
    auto* target = new QWidget(parent);
    target->setGeometry(anchor);
    target->show();

    auto* ballon = new CustomBallon(target);
    QCOMPARE(ballon->parentWidget(), static_cast<QWidget*>(m_root.get()));
    // Not placed before its content is set.
    QCOMPARE(ballon->pos(), QPoint(0, 0));

    QCOMPARE(ballon->ConfigIcon(CustomBallon::Info), ballon);
    QCOMPARE(ballon->pos(), placeAbove(target, m_root.get(), ballon->height()));
    const QSize size = ballon->ConfigMessage(L"请填写名称")->size();
    QCOMPARE(ballon->pos(), expected);
    QCOMPARE(ballon->size(), size);
    QCOMPARE(ballon->geometry().bottom() + 1, target->mapTo(m_root.get(), QPoint()).y());
    QCOMPARE(ballon->x(), target->mapTo(m_root.get(), QPoint()).x());
}

void BallonsTest::followsAnchorMovesButNotItsResizes()
{
    auto* ballon = new CustomBallon(m_anchor);
    ballon->ConfigIcon(CustomBallon::Warning)->ConfigMessage(L"提示")->show();
    const QSize size = ballon->size();

    const int moves = m_anchor->received(QEvent::Move);
    m_anchor->move(150, 200);
    // Placed inside the Move's delivery, and the anchor still gets its event.
    QCOMPARE(ballon->pos(), QPoint(150, 176));
    QCOMPARE(m_anchor->received(QEvent::Move), moves + 1);
    QCOMPARE(ballon->size(), size);

    ballon->move(5, 5);
    m_anchor->resize(200, 80);
    QCOMPARE(ballon->pos(), QPoint(5, 5));

    m_anchor->setGeometry(20, 220, 200, 80);
    QCOMPARE(ballon->pos(), QPoint(20, 196));
}

void BallonsTest::followsRootResize()
{
    auto* container = new QWidget(m_root.get());
    container->setGeometry(100, 100, 200, 100);
    auto* anchor = new QWidget(container);
    anchor->setGeometry(10, 20, 50, 20);
    container->show();
    auto* ballon = new CustomBallon(anchor);
    ballon->ConfigMessage(L"提示")->show();
    QCOMPARE(ballon->pos(), QPoint(110, 96));

    // A move between anchor and root sends the anchor nothing; the balloon waits for
    // its next placement.
    container->move(150, 120);
    QCOMPARE(ballon->pos(), QPoint(110, 96));

    const int resizes = m_root->received(QEvent::Resize);
    m_root->resize(500, 400);
    QTRY_COMPARE(m_root->size(), QSize(500, 400));
    QTRY_COMPARE(ballon->pos(), QPoint(160, 116));
    QVERIFY(m_root->received(QEvent::Resize) > resizes);
}

void BallonsTest::rootResizeCatchesLayoutMoves()
{
    // The anchor sits inside a container that the root's layout moves when the root
    // grows; the anchor keeps its place in the container and gets no Move, so only the
    // root's Resize can bring the balloon along.
    auto* layout = new QVBoxLayout(m_root.get());
    // No size constraint on the window, which the offscreen platform could not pass on.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addStretch(1);
    auto* container = new QWidget;
    container->setFixedSize(200, 50);
    layout->addWidget(container);
    auto* anchor = new EventCounting<QWidget>(container);
    anchor->setGeometry(10, 10, 50, 20);
    container->show();
    QTRY_VERIFY(container->y() > 0);

    auto* ballon = new CustomBallon(anchor);
    ballon->ConfigMessage(L"提示")->show();
    const QPoint before = ballon->pos();
    QCOMPARE(before, placeAbove(anchor, m_root.get(), 24));
    const int anchorMoves = anchor->received(QEvent::Move);

    // Resized the way a window manager does it: the platform reports the new size and
    // the root gets a single Resize.
    const int resizes = m_root->received(QEvent::Resize);
    m_root->windowHandle()->resize(400, 500);
    QTRY_COMPARE(m_root->size(), QSize(400, 500));
    QCOMPARE(m_root->received(QEvent::Resize), resizes + 1);
    QTRY_COMPARE(ballon->pos(), placeAbove(anchor, m_root.get(), 24));
    QVERIFY(ballon->pos() != before);
    QCOMPARE(anchor->received(QEvent::Move), anchorMoves);
}

void BallonsTest::filterActsOnAnchorMoveAndRootResizeOnly_data()
{
    QTest::addColumn<int>("watched");
    QTest::addColumn<int>("eventType");
    QTest::addColumn<bool>("placed");
    enum { Anchor, Root, Other, Null };
    QTest::newRow("anchor Move") << int(Anchor) << int(QEvent::Move) << true;
    QTest::newRow("anchor Resize") << int(Anchor) << int(QEvent::Resize) << false;
    QTest::newRow("anchor Show") << int(Anchor) << int(QEvent::Show) << false;
    QTest::newRow("root Resize") << int(Root) << int(QEvent::Resize) << true;
    QTest::newRow("root Move") << int(Root) << int(QEvent::Move) << false;
    QTest::newRow("root Hide") << int(Root) << int(QEvent::Hide) << false;
    QTest::newRow("other Move") << int(Other) << int(QEvent::Move) << false;
    QTest::newRow("other Resize") << int(Other) << int(QEvent::Resize) << false;
    QTest::newRow("null watched") << int(Null) << int(QEvent::Move) << false;
    QTest::newRow("null event") << int(Anchor) << int(QEvent::None) << false;
}

void BallonsTest::filterActsOnAnchorMoveAndRootResizeOnly()
{
    QFETCH(int, watched);
    QFETCH(int, eventType);
    QFETCH(bool, placed);
    auto* ballon = new CustomBallon(m_anchor);
    ballon->ConfigMessage(L"提示");
    const QPoint home = ballon->pos();
    ballon->move(5, 5);

    QWidget other(m_root.get());
    QObject* const targets[] = {m_anchor.data(), m_root.get(), &other, nullptr};
    std::unique_ptr<QEvent> event;
    switch (eventType) {
    case QEvent::Move:
        event = std::make_unique<QMoveEvent>(QPoint(1, 1), QPoint());
        break;
    case QEvent::Resize:
        event = std::make_unique<QResizeEvent>(QSize(9, 9), QSize());
        break;
    case QEvent::None:
        break;
    default:
        event = std::make_unique<QEvent>(QEvent::Type(eventType));
        break;
    }

    QCOMPARE(ballon->eventFilter(targets[watched], event.get()), false);
    QCOMPARE(ballon->pos(), placed ? home : QPoint(5, 5));
}

void BallonsTest::iconKinds_data()
{
    addIconKindRows();
}

void BallonsTest::iconKinds()
{
    QFETCH(int, kind);
    QFETCH(QString, path);
    auto* ballon = new CustomBallon(m_anchor);
    ballon->show();
    QVERIFY(!QPixmap(QStringLiteral(":/images/Announcement/Info/16x16.png")).isNull());
    ballon->ConfigIcon(CustomBallon::Info)->ConfigMessage(L"提示");
    QLabel* icon = iconLabel(ballon);
    QLabel* text = textLabel(ballon);
    QVERIFY(icon && text);
    const int withIcon = ballon->width();
    QCOMPARE(withIcon, 8 + 16 + 8 + text->sizeHint().width() + 8);
    QCOMPARE(text->x(), 8 + 16 + 8);

    const auto icons = CustomBallon::BallonIcon(kind);
    QCOMPARE(ballon->ConfigIcon(icons), ballon);

    const QPixmap shown = icon->pixmap(Qt::ReturnByValue);
    if (path.isEmpty()) {
        QVERIFY(!icon->isVisible());
        QVERIFY(shown.isNull());
        QCOMPARE(ballon->width(), withIcon - 24);
        QCOMPARE(text->x(), 8);
    } else {
        QVERIFY(icon->isVisible());
        QCOMPARE(ballon->width(), withIcon);
        const QPixmap expected(path);
        QVERIFY2(!expected.isNull(), qPrintable(path));
        QVERIFY(!shown.isNull());
        QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32),
                 expected.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32));
    }
    QCOMPARE(ballon->height(), 24);
    QCOMPARE(ballon->pos(), placeAbove(m_anchor, m_root.get(), 24));

    // Another kind brings the icon back.
    ballon->ConfigIcon(CustomBallon::Success);
    QVERIFY(icon->isVisible());
    QVERIFY(!icon->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(ballon->width(), withIcon);
}

void BallonsTest::sizeFollowsContent_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("oneLine");
    QTest::newRow("one line") << QStringLiteral("已保存") << true;
    QTest::newRow("long line, not wrapped")
        << QStringLiteral("这是一条很长的提示文字，它不会被折行，也不会被截断，气泡只会变宽")
        << true;
    QTest::newRow("two lines") << QStringLiteral("第一行\n第二行") << false;
    QTest::newRow("empty") << QString() << true;
}

void BallonsTest::sizeFollowsContent()
{
    QFETCH(QString, message);
    QFETCH(bool, oneLine);
    auto* ballon = new CustomBallon(m_anchor);
    ballon->show();
    QCOMPARE(ballon->ConfigMessage(message.toStdWString()), ballon);
    QLabel* text = textLabel(ballon);
    QVERIFY(text);
    QCOMPARE(text->text(), message);

    if (oneLine)
        QCOMPARE(ballon->height(), 24);
    else
        QVERIFY2(ballon->height() > 24 && ballon->height() == text->sizeHint().height(),
                 qPrintable(QString::number(ballon->height())));
    // The icon label keeps its empty 16 x 16 place until the first ConfigIcon.
    QCOMPARE(ballon->width(), 8 + 16 + 8 + text->sizeHint().width() + 8);
    QCOMPARE(text->width(), text->sizeHint().width());
    QCOMPARE(ballon->pos(), placeAbove(m_anchor, m_root.get(), ballon->height()));
}

void BallonsTest::paintsCoralBarUnderIconAndWhiteText()
{
    const QPixmap info(QStringLiteral(":/images/Announcement/Info/16x16.png"));
    QVERIFY(!info.isNull());
    auto* ballon = new CustomBallon(m_anchor);
    ballon->ConfigIcon(CustomBallon::Info)->ConfigMessage(L"提示信息")->show();
    const QImage image = ballon->grab().toImage();
    QCOMPARE(image.size(), ballon->size());

    // Square corners, no border: every edge pixel is the bar.
    const int w = image.width(), h = image.height();
    for (const QPoint& p : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1),
                            QPoint(4, h / 2), QPoint(w - 4, h / 2), QPoint(w / 2, 0)})
        QCOMPARE(image.pixelColor(p), kBarColour);

    // The icon is drawn over the bar at its place in the row, as the image itself.
    const QRect iconArea = iconLabel(ballon)->geometry();
    QCOMPARE(iconArea, QRect(8, (h - 16) / 2, 16, 16));
    QImage expected(16, 16, QImage::Format_ARGB32_Premultiplied);
    expected.fill(kBarColour);
    QPainter painter(&expected);
    painter.drawPixmap(0, 0, info);
    painter.end();
    QVERIFY(image.pixelColor(iconArea.center()) != kBarColour);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QColor got = image.pixelColor(iconArea.topLeft() + QPoint(x, y));
            const QColor want = expected.pixelColor(x, y);
            QVERIFY2(qAbs(got.red() - want.red()) <= 2 && qAbs(got.green() - want.green()) <= 2
                         && qAbs(got.blue() - want.blue()) <= 2,
                     qPrintable(QStringLiteral("icon pixel %1,%2").arg(x).arg(y)));
        }

    // White text: some pixels of the text label are close to white.
    const QRect textArea = textLabel(ballon)->geometry();
    int whitish = 0;
    for (int y = textArea.top(); y <= textArea.bottom(); ++y)
        for (int x = textArea.left(); x <= textArea.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 200 && c.blue() > 200 && c.red() > 200)
                ++whitish;
        }
    QVERIFY2(whitish > 0, "no white text drawn");
}

void BallonsTest::survivesItsAnchor()
{
    QPointer<CustomBallon> ballon = new CustomBallon(m_anchor);
    ballon->ConfigIcon(CustomBallon::Info)->ConfigMessage(L"提示")->show();
    const QString key = ballon->Key();
    const QPoint pos = ballon->pos();
    const int width = ballon->width();

    delete m_anchor.data();
    QVERIFY(!ballon.isNull());
    QCOMPARE(CustomBallon::Get(key), ballon.data());

    const int resizes = m_root->received(QEvent::Resize);
    m_root->windowHandle()->resize(500, 400);
    QTRY_COMPARE(m_root->size(), QSize(500, 400));
    QCOMPARE(m_root->received(QEvent::Resize), resizes + 1);
    QCOMPARE(ballon->pos(), pos);

    QCOMPARE(ballon->ConfigMessage(L"更长一些的提示文字"), ballon.data());
    QCOMPARE(textLabel(ballon)->text(), QStringLiteral("更长一些的提示文字"));
    QVERIFY(ballon->width() > width);
    QCOMPARE(ballon->pos(), pos);
    const int longer = ballon->width();
    QCOMPARE(ballon->ConfigIcon(CustomBallon::NoIcon), ballon.data());
    QCOMPARE(ballon->width(), longer - 24);
    QCOMPARE(ballon->pos(), pos);

    CustomBallon::Destroy(key);
    QVERIFY(ballon.isNull());
    QCOMPARE(CustomBallon::Get(key), nullptr);
}

void BallonsTest::anchorWithoutParentIsItsOwnRoot()
{
    QWidget lonely;
    lonely.resize(200, 100);
    QPointer<CustomBallon> ballon = new CustomBallon(&lonely);
    QCOMPARE(ballon->parentWidget(), &lonely);
    QVERIFY(!ballon->isWindow());
    ballon->ConfigIcon(CustomBallon::Error)->ConfigMessage(L"错误");
    QCOMPARE(ballon->pos(), QPoint(0, -24));
    QCOMPARE(CustomBallon::Get(ballon->Key()), ballon.data());
    lonely.resize(300, 100);
    QCOMPARE(ballon->pos(), QPoint(0, -24));

    CustomBallon::Destroy(ballon->Key());
    QVERIFY(ballon.isNull());
    QVERIFY(lonely.findChildren<CustomBallon*>().isEmpty());
}

void BallonsTest::nullAnchorMakesAWindowThatNeverQuitsTheApp()
{
    m_root->hide();
    QPointer<CustomBallon> ballon = new CustomBallon(nullptr);
    QVERIFY(ballon->parentWidget() == nullptr);
    QVERIFY(ballon->isWindow());
    QVERIFY(ballon->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(CustomBallon::Get(ballon->Key()), ballon.data());
    ballon->move(30, 40);
    const QPoint pos = ballon->pos();
    QCOMPARE(ballon->ConfigIcon(CustomBallon::Info)->ConfigMessage(L"独立"), ballon.data());
    QCOMPARE(ballon->pos(), pos);
    QCOMPARE(ballon->height(), 24);

    // Qt announces the last window closed, and quits, only inside
    // QApplication::exec(), so both closings run there.
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QTimer fallback;
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });

    // First an ordinary window, to show that closing the last one does trip the rule.
    QPointer<QWidget> plain = new QWidget;
    plain->show();
    QVERIFY(QTest::qWaitForWindowExposed(plain));
    QTimer::singleShot(0, plain, [plain] {
        plain->close();
        QCoreApplication::exit(7);
    });
    fallback.start(5000);
    QCOMPARE(QApplication::exec(), 7);
    QCOMPARE(lastClosed.count(), 1);
    lastClosed.clear();
    delete plain.data();

    ballon->show();
    QVERIFY(QTest::qWaitForWindowExposed(ballon));
    connect(ballon.data(), &QObject::destroyed, qApp, [] { QCoreApplication::exit(7); });
    QTimer::singleShot(0, ballon, [ballon] { QVERIFY(ballon->close()); });
    fallback.start(5000);
    QCOMPARE(QApplication::exec(), 7);
    QVERIFY(ballon.isNull());
    QCOMPARE(lastClosed.count(), 0);
}

void BallonsTest::missingChildIsReported_data()
{
    QTest::addColumn<bool>("textLabelGone");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("function");
    QTest::newRow("text label gone, ConfigMessage")
        << true << QString::fromWCharArray(L"this->m_pLblText 为空")
        << QStringLiteral("vantorix::CustomBallon::ConfigMessage");
    QTest::newRow("icon label gone, ConfigIcon")
        << false << QString::fromWCharArray(L"this->m_pLblIcon 为空")
        << QStringLiteral("vantorix::CustomBallon::ConfigIcon");
}

void BallonsTest::missingChildIsReported()
{
    QFETCH(bool, textLabelGone);
    QFETCH(QString, message);
    QFETCH(QString, function);
    auto* ballon = new CustomBallon(m_anchor);
    ballon->ConfigIcon(CustomBallon::Info)->ConfigMessage(L"提示")->show();
    ballon->move(5, 5);
    const QSize size = ballon->size();
    delete (textLabelGone ? textLabel(ballon) : iconLabel(ballon));

    CustomBallon* result = textLabelGone ? ballon->ConfigMessage(L"新的提示")
                                         : ballon->ConfigIcon(CustomBallon::NoIcon);

    QCOMPARE(result, ballon);
    QCOMPARE(ballon->size(), size);
    QCOMPARE(ballon->pos(), QPoint(5, 5));
    expectOnlyRecord(*m_spy, message, function, QStringLiteral("Ballons/CustomBallon.cpp"),
                     QStringLiteral("2020-09-22"));
    if (QTest::currentTestFailed())
        return;

    // The other half of the chain still does its work.
    if (textLabelGone)
        result->ConfigIcon(CustomBallon::NoIcon);
    else
        result->ConfigMessage(L"新的提示");
    QVERIFY(m_spy->records().isEmpty());
    QCOMPARE(ballon->pos(), placeAbove(m_anchor, m_root.get(), ballon->height()));
}

QTEST_MAIN(BallonsTest)
#include "tst_ballons.moc"
