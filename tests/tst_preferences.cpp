#include "TestSupport.h"

#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/Bulletins/LumoBulletinBoard.h>
#include <VantoRixInfo/Dialogs/BaseDialog.h>
#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>
#include <VantoRixInfo/Dialogs/MessageDialog.h>
#include <VantoRixInfo/Internal/NoticeLook_p.h>
#include <VantoRixInfo/Internal/Preferences_p.h>
#include <VantoRixInfo/Internal/ShadowEffect_p.h>
#include <VantoRixInfo/Preferences.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QPropertyAnimation>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QThread>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace vantorix;

Q_DECLARE_METATYPE(vantorix::Motion)
Q_DECLARE_METATYPE(QPalette)

namespace {

constexpr int kTimeout = 5000;

// A style that tells widgets not to animate, as a desktop set to reduce motion does.
class StillStyle : public QProxyStyle
{
public:
    StillStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    { }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Widget_Animate)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// What one bulletin did on its way out, in the order it happened.
struct ExitLog : public QObject
{
    explicit ExitLog(LumoBulletin* bulletin, QStringList* shared, const QString& name)
        : m_shared(shared)
        , m_name(name)
    {
        bulletin->installEventFilter(this);
        connect(bulletin, &LumoBulletin::WillClose, this, [this, bulletin] {
            willCloseMs = clock.elapsed();
            shadowAtWillClose
                = qobject_cast<QGraphicsDropShadowEffect*>(bulletin->graphicsEffect()) != nullptr;
            m_shared->append(m_name + QStringLiteral(" WillClose"));
        });
        connect(bulletin, &QObject::destroyed, this,
                [this] { m_shared->append(m_name + QStringLiteral(" destroyed")); });
        clock.start();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The effect is still being built when it is added; it is looked at once its
        // fade runs, and its start is when it was added.
        if (event->type() == QEvent::ChildAdded) {
            const QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
            const qint64 addedMs = clock.elapsed();
            QTimer::singleShot(0, this, [this, child, addedMs] {
                auto* fade = qobject_cast<QGraphicsOpacityEffect*>(child.data());
                if (!fade)
                    return;
                ++fades;
                fadeStartMs = addedMs;
                if (auto* animation = fade->findChild<QPropertyAnimation*>())
                    fadeDuration = animation->duration();
            });
        }
        return QObject::eventFilter(watched, event);
    }

    QElapsedTimer clock;
    int fades = 0;
    int fadeDuration = -1;
    qint64 fadeStartMs = -1;
    qint64 willCloseMs = -1;
    bool shadowAtWillClose = false;

private:
    QStringList* m_shared;
    QString m_name;
};

QString buttonText(QWidget* dialog, const char* objectName)
{
    auto* button = dialog->findChild<QPushButton*>(QLatin1String(objectName));
    return button ? button->text() : QStringLiteral("<no button>");
}

// The styled dialog's captions, in the order of the columns below.
const char* const kStyledButtons[]
    = {"ButtonOk", "ButtonCancel", "ButtonYes", "ButtonNo", "ButtonJump"};

QStringList styledCaptions(QWidget* dialog)
{
    QStringList out;
    for (const char* name : kStyledButtons)
        out << buttonText(dialog, name);
    return out;
}

QStringList simpleCaptions(QWidget* dialog)
{
    return {buttonText(dialog, "OkButton"), buttonText(dialog, "CancelButton")};
}

const QStringList kChineseStyled
    = {QStringLiteral("确定"), QStringLiteral("取消"), QStringLiteral("是"), QStringLiteral("否"),
       QStringLiteral("跳过")};
const QStringList kChineseSimple = {QStringLiteral("确定"), QStringLiteral("取消")};

// The language events of an install are posted; this delivers them.
void deliverLanguageChange()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// A dark palette as dark themes make them: light text on dark grey, a blue highlight.
QPalette darkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, QColor(230, 230, 230));
    p.setColor(QPalette::Base, QColor(35, 35, 35));
    p.setColor(QPalette::Text, QColor(230, 230, 230));
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Mid, QColor(90, 90, 90));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return p;
}

// Qt 6 tells windows of a new palette through posted events.
void applyPalette(const QPalette& palette)
{
    QApplication::setPalette(palette);
    QCoreApplication::sendPostedEvents();
}

QPalette fusionLight()
{
    static const QPalette palette = [] {
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        return fusion->standardPalette();
    }();
    return palette;
}

// @p sheet with every rgba(...) colour written as "C".
QString withoutColours(QString sheet)
{
    for (int at = sheet.indexOf(QLatin1String("rgba(")); at >= 0;
         at = sheet.indexOf(QLatin1String("rgba("), at + 1)) {
        const int end = sheet.indexOf(QLatin1Char(')'), at);
        if (end < 0)
            break;
        sheet.replace(at, end + 1 - at, QStringLiteral("C"));
    }
    return sheet;
}

// What the user sees of a card: its colour at @p onCard, and the colour among the
// pixels of @p textArea that stands out from it most (the text's own colour, where
// the glyphs are solid).
struct CardSample
{
    QColor card;
    QColor text;
    double contrast = 0;
};

CardSample sampleCard(const QImage& image, const QPoint& onCard, const QRect& textArea)
{
    CardSample out;
    out.card = image.pixelColor(onCard);
    const QRect area = textArea.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const double ratio = detail::ContrastRatio(c, out.card);
            if (ratio > out.contrast) {
                out.contrast = ratio;
                out.text = c;
            }
        }
    }
    return out;
}

// The bulletin as it shows in @p host: the panel and its message.
CardSample sampleBulletin(QWidget* host, LumoBulletin* bulletin)
{
    const QImage image = host->grab().toImage();
    QLabel* text = nullptr;
    for (QLabel* label : bulletin->findChildren<QLabel*>()) {
        if (label->text() == QLatin1String("message"))
            text = label;
    }
    if (!text)
        return {};
    const QRect textArea(text->mapTo(host, QPoint(0, 0)), text->size());
    // Inside the panel, in its left margin.
    const QPoint onCard = bulletin->geometry().topLeft() + QPoint(6, bulletin->height() / 2);
    return sampleCard(image, onCard, textArea);
}

// One row per motion setting.
void addMotionRows()
{
    QTest::addColumn<vantorix::Motion>("motion");
    QTest::newRow("Full") << Motion::Full;
    QTest::newRow("Reduced") << Motion::Reduced;
    QTest::newRow("Off") << Motion::Off;
}

} // namespace

class TestPreferences : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void motionDefaultsFromEnvironmentAndStyle_data();
    void motionDefaultsFromEnvironmentAndStyle();
    void setMotionWinsAndIgnoresOddValues();
    void durationsFollowMotion();
    void bulletinExitFollowsMotion_data();
    void bulletinExitFollowsMotion();
    void boardSlidesOnlyUnderFullMotion_data();
    void boardSlidesOnlyUnderFullMotion();
    void updateByKeyCallsOffTheExit_data();
    void updateByKeyCallsOffTheExit();

    void catalogueForEachLocale_data();
    void catalogueForEachLocale();
    void secondInstallReplacesFirst();
    void showingDialogsRetranslate();
    void hostCaptionsAreNeverTranslated();
    void spokenSeverityFollowsLanguage();
    void hostCatalogueIsFollowedToo();
    void extrasRetranslate();
    void titleBarNamesFollowLanguage();

    void followPaletteReadsAndDarkens_data();
    void followPaletteReadsAndDarkens();
    void paletteChangeReachesShowingWidgets();
    void fixedStaysPixelIdentical();
    void fixedIgnoresPalette();
    void styleSheetsKeepTheirText();
    void misuseChangesNothing();

private:
    std::unique_ptr<DebugRecordSpy> m_spy;
};

void TestPreferences::init()
{
    m_spy = std::make_unique<DebugRecordSpy>();
    qunsetenv("VANTORIX_MOTION");
    detail::ForgetMotionChoice();
}

void TestPreferences::cleanup()
{
    SetAppearance(Appearance::Fixed);
    applyPalette(fusionLight());
    InstallTranslations(QLocale(QLocale::Chinese, QLocale::China));
    deliverLanguageChange();
    qunsetenv("VANTORIX_MOTION");
    detail::ForgetMotionChoice();
    verifyNothingLeft(m_spy);
}

void TestPreferences::motionDefaultsFromEnvironmentAndStyle_data()
{
    QTest::addColumn<QByteArray>("variable"); // empty: unset
    QTest::addColumn<bool>("styleAnimates");
    QTest::addColumn<vantorix::Motion>("expected");
    QTest::addColumn<bool>("warns");

    QTest::newRow("nothing: Full") << QByteArray() << true << Motion::Full << false;
    QTest::newRow("style still: Off") << QByteArray() << false << Motion::Off << false;
    QTest::newRow("full") << QByteArray("full") << true << Motion::Full << false;
    QTest::newRow("reduced") << QByteArray("reduced") << true << Motion::Reduced << false;
    QTest::newRow("off") << QByteArray("off") << true << Motion::Off << false;
    QTest::newRow("any case, spaces")
        << QByteArray(" ReDuCeD ") << true << Motion::Reduced << false;
    QTest::newRow("variable beats a still style")
        << QByteArray("full") << false << Motion::Full << false;
    QTest::newRow("unknown word: warned, style decides")
        << QByteArray("slow") << false << Motion::Off << true;
    QTest::newRow("number: warned") << QByteArray("1") << true << Motion::Full << true;
}

void TestPreferences::motionDefaultsFromEnvironmentAndStyle()
{
    QFETCH(QByteArray, variable);
    QFETCH(bool, styleAnimates);
    QFETCH(vantorix::Motion, expected);
    QFETCH(bool, warns);

    if (!variable.isEmpty())
        qputenv("VANTORIX_MOTION", variable);
    // The application owns the styles it is given and drops each one it replaces.
    if (!styleAnimates)
        QApplication::setStyle(new StillStyle);
    const Motion first = CurrentMotion();
    const Motion second = CurrentMotion();
    if (!styleAnimates)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QCOMPARE(first, expected);
    QCOMPARE(second, expected);
    // Read twice, warned once.
    const QStringList warnings = unexpectedWarnings(*m_spy);
    m_spy->clear();
    QCOMPARE(warnings.size(), warns ? 1 : 0);
    if (warns)
        QVERIFY2(warnings.first().contains(QLatin1String("VANTORIX_MOTION")),
                 qPrintable(warnings.first()));
}

void TestPreferences::setMotionWinsAndIgnoresOddValues()
{
    qputenv("VANTORIX_MOTION", "off");
    SetMotion(Motion::Reduced);
    QCOMPARE(CurrentMotion(), Motion::Reduced);
    // A value outside the enumeration keeps the level as it was.
    SetMotion(static_cast<Motion>(7));
    QCOMPARE(CurrentMotion(), Motion::Reduced);
    SetMotion(static_cast<Motion>(-1));
    QCOMPARE(CurrentMotion(), Motion::Reduced);
    SetMotion(Motion::Full);
    QCOMPARE(CurrentMotion(), Motion::Full);
}

void TestPreferences::durationsFollowMotion()
{
    SetMotion(Motion::Full);
    QCOMPARE(detail::FadeDuration(), 500);
    QCOMPARE(detail::FadeDuration(80), 80);
    QCOMPARE(detail::FadeDuration(-5), 0);
    QCOMPARE(detail::SlideDuration(250), 250);
    SetMotion(Motion::Reduced);
    QCOMPARE(detail::FadeDuration(), 150);
    // Never longer than the full fade.
    QCOMPARE(detail::FadeDuration(80), 80);
    QCOMPARE(detail::SlideDuration(250), 0);
    SetMotion(Motion::Off);
    QCOMPARE(detail::FadeDuration(), 0);
    QCOMPARE(detail::SlideDuration(250), 0);
}

void TestPreferences::bulletinExitFollowsMotion_data()
{
    QTest::addColumn<vantorix::Motion>("motion");
    QTest::addColumn<int>("fadeDuration"); // 0: no fade at all

    QTest::newRow("Full") << Motion::Full << 500;
    QTest::newRow("Reduced") << Motion::Reduced << 150;
    QTest::newRow("Off") << Motion::Off << 0;
}

// Two bulletins, the second closing later: the same signals in the same order at
// every level, each fade as long as the level says, and under Off no fade at all.
void TestPreferences::bulletinExitFollowsMotion()
{
    QFETCH(vantorix::Motion, motion);
    QFETCH(int, fadeDuration);

    SetMotion(motion);
    QWidget host;
    host.resize(400, 300);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    constexpr int kFirstDelay = 20;
    constexpr int kSecondDelay = 120;
    QStringList order;
    LumoBulletin::SingleShot(L"first", LumoBulletin::Info, kFirstDelay, &host);
    QPointer<LumoBulletin> first = host.findChild<LumoBulletin*>();
    QVERIFY(first);
    ExitLog firstLog(first, &order, QStringLiteral("first"));
    LumoBulletin::SingleShot(L"second", LumoBulletin::Info, kSecondDelay, &host);
    QPointer<LumoBulletin> second;
    for (LumoBulletin* b : host.findChildren<LumoBulletin*>()) {
        if (b != first)
            second = b;
    }
    QVERIFY(second);
    ExitLog secondLog(second, &order, QStringLiteral("second"));

    QTRY_VERIFY_WITH_TIMEOUT(!first && !second, kTimeout);
    // Each closes before it goes, and the earlier one first.
    const auto at = [&](const char* what) { return order.indexOf(QLatin1String(what)); };
    QCOMPARE(order.size(), 4);
    QVERIFY2(at("first WillClose") >= 0 && at("first WillClose") < at("first destroyed"),
             qPrintable(order.join(QLatin1Char(','))));
    QVERIFY2(at("second WillClose") >= 0 && at("second WillClose") < at("second destroyed"),
             qPrintable(order.join(QLatin1Char(','))));
    QVERIFY2(at("first WillClose") < at("second WillClose"),
             qPrintable(order.join(QLatin1Char(','))));
    for (ExitLog* log : {&firstLog, &secondLog}) {
        if (fadeDuration == 0) {
            QCOMPARE(log->fades, 0);
            // The shadow was never replaced by a fade.
            QVERIFY(log->shadowAtWillClose);
        } else {
            QCOMPARE(log->fades, 1);
            QCOMPARE(log->fadeDuration, fadeDuration);
            QVERIFY(!log->shadowAtWillClose);
            // WillClose waits for the whole fade.
            QVERIFY2(log->willCloseMs - log->fadeStartMs >= fadeDuration - 5,
                     qPrintable(QString::number(log->willCloseMs - log->fadeStartMs)));
        }
    }
    QVERIFY(firstLog.willCloseMs >= kFirstDelay);
    QVERIFY(secondLog.willCloseMs >= kSecondDelay);
}

void TestPreferences::boardSlidesOnlyUnderFullMotion_data()
{
    addMotionRows();
}

// The lower of two bulletins moves up when the upper one leaves: a slide under Full,
// a jump to its place otherwise.
void TestPreferences::boardSlidesOnlyUnderFullMotion()
{
    QFETCH(vantorix::Motion, motion);
    SetMotion(motion);
    QWidget host;
    host.resize(400, 300);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    LumoBulletinBoard* board = LumoBulletinBoard::For(&host);
    QVERIFY(board);
    QPointer<LumoBulletin> first
        = board->Post(L"first", LumoBulletin::Info, 60 * 1000, QStringLiteral("first"));
    QPointer<LumoBulletin> second
        = board->Post(L"second", LumoBulletin::Info, 60 * 1000, QStringLiteral("second"));
    QVERIFY(first && second);
    QTRY_VERIFY_WITH_TIMEOUT(first->isVisible() && second->isVisible(), kTimeout);
    const auto sliding = [](LumoBulletin* bulletin) {
        for (QPropertyAnimation* a : bulletin->findChildren<QPropertyAnimation*>()) {
            if (a->propertyName() == "pos" && a->state() == QAbstractAnimation::Running)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!sliding(first) && !sliding(second), kTimeout);
    // Whichever the board stacks on top leaves; the other takes its place.
    const bool firstOnTop = first->y() < second->y();
    QPointer<LumoBulletin> upper = firstOnTop ? first : second;
    QPointer<LumoBulletin> lower = firstOnTop ? second : first;
    const QPoint top = upper->pos();
    QVERIFY(lower->y() > top.y());

    bool slidAtLeave = false;
    QPoint posAtLeave;
    connect(upper, &QObject::destroyed, lower, [&] {
        slidAtLeave = sliding(lower);
        posAtLeave = lower->pos();
    });
    board->Dismiss(firstOnTop ? QStringLiteral("first") : QStringLiteral("second"));
    QTRY_VERIFY_WITH_TIMEOUT(!upper, kTimeout);
    if (motion == Motion::Full) {
        QVERIFY(slidAtLeave);
        QVERIFY(posAtLeave.y() > top.y());
        QTRY_COMPARE_WITH_TIMEOUT(lower->pos().y(), top.y(), kTimeout);
    } else {
        QVERIFY(!slidAtLeave);
        QCOMPARE(posAtLeave.y(), top.y());
    }
}

void TestPreferences::updateByKeyCallsOffTheExit_data()
{
    addMotionRows();
}

// Dismissed and at once posted again under its key: updated in place, it stays,
// whether its exit was a fade or (without motion) a close waiting for the event loop.
void TestPreferences::updateByKeyCallsOffTheExit()
{
    QFETCH(vantorix::Motion, motion);
    SetMotion(motion);
    QWidget host;
    host.resize(400, 300);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    LumoBulletinBoard* board = LumoBulletinBoard::For(&host);
    QVERIFY(board);
    QSignalSpy dismissed(board, &LumoBulletinBoard::Dismissed);
    QPointer<LumoBulletin> bulletin
        = board->Post(L"saving", LumoBulletin::Info, 60 * 1000, QStringLiteral("k"));
    QSignalSpy willClose(bulletin.data(), &LumoBulletin::WillClose);
    board->Dismiss(QStringLiteral("k"));
    QCOMPARE(board->Post(L"saved", LumoBulletin::Success, 60 * 1000, QStringLiteral("k")),
             bulletin.data());
    // Longer than the longest fade: an exit not called off has ended by then.
    bool passed = false;
    QTimer::singleShot(800, &host, [&passed] { passed = true; });
    QVERIFY(QTest::qWaitFor([&passed] { return passed; }, kTimeout));
    QVERIFY(bulletin);
    QCOMPARE(dismissed.count(), 0);
    QCOMPARE(willClose.count(), 0);
    QCOMPARE(board->Find(QStringLiteral("k")), bulletin.data());
    // It still leaves once when asked.
    board->Dismiss(QStringLiteral("k"));
    QTRY_COMPARE_WITH_TIMEOUT(dismissed.count(), 1, kTimeout);
    QCOMPARE(willClose.count(), 1);
}

void TestPreferences::catalogueForEachLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QStringList>("styled");
    QTest::addColumn<QStringList>("simple");

    const QStringList englishStyled
        = {QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Yes"),
           QStringLiteral("No"), QStringLiteral("Skip")};
    const QStringList englishSimple = {QStringLiteral("OK"), QStringLiteral("Cancel")};
    const QStringList traditionalStyled
        = {QStringLiteral("確定"), QStringLiteral("取消"), QStringLiteral("是"),
           QStringLiteral("否"), QStringLiteral("略過")};
    const QStringList traditionalSimple = {QStringLiteral("確定"), QStringLiteral("取消")};

    QTest::newRow("English") << QLocale(QLocale::English) << true << englishStyled << englishSimple;
    QTest::newRow("English, Britain") << QLocale(QLocale::English, QLocale::UnitedKingdom) << true
                                      << englishStyled << englishSimple;
    QTest::newRow("Chinese, Taiwan") << QLocale(QLocale::Chinese, QLocale::Taiwan) << true
                                     << traditionalStyled << traditionalSimple;
    QTest::newRow("Chinese, Hong Kong") << QLocale(QLocale::Chinese, QLocale::HongKong) << true
                                        << traditionalStyled << traditionalSimple;
    QTest::newRow("Traditional script")
        << QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::AnyCountry) << true
        << traditionalStyled << traditionalSimple;
    QTest::newRow("Chinese: the source")
        << QLocale(QLocale::Chinese) << true << kChineseStyled << kChineseSimple;
    QTest::newRow("German: none") << QLocale(QLocale::German) << false << kChineseStyled
                                  << kChineseSimple;
    QTest::newRow("C: none") << QLocale::c() << false << kChineseStyled << kChineseSimple;
}

// A dialog made after the install reads the locale's captions; one without a catalogue
// leaves no other catalogue in place either (English was installed before each row).
void TestPreferences::catalogueForEachLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, installed);
    QFETCH(QStringList, styled);
    QFETCH(QStringList, simple);

    QVERIFY(InstallTranslations(QLocale(QLocale::English)));
    QCOMPARE(InstallTranslations(locale), installed);
    QWidget host;
    LumoMessageDialog* dialog = LumoMessageDialog::Get(&host);
    QVERIFY(dialog);
    QCOMPARE(styledCaptions(dialog), styled);
    // The simple dialog is shared per parent and retranslates; a fresh parent makes
    // a fresh one, shown and ended at once.
    QStringList seen;
    ModalRun run([&seen](QDialog* d) {
        seen = simpleCaptions(d);
        d->reject();
    });
    MessageDialog::Show(&host, QStringLiteral("t"), QStringLiteral("m"),
                        MessageDialog::BtnOk | MessageDialog::BtnCancel);
    QVERIFY(!run.timedOut());
    QCOMPARE(seen, simple);
}

void TestPreferences::secondInstallReplacesFirst()
{
    QVERIFY(InstallTranslations(QLocale(QLocale::Chinese, QLocale::Taiwan)));
    QVERIFY(InstallTranslations(QLocale(QLocale::English)));
    // Had the first stayed, its captions would win for some texts (Qt asks the
    // translator installed last first, and falls back to earlier ones).
    QCOMPARE(QCoreApplication::translate("vantorix::LumoMessageDialog", "跳过"),
             QStringLiteral("Skip"));
    QVERIFY(InstallTranslations(QLocale(QLocale::Chinese)));
    QCOMPARE(QCoreApplication::translate("vantorix::LumoMessageDialog", "跳过"),
             QStringLiteral("跳过"));
    QCOMPARE(QCoreApplication::translate("vantorix::IconKind", "错误"), QStringLiteral("错误"));
}

// Both dialogs, made in Chinese, are open when the language changes, and back.
void TestPreferences::showingDialogsRetranslate()
{
    QWidget host;
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    LumoMessageDialog* styled = LumoMessageDialog::Get(&host);
    QVERIFY(styled);
    QStringList styledEnglish, styledBack, simpleBefore, simpleEnglish, simpleBack;
    ModalRun styledRun(
        [&](QDialog* d) {
            InstallTranslations(QLocale(QLocale::English));
            deliverLanguageChange();
            styledEnglish = styledCaptions(d);
            InstallTranslations(QLocale(QLocale::Chinese));
            deliverLanguageChange();
            styledBack = styledCaptions(d);
            d->reject();
        },
        nullptr);
    styled->Show(L"m", LumoMessageDialog::Info, LumoMessageDialog::BtnOk);
    QVERIFY(!styledRun.timedOut());
    QCOMPARE(styledEnglish,
             (QStringList {QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Yes"),
                           QStringLiteral("No"), QStringLiteral("Skip")}));
    QCOMPARE(styledBack, kChineseStyled);

    ModalRun simpleRun([&](QDialog* d) {
        simpleBefore = simpleCaptions(d);
        InstallTranslations(QLocale(QLocale::English));
        deliverLanguageChange();
        simpleEnglish = simpleCaptions(d);
        InstallTranslations(QLocale(QLocale::Chinese));
        deliverLanguageChange();
        simpleBack = simpleCaptions(d);
        d->reject();
    });
    MessageDialog::Show(&host, QStringLiteral("t"), QStringLiteral("m"), MessageDialog::BtnOk);
    QVERIFY(!simpleRun.timedOut());
    QCOMPARE(simpleBefore, kChineseSimple);
    QCOMPARE(simpleEnglish, (QStringList {QStringLiteral("OK"), QStringLiteral("Cancel")}));
    QCOMPARE(simpleBack, kChineseSimple);
}

void TestPreferences::hostCaptionsAreNeverTranslated()
{
    QWidget host;
    LumoMessageDialog* dialog = LumoMessageDialog::Get(&host);
    QVERIFY(dialog);
    // The host names one button; the others read empty, as it asked.
    dialog->SetButtonText({{LumoMessageDialog::BtnOk, QStringLiteral("确定")}});
    const QStringList asSet = styledCaptions(dialog);
    QVERIFY(InstallTranslations(QLocale(QLocale::English)));
    deliverLanguageChange();
    QCOMPARE(styledCaptions(dialog), asSet);
    QCOMPARE(buttonText(dialog, "ButtonOk"), QStringLiteral("确定"));
    // A new instance is the library's again.
    LumoMessageDialog* next = LumoMessageDialog::Get(&host);
    QCOMPARE(buttonText(next, "ButtonOk"), QStringLiteral("OK"));
}

// The icon's spoken severity, shared by the three notices, follows the language.
void TestPreferences::spokenSeverityFollowsLanguage()
{
    QWidget host;
    host.resize(300, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    LumoBulletin::SingleShot(L"m", LumoBulletin::Warning, 60 * 1000, &host);
    auto* bulletin = host.findChild<LumoBulletin*>();
    QVERIFY(bulletin);
    QLabel* icon = nullptr;
    for (QLabel* label : bulletin->findChildren<QLabel*>()) {
        if (!label->accessibleName().isEmpty())
            icon = label;
    }
    QVERIFY(icon);
    QCOMPARE(icon->accessibleName(), QStringLiteral("警告"));
    QVERIFY(InstallTranslations(QLocale(QLocale::English)));
    deliverLanguageChange();
    QCOMPARE(icon->accessibleName(), QStringLiteral("Warning"));
    QVERIFY(InstallTranslations(QLocale(QLocale::Chinese, QLocale::Taiwan)));
    deliverLanguageChange();
    QCOMPARE(icon->accessibleName(), QStringLiteral("警告"));
    bulletin->ConfigIcon(LumoBulletin::Error);
    QCOMPARE(icon->accessibleName(), QStringLiteral("錯誤"));
}

// A host that ships its own catalogue for the library's contexts is followed as well.
void TestPreferences::hostCatalogueIsFollowedToo()
{
    QWidget host;
    LumoMessageDialog* dialog = LumoMessageDialog::Get(&host);
    QVERIFY(dialog);
    QTranslator own;
    QVERIFY(own.load(QStringLiteral(":/VantoRixInfo/translations/vantorixinfo_en.qm")));
    QCoreApplication::installTranslator(&own);
    deliverLanguageChange();
    QCOMPARE(buttonText(dialog, "ButtonNo"), QStringLiteral("No"));
    QCoreApplication::removeTranslator(&own);
    deliverLanguageChange();
    QCOMPARE(buttonText(dialog, "ButtonNo"), QStringLiteral("否"));
}

// The parts made on request: the styled dialog's check box and details, the
// bulletin's close button.
void TestPreferences::extrasRetranslate()
{
    QWidget host;
    host.resize(300, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    LumoMessageDialog* dialog = LumoMessageDialog::Get(&host);
    QVERIFY(dialog);
    dialog->SetDontAskAgain(QStringLiteral("preferences-test"))->SetDetails(QStringLiteral("x"));
    auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("LumoDialogDontAskAgain"));
    auto* toggle = dialog->findChild<QToolButton*>(QStringLiteral("LumoDialogDetailsToggle"));
    QVERIFY(box);
    QVERIFY(toggle);
    LumoBulletin::SingleShot(L"m", LumoBulletin::Info, 60 * 1000, &host);
    auto* bulletin = host.findChild<LumoBulletin*>();
    QVERIFY(bulletin);
    bulletin->ConfigCloseButton(true);
    auto* close = bulletin->findChild<QPushButton*>(QStringLiteral("BulletinCloseButton"));
    QVERIFY(close);
    QCOMPARE(box->text(), QStringLiteral("不再询问"));
    QCOMPARE(toggle->text(), QStringLiteral("详细信息"));
    QCOMPARE(close->accessibleName(), QStringLiteral("关闭"));

    QVERIFY(InstallTranslations(QLocale(QLocale::English)));
    deliverLanguageChange();
    QCOMPARE(box->text(), QStringLiteral("Don't ask again"));
    QCOMPARE(box->accessibleName(), QStringLiteral("Don't ask again"));
    QCOMPARE(toggle->text(), QStringLiteral("Details"));
    QCOMPARE(close->accessibleName(), QStringLiteral("Close"));
}

// The frame's title bar comes from the platform library; its spoken names are in the
// catalogue all the same.
void TestPreferences::titleBarNamesFollowLanguage()
{
    BaseDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto name = [&dialog](const char* box) {
        auto* button = dialog.findChild<QToolButton*>(QLatin1String(box));
        return button ? button->accessibleName() : QStringLiteral("<no box>");
    };
    QCOMPARE(name("TitleBarCloseBox"), QStringLiteral("关闭"));
    QCOMPARE(name("TitleBarMaxBox"), QStringLiteral("最大化"));
    QVERIFY(InstallTranslations(QLocale(QLocale::English)));
    deliverLanguageChange();
    QCOMPARE(name("TitleBarMinBox"), QStringLiteral("Minimize"));
    QCOMPARE(name("TitleBarMaxBox"), QStringLiteral("Maximize"));
    QCOMPARE(name("TitleBarCloseBox"), QStringLiteral("Close"));
    QVERIFY(InstallTranslations(QLocale(QLocale::Chinese, QLocale::Taiwan)));
    deliverLanguageChange();
    QCOMPARE(name("TitleBarCloseBox"), QStringLiteral("關閉"));
}

void TestPreferences::followPaletteReadsAndDarkens_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("dark");
    QTest::newRow("Fusion light") << fusionLight() << false;
    QTest::newRow("dark") << darkPalette() << true;
}

// The bulletin's panel and the styled dialog's card, as drawn: dark on a dark
// palette, light on a light one, their text readable on them.
void TestPreferences::followPaletteReadsAndDarkens()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, dark);
    applyPalette(palette);
    SetAppearance(Appearance::FollowPalette);
    QCOMPARE(CurrentAppearance(), Appearance::FollowPalette);

    QWidget host;
    host.resize(400, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    LumoBulletin::SingleShot(L"message", LumoBulletin::Info, 60 * 1000, &host);
    auto* bulletin = host.findChild<LumoBulletin*>();
    QVERIFY(bulletin);
    const CardSample panel = sampleBulletin(&host, bulletin);
    QVERIFY2(panel.contrast >= 4.5, qPrintable(QString::number(panel.contrast)));
    if (dark)
        QVERIFY2(panel.card.lightness() < 100, qPrintable(panel.card.name()));
    else
        QVERIFY2(panel.card.lightness() > 200, qPrintable(panel.card.name()));
    QCOMPARE(panel.text.lightness() > panel.card.lightness(), dark);

    LumoMessageDialog* dialog = LumoMessageDialog::Get(&host);
    QVERIFY(dialog);
    CardSample card;
    ModalRun run([&](QDialog* d) {
        const QImage image = d->grab().toImage();
        auto* message = d->findChild<QLabel*>();
        QWidget* cardWidget = d->findChild<QWidget*>(QStringLiteral("LumoDialogMainWidget"));
        QVERIFY(message && cardWidget);
        for (QLabel* label : d->findChildren<QLabel*>()) {
            if (label->text() == QLatin1String("message"))
                message = label;
        }
        const QRect textArea(message->mapTo(d, QPoint(0, 0)), message->size());
        const QPoint onCard = cardWidget->geometry().topLeft() + QPoint(6, 6);
        card = sampleCard(image, onCard, textArea);
        auto* ok = d->findChild<QPushButton*>(QStringLiteral("ButtonOk"));
        QVERIFY(ok);
        const QRect okArea(ok->mapTo(d, QPoint(0, 0)), ok->size());
        const CardSample onButton
            = sampleCard(image, okArea.topLeft() + QPoint(3, okArea.height() / 2), okArea);
        // The primary button's caption reads on it too.
        QVERIFY2(onButton.contrast >= 4.5, qPrintable(QString::number(onButton.contrast)));
        d->reject();
    });
    dialog->Show(L"message", LumoMessageDialog::Info,
                 LumoMessageDialog::BtnOk | LumoMessageDialog::BtnCancel);
    QVERIFY(!run.timedOut());
    QVERIFY2(card.contrast >= 4.5, qPrintable(QString::number(card.contrast)));
    if (dark)
        QVERIFY2(card.card.lightness() < 100, qPrintable(card.card.name()));
    else
        QVERIFY2(card.card.lightness() > 200, qPrintable(card.card.name()));
}

// A palette changed under widgets on screen reaches them; the shadow made for the
// old colour is not reused for the new one.
void TestPreferences::paletteChangeReachesShowingWidgets()
{
    applyPalette(fusionLight());
    SetAppearance(Appearance::FollowPalette);
    QWidget host;
    host.resize(400, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    LumoBulletin::SingleShot(L"message", LumoBulletin::Info, 60 * 1000, &host);
    auto* bulletin = host.findChild<LumoBulletin*>();
    QVERIFY(bulletin);
    const CardSample light = sampleBulletin(&host, bulletin);
    QVERIFY(light.card.lightness() > 200);
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(bulletin->graphicsEffect());
    QVERIFY(shadow);
    const QColor lightShadow = shadow->color();

    detail::ClearShadowCache();
    (void)host.grab();
    const auto missesBefore = detail::ShadowCacheStatistics().misses;
    applyPalette(darkPalette());
    QCOMPARE(bulletin->graphicsEffect(), static_cast<QGraphicsEffect*>(shadow));
    QVERIFY(shadow->color() != lightShadow);
    const CardSample dark = sampleBulletin(&host, bulletin);
    QVERIFY2(dark.card.lightness() < 100, qPrintable(dark.card.name()));
    QVERIFY2(dark.contrast >= 4.5, qPrintable(QString::number(dark.contrast)));
    QVERIFY(detail::ShadowCacheStatistics().misses > missesBefore);

    // A dialog made before the change follows it too.
    LumoMessageDialog* dialog = LumoMessageDialog::Get(&host);
    QVERIFY(dialog);
    applyPalette(fusionLight());
    auto* text = dialog->findChild<QLabel*>();
    QVERIFY(text);
    const QString lightSheet
        = dialog->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->styleSheet();
    applyPalette(darkPalette());
    QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->styleSheet()
            != lightSheet);
}

// Switching away and back leaves every pixel as it was, on widgets that were on
// screen through it and on widgets made afterwards.
void TestPreferences::fixedStaysPixelIdentical()
{
    QWidget host;
    host.resize(400, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    LumoBulletin::SingleShot(L"message", LumoBulletin::Success, 60 * 1000, &host);
    auto* bulletin = host.findChild<LumoBulletin*>();
    QVERIFY(bulletin);
    bulletin->ConfigProgress(3, 10)->ConfigAction(QStringLiteral("Undo"));
    const QImage before = host.grab().toImage();

    const auto dialogPicture = [&host](int buttons) {
        LumoMessageDialog* dialog = LumoMessageDialog::Get(&host);
        dialog->SetDontAskAgain(QStringLiteral("preferences-pixels"))
            ->SetDetails(QStringLiteral("d"));
        QImage picture;
        ModalRun run([&picture](QDialog* d) {
            picture = d->grab().toImage();
            d->reject();
        });
        dialog->Show(L"message", LumoMessageDialog::Warning, buttons);
        return picture;
    };
    const int all = LumoMessageDialog::BtnOk | LumoMessageDialog::BtnCancel
                    | LumoMessageDialog::BtnYes | LumoMessageDialog::BtnNo
                    | LumoMessageDialog::BtnJump;
    const QImage dialogBefore = dialogPicture(all);
    const QImage loneBefore = dialogPicture(LumoMessageDialog::BtnOk);
    QVERIFY(!dialogBefore.isNull() && !loneBefore.isNull());

    applyPalette(darkPalette());
    SetAppearance(Appearance::FollowPalette);
    QVERIFY(host.grab().toImage() != before);
    QVERIFY(dialogPicture(all) != dialogBefore);
    SetAppearance(Appearance::Fixed);
    applyPalette(fusionLight());

    QCOMPARE(host.grab().toImage(), before);
    QCOMPARE(dialogPicture(all), dialogBefore);
    QCOMPARE(dialogPicture(LumoMessageDialog::BtnOk), loneBefore);
}

// The fixed look does not move with the host's palette.
void TestPreferences::fixedIgnoresPalette()
{
    QWidget host;
    host.resize(400, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    LumoBulletin::SingleShot(L"message", LumoBulletin::Info, 60 * 1000, &host);
    auto* bulletin = host.findChild<LumoBulletin*>();
    QVERIFY(bulletin);
    const CardSample light = sampleBulletin(&host, bulletin);
    QCOMPARE(light.card, QColor(Qt::white));
    applyPalette(darkPalette());
    const CardSample dark = sampleBulletin(&host, bulletin);
    QCOMPARE(dark.card, light.card);
    QCOMPARE(dark.text, light.text);
}

// Under FollowPalette a sheet keeps its selectors and declarations; only colours change.
void TestPreferences::styleSheetsKeepTheirText()
{
    QWidget host;
    LumoMessageDialog* dialog = LumoMessageDialog::Get(&host);
    QVERIFY(dialog);
    QStringList fixed;
    const QList<QWidget*> all = dialog->findChildren<QWidget*>();
    for (QWidget* w : all)
        fixed << w->objectName() + QLatin1Char('|') + w->styleSheet();
    applyPalette(darkPalette());
    SetAppearance(Appearance::FollowPalette);
    int changed = 0;
    for (int i = 0; i < all.size(); ++i) {
        const QString now = all[i]->objectName() + QLatin1Char('|') + all[i]->styleSheet();
        QCOMPARE(withoutColours(now), withoutColours(fixed[i]));
        changed += now != fixed[i];
    }
    // The message and the five buttons.
    QCOMPARE(changed, 6);
}

// Odd values and a call from another thread are refused, leaving everything as it was.
void TestPreferences::misuseChangesNothing()
{
    SetAppearance(static_cast<Appearance>(9));
    QCOMPARE(CurrentAppearance(), Appearance::Fixed);
    SetAppearance(Appearance::FollowPalette);
    SetAppearance(static_cast<Appearance>(-3));
    QCOMPARE(CurrentAppearance(), Appearance::FollowPalette);
    SetAppearance(Appearance::Fixed);

    bool installed = true;
    std::unique_ptr<QThread> worker(QThread::create(
        [&installed] { installed = InstallTranslations(QLocale(QLocale::English)); }));
    worker->start();
    QVERIFY(worker->wait(kTimeout));
    QVERIFY(!installed);
    QCOMPARE(QCoreApplication::translate("vantorix::LumoMessageDialog", "确定"),
             QStringLiteral("确定"));
}

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
