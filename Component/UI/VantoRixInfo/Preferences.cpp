#include <VantoRixInfo/Preferences.h>

#include <VantoRixInfo/Internal/DebugCheck_p.h>
#include <VantoRixInfo/Internal/NoticeLook_p.h>
#include <VantoRixInfo/Internal/Preferences_p.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QStyle>
#include <QThread>
#include <QTranslator>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <memory>

namespace vantorix {

namespace {

// Constant-initialised and trivially destroyed, so readable from any thread at any
// time, also while the library's other statics are being torn down.
constexpr int kMotionUnset = -1;
std::atomic<int> s_nMotion {kMotionUnset};
std::atomic<bool> s_bMotionWarned {false};

constexpr int kReducedFadeMs = 150;

std::atomic<int> s_nAppearance {int(Appearance::Fixed)};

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

// The catalogue installed on the application. Qt's translator reads the bytes it is
// given in place, so they are a copy of our own: the resource they come from is gone
// the moment the library's resources are unregistered at unload, whose order against
// this static's destructor is not ours to choose.
struct InstalledCatalogue
{
    std::unique_ptr<QTranslator> translator;
    QByteArray bytes;

    void Remove()
    {
        // Its destructor takes it off the application, if one is still there.
        translator.reset();
        bytes.clear();
    }
    ~InstalledCatalogue()
    {
        s_bCatalogueGone = true;
        Remove();
    }

    static inline bool s_bCatalogueGone = false;
};

InstalledCatalogue* Catalogue()
{
    if (InstalledCatalogue::s_bCatalogueGone)
        return nullptr;
    static InstalledCatalogue s_catalogue;
    return &s_catalogue;
}

// The resource holding @p locale's catalogue; empty for the source language, null for
// a language without one.
QString CatalogueFor(const QLocale& locale, bool* sourceLanguage)
{
    *sourceLanguage = false;
    if (locale.language() == QLocale::English)
        return QStringLiteral(":/VantoRixInfo/translations/vantorixinfo_en.qm");
    if (locale.language() != QLocale::Chinese)
        return QString();
    // QLocale fills in the likely script: Taiwan, Hong Kong and Macao read Traditional.
    if (locale.script() == QLocale::TraditionalChineseScript)
        return QStringLiteral(":/VantoRixInfo/translations/vantorixinfo_zh_TW.qm");
    *sourceLanguage = true;
    return QString();
}

} // namespace

bool InstallTranslations(const QLocale& locale)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return false;
    InstalledCatalogue* catalogue = Catalogue();
    if (!catalogue)
        return false;
    bool sourceLanguage = false;
    const QString path = CatalogueFor(locale, &sourceLanguage);
    // The new catalogue is loaded before the old one goes, so a widget that
    // retranslates in between never reads a half-made translator.
    auto translator = std::make_unique<QTranslator>();
    QByteArray bytes;
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        if (bytes.isEmpty()
            || !translator->load(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size())) {
            catalogue->Remove();
            return false;
        }
    }
    catalogue->Remove();
    if (path.isEmpty())
        return sourceLanguage;
    // Moved, not copied: the translator points into this very buffer.
    catalogue->bytes = std::move(bytes);
    catalogue->translator = std::move(translator);
    QCoreApplication::installTranslator(catalogue->translator.get());
    return true;
}

void SetAppearance(Appearance appearance)
{
    if (appearance != Appearance::Fixed && appearance != Appearance::FollowPalette)
        return;
    if (s_nAppearance.exchange(int(appearance)) == int(appearance))
        return;
    if (detail::OnGuiThread())
        detail::RefreshAllLooks();
}

Appearance CurrentAppearance()
{
    return Appearance(s_nAppearance.load());
}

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

bool FollowsPalette()
{
    return s_nAppearance.load() == int(Appearance::FollowPalette);
}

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
