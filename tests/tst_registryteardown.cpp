// The balloon registry after the library's statics are gone: a balloon that
// outlives them (one whose root a host destroys from its own exit routine) must
// find no registry rather than a destroyed one. The library is loaded at run time
// after this program registered its exit routine, so the library's statics are torn
// down first and the routine then calls into the still-mapped library.
// VANTORIXINFO_LIBRARY is the path of the built library.

#include <QFile>
#include <QString>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <map>

#include <dlfcn.h>

namespace {

using RegistryFn = void* (*)();
using GetFn = void* (*)(const QString&);

RegistryFn s_registry = nullptr;
GetFn s_get = nullptr;
bool s_checkArmed = false;

// Runs from exit(), after QtTest has printed its totals: a failure here can only be
// told by the exit status.
void checkAfterTeardown()
{
    if (!s_checkArmed)
        return;
    if (s_registry() != nullptr) {
        std::fputs("FAIL!  : the registry is still handed out after the library's "
                   "statics were torn down\n",
                   stderr);
        std::_Exit(1);
    }
    if (s_get(QStringLiteral("{00000000-0000-0000-0000-000000000000}")) != nullptr) {
        std::fputs("FAIL!  : Get found a balloon after the teardown\n", stderr);
        std::_Exit(1);
    }
    std::fputs("PASS   : after the teardown the registry is gone and Get finds nothing\n", stderr);
}

} // namespace

class RegistryTeardownTest : public QObject
{
    Q_OBJECT
private slots:
    void registryGoneAfterTeardown();
};

void RegistryTeardownTest::registryGoneAfterTeardown()
{
    QVERIFY(std::atexit(&checkAfterTeardown) == 0);
    // Never closed: it stays mapped until the process ends.
    void* library
        = dlopen(QFile::encodeName(QStringLiteral(VANTORIXINFO_LIBRARY)).constData(), RTLD_NOW);
    QVERIFY2(library, dlerror());
    s_registry
        = reinterpret_cast<RegistryFn>(dlsym(library, "_ZN8vantorix6detail14BallonRegistryEv"));
    s_get = reinterpret_cast<GetFn>(dlsym(library, "_ZN8vantorix12CustomBallon3GetERK7QString"));
    QVERIFY2(s_registry && s_get, "the registry functions are not exported by this build");

    // The control: while the library lives, the registry is there and empty.
    auto* registry = static_cast<std::map<QString, void*>*>(s_registry());
    QVERIFY(registry);
    QVERIFY(registry->empty());
    QVERIFY(!s_get(QStringLiteral("{00000000-0000-0000-0000-000000000000}")));
    s_checkArmed = true;
}

QTEST_GUILESS_MAIN(RegistryTeardownTest)
#include "tst_registryteardown.moc"
