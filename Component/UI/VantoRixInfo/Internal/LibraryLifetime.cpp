#include "LibraryLifetime_p.h"

#include "DebugCheck_p.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <unordered_set>

namespace vantorix::detail {

namespace {

// Constant-initialised before any code runs and never destroyed, so both can be
// read at any time.
bool s_bTornDown = false;
bool s_bPostRoutineAdded = false;

void DestroyKeptWidgets(std::unordered_set<QWidget*>& kept)
{
    if (kept.empty())
        return;
    // Without the application, or from another thread, Qt cannot delete a widget;
    // they are only forgotten then.
    if (!QCoreApplication::instance() || !OnGuiThread()) {
        kept.clear();
        return;
    }
    QList<QPointer<QWidget>> alive;
    for (QWidget* widget : kept)
        alive.append(widget);
    // Each destructor leaves the set; a kept child goes with its kept parent.
    for (const QPointer<QWidget>& widget : qAsConst(alive))
        delete widget.data();
    kept.clear();
}

struct KeptWidgets
{
    std::unordered_set<QWidget*> widgets;
    // Runs while the library unloads (or the process ends): qAddPostRoutine must
    // not call into a library that is gone.
    ~KeptWidgets();
};

KeptWidgets* Kept()
{
    if (LibraryTornDown())
        return nullptr;
    static KeptWidgets s_kept;
    return &s_kept;
}

// QApplication's destructor runs its post routines first, while every widget is
// still whole.
void DestroyAtApplicationEnd()
{
    s_bPostRoutineAdded = false;
    if (KeptWidgets* kept = Kept())
        DestroyKeptWidgets(kept->widgets);
}

KeptWidgets::~KeptWidgets()
{
    // First: the widgets' own destructors then find every static already empty
    // (this set included), whichever of them is destroyed after this one.
    BeginTeardown();
    if (s_bPostRoutineAdded)
        qRemovePostRoutine(&DestroyAtApplicationEnd);
    s_bPostRoutineAdded = false;
    DestroyKeptWidgets(widgets);
}

} // namespace

void KeepUntilUnload(QWidget* widget)
{
    KeptWidgets* kept = Kept();
    if (!kept || !widget)
        return;
    kept->widgets.insert(widget);
    if (!s_bPostRoutineAdded && QCoreApplication::instance()) {
        qAddPostRoutine(&DestroyAtApplicationEnd);
        s_bPostRoutineAdded = true;
    }
}

void ForgetAtDestruction(QWidget* widget)
{
    if (KeptWidgets* kept = Kept())
        kept->widgets.erase(widget);
}

bool LibraryTornDown()
{
    return s_bTornDown;
}

void BeginTeardown()
{
    s_bTornDown = true;
}

} // namespace vantorix::detail
