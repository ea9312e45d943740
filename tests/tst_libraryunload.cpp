// Nothing of the library may outlive it. A host that knows the library only through a
// plugin (VANTORIX_UNLOAD_SHIM, which links it) leaves one of each of its widgets
// alive, then:
//  - unloads the plugin, and with it the library, and keeps running events;
//  - destroys its QApplication, and then destroys a balloon by key (own process);
//  - calls the library's statics from an exit routine that runs after the library's
//    own statics are gone (own process).
// VANTORIXINFO_LIBRARY is the path of the built library.

#include <QAbstractAnimation>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGraphicsEffect>
#include <QLibrary>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QVariantAnimation>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

namespace {

using ShowFn = int (*)(QWidget*);
using GetFn = QWidget* (*)(QWidget*);
using SetFn = void (*)(QWidget*);
using BulletinFn = void (*)(QWidget*, int);
using BallonFn = QWidget* (*)(QWidget*, char*);
using KeyFn = QWidget* (*)(const char*);
using DestroyFn = void (*)(const char*);

struct Shim
{
    explicit Shim(QLibrary& library)
        : messageShow(reinterpret_cast<ShowFn>(library.resolve("shim_message_show")))
        , styledShow(reinterpret_cast<ShowFn>(library.resolve("shim_styled_show")))
        , styledGet(reinterpret_cast<GetFn>(library.resolve("shim_styled_get")))
        , setDefaultParent(reinterpret_cast<SetFn>(library.resolve("shim_set_default_parent")))
        , bulletin(reinterpret_cast<BulletinFn>(library.resolve("shim_bulletin")))
        , setDock(reinterpret_cast<SetFn>(library.resolve("shim_set_dock")))
        , ballon(reinterpret_cast<BallonFn>(library.resolve("shim_ballon")))
        , ballonGet(reinterpret_cast<KeyFn>(library.resolve("shim_ballon_get")))
        , ballonDestroy(reinterpret_cast<DestroyFn>(library.resolve("shim_ballon_destroy")))
    { }
    bool complete() const
    {
        return messageShow && styledShow && styledGet && setDefaultParent && bulletin && setDock
               && ballon && ballonGet && ballonDestroy;
    }
    ShowFn messageShow;
    ShowFn styledShow;
    GetFn styledGet;
    SetFn setDefaultParent;
    BulletinFn bulletin;
    SetFn setDock;
    BallonFn ballon;
    KeyFn ballonGet;
    DestroyFn ballonDestroy;
};

bool libraryMapped()
{
    void* handle = dlopen(QFile::encodeName(QStringLiteral(VANTORIXINFO_LIBRARY)).constData(),
                          RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

/// Rejects every modal dialog as soon as it runs; the host's own code, so it does
/// not go with the library.
void rejectModalsSoon(QObject* context)
{
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->reject();
    });
    timer->start(10);
}

/// Leaves one of each kind alive in @p host: the shared simple dialog, the last
/// styled dialog and one waiting for its deleteLater, a balloon, a bulletin waiting
/// and one fading. Returns guarded pointers to all
/// of them.
QList<QPointer<QWidget>> leaveOneOfEach(const Shim& shim, QWidget* host, QWidget* anchor, char* key)
{
    QObject driver;
    rejectModalsSoon(&driver);
    shim.messageShow(host);
    shim.styledShow(host);
    shim.bulletin(host, 3600 * 1000);
    shim.ballon(anchor, key);
    shim.bulletin(host, 0);
    // The last bulletin starts fading on the next pass of the event loop; without a
    // fading one the callers' list of kinds comes up short and fails.
    const bool fading = QTest::qWaitFor([host] {
        for (QWidget* w : host->findChildren<QWidget*>()) {
            if (w->inherits("vantorix::LumoBulletin") && w->graphicsEffect()
                && w->graphicsEffect()->inherits("QGraphicsOpacityEffect"))
                return true;
        }
        return false;
    });
    if (!fading)
        return {};
    // No return to the event loop after this: the first of the two is still waiting
    // for its deletion when the library goes.
    shim.styledGet(host);
    shim.styledGet(host);

    QList<QPointer<QWidget>> made;
    for (QWidget* w : host->findChildren<QWidget*>()) {
        for (const char* kind : {"vantorix::MessageDialog", "vantorix::LumoMessageDialog",
                                 "vantorix::LumoBulletin", "vantorix::CustomBallon"}) {
            if (qstrcmp(w->metaObject()->className(), kind) == 0)
                made << w;
        }
    }
    return made;
}

int s_openCalls = 0;
int s_openResult = -1;

/// The host's own answer handler for Open, so it stays when the library goes.
void recordOpenAnswer(int result)
{
    ++s_openCalls;
    s_openResult = result;
}

/// How long the longest fade still running in @p made has left, or -1 without one.
int fadeLeftMs(const QList<QPointer<QWidget>>& made)
{
    int left = -1;
    for (const QPointer<QWidget>& w : made) {
        QGraphicsEffect* effect = w ? w->graphicsEffect() : nullptr;
        if (!effect || !effect->inherits("QGraphicsOpacityEffect"))
            continue;
        for (QAbstractAnimation* a : effect->findChildren<QAbstractAnimation*>()) {
            if (a->state() == QAbstractAnimation::Running)
                left = qMax(left, a->totalDuration() - a->currentTime());
        }
    }
    return left;
}

// --- the application destroyed first (run as a child process) --------------------

int applicationTeardownChild(int argc, char** argv)
{
    char key[39] = {};
    QPointer<QWidget> ballon;
    QList<QPointer<QWidget>> made;
    QLibrary library(QStringLiteral(VANTORIX_UNLOAD_SHIM));
    {
        QApplication app(argc, argv);
        if (!library.load()) {
            std::fprintf(stderr, "FAIL: %s\n", qPrintable(library.errorString()));
            return 2;
        }
        const Shim shim(library);
        // Leaked on purpose: a host window that outlives the application.
        auto* host = new QWidget;
        auto* anchor = new QWidget(host);
        anchor->setGeometry(50, 100, 80, 20);
        host->resize(400, 300);
        host->show();
        made = leaveOneOfEach(shim, host, anchor, key);
        ballon = shim.ballonGet(key);
        if (made.size() < 6 || !ballon) {
            std::fprintf(stderr, "FAIL: only %d widgets made\n", int(made.size()));
            return 3;
        }
    }
    for (const QPointer<QWidget>& w : qAsConst(made)) {
        if (w) {
            std::fprintf(stderr, "FAIL: %s outlived the application\n",
                         w->metaObject()->className());
            return 4;
        }
    }
    const Shim shim(library);
    if (shim.ballonGet(key)) {
        std::fputs("FAIL: the registry still holds the balloon\n", stderr);
        return 5;
    }
    shim.ballonDestroy(key);
    std::fputs("PASS: every widget went with the application; Destroy found nothing\n", stderr);
    return 0;
}

// --- the library's statics gone first (run as a child process) --------------------

const Shim* s_lateShim = nullptr;
char s_lateKey[39] = {};

// Runs from exit(), after the library's statics were torn down: the library was
// loaded after this routine was registered.
void callAfterTeardown()
{
    if (!s_lateShim)
        return;
    const Shim& shim = *s_lateShim;
    shim.setDefaultParent(nullptr);
    shim.setDock(nullptr);
    if (shim.messageShow(nullptr) != 0) {
        std::fputs("FAIL: MessageDialog::Show after the teardown\n", stderr);
        std::_Exit(1);
    }
    if (shim.styledGet(nullptr)) {
        std::fputs("FAIL: LumoMessageDialog::Get made a dialog after the teardown\n", stderr);
        std::_Exit(1);
    }
    if (shim.ballonGet(s_lateKey)) {
        std::fputs("FAIL: CustomBallon::Get found a balloon after the teardown\n", stderr);
        std::_Exit(1);
    }
    shim.ballonDestroy(s_lateKey);
    shim.bulletin(nullptr, 0);
    std::fputs("PASS: every static is a no-op after the teardown\n", stderr);
    std::fflush(stderr);
}

int lateCallsChild(int argc, char** argv)
{
    if (std::atexit(&callAfterTeardown) != 0)
        return 2;
    // Never unloaded: it stays mapped until the process ends.
    static QLibrary library(QStringLiteral(VANTORIX_UNLOAD_SHIM));
    if (!library.load()) {
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(library.errorString()));
        return 2;
    }
    static const Shim shim(library);
    if (!shim.complete())
        return 2;
    {
        QApplication app(argc, argv);
        QWidget host;
        auto* anchor = new QWidget(&host);
        host.show();
        // Every static holds something when the teardown comes.
        shim.setDefaultParent(&host);
        shim.setDock(&host);
        (void)leaveOneOfEach(shim, &host, anchor, s_lateKey);
    }
    s_lateShim = &shim;
    return 0;
}

} // namespace

class LibraryUnloadTest : public QObject
{
    Q_OBJECT
private slots:
    void widgetsDoNotOutliveTheLibrary();
    void openQuestionEndsWithTheLibrary();
    void widgetsDoNotOutliveTheApplication();
    void staticsAreSafeAfterTheirTeardown();
    void openQuestionIsAnsweredAtUnload();
    void catalogueGoesWithTheLibrary();
    void boardGoesWithTheLibrary();

private:
    static void runChild(const QString& mode, const QByteArray& pass);
};

void LibraryUnloadTest::widgetsDoNotOutliveTheLibrary()
{
    QVERIFY(!libraryMapped());
    QWidget host;
    auto* anchor = new QWidget(&host);
    anchor->setGeometry(50, 100, 80, 20);
    host.resize(400, 300);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QLibrary library(QStringLiteral(VANTORIX_UNLOAD_SHIM));
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    QVERIFY(libraryMapped());
    const Shim shim(library);
    QVERIFY(shim.complete());
    char key[39] = {};
    const QList<QPointer<QWidget>> made = leaveOneOfEach(shim, &host, anchor, key);
    QStringList kinds;
    for (const QPointer<QWidget>& w : made)
        kinds << QLatin1String(w->metaObject()->className());
    kinds.sort();
    QCOMPARE(kinds, QStringList({QStringLiteral("vantorix::CustomBallon"),
                                 QStringLiteral("vantorix::LumoBulletin"),
                                 QStringLiteral("vantorix::LumoBulletin"),
                                 QStringLiteral("vantorix::LumoMessageDialog"),
                                 QStringLiteral("vantorix::LumoMessageDialog"),
                                 QStringLiteral("vantorix::LumoMessageDialog"),
                                 QStringLiteral("vantorix::MessageDialog")}));

    const int fadeLeft = fadeLeftMs(made);
    QVERIFY(fadeLeft > 0);

    QVERIFY2(library.unload(), qPrintable(library.errorString()));
    QVERIFY2(!libraryMapped(), "the library stayed in memory after unload");
    for (const QPointer<QWidget>& w : made)
        QVERIFY(w.isNull());
    // A fade left behind would tick on the animation timer to its end and then close
    // its bulletin from a queued call. A twin of the host's own, given the time that
    // fade had left, runs on the same timer and ends no earlier.
    QVariantAnimation twin;
    twin.setStartValue(0.0);
    twin.setEndValue(1.0);
    twin.setDuration(fadeLeft);
    bool twinEnded = false;
    connect(&twin, &QAbstractAnimation::finished, &twin, [&twinEnded] { twinEnded = true; });
    twin.start();

    // The host goes on: events for the window and the anchor, timers, a repaint, a
    // pass of deferred deletions. A widget left behind would get one of them here.
    anchor->move(60, 120);
    host.resize(500, 350);
    host.repaint();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(QTest::qWaitFor([&twinEnded] { return twinEnded; }));
    // The queued close, and the deletion it would schedule.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    host.hide();
    host.show();
    QCoreApplication::processEvents();
    QCOMPARE(host.findChildren<QWidget*>().size(), 1);
}

// A question asked through Open is still up when the library goes: its caller
// hears ResultNotSet once, as the library goes, and nothing of it stays.
void LibraryUnloadTest::openQuestionEndsWithTheLibrary()
{
    QVERIFY(!libraryMapped());
    QWidget host;
    host.resize(400, 300);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QLibrary library(QStringLiteral(VANTORIX_UNLOAD_SHIM));
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    using OpenFn = void (*)(QWidget*, void (*)(int));
    const auto open = reinterpret_cast<OpenFn>(library.resolve("shim_message_open"));
    QVERIFY(open);

    open(&host, &recordOpenAnswer);
    QPointer<QWidget> dialog;
    for (QWidget* w : host.findChildren<QWidget*>()) {
        if (qstrcmp(w->metaObject()->className(), "vantorix::MessageDialog") == 0)
            dialog = w;
    }
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(s_openCalls, 0);

    QVERIFY2(library.unload(), qPrintable(library.errorString()));
    QVERIFY2(!libraryMapped(), "the library stayed in memory after unload");
    QVERIFY(dialog.isNull());
    QCOMPARE(s_openCalls, 1);
    QCOMPARE(s_openResult, 0); // ResultNotSet
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(s_openCalls, 1);
    QCOMPARE(host.findChildren<QWidget*>().size(), 0);
}

void LibraryUnloadTest::runChild(const QString& mode, const QByteArray& pass)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {mode});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             output.constData());
    QVERIFY2(output.contains(pass), output.constData());
}

void LibraryUnloadTest::widgetsDoNotOutliveTheApplication()
{
    runChild(QStringLiteral("--application-teardown"), "PASS: every widget went");
}

void LibraryUnloadTest::staticsAreSafeAfterTheirTeardown()
{
    runChild(QStringLiteral("--late-calls"), "PASS: every static is a no-op");
}

namespace {

struct UnloadAnswers
{
    int calls = 0;
    int result = -1;
};

// The host's own code, so it is still there when the library goes.
void recordUnloadAnswer(int result, void* data)
{
    auto* answers = static_cast<UnloadAnswers*>(data);
    ++answers->calls;
    answers->result = result;
}

} // namespace

// A question asked with Open() and still up when the library goes is answered
// ResultNotSet, once, before the library's code is gone.
void LibraryUnloadTest::openQuestionIsAnsweredAtUnload()
{
    QVERIFY(!libraryMapped());
    QWidget host;
    host.resize(400, 300);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QLibrary library(QStringLiteral(VANTORIX_UNLOAD_SHIM));
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    using OpenFn = QWidget* (*)(QWidget*, void (*)(int, void*), void*);
    const auto open = reinterpret_cast<OpenFn>(library.resolve("shim_styled_open"));
    QVERIFY(open);
    UnloadAnswers answers;
    const QPointer<QWidget> dialog = open(&host, &recordUnloadAnswer, &answers);
    QVERIFY(dialog && dialog->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(answers.calls, 0);

    QVERIFY2(library.unload(), qPrintable(library.errorString()));
    QVERIFY2(!libraryMapped(), "the library stayed in memory after unload");
    QVERIFY(dialog.isNull());
    QCOMPARE(answers.calls, 1);
    QCOMPARE(answers.result, 0);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(answers.calls, 1);
}

// The catalogue's translator and the bytes it reads are the library's; the host's
// application must not keep asking them after the unload.
void LibraryUnloadTest::catalogueGoesWithTheLibrary()
{
    const auto ok
        = [] { return QCoreApplication::translate("vantorix::LumoMessageDialog", "确定"); };
    QCOMPARE(ok(), QString::fromUtf8("确定"));
    QWidget host;
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QLibrary library(QStringLiteral(VANTORIX_UNLOAD_SHIM));
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    using InstallFn = bool (*)(int);
    const auto install = reinterpret_cast<InstallFn>(library.resolve("shim_install_translations"));
    QVERIFY(install);
    QVERIFY(install(QLocale::English));
    QCOMPARE(ok(), QStringLiteral("OK"));
    // A dialog left open in English, and the language events of the install pending.
    QWidget* dialog = reinterpret_cast<GetFn>(library.resolve("shim_styled_get"))(&host);
    QVERIFY(dialog);
    dialog->show();

    QVERIFY2(library.unload(), qPrintable(library.errorString()));
    QVERIFY2(!libraryMapped(), "the library stayed in memory after unload");
    QCOMPARE(ok(), QString::fromUtf8("确定"));
    // The removal's language events reach the host's window; nothing of the library
    // answers them.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(host.findChildren<QWidget*>().size(), 0);
    QCOMPARE(ok(), QString::fromUtf8("确定"));
}

// A board left on a host that lives on watches the host and its window; after the
// unload nothing of it may be left to answer the host's events.
void LibraryUnloadTest::boardGoesWithTheLibrary()
{
    QVERIFY(!libraryMapped());
    QWidget window;
    auto* host = new QWidget(&window);
    host->setGeometry(0, 0, 400, 300);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLibrary library(QStringLiteral(VANTORIX_UNLOAD_SHIM));
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    using PostFn = QObject* (*)(QWidget*, int, int);
    const auto post = reinterpret_cast<PostFn>(library.resolve("shim_board_post"));
    QVERIFY(post);
    // Visible, waiting and one whose fade runs.
    const QPointer<QObject> board = post(host, 5, 60 * 1000);
    QVERIFY(board);
    post(host, 0, 0);
    QCOMPARE(board->parent(), host);

    QVERIFY2(library.unload(), qPrintable(library.errorString()));
    QVERIFY2(!libraryMapped(), "the library stayed in memory after unload");
    QVERIFY(board.isNull());
    // The events the board listened for: resize, show, hide, activation, a new window.
    host->resize(300, 200);
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget other;
    host->setParent(&other);
    other.show();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(host->children().size(), 0);
    delete host;
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--application-teardown") == 0)
        return applicationTeardownChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--late-calls") == 0)
        return lateCallsChild(argc, argv);
    QApplication app(argc, argv);
    LibraryUnloadTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_libraryunload.moc"
