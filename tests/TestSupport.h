#pragma once

// Helpers shared by the widget tests: the warnings that count as faults, an
// event-counting widget, and a driver that acts on a modal dialog from inside its
// own event loop.

#include "DebugRecordSpy.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <utility>

/// Warnings other than the debug-check records, without the offscreen platform's
/// note that it cannot pass window size limits on (it comes from the test platform
/// each time a window's minimum or maximum size changes, not from the library).
inline QStringList unexpectedWarnings(const DebugRecordSpy& spy)
{
    QStringList out;
    for (const QString& text : spy.otherWarnings()) {
        if (text != QLatin1String("This plugin does not support propagateSizeHints()"))
            out << text;
    }
    return out;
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

/// Runs @c action on the next application-modal dialog other than @c skip as soon
/// as that dialog's event loop is running. If a modal dialog is still open when the
/// fallback fires, it is rejected and timedOut() turns true, so a dialog that does
/// not end fails its test instead of hanging it. Lives on the test's stack: its
/// timers die with it.
class ModalRun : public QObject
{
public:
    using Action = std::function<void(QDialog*)>;

    explicit ModalRun(Action action, QDialog* skip = nullptr, int fallbackMs = 5000)
        : m_action(std::move(action))
        , m_skip(skip)
    {
        QTimer::singleShot(0, this, [this] { Poll(); });
        QTimer::singleShot(fallbackMs, this, [this] {
            if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                m_timedOut = true;
                open->reject();
            }
        });
    }

    bool acted() const { return m_acted; }
    bool timedOut() const { return m_timedOut; }
    /// The dialog the action ran on (null once it is destroyed).
    QDialog* dialog() const { return m_dialog; }

private:
    void Poll()
    {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || modal == m_skip) {
            QTimer::singleShot(10, this, [this] { Poll(); });
            return;
        }
        m_dialog = modal;
        m_acted = true;
        m_action(modal);
    }

    Action m_action;
    QPointer<QDialog> m_skip;
    QPointer<QDialog> m_dialog;
    bool m_acted = false;
    bool m_timedOut = false;
};
