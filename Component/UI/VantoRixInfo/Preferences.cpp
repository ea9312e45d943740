#include <VantoRixInfo/Preferences.h>

#include <VantoRixInfo/Internal/DebugCheck_p.h>
#include <VantoRixInfo/Internal/Preferences_p.h>

#include <QApplication>
#include <QByteArray>
#include <QStyle>
#include <QtGlobal>

#include <algorithm>
#include <atomic>

namespace vantorix {

namespace {

// Constant-initialised and trivially destroyed, so readable from any thread at any
// time, also while the library's other statics are being torn down.
constexpr int kMotionUnset = -1;
std::atomic<int> s_nMotion {kMotionUnset};
std::atomic<bool> s_bMotionWarned {false};

constexpr int kReducedFadeMs = 150;

bool IsMotion(int value)
{
    return value == int(Motion::Full) || value == int(Motion::Reduced) || value == int(Motion::Off);
}

// -1 when the variable is unset or names no level.
int MotionFromEnvironment()
{
    const QByteArray raw = qgetenv("VANTORIX_MOTION").trimmed().toLower();
    if (raw.isEmpty())
        return kMotionUnset;
    if (raw == "full")
        return int(Motion::Full);
    if (raw == "reduced")
        return int(Motion::Reduced);
    if (raw == "off")
        return int(Motion::Off);
    // One warning for the process: the variable is read at every fade.
    if (!s_bMotionWarned.exchange(true))
        qWarning("VANTORIX_MOTION=\"%s\" is not full, reduced or off; ignored", raw.constData());
    return kMotionUnset;
}

bool StyleAnimatesWidgets()
{
    // The style belongs to the GUI thread; elsewhere, or without widgets, nothing
    // says no.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !detail::OnGuiThread())
        return true;
    QStyle* style = QApplication::style();
    return !style || style->styleHint(QStyle::SH_Widget_Animate, nullptr, nullptr) != 0;
}

} // namespace

void SetMotion(Motion motion)
{
    if (IsMotion(int(motion)))
        s_nMotion.store(int(motion));
}

Motion CurrentMotion()
{
    const int chosen = s_nMotion.load();
    if (chosen != kMotionUnset)
        return Motion(chosen);
    const int fromEnvironment = MotionFromEnvironment();
    if (fromEnvironment != kMotionUnset)
        return Motion(fromEnvironment);
    return StyleAnimatesWidgets() ? Motion::Full : Motion::Off;
}

namespace detail {

int FadeDuration(int fullMs)
{
    const int full = std::max(fullMs, 0);
    switch (CurrentMotion()) {
    case Motion::Full:
        return full;
    case Motion::Reduced:
        return std::min(full, kReducedFadeMs);
    case Motion::Off:
        break;
    }
    return 0;
}

int SlideDuration(int fullMs)
{
    return CurrentMotion() == Motion::Full ? std::max(fullMs, 0) : 0;
}

void ForgetMotionChoice()
{
    s_nMotion.store(kMotionUnset);
    s_bMotionWarned.store(false);
}

} // namespace detail

} // namespace vantorix
