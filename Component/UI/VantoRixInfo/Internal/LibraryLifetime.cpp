#include "LibraryLifetime_p.h"

#include "DebugCheck_p.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>

#include <unordered_set>

namespace vantorix::detail {

namespace {

// Constant-initialised before any code runs and never destroyed, so both can be
// read at any time.
bool s_bTornDown = false;
bool s_bPostRoutineAdded = false;
bool s_bDestroyingKept = false;

void DestroyKeptWidgets(std::unordered_set<QObject*>& kept)
{
    if (kept.empty())
        return;
    // Without the application, or from another thread, Qt cannot delete a widget;
    // they are only forgotten then.
    if (!QCoreApplication::instance() || !OnGuiThread()) {
        kept.clear();
        return;
    }
    QList<QPointer<QObject>> alive;
    for (QObject* object : kept)
        alive.append(object);
    // Each destructor leaves the set; a kept child goes with its kept parent.
    s_bDestroyingKept = true;
    for (const QPointer<QObject>& object : qAsConst(alive))
        delete object.data();
    s_bDestroyingKept = false;
    kept.clear();
}

struct KeptWidgets
{
    std::unordered_set<QObject*> widgets;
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

void KeepUntilUnload(QObject* object)
{
    KeptWidgets* kept = Kept();
    if (!kept || !object)
        return;
    kept->widgets.insert(object);
    if (!s_bPostRoutineAdded && QCoreApplication::instance()) {
        qAddPostRoutine(&DestroyAtApplicationEnd);
        s_bPostRoutineAdded = true;
    }
}

void ForgetAtDestruction(QObject* object)
{
    if (KeptWidgets* kept = Kept())
        kept->widgets.erase(object);
}

bool Ending()
{
    return s_bDestroyingKept || s_bTornDown;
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
