#pragma once

// Helpers shared by the widget tests: the warnings that count as faults, the
// debug-record pins, the end-of-test sweep, an event-counting widget, the icon-kind
// table, and the one driver that acts on a modal dialog from inside its own event
// loop.

#include "DebugRecordSpy.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <climits>
#include <functional>
#include <memory>
#include <utility>

/// The offscreen platform's note that it cannot pass window size limits on: it comes
/// from the test platform each time a shown window's minimum or maximum size
/// changes, not from the library.
inline bool isPlatformSizeHintNotice(const QString& text)
{
    return text == QLatin1String("This plugin does not support propagateSizeHints()");
}

/// The offscreen platform's note, each time a tool or tool-tip window is shown, that
/// it cannot raise windows.
inline bool isPlatformRaiseNotice(const QString& text)
{
    return text == QLatin1String("This plugin does not support raise()");
}

/// Warnings other than the debug-check records and the platform's size-hint notice.
inline QStringList unexpectedWarnings(const DebugRecordSpy& spy)
{
    QStringList out;
    for (const QString& text : spy.otherWarnings()) {
        if (!isPlatformSizeHintNotice(text) && !isPlatformRaiseNotice(text))
            out << text;
    }
    return out;
}

/// Pins the one record the spy holds: its message, function, the library's author
/// and date stamp and, when given, the end of its file path. Clears the spy after,
/// so the fixture's sweep sees only what came later.
inline void expectOnlyRecord(DebugRecordSpy& spy, const QString& message, const QString& function,
                             const QString& fileEnd = QString(),
                             const QString& date = QStringLiteral("2020-05-29"))
{
    const QList<DebugRecord> records = spy.records();
    spy.clear();
    QVERIFY2(records.size() == 1,
             qPrintable(QStringLiteral("expected one record, got %1: ").arg(records.size()) + [&] {
                 QStringList all;
                 for (const DebugRecord& r : records)
                     all << r.message;
                 return all.join(QLatin1Char('|'));
             }()));
    const DebugRecord& r = records.first();
    QCOMPARE(r.message, message);
    QCOMPARE(r.function, function);
    QCOMPARE(r.author, QStringLiteral("VantoRixInfo"));
    QCOMPARE(r.date, date);
    if (!fileEnd.isEmpty())
        QVERIFY2(r.file.endsWith(fileEnd), qPrintable(r.file));
    QVERIFY(r.line > 0);
}

/// Ends a test: uninstalls the spy (it is taken out of @p spyHolder, so that happens
/// on every way out), deletes whatever window the test left so that one failure
/// does not spread to the next test, and fails on @p problems, on those leftovers,
/// on any record or malformed record, and on any unexpected warning.
inline void verifyNothingLeft(std::unique_ptr<DebugRecordSpy>& spyHolder,
                              QStringList problems = QStringList())
{
    const std::unique_ptr<DebugRecordSpy> spy = std::move(spyHolder);
    // What a test scheduled for deletion goes now.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Only a failing test waits here.
    (void)QTest::qWaitFor([] { return QApplication::topLevelWidgets().isEmpty(); }, 2000);
    QStringList left;
    QList<QPointer<QWidget>> parentless;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        left << QStringLiteral("%1 \"%2\"")
                    .arg(QLatin1String(widget->metaObject()->className()), widget->objectName());
        // A window with a parent goes with that parent.
        if (!widget->parentWidget())
            parentless << widget;
    }
    for (const QPointer<QWidget>& widget : qAsConst(parentless))
        delete widget.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!left.isEmpty())
        problems << QStringLiteral("windows left: ") + left.join(QStringLiteral(", "));
    if (!spy)
        problems << QStringLiteral("no debug-record spy was installed");
    if (spy) {
        for (const DebugRecord& r : spy->records())
            problems
                << QStringLiteral("unexpected debug record: %1 in %2").arg(r.message, r.function);
        if (spy->malformed())
            problems << QStringLiteral("%1 malformed debug record(s)").arg(spy->malformed());
        for (const QString& text : unexpectedWarnings(*spy))
            problems << QStringLiteral("unexpected warning: ") + text.left(300);
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

/// Which icon kinds addIconKindRows() adds.
enum IconKindRows {
    KindsWithImage = 1, ///< Info to Close
    KindsWithoutImage = 2, ///< NoIcon and values outside the range
    AllIconKinds = KindsWithImage | KindsWithoutImage
};

/// The icon kinds the widgets share, as table rows with the columns "kind" and
/// "path" (the image the kind shows, empty for none).
inline void addIconKindRows(int which = AllIconKinds)
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");
    const QString base = QStringLiteral(":/images/Announcement/");
    if (which & KindsWithoutImage)
        QTest::newRow("NoIcon") << 0 << QString();
    if (which & KindsWithImage) {
        QTest::newRow("Info") << 1 << base + QStringLiteral("Info/16x16.png");
        QTest::newRow("Warning shows HighWarning")
            << 2 << base + QStringLiteral("HighWarning/16x16.png");
        QTest::newRow("Error") << 3 << base + QStringLiteral("Error/16x16.png");
        QTest::newRow("Waiting") << 4 << base + QStringLiteral("Waiting/16x16.png");
        QTest::newRow("Success") << 5 << base + QStringLiteral("Success/16x16.png");
        QTest::newRow("Close") << 6 << base + QStringLiteral("CloseNoBackGround/16x16.png");
    }
    if (which & KindsWithoutImage) {
        QTest::newRow("7") << 7 << QString();
        QTest::newRow("-1") << -1 << QString();
        QTest::newRow("INT_MIN") << INT_MIN << QString();
        QTest::newRow("INT_MAX") << INT_MAX << QString();
    }
}

/// A widget class that counts the events reaching its own event handler, that is
/// those no event filter held back.
template <class Base> class EventCounting : public Base
{
public:
    using Base::Base;
    int received(QEvent::Type type) const { return m_received.value(type); }

protected:
    bool event(QEvent* e) override
    {
        ++m_received[e->type()];
        return Base::event(e);
    }

private:
    QHash<int, int> m_received;
};

/// Runs an action once on the first application-modal dialog that a match accepts
/// (by default: any other than @c skip), as soon as that dialog's event loop is
/// running. If the dialog it acted on is still open when the fallback fires, or it
/// never found one and a modal dialog is open then, that dialog is rejected and
/// timedOut() turns true, so a dialog that does not end fails its test instead of
/// hanging it. Lives on the test's stack, or under a parent that the fixture clears:
/// its timers die with it.
class ModalRun : public QObject
{
public:
    using Action = std::function<void(QDialog*)>;
    using Match = std::function<bool(QDialog*)>;

    explicit ModalRun(Action action, QDialog* skip = nullptr, int fallbackMs = 5000,
                      QObject* parent = nullptr)
        : ModalRun(Match(), std::move(action), fallbackMs, parent)
    {
        m_skip = skip;
    }

    ModalRun(Match match, Action action, int fallbackMs = 5000, QObject* parent = nullptr)
        : QObject(parent)
        , m_match(std::move(match))
        , m_action(std::move(action))
    {
        m_poll.setInterval(2);
        connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
        m_poll.start();
        m_fallback.setSingleShot(true);
        connect(&m_fallback, &QTimer::timeout, this, [this] { Fallback(); });
        m_fallback.start(fallbackMs);
    }

    /// Acts only on @p dialog.
    static Match on(QDialog* dialog)
    {
        const QPointer<QDialog> wanted(dialog);
        return [wanted](QDialog* d) { return wanted && d == wanted; };
    }

    bool acted() const { return m_acted; }
    bool timedOut() const { return m_timedOut; }
    /// The dialog the action ran on (null once it is destroyed).
    QDialog* dialog() const { return m_dialog; }

private:
    void Poll()
    {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || modal == m_skip || (m_match && !m_match(modal)))
            return;
        m_poll.stop();
        m_dialog = modal;
        m_acted = true;
        m_action(modal);
    }

    void Fallback()
    {
        QDialog* open
            = m_acted ? m_dialog.data() : qobject_cast<QDialog*>(QApplication::activeModalWidget());
        m_poll.stop();
        if (open && open->isVisible()) {
            m_timedOut = true;
            open->reject();
        }
    }

    Match m_match;
    Action m_action;
    QPointer<QDialog> m_skip;
    QPointer<QDialog> m_dialog;
    QTimer m_poll;
    QTimer m_fallback;
    bool m_acted = false;
    bool m_timedOut = false;
};
