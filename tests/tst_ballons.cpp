#include "TestSupport.h"

#include <Ballons/BallonRegistry_p.h>
#include <VantoRixInfo/Ballons/CustomBallon.h>

#include <QApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaEnum>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <functional>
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

// Host windows in which an anchor moves or disappears with one of its ancestors.
enum class Host { Mdi, Scroll, Dock, Tabs, Container };

struct HostFixture
{
    std::unique_ptr<QWidget> root;
    QPointer<QWidget> anchor;
    QPointer<QMdiSubWindow> sub;
    QPointer<QScrollArea> scroll;
    QPointer<QDockWidget> dock;
    QPointer<QTabWidget> tabs;
    QPointer<QWidget> container;
};

HostFixture makeHost(Host kind)
{
    HostFixture f;
    auto* anchor = new QLabel(QStringLiteral("anchor"));
    anchor->setFixedSize(80, 24);
    switch (kind) {
    case Host::Mdi: {
        f.root = std::make_unique<QWidget>();
        auto* area = new QMdiArea(f.root.get());
        area->setGeometry(0, 0, 500, 400);
        auto* content = new QWidget;
        anchor->setParent(content);
        anchor->move(20, 50);
        f.sub = area->addSubWindow(content);
        f.sub->setGeometry(10, 10, 220, 160);
        break;
    }
    case Host::Scroll: {
        f.root = std::make_unique<QWidget>();
        f.scroll = new QScrollArea(f.root.get());
        f.scroll->setGeometry(10, 40, 300, 200);
        auto* tall = new QWidget;
        tall->resize(260, 2000);
        anchor->setParent(tall);
        anchor->move(10, 100);
        f.scroll->setWidget(tall);
        break;
    }
    case Host::Dock: {
        auto* window = new QMainWindow;
        f.root.reset(window);
        window->setCentralWidget(new QLabel(QStringLiteral("central")));
        f.dock = new QDockWidget(QStringLiteral("dock"), window);
        auto* content = new QWidget;
        content->setMinimumSize(150, 150);
        anchor->setParent(content);
        anchor->move(20, 60);
        f.dock->setWidget(content);
        window->addDockWidget(Qt::LeftDockWidgetArea, f.dock);
        break;
    }
    case Host::Tabs: {
        f.root = std::make_unique<QWidget>();
        f.tabs = new QTabWidget(f.root.get());
        f.tabs->setGeometry(0, 20, 400, 300);
        auto* page = new QWidget;
        anchor->setParent(page);
        anchor->move(30, 70);
        f.tabs->addTab(page, QStringLiteral("one"));
        f.tabs->addTab(new QLabel(QStringLiteral("two")), QStringLiteral("two"));
        break;
    }
    case Host::Container: {
        f.root = std::make_unique<QWidget>();
        f.container = new QWidget(f.root.get());
        f.container->setGeometry(50, 80, 200, 100);
        anchor->setParent(f.container);
        anchor->move(10, 30);
        break;
    }
    }
    f.anchor = anchor;
    f.root->resize(f.root->size().expandedTo(QSize(600, 450)));
    return f;
}

// True once the balloon is shown and sits where it belongs over the fixture's anchor.
bool placedOver(CustomBallon* ballon, const HostFixture& f)
{
    return ballon->isVisible()
           && ballon->pos() == placeAbove(f.anchor, f.root.get(), ballon->height());
}

// Counts the window's repaints (its UpdateRequest) at which the balloon did not look
// as it should: the placement must come before the next frame, not after it.
class FrameWatch : public QObject
{
public:
    FrameWatch(QWidget* window, std::function<bool()> right)
        : m_right(std::move(right))
    {
        window->installEventFilter(this);
    }
    int frames = 0;
    int wrong = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            ++frames;
            wrong += !m_right();
        }
        return false;
    }

private:
    std::function<bool()> m_right;
};

} // namespace

Q_DECLARE_METATYPE(Host)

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

    void followsAnchorThroughAncestors_data();
    void followsAnchorThroughAncestors();
    void hidesWhileAnchorCannotBeSeen_data();
    void hidesWhileAnchorCannotBeSeen();
    void visibilityStaysTheHostsChoice();
    void ancestorsStillGetTheirEvents();
    void hostStyleSheetsDoNotReachTheBalloon_data();
    void hostStyleSheetsDoNotReachTheBalloon();
    void hostsOwnSheetOnTheBalloonIsKept_data();
    void hostsOwnSheetOnTheBalloonIsKept();

    void survivesItsAnchor();
    void anchorWithoutParentIsItsOwnRoot();
    void nullAnchorMakesAWindowThatNeverQuitsTheApp();
    void windowOfItsOwnNeverTakesFocus();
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

    // Showing and hiding place nothing: a balloon the host moved stays where it was put.
    late->move(5, 5);
    late->hide();
    late->show();
    m_root->hide();
    m_root->show();
    QCoreApplication::sendPostedEvents();
    QVERIFY(late->isVisible());
    QCOMPARE(late->pos(), QPoint(5, 5));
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

    // A move between anchor and root sends the anchor nothing; the balloon follows
    // all the same, once the event loop has had its turn.
    container->move(150, 120);
    QTRY_COMPARE(ballon->pos(), QPoint(160, 116));

    ballon->move(5, 5);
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

void BallonsTest::followsAnchorThroughAncestors_data()
{
    QTest::addColumn<Host>("host");
    QTest::addColumn<int>("action");
    enum { Move, Scroll, Redock, NewTab, NewTabWidget };
    QTest::newRow("MDI sub-window moved") << Host::Mdi << int(Move);
    QTest::newRow("container moved") << Host::Container << int(Move);
    QTest::newRow("scroll area scrolled") << Host::Scroll << int(Scroll);
    QTest::newRow("dock moved to another area") << Host::Dock << int(Redock);
    QTest::newRow("balloon on a new tab page") << Host::Tabs << int(NewTab);
    QTest::newRow("balloon in a new tab widget under the root's layout")
        << Host::Tabs << int(NewTabWidget);
}

void BallonsTest::followsAnchorThroughAncestors()
{
    QFETCH(Host, host);
    QFETCH(int, action);
    HostFixture f = makeHost(host);
    f.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.root.get()));

    QPointer<CustomBallon> ballon;
    if (action == 3) {
        // The page and its anchor are laid out only after the balloon is made: it must
        // not stay where the anchor was before the layout ran.
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->addStretch(1);
        auto* late = new QPushButton(QStringLiteral("late"));
        layout->addWidget(late);
        f.tabs->setCurrentIndex(f.tabs->addTab(page, QStringLiteral("new")));
        f.anchor = late;
        ballon = new CustomBallon(late);
        ballon->ConfigIcon(CustomBallon::Info)->ConfigMessage(L"新页")->show();
        QTRY_VERIFY(late->y() > 0);
        QTRY_VERIFY(placedOver(ballon, f));
        QVERIFY(ballon->y() > f.tabs->y() + 100);
        return;
    }
    if (action == 4) {
        // The anchor keeps its place in its page; only the new tab widget around it
        // is put in place, by the root's layout, a turn of the event loop later.
        auto* layout = new QVBoxLayout(f.root.get());
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        auto* head = new QLabel(QStringLiteral("head"));
        head->setFixedHeight(150);
        layout->addWidget(head);
        QTRY_VERIFY(head->isVisible() && head->y() > 0);
        auto* tabs = new QTabWidget;
        auto* page = new QWidget;
        auto* late = new QLabel(QStringLiteral("late"), page);
        late->setGeometry(30, 40, 80, 24);
        tabs->addTab(page, QStringLiteral("new"));
        layout->addWidget(tabs);
        f.anchor = late;
        ballon = new CustomBallon(late);
        ballon->ConfigIcon(CustomBallon::Info)->ConfigMessage(L"新页")->show();
        QTRY_VERIFY(tabs->y() > 150);
        QTRY_VERIFY(placedOver(ballon, f));
        return;
    }

    ballon = new CustomBallon(f.anchor);
    ballon->ConfigIcon(CustomBallon::Info)->ConfigMessage(L"跟随")->show();
    QTRY_VERIFY(placedOver(ballon, f));
    const QPoint before = ballon->pos();

    FrameWatch watch(f.root.get(), [&] { return placedOver(ballon, f); });
    switch (action) {
    case 0:
        (f.sub ? static_cast<QWidget*>(f.sub) : f.container.data())->move(120, 140);
        break;
    case 1:
        f.scroll->verticalScrollBar()->setValue(60);
        break;
    case 2:
        static_cast<QMainWindow*>(f.root.get())->addDockWidget(Qt::RightDockWidgetArea, f.dock);
        break;
    }
    QTRY_VERIFY(ballon->pos() != before);
    QTRY_VERIFY(placedOver(ballon, f));
    QTRY_VERIFY(watch.frames > 0);
    QCOMPARE(watch.wrong, 0);
}

void BallonsTest::hidesWhileAnchorCannotBeSeen_data()
{
    QTest::addColumn<Host>("host");
    QTest::addColumn<int>("action");
    enum { Minimise, ScrollOut, Float, OtherTab, HideContainer, HideAnchor };
    QTest::newRow("MDI sub-window minimised") << Host::Mdi << int(Minimise);
    QTest::newRow("anchor scrolled out of view") << Host::Scroll << int(ScrollOut);
    QTest::newRow("dock floated") << Host::Dock << int(Float);
    QTest::newRow("other tab page shown") << Host::Tabs << int(OtherTab);
    QTest::newRow("container hidden") << Host::Container << int(HideContainer);
    QTest::newRow("anchor hidden") << Host::Container << int(HideAnchor);
}

void BallonsTest::hidesWhileAnchorCannotBeSeen()
{
    QFETCH(Host, host);
    QFETCH(int, action);
    HostFixture f = makeHost(host);
    f.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.root.get()));
    QPointer<CustomBallon> ballon = new CustomBallon(f.anchor);
    ballon->ConfigIcon(CustomBallon::Warning)->ConfigMessage(L"看不见时隐藏")->show();
    QTRY_VERIFY(placedOver(ballon, f));

    const auto away = [&](bool gone) {
        switch (action) {
        case 0:
            gone ? f.sub->showMinimized() : f.sub->showNormal();
            break;
        case 1:
            f.scroll->verticalScrollBar()->setValue(gone ? 700 : 0);
            break;
        case 2:
            f.dock->setFloating(gone);
            break;
        case 3:
            f.tabs->setCurrentIndex(gone ? 1 : 0);
            break;
        case 4:
            f.container->setVisible(!gone);
            break;
        case 5:
            f.anchor->setVisible(!gone);
            break;
        }
    };

    for (int round = 0; round < 2; ++round) {
        bool gone = true;
        FrameWatch watch(f.root.get(),
                         [&] { return gone ? !ballon->isVisible() : placedOver(ballon, f); });
        away(true);
        QTRY_VERIFY(!ballon->isVisible());
        // The root still holds it; nothing else changed about it.
        QCOMPARE(ballon->parentWidget(), f.root.get());
        QCOMPARE(CustomBallon::Get(ballon->Key()), ballon.data());
        QTRY_VERIFY(watch.frames > 0);
        gone = false;
        const int framesAway = watch.frames;
        away(false);
        QTRY_VERIFY(placedOver(ballon, f));
        QTRY_VERIFY(watch.frames > framesAway);
        QCOMPARE(watch.wrong, 0);
    }
}

void BallonsTest::visibilityStaysTheHostsChoice()
{
    HostFixture f = makeHost(Host::Tabs);
    f.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.root.get()));
    QPointer<CustomBallon> shown = new CustomBallon(f.anchor);
    shown->ConfigMessage(L"显示")->show();
    QPointer<CustomBallon> neverShown = new CustomBallon(f.anchor);
    neverShown->ConfigMessage(L"从未显示");
    QPointer<CustomBallon> hiddenByHost = new CustomBallon(f.anchor);
    hiddenByHost->ConfigMessage(L"被隐藏")->show();
    QTRY_VERIFY(placedOver(shown, f));
    hiddenByHost->hide();

    // Away and back: only the balloon the host showed comes back.
    f.tabs->setCurrentIndex(1);
    QTRY_VERIFY(!shown->isVisible());
    f.tabs->setCurrentIndex(0);
    QTRY_VERIFY(shown->isVisible());
    QVERIFY(!neverShown->isVisible());
    QVERIFY(!hiddenByHost->isVisible());

    // Shown by the host while the anchor is away: it waits for the anchor.
    f.tabs->setCurrentIndex(1);
    QTRY_VERIFY(!shown->isVisible());
    neverShown->show();
    QTRY_VERIFY(!neverShown->isVisible());
    f.tabs->setCurrentIndex(0);
    QTRY_VERIFY(placedOver(neverShown, f));
    QTRY_VERIFY(shown->isVisible());
    QVERIFY(!hiddenByHost->isVisible());

    // A hidden root hides every balloon by itself; shown again, they are as before.
    f.root->hide();
    f.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.root.get()));
    QTRY_VERIFY(shown->isVisible() && neverShown->isVisible());
    QVERIFY(!hiddenByHost->isVisible());

    // close() still ends a balloon the library hid.
    f.tabs->setCurrentIndex(1);
    QTRY_VERIFY(!shown->isVisible());
    QVERIFY(shown->close());
    QTRY_VERIFY(shown.isNull());
    f.tabs->setCurrentIndex(0);
    QTRY_VERIFY(neverShown->isVisible());
}

void BallonsTest::ancestorsStillGetTheirEvents()
{
    auto* container = new EventCounting<QWidget>(m_root.get());
    container->setGeometry(50, 80, 200, 100);
    auto* anchor = new EventCounting<QWidget>(container);
    anchor->setGeometry(10, 30, 60, 20);
    container->show();
    auto* ballon = new CustomBallon(anchor);
    ballon->ConfigMessage(L"提示")->show();

    const int moves = container->received(QEvent::Move);
    const int hides = container->received(QEvent::Hide);
    const int shows = container->received(QEvent::Show);
    const int anchorShows = anchor->received(QEvent::Show);
    container->move(70, 90);
    container->hide();
    container->show();
    QTRY_COMPARE(ballon->pos(), placeAbove(anchor, m_root.get(), ballon->height()));
    QVERIFY(ballon->isVisible());
    QCOMPARE(container->received(QEvent::Move), moves + 1);
    QCOMPARE(container->received(QEvent::Hide), hides + 1);
    QCOMPARE(container->received(QEvent::Show), shows + 1);
    QCOMPARE(anchor->received(QEvent::Show), anchorShows + 1);
    QCOMPARE(ballon->pos(), placeAbove(anchor, m_root.get(), ballon->height()));
}

void BallonsTest::hostStyleSheetsDoNotReachTheBalloon_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("applicationWide");
    QTest::addColumn<bool>("afterShow");
    const QString dark = QStringLiteral("QWidget{background:#333;color:#eee}");
    const QString big = QStringLiteral("*{font-size:20px}");
    const QString labels
        = QStringLiteral("QLabel{background:#333;color:#eee;border:3px solid #333;padding:6px}");
    QTest::newRow("dark theme on the root") << dark << false << false;
    QTest::newRow("dark theme application-wide") << dark << true << false;
    QTest::newRow("dark theme on the root, set later") << dark << false << true;
    QTest::newRow("dark theme application-wide, set later") << dark << true << true;
    QTest::newRow("large font on the root") << big << false << false;
    QTest::newRow("large font application-wide, set later") << big << true << true;
    QTest::newRow("framed labels application-wide") << labels << true << false;
    QTest::newRow("framed labels application-wide, set later") << labels << true << true;
}

void BallonsTest::hostStyleSheetsDoNotReachTheBalloon()
{
    QFETCH(QString, sheet);
    QFETCH(bool, applicationWide);
    QFETCH(bool, afterShow);
    auto* plain = new CustomBallon(m_anchor);
    plain->ConfigIcon(CustomBallon::Info)->ConfigMessage(L"提示信息")->show();
    const QImage expected = plain->grab().toImage();
    const QRect geometry = plain->geometry();
    CustomBallon::Destroy(plain->Key());

    struct SheetReset
    {
        ~SheetReset() { qApp->setStyleSheet(QString()); }
    } reset;
    const auto style = [&] {
        if (applicationWide)
            qApp->setStyleSheet(sheet);
        else
            m_root->setStyleSheet(sheet);
    };
    if (!afterShow)
        style();
    auto* ballon = new CustomBallon(m_anchor);
    ballon->ConfigIcon(CustomBallon::Info)->ConfigMessage(L"提示信息")->show();
    if (afterShow) {
        QVERIFY(QTest::qWaitForWindowExposed(m_root.get()));
        style();
    }

    // No box behind icon or text: the bar looks as it does in an unstyled host.
    const auto differing = [&] {
        const QImage image = ballon->grab().toImage();
        if (image.size() != expected.size())
            return -1;
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) != expected.pixel(x, y);
        return count;
    };
    QTRY_COMPARE(differing(), 0);
    QCOMPARE(ballon->geometry(), geometry);
    QCOMPARE(textLabel(ballon)->font().pixelSize(), 12);
    QCOMPARE(textLabel(ballon)->styleSheet(),
             QStringLiteral("QLabel{font-family:\"Microsoft YaHei\";font-size:12px;"
                            "color:rgba(255, 255, 255, 255);}"));
}

void BallonsTest::hostsOwnSheetOnTheBalloonIsKept_data()
{
    QTest::addColumn<bool>("applicationWide");
    QTest::addColumn<bool>("sameTurn");
    QTest::newRow("application sheet set later") << true << false;
    QTest::newRow("root sheet set later") << false << false;
    QTest::newRow("root sheet set in the same turn") << false << true;
}

// A sheet the host puts on the balloon itself is the host's choice; a theme set
// afterwards must not replace it with the library's own.
void BallonsTest::hostsOwnSheetOnTheBalloonIsKept()
{
    QFETCH(bool, applicationWide);
    QFETCH(bool, sameTurn);
    struct SheetReset
    {
        ~SheetReset() { qApp->setStyleSheet(QString()); }
    } reset;
    auto* ballon = new CustomBallon(m_anchor);
    ballon->ConfigIcon(CustomBallon::Info)->ConfigMessage(L"提示信息")->show();
    const QString own = QStringLiteral("QLabel{color:yellow}");
    ballon->setStyleSheet(own);
    if (!sameTurn)
        QCoreApplication::sendPostedEvents();
    const QString theme = QStringLiteral("QWidget{background:#333}");
    if (applicationWide)
        qApp->setStyleSheet(theme);
    else
        m_root->setStyleSheet(theme);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(ballon->styleSheet(), own);
    const QImage image = ballon->grab().toImage();
    QCOMPARE(image.pixelColor(2, image.height() / 2), QColor(255, 110, 100));

    // Once the host drops its sheet, the balloon is shielded from the theme again.
    ballon->setStyleSheet(QString());
    QTRY_VERIFY(!ballon->styleSheet().isEmpty());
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

void BallonsTest::windowOfItsOwnNeverTakesFocus()
{
    QWidget host;
    auto* edit = new QLineEdit(&host);
    host.show();
    host.activateWindow();
    edit->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    QTRY_COMPARE(QApplication::focusWidget(), edit);

    QPointer<CustomBallon> ballon = new CustomBallon(nullptr);
    QVERIFY(ballon->isWindow());
    const Qt::WindowFlags flags = ballon->windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::ToolTip);
    for (Qt::WindowType hint :
         {Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus})
        QVERIFY(flags.testFlag(hint));
    QVERIFY(ballon->testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(ballon->focusPolicy(), Qt::NoFocus);

    ballon->ConfigIcon(CustomBallon::Info)->ConfigMessage(L"不抢焦点");
    ballon->move(host.pos() + QPoint(20, 20));
    ballon->show();
    QVERIFY(QTest::qWaitForWindowExposed(ballon));
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QCOMPARE(QApplication::activeWindow(), &host);
    QCOMPARE(QApplication::focusWidget(), edit);
    QVERIFY(!ballon->isActiveWindow());
    QCOMPARE(edit->text(), QStringLiteral("ab"));
    CustomBallon::Destroy(ballon->Key());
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
