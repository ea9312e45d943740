#include "TestSupport.h"

#include <HadroDevService/DebugMessageMgr.h>
#include <Internal/DebugCheck_p.h>
#include <Internal/IconKinds_p.h>
#include <VantoRixElementUI/TitleBar.h>
#include <VantoRixElementUI/WindowDragger.h>
#include <VantoRixInfo/Ballons/CustomBallon.h>
#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/Bulletins/LumoBulletinBoard.h>
#include <VantoRixInfo/Dialogs/BaseDialog.h>
#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>
#include <VantoRixInfo/Dialogs/MessageDialog.h>

#include <QFrame>
#include <QLabel>
#include <QtTest>

namespace vantorix::fixture {

// Shapes of functions whose qualified names the check has to recover.
class Probe
{
public:
    Probe(int* pointer, bool* reachedEnd)
    {
        VANTORIX_DEBUG_CHECK(pointer, L"pointer为空", return );
        *reachedEnd = true;
    }
    static Probe* Make(const int& value)
    {
        const int* p = value ? &value : nullptr;
        VANTORIX_DEBUG_CHECK_REVISED(p, L"p 为空", return nullptr);
        return nullptr;
    }
    int Walk(const QList<int*>& items) const
    {
        int visited = 0;
        for (int* item : items) {
            VANTORIX_DEBUG_CHECK(item, L"item为空", continue);
            ++visited;
        }
        return visited;
    }
};

} // namespace vantorix::fixture

class FoundationTest : public QObject
{
    Q_OBJECT
private slots:
    void serviceIsNeverNull();
    void recordCarriesSixTabSeparatedFields();
    void failedCheckRunsItsFailureStatement();
    void passingCheckReportsNothing();
    void qualifiedName_data();
    void qualifiedName();
    void categoryCanBeSilenced();
    void iconPathForKind_data();
    void iconPathForKind();
    void emptyPathClearsLabel();
    void installedClassesAreTheirBaseAndOnePointer_data();
    void installedClassesAreTheirBaseAndOnePointer();
};

void FoundationTest::serviceIsNeverNull()
{
    QVERIFY(hadro::DebugMessageMgr::GetDebugMessageMgr() != nullptr);
    QCOMPARE(hadro::DebugMessageMgr::GetDebugMessageMgr(),
             hadro::DebugMessageMgr::GetDebugMessageMgr());
}

void FoundationTest::recordCarriesSixTabSeparatedFields()
{
    DebugRecordSpy spy;
    bool reached = false;
    vantorix::fixture::Probe probe(nullptr, &reached);
    Q_UNUSED(probe);

    QCOMPARE(spy.malformed(), 0);
    QCOMPARE(spy.records().size(), 1);
    const DebugRecord& r = spy.records().first();
    QVERIFY2(r.file.endsWith(QLatin1String("tst_foundation.cpp")), qPrintable(r.file));
    QVERIFY(r.line > 0);
    QCOMPARE(r.function, QStringLiteral("vantorix::fixture::Probe::Probe"));
    QCOMPARE(r.message, QString::fromWCharArray(L"pointer为空"));
    QCOMPARE(r.author, QStringLiteral("VantoRixInfo"));
    QCOMPARE(r.date, QStringLiteral("2020-05-29"));
    QVERIFY(!reached);
}

void FoundationTest::failedCheckRunsItsFailureStatement()
{
    DebugRecordSpy spy;
    int a = 1, b = 2;
    bool reached = false;
    const vantorix::fixture::Probe probe(&a, &reached);
    // A null item is skipped, the loop goes on.
    QCOMPARE(probe.Walk({&a, nullptr, &b, nullptr}), 2);
    QCOMPARE(spy.messages(), QStringList({QStringLiteral("item为空"), QStringLiteral("item为空")}));
    QVERIFY(spy.records()[0].line == spy.records()[1].line);
}

void FoundationTest::passingCheckReportsNothing()
{
    DebugRecordSpy spy;
    int value = 3;
    bool reached = false;
    vantorix::fixture::Probe probe(&value, &reached);
    Q_UNUSED(probe);
    QVERIFY(reached);
    QVERIFY(spy.records().isEmpty());
    QVERIFY(spy.otherWarnings().isEmpty());
}

void FoundationTest::qualifiedName_data()
{
    QTest::addColumn<QString>("pretty");
    QTest::addColumn<QString>("expected");
    QTest::newRow("member") << "void vantorix::BaseDialog::SetCloseBoxVisible(bool)"
                            << "vantorix::BaseDialog::SetCloseBoxVisible";
    QTest::newRow("gcc static pointer") << "static vantorix::LumoMessageDialog* "
                                           "vantorix::LumoMessageDialog::Get(QWidget*)"
                                        << "vantorix::LumoMessageDialog::Get";
    QTest::newRow("clang static pointer") << "static vantorix::LumoMessageDialog *"
                                             "vantorix::LumoMessageDialog::Get(QWidget *)"
                                          << "vantorix::LumoMessageDialog::Get";
    QTest::newRow("nested enum return")
        << "vantorix::LumoMessageDialog::MessageDialogResult vantorix::LumoMessageDialog::Show("
           "const wstring&, const MessageDialogIcon&, const int&)"
        << "vantorix::LumoMessageDialog::Show";
    QTest::newRow("constructor") << "vantorix::MessageDialog::MessageDialog(QWidget*, "
                                    "Qt::WindowFlags)"
                                 << "vantorix::MessageDialog::MessageDialog";
    QTest::newRow("const qualified") << "bool vantorix::X::eventFilter(QObject*, QEvent*) const"
                                     << "vantorix::X::eventFilter";
    QTest::newRow("template return") << "QMap<int, QString> vantorix::X::Texts()"
                                     << "vantorix::X::Texts";
    QTest::newRow("clang anonymous namespace") << "void (anonymous namespace)::helper(int)"
                                               << "(anonymous namespace)::helper";
}

// The parse is constexpr; here it runs on texts of both compilers at run time.
template <std::size_t N> static QString parse(const char (&text)[N])
{
    return QString::fromLatin1(vantorix::detail::QualifiedFunctionName(text).text);
}

void FoundationTest::qualifiedName()
{
    QFETCH(QString, pretty);
    QFETCH(QString, expected);
    // Copy into a fixed buffer so the template sees a char array of known size.
    char buffer[256] = {};
    const QByteArray bytes = pretty.toLatin1();
    QVERIFY(bytes.size() < int(sizeof buffer));
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    QString result = parse(buffer);
    QCOMPARE(result, expected);
}

void FoundationTest::categoryCanBeSilenced()
{
    DebugRecordSpy spy;
    QLoggingCategory::setFilterRules(QStringLiteral("hadro.debug.warning=false"));
    vantorix::fixture::Probe::Make(0);
    QLoggingCategory::setFilterRules(QStringLiteral("hadro.debug.warning=true"));
    QVERIFY(spy.records().isEmpty());
    vantorix::fixture::Probe::Make(0);
    QCOMPARE(spy.records().size(), 1);
    QCOMPARE(spy.records()[0].function, QStringLiteral("vantorix::fixture::Probe::Make"));
    QCOMPARE(spy.records()[0].message, QStringLiteral("p 为空"));
    QCOMPARE(spy.records()[0].date, QStringLiteral("2020-09-22"));
}

void FoundationTest::iconPathForKind_data()
{
    addIconKindRows();
}

void FoundationTest::iconPathForKind()
{
    QFETCH(int, kind);
    QFETCH(QString, path);
    QCOMPARE(vantorix::detail::IconPathForKind(kind), path);

    // Every kind with a path names a 16 x 16 image of the library's own collection,
    // and that picture reaches the icon label; the others leave the label empty.
    QLabel label;
    label.setFixedSize(16, 16);
    vantorix::detail::LoadIconIntoLabel(label, vantorix::detail::IconPathForKind(kind));
    const QPixmap shown = label.pixmap(Qt::ReturnByValue);
    if (path.isEmpty()) {
        QVERIFY(shown.isNull());
    } else {
        QCOMPARE(QImage(path).size(), QSize(16, 16));
        QCOMPARE(shown.size(), QSize(16, 16));
    }
}

void FoundationTest::emptyPathClearsLabel()
{
    DebugRecordSpy spy;
    QLabel label;
    label.setFixedSize(16, 16);
    label.setText(QStringLiteral("x"));
    vantorix::detail::LoadIconIntoLabel(label, QString());
    QVERIFY(label.text().isEmpty());
    QVERIFY(label.pixmap(Qt::ReturnByValue).isNull());
    // An unresolved path leaves an empty picture without a word.
    vantorix::detail::LoadIconIntoLabel(label, QStringLiteral(":/no/such/image.png"));
    QVERIFY(label.pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(spy.otherWarnings().isEmpty());
}

QTEST_MAIN(FoundationTest)
// A host built against 1.0 allocates these classes itself (or derives from them): any
// state added later must go behind the private pointer, never into the object.
void FoundationTest::installedClassesAreTheirBaseAndOnePointer_data()
{
    QTest::addColumn<size_t>("size");
    QTest::addColumn<size_t>("expected");
    const size_t pointer = sizeof(void*);
    QTest::newRow("BaseDialog") << sizeof(vantorix::BaseDialog) << sizeof(QDialog) + pointer;
    QTest::newRow("MessageDialog")
        << sizeof(vantorix::MessageDialog) << sizeof(vantorix::BaseDialog) + pointer;
    QTest::newRow("LumoMessageDialog")
        << sizeof(vantorix::LumoMessageDialog) << sizeof(QDialog) + pointer;
    QTest::newRow("LumoBulletin") << sizeof(vantorix::LumoBulletin) << sizeof(QWidget) + pointer;
    QTest::newRow("LumoBulletinBoard")
        << sizeof(vantorix::LumoBulletinBoard) << sizeof(QObject) + pointer;
    QTest::newRow("CustomBallon") << sizeof(vantorix::CustomBallon) << sizeof(QWidget) + pointer;
    QTest::newRow("TitleBar") << sizeof(vantorix::TitleBar) << sizeof(QFrame) + pointer;
    QTest::newRow("WindowDragger") << sizeof(vantorix::WindowDragger) << sizeof(QObject) + pointer;
}

void FoundationTest::installedClassesAreTheirBaseAndOnePointer()
{
    QFETCH(size_t, size);
    QFETCH(size_t, expected);
    QCOMPARE(size, expected);
}

#include "tst_foundation.moc"
