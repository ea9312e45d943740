#include "NoticeLook_p.h"

#include "NoticeAccessibility_p.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>
#include <QtGlobal>

#include <cmath>
#include <memory>

namespace vantorix::detail {

namespace {

constexpr double kReadable = 4.5;

double Luminance(const QColor& colour)
{
    const auto channel
        = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
           + 0.0722 * channel(colour.blueF());
}

/// @p wanted when it reads on @p background, else black or white, whichever reads
/// better (one of them always reaches 4.5:1).
QColor ReadableOn(const QColor& wanted, const QColor& background)
{
    if (ContrastRatio(wanted, background) >= kReadable)
        return wanted;
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

/// @p background moved in lightness away from @p text until @p text reads on it; the
/// host's hue stays. Gives up after a bounded walk (then the text is swapped instead).
QColor SurfaceFor(const QColor& text, QColor background)
{
    const bool darken = Luminance(text) > Luminance(background);
    for (int step = 0; step < 24 && ContrastRatio(text, background) < kReadable; ++step) {
        const int l = background.lightness();
        const int next = darken ? qMax(0, l - 10) : qMin(255, l + 10);
        if (next == l)
            break;
        background = QColor::fromHsl(background.hslHue(), background.hslSaturation(), next);
    }
    return background;
}

/// @p colour with its lightness moved by @p delta, clamped.
QColor ShiftLightness(const QColor& colour, int delta)
{
    return QColor::fromHsl(colour.hslHue(), colour.hslSaturation(),
                           qBound(0, colour.lightness() + delta, 255), colour.alpha());
}

bool SchemeIsDark(const QPalette& palette)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (const QStyleHints* hints = QGuiApplication::styleHints()) {
        if (hints->colorScheme() == Qt::ColorScheme::Dark)
            return true;
        if (hints->colorScheme() == Qt::ColorScheme::Light)
            return false;
    }
#endif
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
}

QString Css(const QColor& colour)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

// The library's own colours, without spaces, by the role each plays in a sheet.
enum class Role { Keep, Text, Surface, Accent, AccentHover, Border, Disabled, DisabledText };

Role RoleOf(const QString& colour, bool asText)
{
    if (colour == QLatin1String("rgba(40,40,51,255)"))
        return Role::Text;
    if (colour == QLatin1String("rgba(255,255,255,255)"))
        return asText ? Role::Accent : Role::Surface; // white text sits on the accent
    if (colour == QLatin1String("rgba(82,145,221,255)"))
        return Role::Accent;
    if (colour == QLatin1String("rgba(45,175,205,255)"))
        return Role::AccentHover;
    if (colour == QLatin1String("rgba(217,221,228,255)")
        || colour == QLatin1String("rgba(189,199,213,255)"))
        return Role::Border;
    if (colour == QLatin1String("rgba(176,178,185,255)"))
        return Role::Disabled;
    if (colour == QLatin1String("rgba(120,122,131,255)"))
        return Role::DisabledText;
    return Role::Keep;
}

void TellAll(int eventType)
{
    for (QWidget* widget : QApplication::allWidgets())
        NoticeAccessibility::CallRefresh(widget, eventType);
}

// Hears of the application palette's changes: the application object itself is told
// of every one. Made the first time the host asks for FollowPalette; as a filter on
// the application it sees every event, so it does no more than compare a type and a
// pointer.
class PaletteWatch : public QObject
{
public:
    PaletteWatch() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange
            && watched == QCoreApplication::instance() && FollowsPalette())
            TellAll(QEvent::ApplicationPaletteChange);
        return false;
    }
};

// Goes with the library, whose code the filter is; an application destroyed earlier
// has already let go of it.
struct PaletteWatchHolder
{
    std::unique_ptr<PaletteWatch> watch;
    QPointer<QCoreApplication> app;
    ~PaletteWatchHolder() { s_bGone = true; }
    static inline bool s_bGone = false;
};

void EnsurePaletteWatch()
{
    if (PaletteWatchHolder::s_bGone)
        return;
    static PaletteWatchHolder s_holder;
    // A later application (a host may make one after another) needs its own.
    if (s_holder.watch && s_holder.app == QCoreApplication::instance())
        return;
    s_holder.watch.reset();
    s_holder.app = QCoreApplication::instance();
    s_holder.watch = std::make_unique<PaletteWatch>();
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

NoticeColours PaletteColours()
{
    const QPalette palette = QGuiApplication::palette();
    const auto role = [&palette](QPalette::ColorRole r) {
        QColor c = palette.color(QPalette::Active, r);
        c.setAlpha(255);
        return c;
    };
    NoticeColours out;
    out.dark = SchemeIsDark(palette);
    // A card a little lighter than the window it sits over, as raised surfaces are
    // drawn; a window colour that contradicts the scheme gives way to a plain one.
    const QColor window = role(QPalette::Window);
    if (out.dark)
        out.card = window.lightness() < 128 ? ShiftLightness(window, 14) : QColor(45, 45, 48);
    else
        out.card = window.lightness() >= 128
                       ? ShiftLightness(window, (255 - window.lightness()) * 4 / 5)
                       : QColor(255, 255, 255);
    out.text = ReadableOn(role(QPalette::WindowText), out.card);
    out.border = role(QPalette::Mid);

    out.accentText = role(QPalette::HighlightedText);
    out.accent = SurfaceFor(out.accentText, role(QPalette::Highlight));
    out.accentText = ReadableOn(out.accentText, out.accent);
    out.accentHover = ShiftLightness(out.accent, out.dark ? 12 : -12);
    if (ContrastRatio(out.accentText, out.accentHover) < kReadable)
        out.accentHover = out.accent;
    out.link = SurfaceFor(out.card, role(QPalette::Highlight));
    out.link = ReadableOn(out.link, out.card);
    out.linkHover = ShiftLightness(out.link, out.dark ? 16 : -16);
    if (ContrastRatio(out.linkHover, out.card) < kReadable)
        out.linkHover = out.link;

    out.plain = role(QPalette::Button);
    out.plainText = ReadableOn(role(QPalette::ButtonText), out.plain);
    out.disabled = out.border;
    out.disabledText = palette.color(QPalette::Disabled, QPalette::ButtonText);
    out.disabledText.setAlpha(255);

    if (out.dark) {
        out.shadow = QColor(0, 0, 0, 160);
    } else {
        out.shadow = out.border;
        out.shadow.setAlpha(128);
    }
    const QColor mid = out.border;
    out.track
        = QColor((out.card.red() * 3 + mid.red()) / 4, (out.card.green() * 3 + mid.green()) / 4,
                 (out.card.blue() * 3 + mid.blue()) / 4);
    return out;
}

QString Themed(const char* sheet)
{
    const QString fixed = QString::fromLatin1(sheet);
    if (!FollowsPalette())
        return fixed;
    const NoticeColours colours = PaletteColours();
    // A button's or a text box's own surface is a button's; the text on it reads there.
    const bool button = fixed.startsWith(QLatin1String("QPushButton"));
    const QLatin1String rgba("rgba(");
    QString out;
    int done = 0;
    for (int at = fixed.indexOf(rgba); at >= 0; at = fixed.indexOf(rgba, at + 1)) {
        const int end = fixed.indexOf(QLatin1Char(')'), at);
        if (end < 0)
            break;
        // The declaration the colour belongs to: the name before the nearest colon, if
        // no other declaration or rule starts in between.
        int colon = at - 1;
        while (colon >= 0 && !QStringLiteral(":;{}").contains(fixed.at(colon)))
            --colon;
        if (colon < 0 || fixed.at(colon) != QLatin1Char(':'))
            continue;
        int nameStart = colon;
        while (
            nameStart > 0
            && (fixed.at(nameStart - 1).isLetter() || fixed.at(nameStart - 1) == QLatin1Char('-')))
            --nameStart;
        const QString property = fixed.mid(nameStart, colon - nameStart);
        const bool asText = property == QLatin1String("color");
        QString bare = fixed.mid(at, end + 1 - at);
        bare.remove(QLatin1Char(' '));
        QColor replacement;
        switch (RoleOf(bare, asText)) {
        case Role::Keep:
            continue;
        case Role::Text:
            replacement = button ? colours.plainText : colours.text;
            break;
        case Role::Surface:
            replacement = button ? colours.plain : colours.card;
            break;
        case Role::Accent:
            replacement = asText
                              ? (bare == QLatin1String("rgba(255,255,255,255)") ? colours.accentText
                                                                                : colours.link)
                              : colours.accent;
            break;
        case Role::AccentHover:
            replacement = asText ? colours.linkHover : colours.accentHover;
            break;
        case Role::Border:
            replacement = colours.border;
            break;
        case Role::Disabled:
            replacement = colours.disabled;
            break;
        case Role::DisabledText:
            replacement = colours.disabledText;
            break;
        }
        out += fixed.mid(done, at - done);
        out += Css(replacement);
        done = end + 1;
    }
    out += fixed.mid(done);
    return out;
}

QColor Themed(const QColor& fixed)
{
    if (!FollowsPalette())
        return fixed;
    const NoticeColours colours = PaletteColours();
    const QRgb rgba = fixed.rgba();
    if (rgba == qRgba(255, 255, 255, 255))
        return colours.card;
    if (rgba == qRgba(245, 245, 245, 255))
        return colours.track;
    if (rgba == qRgba(26, 144, 255, 255))
        return colours.accent;
    if (fixed.rgb() == qRgb(0xdb, 0xdb, 0xdb) || fixed.rgb() == qRgb(136, 146, 160))
        return colours.shadow;
    return fixed;
}

void RefreshAllLooks()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (FollowsPalette())
        EnsurePaletteWatch();
    TellAll(kAppearanceChanged);
}

} // namespace vantorix::detail
