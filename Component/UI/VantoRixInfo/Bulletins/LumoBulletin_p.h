#pragma once

// Internal: not installed, not part of the API.
//
// The bulletin's state, shared with the board that stacks and times bulletins.

#include <VantoRixInfo/Bulletins/LumoBulletin.h>

#include <QFont>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QPropertyAnimation;

namespace vantorix {

class LumoBulletinBoard;

class LumoBulletinPrivate
{
public:
    QPointer<QLabel> m_pLblIcon;
    QPointer<QLabel> m_pLblText;
    QPointer<QLabel> m_pLblProgress;
    QFont m_font;
    int m_nTotal = 0;
    int m_nCurrent = 0;
    bool m_bClosed = false;

    // Only for bulletins on a board, or with buttons; made when asked for.
    QPointer<LumoBulletinBoard> m_board;
    QString m_key;
    QPointer<QPushButton> m_pBtnAction;
    QPointer<QPushButton> m_pBtnClose;
    std::function<void()> m_actionTriggered;
    QPointer<QPropertyAnimation> m_slide;
    // Counts exits begun and called off: an exit without a fade closes from the event
    // loop only if no later one, nor a cancel, came in between.
    int m_nExits = 0;

    /// Puts the drop shadow back in place of a fade, which stops it: its effect and
    /// animation go, and the bulletin is fully opaque again.
    static void CancelExit(LumoBulletin& bulletin);
    /// Whether the bulletin has an action button.
    static bool HasAction(const LumoBulletin& bulletin);
    /// Whether the exit fade runs.
    static bool IsFading(const LumoBulletin& bulletin);
    static void StartExit(LumoBulletin& bulletin) { bulletin.StartExit(); }
    static LumoBulletin* Create(QWidget* parent) { return LumoBulletin::Create(parent); }
    static LumoBulletinPrivate& Of(const LumoBulletin& bulletin) { return *bulletin.d; }
};

namespace detail {
/// The dock of SetDock, or null.
QWidget* BulletinDock();
} // namespace detail

} // namespace vantorix
