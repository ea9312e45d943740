#pragma once

// Internal: not installed, not part of the API.
//
// What a screen reader learns about one of the library's widgets, and when. Each
// widget attaches one of these as a child object, naming its labels; the interfaces
// that the library hands to Qt's accessibility layer read from it, so what is spoken
// always follows what is on screen.

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QEvent;
class QWidget;

namespace vantorix::detail {

class NoticeAccessibility : public QObject
{
    Q_OBJECT
public:
    /// A modal question (role Dialog, named by its title or severity, the message
    /// as description) or a transient notice (an alert named by its message, the
    /// severity as description).
    enum Kind { DialogKind, NoticeKind };

    /// Gives @p widget its accessible name, role and description and announces it
    /// each time it becomes visible. @p icon, @p message and @p progress may be null.
    /// A dialog also gets MessageCopy: Ctrl+C, and a message selectable with the mouse.
    static void Attach(QWidget* widget, Kind kind, QLabel* icon, QLabel* message,
                       QLabel* progress = nullptr);
    /// The object attached to @p widget, or null.
    static NoticeAccessibility* Of(const QObject* widget);

    /// Names @p icon by the severity of @p kind; tells a listening screen reader
    /// when @p widget is visible.
    static void IconChanged(QWidget* widget, QLabel& icon, int kind);
    /// The message of @p widget changed; told only while it is visible.
    static void MessageChanged(QWidget* widget);
    /// The progress figure of @p widget changed; told only while it is visible.
    static void ProgressChanged(QWidget* widget, int current, int total);

    /// What @p widget does when the application's language changes (it gets
    /// QEvent::LanguageChange) or its look must be made again (CallRefresh() from
    /// NoticeLook, with QEvent::ApplicationPaletteChange or kAppearanceChanged):
    /// @p refresh gets that type. The icon's spoken severity follows the language
    /// without it. An empty function drops it; the widget's destructor does so, since
    /// the function reaches into the widget's private data.
    using Refresh = std::function<void(int eventType)>;
    static void SetRefresh(QWidget* widget, Refresh refresh);
    /// Calls the refresh function of @p widget, if it has one, with @p eventType.
    static void CallRefresh(QWidget* widget, int eventType);

    Kind kind() const { return m_eKind; }
    QLabel* progressLabel() const { return m_pLblProgress; }
    int progressCurrent() const { return m_nCurrent; }
    int progressTotal() const { return m_nTotal; }

    /// What a screen reader says the widget is called, and what it adds about it.
    QString SpokenName() const;
    QString SpokenDescription() const;

    /// The message as plain text: rich text reduced to what it shows.
    QString PlainMessage() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NoticeAccessibility(QWidget* widget, Kind kind, QLabel* icon, QLabel* message,
                        QLabel* progress);
    QString Severity() const;

    QWidget* m_pWidget = nullptr;
    Kind m_eKind;
    QPointer<QLabel> m_pLblIcon;
    QPointer<QLabel> m_pLblMessage;
    QPointer<QLabel> m_pLblProgress;
    int m_nCurrent = 0;
    int m_nTotal = 0;
    // The icon kind last named, so the name can be said again in a new language.
    int m_nIconKind = 0;
    Refresh m_refresh;
};

} // namespace vantorix::detail
