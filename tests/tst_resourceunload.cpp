// A host that does not link libVantoRixInfo: the status images must appear when
// the library is loaded and disappear when it is unloaded, with no call in between.
// VANTORIXINFO_LIBRARY is the path of the built library.

#include <QFile>
#include <QImage>
#include <QLibrary>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

class ResourceUnloadTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void imagesLiveAsLongAsTheLibrary();

private:
    static bool resolves(const QString& path);
    static bool mappedIntoProcess();
    const QString m_libraryPath = QStringLiteral(VANTORIXINFO_LIBRARY);
};

bool ResourceUnloadTest::resolves(const QString& path)
{
    return QFile::exists(path) && !QImage(path).isNull();
}

// Asks the dynamic loader directly, so a library pinned in memory behind
// QLibrary's back is noticed.
bool ResourceUnloadTest::mappedIntoProcess()
{
#ifdef Q_OS_UNIX
    void* handle = dlopen(QFile::encodeName(QStringLiteral(VANTORIXINFO_LIBRARY)).constData(),
                          RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
#else
    return false;
#endif
}

void ResourceUnloadTest::initTestCase()
{
    QVERIFY2(QFile::exists(m_libraryPath), qPrintable(m_libraryPath));
    QVERIFY(!mappedIntoProcess());
}

void ResourceUnloadTest::imagesLiveAsLongAsTheLibrary()
{
    const QString info = QStringLiteral(":/images/Announcement/Info/16x16.png");
    const QString large = QStringLiteral(":/images/Announcement/Waiting/32x32.png");
    QVERIFY(!resolves(info));

    // Twice, so registering again after an unload works as well.
    for (int round = 0; round < 2; ++round) {
        QLibrary library(m_libraryPath);
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        QVERIFY(mappedIntoProcess());
        QVERIFY(resolves(info));
        QCOMPARE(QImage(info).size(), QSize(16, 16));
        QCOMPARE(QImage(large).size(), QSize(32, 32));

        QVERIFY2(library.unload(), qPrintable(library.errorString()));
        QVERIFY(!library.isLoaded());
        QVERIFY2(!mappedIntoProcess(), "the library stayed in memory after unload");
        QVERIFY(!QFile::exists(info));
        QVERIFY(QImage(info).isNull());
        QVERIFY(!resolves(large));
    }
}

QTEST_GUILESS_MAIN(ResourceUnloadTest)
#include "tst_resourceunload.moc"
