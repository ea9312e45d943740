#pragma once

// Helpers for the tests that run on a real X server (ctest label "xserver", started
// by tools/with-xserver): real input through the X server's XTest extension (by way
// of xdotool), the window's geometry as the X server has it, and the screen's
// pixels. Without an X server (the offscreen platform) a test skips itself with
// VANTORIX_REQUIRE_XSERVER().
//
// Coordinates: the helpers take and return Qt's logical (device-independent) screen
// coordinates and convert to the X server's pixels with the primary screen's
// device pixel ratio, so they also serve a run with QT_SCALE_FACTOR set.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtTest>

#include <cmath>

/// Skips the current test function unless the application runs on an X server.
#define VANTORIX_REQUIRE_XSERVER()                                                                 \
    do {                                                                                           \
        if (!xserver::OnX11())                                                                     \
            QSKIP("needs a real X server: run it under tools/with-xserver");                       \
    } while (false)

namespace xserver {

inline bool OnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

inline qreal Ratio()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

inline QPoint ToNative(const QPoint& logical)
{
    const qreal r = Ratio();
    return QPoint(qRound(logical.x() * r), qRound(logical.y() * r));
}

inline QPoint FromNative(const QPoint& native)
{
    const qreal r = Ratio();
    return QPoint(qRound(native.x() / r), qRound(native.y() / r));
}

/// Runs a tool to its end while this application keeps handling its events (the
/// tool's input reaches us through the X server meanwhile). Returns its standard
/// output, or a null string when it could not run, failed or took over 10 s.
inline QString Run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(5000))
        return QString();
    QElapsedTimer clock;
    clock.start();
    // waitForFinished() is false, not true, for a tool that has already ended, and the
    // events handled here may be the ones that tell of its end.
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(5)) {
        QCoreApplication::processEvents();
        if (clock.elapsed() > 10000) {
            process.kill();
            process.waitForFinished(1000);
            return QString();
        }
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    return out.isNull() ? QStringLiteral("") : out;
}

/// One xdotool command; true when it succeeded.
inline bool Xdo(const QStringList& args)
{
    return !Run(QStringLiteral("xdotool"), args).isNull();
}

/// Where the X server has the pointer now (logical coordinates); (-1, -1) on failure.
inline QPoint PointerPos()
{
    const QString out = Run(QStringLiteral("xdotool"),
                            {QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
    int x = -1;
    int y = -1;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("X=")))
            x = line.mid(2).toInt();
        else if (line.startsWith(QLatin1String("Y=")))
            y = line.mid(2).toInt();
    }
    return x < 0 || y < 0 ? QPoint(-1, -1) : FromNative(QPoint(x, y));
}

/// Moves the pointer to @p global (logical screen coordinates) and waits until the
/// X server has it there.
inline bool PointerTo(const QPoint& global)
{
    const QPoint n = ToNative(global);
    if (!Xdo({QStringLiteral("mousemove"), QString::number(n.x()), QString::number(n.y())}))
        return false;
    // Not xdotool's --sync: it waits for a change, so a move to where the pointer
    // already is would hang it.
    // Each look is one more xdotool run, which a loaded machine makes slow.
    return QTest::qWaitFor([&n] { return ToNative(PointerPos()) == n; }, 10000);
}

/// X button numbers: 1 left, 2 middle, 3 right.
inline bool ButtonDown(int button)
{
    return Xdo({QStringLiteral("mousedown"), QString::number(button)});
}

inline bool ButtonUp(int button)
{
    return Xdo({QStringLiteral("mouseup"), QString::number(button)});
}

/// Presses and releases keys given by their X key names ("Return", "KP_Enter",
/// "Escape", "Tab") to whatever window has the keyboard focus.
inline bool Keys(const QStringList& keyNames)
{
    return Xdo(QStringList {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")}
               + keyNames);
}

/// Presses @p button at @p from, moves the pointer by @p travel in @p steps equal
/// steps and releases it there. Returns false if any step failed.
inline bool Drag(const QPoint& from, const QPoint& travel, int button = 1, int steps = 4)
{
    if (!PointerTo(from) || !ButtonDown(button))
        return false;
    bool ok = true;
    for (int i = 1; i <= steps && ok; ++i)
        ok = PointerTo(from + travel * i / steps);
    return ButtonUp(button) && ok;
}

/// The geometry of the window's own X window (without a frame the window manager
/// may add) as the X server has it (logical coordinates); null when it cannot be
/// read. (xwininfo, not xdotool: xdotool adds the frame's offset a second time.)
inline QRect WindowGeometry(const QWidget* window)
{
    const QString out = Run(QStringLiteral("xwininfo"),
                            {QStringLiteral("-id"), QString::number(window->winId())});
    int values[4] = {-1, -1, -1, -1};
    const char* const keys[4]
        = {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"};
    for (const QString& raw : out.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        for (int i = 0; i < 4; ++i) {
            if (line.startsWith(QLatin1String(keys[i])))
                values[i] = line.mid(int(qstrlen(keys[i]))).trimmed().toInt();
        }
    }
    for (int value : values) {
        if (value < 0)
            return QRect();
    }
    const qreal r = Ratio();
    return QRect(FromNative(QPoint(values[0], values[1])),
                 QSize(qRound(values[2] / r), qRound(values[3] / r)));
}

/// Whether a window manager runs; tools/with-xserver starts the compositor along
/// with it, and with --no-wm neither.
inline bool HasWindowManager()
{
    static const bool has
        = Run(QStringLiteral("xprop"),
              {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
              .contains(QLatin1String("window id"));
    return has;
}

/// True once @p window is mapped and exposed and, with a window manager, managed
/// by it (placed and framed), so that its position no longer changes by itself.
///
/// Read the position with WindowGeometry(), not from Qt: under the window manager
/// Qt's idea of where a window is can be wrong (a dialog shown right after its
/// parent may believe it sits at (0,0) while the X server has it elsewhere), and so
/// can QWidget::mapToGlobal().
inline bool Settled(const QWidget* window)
{
    if (!window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed()
        || WindowGeometry(window).isNull())
        return false;
    if (!HasWindowManager())
        return true;
    return Run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                         QStringLiteral("_NET_FRAME_EXTENTS")})
        .contains(QLatin1Char('='));
}

/// Shows a top-level widget and waits until it has settled; false after 5 s.
inline bool ShowAndSettle(QWidget* window)
{
    window->show();
    return QTest::qWaitFor([window] { return Settled(window); }, 5000);
}

/// The screen as shown, composited windows included: @p area is in logical
/// coordinates, the image in the screen's own pixels (with a device pixel ratio of
/// 2 it is twice as wide and high; devicePixelRatio() tells).
inline QImage GrabScreen(const QRect& area)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace xserver
