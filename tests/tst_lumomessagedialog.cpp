#include "TestSupport.h"

#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMetaEnum>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>

using vantorix::LumoMessageDialog;
using Dlg = LumoMessageDialog;

namespace {

const char kAccentSheet[]
    = "QPushButton{background-color:rgba(82,145,221,255);color:rgba(255,255,255,255);"
      "font-family:\"Microsoft YaHei\";font-size:12px;border-radius:2px;padding-left:8px;"
      "padding-right:8px;}QPushButton:hover{background-color:rgba(45,175,205,255);}"
      "QPushButton:disabled{background-color:rgba(176, 178, 185, 255);"
      "color:rgba(120, 122, 131, 255);border:1px solid rgba(176, 178, 185, 255);}";
const char kPlainSheet[]
    = "QPushButton{background-color:rgba(255, 255, 255, 255);color:rgba(40, 40, 51, 255);"
      "font-family:\"Microsoft YaHei\";font-size:12px;border:1px solid rgba(217, 221, 228, 255);"
      "border-radius:2px;padding-left:8px;padding-right:8px;}";
const char kSingleSheet[]
    = "QPushButton{background-color:rgba(255, 255, 255, 255);color:rgba(40, 40, 51, 255);"
      "font-family:\"Microsoft YaHei\";font-size:12px;border:1px solid rgba(217, 221, 228, 255);"
      "border-radius:2px;}";

// Row order, object names, default texts, minimum widths and sheets of a fresh dialog.
struct ButtonLook
{
    const char* name;
    QString text;
    int minimumWidth;
    const char* sheet;
};
const ButtonLook kRow[] = {
    {"ButtonCancel", QStringLiteral("取消"), 0, kPlainSheet},
    {"ButtonJump", QStringLiteral("跳过"), 48, kAccentSheet},
    {"ButtonOk", QStringLiteral("确定"), 48, kAccentSheet},
    {"ButtonNo", QStringLiteral("否"), 48, kPlainSheet},
    {"ButtonYes", QStringLiteral("是"), 48, kAccentSheet},
};

QString originalSheet(const QString& objectName)
{
    for (const ButtonLook& look : kRow) {
        if (objectName == QLatin1String(look.name))
            return QLatin1String(look.sheet);
    }
    return QString();
}

QWidget* cardOf(QWidget* dialog)
{
    return dialog->findChild<QWidget*>(QStringLiteral("LumoDialogMainWidget"),
                                       Qt::FindDirectChildrenOnly);
}

QLayout* messageRowOf(QWidget* dialog)
{
    return cardOf(dialog)->layout()->itemAt(0)->layout();
}

QLabel* iconLabelOf(QWidget* dialog)
{
    return qobject_cast<QLabel*>(messageRowOf(dialog)->itemAt(0)->widget());
}

QLabel* textLabelOf(QWidget* dialog)
{
    return qobject_cast<QLabel*>(messageRowOf(dialog)->itemAt(1)->widget());
}

QPushButton* buttonOf(QWidget* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}

// Texts of the buttons the user sees, from left to right.
QStringList visibleButtonTexts(QWidget* dialog)
{
    QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    buttons.erase(std::remove_if(buttons.begin(), buttons.end(),
                                 [](QPushButton* b) { return !b->isVisible(); }),
                  buttons.end());
    std::sort(buttons.begin(), buttons.end(), [dialog](QPushButton* a, QPushButton* b) {
        return a->mapTo(dialog, QPoint()).x() < b->mapTo(dialog, QPoint()).x();
    });
    QStringList texts;
    for (QPushButton* b : buttons)
        texts << b->text();
    return texts;
}

void pressEscape(QWidget* dialog)
{
    QTest::keyClick(dialog, Qt::Key_Escape);
}

// The message label, wherever it sits (directly on the card, or scrolled).
QLabel* messageLabelOf(QWidget* dialog)
{
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->wordWrap())
            return label;
    }
    return nullptr;
}

QRect rectIn(QWidget* widget, QWidget* ancestor)
{
    return {widget->mapTo(ancestor, QPoint()), widget->size()};
}

const wchar_t kTwoLines[] = L"这是一条比较长的提示消息，在三百像素宽的窗口里要折成两行。";
const wchar_t kParagraph[]
    = L"同步时发现本地与服务器上的三个文件互相冲突。继续会用服务器上的版本覆盖本地的修改，"
      L"跳过会保留本地的版本并在下次同步时再次提示。被覆盖的文件会放进回收站，三十天内可以"
      L"找回。若不确定，请先取消并备份本地的文件，然后再重新开始同步。";

} // namespace

class LumoMessageDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void buildsFramelessTranslucentWindow();
    void registersEnumerationsInOrder();
    void buttonsHaveDefaultsInRowOrder();
    void cardSitsInsideShadowMargins();
    void cardPaintsWhiteRoundedBody();
    void cardPaintEventsStopAtTheFilter();
    void eventFilterPassesOtherEventsOn();
    void dialogStyleSheetPaintsBackground();

    void clickRecordsResultAndAccepts_data();
    void clickRecordsResultAndAccepts();
    void showStartsOnThePrimaryButton_data();
    void showStartsOnThePrimaryButton();
    void focusMarkLeavesUnfocusedButtonsAlone();
    void escapeOrCloseEndsWithoutResult_data();
    void escapeOrCloseEndsWithoutResult();
    void visibleButtonsFollowTheMask_data();
    void visibleButtonsFollowTheMask();
    void singleButtonLookPersists();
    void setButtonTextEmptiesMissingKeys();
    void configDialogSize_data();
    void configDialogSize();
    void iconKinds_data();
    void iconKinds();
    void fixedWidthShowsMessageAndButtons_data();
    void fixedWidthShowsMessageAndButtons();
    void tooSmallHeightScrollsTheMessage();
    void scrollableMessageLooksTheSameWhenItFits();

    void getReplacesAndDeletesPrevious();
    void getAfterInstanceDiedWithItsParent();
    void defaultParentRules_data();
    void defaultParentRules();
    void destroyedDuringItsRunReturnsNotSet();

    void parentlessQuestionFitsThePointersScreen();
    void hostStyleSheetsLeaveTheCardAlone_data();
    void hostStyleSheetsLeaveTheCardAlone();

    void dragFollowsTheMouse_data();
    void dragFollowsTheMouse();
    void deletedChildIsReported_data();
    void deletedChildIsReported();

private:
    using During = std::function<void(LumoMessageDialog*)>;
    // One modal Show(): `during` runs once the dialog is up and should end the
    // run; the driver's fallback ends a run left open and flags it.
    Dlg::MessageDialogResult runShow(LumoMessageDialog* dialog, const std::wstring& text, int icon,
                                     int buttons, const During& during);

    QPointer<QWidget> m_host;
    std::unique_ptr<DebugRecordSpy> m_spy;
    bool m_guardFired = false;
};

Dlg::MessageDialogResult LumoMessageDialogTest::runShow(LumoMessageDialog* dialog,
                                                        const std::wstring& text, int icon,
                                                        int buttons, const During& during)
{
    ModalRun run(ModalRun::on(dialog),
                 [during](QDialog* d) { during(static_cast<LumoMessageDialog*>(d)); });
    const auto result = dialog->Show(text, Dlg::MessageDialogIcon(icon), buttons);
    m_guardFired = m_guardFired || run.timedOut();
    return result;
}

void LumoMessageDialogTest::init()
{
    m_guardFired = false;
    m_spy.reset();
    m_spy = std::make_unique<DebugRecordSpy>();
    m_host = new QWidget;
    m_host->setObjectName(QStringLiteral("host"));
}

void LumoMessageDialogTest::cleanup()
{
    Dlg::SetDefaultParent(nullptr);
    delete m_host;
    QStringList problems;
    if (m_guardFired)
        problems << QStringLiteral("a modal run had to be ended by the fallback");
    verifyNothingLeft(m_spy, problems);
}

void LumoMessageDialogTest::buildsFramelessTranslucentWindow()
{
    LumoMessageDialog* dialog = Dlg::Get(m_host);
    QVERIFY(dialog);
    QCOMPARE(dialog->metaObject()->className(), "vantorix::LumoMessageDialog");
    QCOMPARE(dialog->parentWidget(), m_host.data());
    QCOMPARE(dialog->windowType(), Qt::Dialog);
    QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    QVERIFY(dialog->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(!dialog->isVisible());
    const QVariant ignore = dialog->property("RIXShouldIgnoreRecordQWidget");
    QCOMPARE(ignore.userType(), int(QMetaType::Bool));
    QCOMPARE(ignore.toBool(), true);

    QWidget* card = cardOf(dialog);
    QVERIFY(card);
    QVERIFY(!card->isWindow());
    QVERIFY(card->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(card->autoFillBackground());
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QBrush brush = card->palette().brush(group, QPalette::Window);
        QCOMPARE(brush.style(), Qt::SolidPattern);
        QCOMPARE(brush.color(), QColor(Qt::white));
    }
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(card->graphicsEffect());
    QVERIFY(shadow);
    QCOMPARE(shadow->parent(), card);
    QCOMPARE(shadow->offset(), QPointF(0.0, 0.0));
    QCOMPARE(shadow->blurRadius(), 12.0);
    QCOMPARE(shadow->color().rgb(), qRgb(136, 146, 160));
    QVERIFY(qAbs(shadow->color().alphaF() - 0.5) < 0.01);

    QLabel* icon = iconLabelOf(dialog);
    QLabel* text = textLabelOf(dialog);
    QVERIFY(icon && text && icon != text);
    QCOMPARE(icon->minimumSize(), QSize(16, 16));
    QCOMPARE(icon->maximumSize(), QSize(16, 16));
    QVERIFY(icon->hasScaledContents());
    QVERIFY(icon->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(text->text().isEmpty());
    QVERIFY(text->wordWrap());
    QCOMPARE(text->alignment(), Qt::AlignLeft | Qt::AlignTop);
    QCOMPARE(text->textFormat(), Qt::AutoText);
    QCOMPARE(text->font().family(), QStringLiteral("Microsoft YaHei"));
    QCOMPARE(text->font().pixelSize(), 12);
    QCOMPARE(text->styleSheet(), QStringLiteral("QLabel{color:rgba(40,40,51,255);}"));
    QCOMPARE(text->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(text->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    dialog->deleteLater();
}

void LumoMessageDialogTest::registersEnumerationsInOrder()
{
    const QMetaObject& meta = Dlg::staticMetaObject;
    QCOMPARE(meta.enumeratorCount() - meta.enumeratorOffset(), 3);
    const QStringList expected = {
        QStringLiteral("MessageDialogIcon:NoIcon=0,Info=1,Warning=2,Error=3,Waiting=4,"
                       "Success=5,Close=6"),
        QStringLiteral("MessageDialogButton:NoButton=0,BtnOk=1,BtnCancel=2,BtnYes=4,BtnNo=8,"
                       "BtnJump=16"),
        QStringLiteral("MessageDialogResult:ResultNotSet=0,ResultCancel=1,ResultOk=2,"
                       "ResultYes=3,ResultNo=4,ResultJump=5"),
    };
    QStringList seen;
    for (int i = meta.enumeratorOffset(); i < meta.enumeratorCount(); ++i) {
        const QMetaEnum e = meta.enumerator(i);
        QVERIFY(!e.isFlag());
        QStringList keys;
        for (int k = 0; k < e.keyCount(); ++k)
            keys << QStringLiteral("%1=%2").arg(QLatin1String(e.key(k))).arg(e.value(k));
        seen << QLatin1String(e.name()) + QLatin1Char(':') + keys.join(QLatin1Char(','));
    }
    QCOMPARE(seen, expected);
}

void LumoMessageDialogTest::buttonsHaveDefaultsInRowOrder()
{
    LumoMessageDialog* dialog = Dlg::Get(m_host);
    QWidget* card = cardOf(dialog);
    QLayout* row = card->layout()->itemAt(1)->layout();
    QVERIFY(row);
    QCOMPARE(row->count(), 5);
    QCOMPARE(row->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        QVERIFY(!button->isDefault());

    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QPushButton* previous = nullptr;
    for (int i = 0; i < 5; ++i) {
        const ButtonLook& look = kRow[i];
        auto* button = qobject_cast<QPushButton*>(row->itemAt(i)->widget());
        QVERIFY(button);
        QCOMPARE(button->objectName(), QLatin1String(look.name));
        QCOMPARE(button->text(), look.text);
        QCOMPARE(button->parentWidget(), card);
        QCOMPARE(button->minimumHeight(), 24);
        QCOMPARE(button->maximumHeight(), 24);
        QCOMPARE(button->height(), 24);
        QCOMPARE(button->minimumWidth(), look.minimumWidth);
        QVERIFY(button->width() >= look.minimumWidth);
        QCOMPARE(button->styleSheet(), QLatin1String(look.sheet));
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(button->isVisible());
        if (previous) {
            QVERIFY(previous->geometry().right() < button->geometry().left());
            QCOMPARE(previous->nextInFocusChain(), button);
        }
        previous = button;
    }
    // The row hugs the card's right edge, 8 pixels in.
    QCOMPARE(previous->geometry().right(), card->width() - 1 - 8);
    dialog->hide();
    dialog->deleteLater();
}

void LumoMessageDialogTest::cardSitsInsideShadowMargins()
{
    LumoMessageDialog* dialog = Dlg::Get(m_host);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QWidget* card = cardOf(dialog);
    QCOMPARE(card->geometry(), dialog->rect().marginsRemoved(QMargins(10, 4, 10, 4)));
    QCOMPARE(iconLabelOf(dialog)->geometry(), QRect(16, 16, 16, 16));
    QCOMPARE(textLabelOf(dialog)->x(), 16 + 16 + 4);
    QCOMPARE(textLabelOf(dialog)->y(), 16);
    dialog->hide();
    dialog->deleteLater();
}

void LumoMessageDialogTest::cardPaintsWhiteRoundedBody()
{
    LumoMessageDialog* dialog = Dlg::Get(m_host);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QImage image = dialog->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect card = cardOf(dialog)->geometry();
    const QRgb white = qRgba(255, 255, 255, 255);

    // Body: opaque white up to its straight edges, where the corner arcs end.
    QCOMPARE(image.pixel(card.topLeft() + QPoint(6, 6)), white);
    QCOMPARE(image.pixel(card.topRight() + QPoint(-6, 6)), white);
    QCOMPARE(image.pixel(card.left() + card.width() / 2, card.top()), white);
    QCOMPARE(image.pixel(card.left(), card.top() + card.height() / 2), white);
    QCOMPARE(image.pixel(card.topLeft() + QPoint(4, 0)), white);
    QCOMPARE(image.pixel(card.topLeft() + QPoint(0, 4)), white);

    // Beyond the rounded corners and in the margins only the shadow shows, whose
    // colour is at most half opaque.
    for (const QPoint& corner :
         {card.topLeft(), card.topRight(), card.bottomLeft(), card.bottomRight()}) {
        QVERIFY2(qAlpha(image.pixel(corner)) <= 128,
                 qPrintable(QString::number(qAlpha(image.pixel(corner)))));
    }
    const int midY = image.height() / 2;
    const int midX = image.width() / 2;
    for (const QPoint& margin : {QPoint(0, 0), QPoint(0, midY), QPoint(image.width() - 1, midY),
                                 QPoint(midX, 0), QPoint(midX, image.height() - 1)}) {
        QVERIFY2(qAlpha(image.pixel(margin)) <= 128,
                 qPrintable(QString::number(qAlpha(image.pixel(margin)))));
    }
    // Next to the card the shadow is there, in its own colour.
    const QRgb nearCard = image.pixel(card.left() - 1, midY);
    QVERIFY(qAlpha(nearCard) > 0);
    QVERIFY(qAlpha(nearCard) <= 128);
    QVERIFY(qAbs(qBlue(nearCard) - 160) <= 8 && qAbs(qRed(nearCard) - 136) <= 8);
    dialog->hide();
    dialog->deleteLater();
}

namespace {
class EventLog : public QObject
{
public:
    QList<QEvent::Type> types;
    bool eventFilter(QObject*, QEvent* event) override
    {
        types << event->type();
        return false;
    }
};
} // namespace

void LumoMessageDialogTest::cardPaintEventsStopAtTheFilter()
{
    LumoMessageDialog* dialog = Dlg::Get(m_host);
    QWidget* card = cardOf(dialog);
    // Filters run newest first: `behind` sees what the dialog's filter lets
    // through, `front` sees everything.
    EventLog behind;
    EventLog front;
    card->installEventFilter(&behind);
    card->installEventFilter(dialog);
    card->installEventFilter(&front);

    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    card->repaint();
    QEvent custom(QEvent::User);
    QCoreApplication::sendEvent(card, &custom);

    QVERIFY(front.types.contains(QEvent::Paint));
    QVERIFY(!behind.types.contains(QEvent::Paint));
    QVERIFY(behind.types.contains(QEvent::User));
    QCOMPARE(behind.types.count(), front.types.count() - front.types.count(QEvent::Paint));
    card->removeEventFilter(&behind);
    card->removeEventFilter(&front);
    dialog->hide();
    dialog->deleteLater();
}

void LumoMessageDialogTest::eventFilterPassesOtherEventsOn()
{
    LumoMessageDialog* dialog = Dlg::Get(m_host);
    QWidget* card = cardOf(dialog);
    QPaintEvent paint(QRect(0, 0, 4, 4));
    QEvent custom(QEvent::User);
    QObject namedLikeCard;
    namedLikeCard.setObjectName(QStringLiteral("LumoDialogMainWidget"));

    // None of these is the card's paint event, so nothing is painted and the
    // base filter's answer (false) comes back.
    QVERIFY(!dialog->eventFilter(card, &custom));
    QVERIFY(!dialog->eventFilter(card, nullptr));
    QVERIFY(!dialog->eventFilter(nullptr, &paint));
    QVERIFY(!dialog->eventFilter(textLabelOf(dialog), &paint));
    QVERIFY(!dialog->eventFilter(&namedLikeCard, &paint));
    dialog->deleteLater();
}

void LumoMessageDialogTest::dialogStyleSheetPaintsBackground()
{
    LumoMessageDialog* dialog = Dlg::Get(m_host);
    dialog->setStyleSheet(
        QStringLiteral("vantorix--LumoMessageDialog{background-color:rgb(255,0,0);}"));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QImage image = dialog->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb corner = image.pixel(0, 0);
    QCOMPARE(qAlpha(corner), 255);
    QVERIFY2(qRed(corner) > 200 && qGreen(corner) < 60, qPrintable(QColor(corner).name()));
    // The card still paints white over it.
    const QRect card = cardOf(dialog)->geometry();
    QCOMPARE(image.pixel(card.topLeft() + QPoint(6, 6)), qRgba(255, 255, 255, 255));
    dialog->hide();
    dialog->deleteLater();
}

void LumoMessageDialogTest::showStartsOnThePrimaryButton_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<int>("result");
    QTest::newRow("OK and Cancel")
        << int(Dlg::BtnOk | Dlg::BtnCancel) << "ButtonOk" << int(Dlg::ResultOk);
    QTest::newRow("Yes and No") << int(Dlg::BtnYes | Dlg::BtnNo) << "ButtonYes"
                                << int(Dlg::ResultYes);
    QTest::newRow("all five") << 31 << "ButtonOk" << int(Dlg::ResultOk);
    QTest::newRow("Skip, Yes and No")
        << int(Dlg::BtnJump | Dlg::BtnYes | Dlg::BtnNo) << "ButtonYes" << int(Dlg::ResultYes);
    QTest::newRow("Skip and Cancel")
        << int(Dlg::BtnJump | Dlg::BtnCancel) << "ButtonJump" << int(Dlg::ResultJump);
    QTest::newRow("No and Cancel")
        << int(Dlg::BtnNo | Dlg::BtnCancel) << "ButtonNo" << int(Dlg::ResultNo);
    QTest::newRow("Cancel alone") << int(Dlg::BtnCancel) << "ButtonCancel"
                                  << int(Dlg::ResultCancel);
}

void LumoMessageDialogTest::showStartsOnThePrimaryButton()
{
    QFETCH(int, buttons);
    QFETCH(QString, primary);
    QFETCH(int, result);
    LumoMessageDialog* dialog = Dlg::Get(m_host);
    QVERIFY(dialog);
    // The second run starts on the primary button again after the first moved the
    // focus away (Tab) and answered with the button it reached.
    for (const bool tabFirst : {true, false}) {
        QString startedOn;
        const auto outcome
            = runShow(dialog, L"继续吗？", Dlg::Info, buttons, [&](LumoMessageDialog* d) {
                  startedOn = d->focusWidget() ? d->focusWidget()->objectName() : QString();
                  QVERIFY(buttonOf(d, qPrintable(primary))->isDefault());
                  if (tabFirst)
                      QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
                  QTest::keyClick(d->focusWidget(), Qt::Key_Return);
              });
        QCOMPARE(startedOn, primary);
        if (!tabFirst)
            QCOMPARE(int(outcome), result);
        else
            QVERIFY(outcome != Dlg::ResultNotSet);
    }
}

void LumoMessageDialogTest::focusMarkLeavesUnfocusedButtonsAlone()
{
    LumoMessageDialog* dialog = Dlg::Get(m_host);
    QVERIFY(dialog);
    QImage okFocused;
    QImage cancelFocused;
    QImage noFocus;
    QRect okArea;
    QRect cancelArea;
    runShow(dialog, L"继续吗？", Dlg::Info, Dlg::BtnOk | Dlg::BtnCancel, [&](LumoMessageDialog* d) {
        QPushButton* ok = buttonOf(d, "ButtonOk");
        QPushButton* cancel = buttonOf(d, "ButtonCancel");
        // Each button with the 3 px around it where the mark may draw.
        okArea = QRect(ok->mapTo(d, QPoint()), ok->size()).adjusted(-3, -3, 3, 3);
        cancelArea = QRect(cancel->mapTo(d, QPoint()), cancel->size()).adjusted(-3, -3, 3, 3);
        QTRY_COMPARE(QApplication::focusWidget(), ok);
        okFocused = d->grab().toImage();
        cancel->setFocus(Qt::TabFocusReason);
        cancelFocused = d->grab().toImage();
        cancel->clearFocus();
        noFocus = d->grab().toImage();
        pressEscape(d);
    });
    QVERIFY(!noFocus.isNull());
    const qreal ratio = noFocus.devicePixelRatio();
    auto part = [ratio](const QImage& image, const QRect& area) {
        return image.copy(QRect(area.topLeft() * ratio, area.size() * ratio));
    };
    // An unfocused button and its surroundings look exactly as with no focus at all.
    QCOMPARE(part(okFocused, cancelArea), part(noFocus, cancelArea));
    QCOMPARE(part(cancelFocused, okArea), part(noFocus, okArea));
    // The focused one is ringed: many pixels around it change, and plainly.
    for (const auto& [focused, area] :
         {std::make_pair(okFocused, okArea), std::make_pair(cancelFocused, cancelArea)}) {
        const QImage with = part(focused, area);
        const QImage without = part(noFocus, area);
        int changed = 0;
        for (int y = 0; y < with.height(); ++y) {
            for (int x = 0; x < with.width(); ++x) {
                const QColor a = with.pixelColor(x, y);
                const QColor b = without.pixelColor(x, y);
                if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                        + std::abs(a.blue() - b.blue())
                    > 200)
                    ++changed;
            }
        }
        // At least the ring's length once round the button.
        QVERIFY2(changed >= 2 * (area.width() + area.height()) - 16,
                 qPrintable(QStringLiteral("%1 pixels changed").arg(changed)));
    }
}

void LumoMessageDialogTest::clickRecordsResultAndAccepts_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("取消") << "ButtonCancel" << int(Dlg::ResultCancel);
    QTest::newRow("跳过") << "ButtonJump" << int(Dlg::ResultJump);
    QTest::newRow("确定") << "ButtonOk" << int(Dlg::ResultOk);
    QTest::newRow("否") << "ButtonNo" << int(Dlg::ResultNo);
    QTest::newRow("是") << "ButtonYes" << int(Dlg::ResultYes);
}

void LumoMessageDialogTest::clickRecordsResultAndAccepts()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    LumoMessageDialog* dialog = Dlg::Get(m_host);
    bool wasVisible = false;
    const auto outcome = runShow(dialog, L"继续吗？", Dlg::Info, 31, [&](LumoMessageDialog* d) {
        QPushButton* target = d->findChild<QPushButton*>(button);
        wasVisible = target && target->isVisible();
        if (target)
            QTest::mouseClick(target, Qt::LeftButton);
    });
    QVERIFY(wasVisible);
    QCOMPARE(int(outcome), result);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());
    dialog->deleteLater();
}

void LumoMessageDialogTest::escapeOrCloseEndsWithoutResult_data()
{
    QTest::addColumn<QString>("firstClick");
    QTest::addColumn<int>("firstResult");
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Esc on a fresh instance") << QString() << 0 << true;
    QTest::newRow("close on a fresh instance") << QString() << 0 << false;
    QTest::newRow("Esc after 确定") << "ButtonOk" << int(Dlg::ResultOk) << true;
    QTest::newRow("Esc after 跳过") << "ButtonJump" << int(Dlg::ResultJump) << true;
    QTest::newRow("close after 跳过") << "ButtonJump" << int(Dlg::ResultJump) << false;
    QTest::newRow("close after 是") << "ButtonYes" << int(Dlg::ResultYes) << false;
}

// Each run starts without a result: an earlier run's answer never comes back from
// a run that no button ended.
void LumoMessageDialogTest::escapeOrCloseEndsWithoutResult()
{
    QFETCH(QString, firstClick);
    QFETCH(int, firstResult);
    QFETCH(bool, byEscape);
    LumoMessageDialog* dialog = Dlg::Get(m_host);
    if (!firstClick.isEmpty()) {
        const auto first = runShow(dialog, L"第一次", Dlg::Info, 31, [&](LumoMessageDialog* d) {
            QTest::mouseClick(d->findChild<QPushButton*>(firstClick), Qt::LeftButton);
        });
        QCOMPARE(int(first), firstResult);
    }
    const auto outcome = runShow(dialog, L"第二次", Dlg::Info, 31, [&](LumoMessageDialog* d) {
        if (byEscape)
            pressEscape(d);
        else
            d->close();
    });
    QCOMPARE(outcome, Dlg::ResultNotSet);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(!dialog->isVisible());
    dialog->deleteLater();
}

void LumoMessageDialogTest::visibleButtonsFollowTheMask_data()
{
    const QStringList all = {QStringLiteral("取消"), QStringLiteral("跳过"), QStringLiteral("确定"),
                             QStringLiteral("否"), QStringLiteral("是")};
    QTest::addColumn<int>("mask");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QString>("lone");
    QTest::newRow("0 shows none") << 0 << QStringList() << QString();
    QTest::newRow("32 is no button") << 32 << QStringList() << QString();
    QTest::newRow("INT_MIN is no button") << INT_MIN << QStringList() << QString();
    QTest::newRow("31 shows all five") << 31 << all << QString();
    QTest::newRow("-1 shows all five") << -1 << all << QString();
    QTest::newRow("INT_MAX shows all five") << INT_MAX << all << QString();
    QTest::newRow("OK|Cancel") << 3 << QStringList {"取消", "确定"} << QString();
    QTest::newRow("Yes|No") << 12 << QStringList {"否", "是"} << QString();
    QTest::newRow("OK plus an unknown bit keeps its sheet")
        << 33 << QStringList {"确定"} << QString();
    QTest::newRow("OK alone") << 1 << QStringList {"确定"} << "ButtonOk";
    QTest::newRow("Cancel alone") << 2 << QStringList {"取消"} << "ButtonCancel";
    QTest::newRow("Yes alone") << 4 << QStringList {"是"} << "ButtonYes";
    QTest::newRow("No alone") << 8 << QStringList {"否"} << "ButtonNo";
    QTest::newRow("Jump alone") << 16 << QStringList {"跳过"} << "ButtonJump";
}

void LumoMessageDialogTest::visibleButtonsFollowTheMask()
{
    QFETCH(int, mask);
    QFETCH(QStringList, visible);
    QFETCH(QString, lone);
    LumoMessageDialog* dialog = Dlg::Get(m_host);
    QStringList seen;
    const auto outcome = runShow(dialog, L"选择", Dlg::Info, mask, [&](LumoMessageDialog* d) {
        seen = visibleButtonTexts(d);
        pressEscape(d);
    });
    QCOMPARE(seen, visible);
    QCOMPARE(outcome, Dlg::ResultNotSet);
    // Whatever the mask, the dialog is the only widget it adds to the host.
    QCOMPARE(m_host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    // A shown button still answers.
    if (visible.contains(QStringLiteral("是"))) {
        const auto yes = runShow(dialog, L"选择", Dlg::Info, mask,
                                 [](LumoMessageDialog* d) { buttonOf(d, "ButtonYes")->click(); });
        QCOMPARE(yes, Dlg::ResultYes);
    }
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        const QString expected = button->objectName() == lone ? QLatin1String(kSingleSheet)
                                                              : originalSheet(button->objectName());
        QCOMPARE(button->styleSheet(), expected);
    }
    dialog->deleteLater();
}

void LumoMessageDialogTest::singleButtonLookPersists()
{
    // A pixel of the button's background, clear of its border and its text.
    const auto background = [](QPushButton* button) {
        return button->grab().toImage().convertToFormat(QImage::Format_ARGB32).pixel(3, 3);
    };
    const QRgb white = qRgba(255, 255, 255, 255);
    const QRgb accent = qRgba(82, 145, 221, 255);

    LumoMessageDialog* dialog = Dlg::Get(m_host);
    QRgb alone = 0, later = 0;
    runShow(dialog, L"一个按钮", Dlg::Info, Dlg::BtnOk, [&](LumoMessageDialog* d) {
        alone = background(buttonOf(d, "ButtonOk"));
        pressEscape(d);
    });
    QStringList laterVisible;
    runShow(dialog, L"两个按钮", Dlg::Info, Dlg::BtnOk | Dlg::BtnCancel, [&](LumoMessageDialog* d) {
        later = background(buttonOf(d, "ButtonOk"));
        laterVisible = visibleButtonTexts(d);
        pressEscape(d);
    });
    QCOMPARE(alone, white);
    QCOMPARE(later, white);
    QCOMPARE(laterVisible, QStringList({"取消", "确定"}));
    QCOMPARE(buttonOf(dialog, "ButtonOk")->styleSheet(), QLatin1String(kSingleSheet));
    QCOMPARE(buttonOf(dialog, "ButtonCancel")->styleSheet(), QLatin1String(kPlainSheet));

    // A new instance starts with the accent look again.
    LumoMessageDialog* fresh = Dlg::Get(m_host);
    QRgb freshPixel = 0;
    runShow(fresh, L"两个按钮", Dlg::Info, Dlg::BtnOk | Dlg::BtnCancel, [&](LumoMessageDialog* d) {
        freshPixel = background(buttonOf(d, "ButtonOk"));
        pressEscape(d);
    });
    QCOMPARE(freshPixel, accent);
    fresh->deleteLater();
}

void LumoMessageDialogTest::setButtonTextEmptiesMissingKeys()
{
    LumoMessageDialog* dialog = Dlg::Get(m_host);
    const QMap<Dlg::MessageDialogButton, QString> partial
        = {{Dlg::BtnOk, QStringLiteral("Go")}, {Dlg::BtnJump, QStringLiteral("Later")}};
    QCOMPARE(dialog->SetButtonText(partial), dialog);
    QCOMPARE(partial.size(), 2);
    QCOMPARE(buttonOf(dialog, "ButtonOk")->text(), QStringLiteral("Go"));
    QCOMPARE(buttonOf(dialog, "ButtonJump")->text(), QStringLiteral("Later"));
    QVERIFY(buttonOf(dialog, "ButtonCancel")->text().isEmpty());
    QVERIFY(buttonOf(dialog, "ButtonYes")->text().isEmpty());
    QVERIFY(buttonOf(dialog, "ButtonNo")->text().isEmpty());

    dialog->SetButtonText({{Dlg::BtnOk, QStringLiteral("A")},
                           {Dlg::BtnCancel, QStringLiteral("B")},
                           {Dlg::BtnYes, QStringLiteral("C")},
                           {Dlg::BtnNo, QStringLiteral("D")},
                           {Dlg::BtnJump, QStringLiteral("E")}});
    QStringList seen;
    runShow(dialog, L"文字", Dlg::Info, 31, [&](LumoMessageDialog* d) {
        seen = visibleButtonTexts(d);
        pressEscape(d);
    });
    // The row order stays Cancel, Jump, OK, No, Yes.
    QCOMPARE(seen, QStringList({"B", "E", "A", "D", "C"}));
    dialog->deleteLater();
}

void LumoMessageDialogTest::configDialogSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("height only") << 0 << 200;
    QTest::newRow("width only") << 360 << -5;
    QTest::newRow("both") << 360 << 200;
    QTest::newRow("neither (-1, -1)") << -1 << -1;
    QTest::newRow("neither (0, 0)") << 0 << 0;
}

void LumoMessageDialogTest::configDialogSize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    LumoMessageDialog* dialog = Dlg::Get(m_host);
    const QSize minimumBefore = dialog->minimumSize();
    const QSize maximumBefore = dialog->maximumSize();
    QCOMPARE(dialog->ConfigDialogSize(width, height), dialog);
    if (width > 0) {
        QCOMPARE(dialog->minimumWidth(), width);
        QCOMPARE(dialog->maximumWidth(), width);
    } else {
        QCOMPARE(dialog->minimumWidth(), minimumBefore.width());
        QCOMPARE(dialog->maximumWidth(), maximumBefore.width());
    }
    if (height > 0) {
        QCOMPARE(dialog->minimumHeight(), height);
        QCOMPARE(dialog->maximumHeight(), height);
    } else {
        QCOMPARE(dialog->minimumHeight(), minimumBefore.height());
        QCOMPARE(dialog->maximumHeight(), maximumBefore.height());
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The size is the whole window; the card keeps the shadow margins inside it.
    if (width > 0) {
        QCOMPARE(dialog->width(), width);
        QCOMPARE(cardOf(dialog)->width(), width - 20);
    }
    if (height > 0) {
        QCOMPARE(dialog->height(), height);
        QCOMPARE(cardOf(dialog)->height(), height - 8);
    }
    dialog->hide();
    dialog->deleteLater();
}

void LumoMessageDialogTest::fixedWidthShowsMessageAndButtons_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("buttons");
    QTest::newRow("300, two lines")
        << 300 << QString::fromWCharArray(kTwoLines) << int(Dlg::BtnOk | Dlg::BtnCancel);
    QTest::newRow("420, a paragraph")
        << 420 << QString::fromWCharArray(kParagraph) << int(Dlg::BtnOk | Dlg::BtnCancel);
    QTest::newRow("250, all five buttons") << 250 << QString::fromWCharArray(kTwoLines) << 31;
    QTest::newRow("120, a paragraph and all five buttons")
        << 120 << QString::fromWCharArray(kParagraph) << 31;
}

void LumoMessageDialogTest::fixedWidthShowsMessageAndButtons()
{
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(int, buttons);
    LumoMessageDialog* dialog = Dlg::Get(m_host);
    dialog->ConfigDialogSize(width, 0);
    bool checked = false;
    runShow(dialog, text.toStdWString(), Dlg::Info, buttons, [&](LumoMessageDialog* d) {
        const auto finish = qScopeGuard([d] { pressEscape(d); });
        QWidget* card = cardOf(d);
        QLabel* label = messageLabelOf(d);
        // The width stays as fixed unless the button row needs more.
        QVERIFY(d->width() >= width);
        QCOMPARE(d->minimumWidth(), d->width());
        QCOMPARE(d->maximumWidth(), d->width());
        if (width >= 300)
            QCOMPARE(d->width(), width);
        // The whole message shows, unscrolled, and the height is what it needs.
        QCOMPARE(label->parentWidget(), card);
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        QVERIFY(card->rect().contains(rectIn(label, card)));
        QCOMPARE(d->height(), d->heightForWidth(d->width()));
        // Every button is whole, inside the card, and none overlaps the next.
        QList<QPushButton*> shown;
        for (QPushButton* b : d->findChildren<QPushButton*>()) {
            if (b->isVisible())
                shown << b;
        }
        std::sort(shown.begin(), shown.end(),
                  [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
        QCOMPARE(shown.size(), buttons == 31 ? 5 : 2);
        for (int i = 0; i < shown.size(); ++i) {
            QVERIFY2(card->rect().contains(rectIn(shown[i], card)),
                     shown[i]->objectName().toLatin1());
            QVERIFY(shown[i]->width() >= shown[i]->minimumSizeHint().width());
            if (i > 0)
                QVERIFY(shown[i - 1]->geometry().right() < shown[i]->x());
        }
        checked = true;
    });
    QVERIFY(checked);
    dialog->deleteLater();
}

void LumoMessageDialogTest::tooSmallHeightScrollsTheMessage()
{
    LumoMessageDialog* dialog = Dlg::Get(m_host);
    dialog->ConfigDialogSize(320, 90);
    bool checked = false;
    runShow(dialog, kParagraph, Dlg::Info, Dlg::BtnOk, [&](LumoMessageDialog* d) {
        const auto finish = qScopeGuard([d] { pressEscape(d); });
        QCOMPARE(d->size(), QSize(320, 90));
        QLabel* label = messageLabelOf(d);
        auto* area = qobject_cast<QScrollArea*>(label->parentWidget()->parentWidget());
        QVERIFY2(area, "the message does not scroll");
        QVERIFY(area->verticalScrollBar()->isVisible());
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(cardOf(d)->rect().contains(rectIn(area, cardOf(d))));
        QVERIFY(cardOf(d)->rect().contains(rectIn(buttonOf(d, "ButtonOk"), cardOf(d))));
        // Scrolled to its end, the label's last line is in view, and all its text fits.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        QCOMPARE(rectIn(label, area->viewport()).bottom(), area->viewport()->height() - 1);
        checked = true;
    });
    QVERIFY(checked);
    dialog->deleteLater();
}

void LumoMessageDialogTest::scrollableMessageLooksTheSameWhenItFits()
{
    const std::wstring huge = QStringLiteral("很多行\n").repeated(3000).toStdWString();
    QImage scrolled, plain;
    auto grabAndLeave = [](QImage& into) {
        return [&into](LumoMessageDialog* d) {
            into = d->grab().toImage();
            pressEscape(d);
        };
    };
    const int buttons = Dlg::BtnOk | Dlg::BtnCancel;
    LumoMessageDialog* dialog = Dlg::Get(m_host);
    runShow(dialog, huge, Dlg::Info, buttons, [](LumoMessageDialog* d) { pressEscape(d); });
    QVERIFY(qobject_cast<QScrollArea*>(messageLabelOf(dialog)->parentWidget()->parentWidget()));
    runShow(dialog, kParagraph, Dlg::Info, buttons, grabAndLeave(scrolled));
    LumoMessageDialog* fresh = Dlg::Get(m_host);
    runShow(fresh, kParagraph, Dlg::Info, buttons, grabAndLeave(plain));
    QCOMPARE(messageLabelOf(fresh)->parentWidget(), cardOf(fresh));
    QVERIFY(!plain.isNull());
    QCOMPARE(scrolled.size(), plain.size());
    QVERIFY(scrolled == plain);
    fresh->deleteLater();
}

void LumoMessageDialogTest::iconKinds_data()
{
    addIconKindRows();
}

void LumoMessageDialogTest::iconKinds()
{
    QFETCH(int, kind);
    QFETCH(QString, path);
    LumoMessageDialog* dialog = Dlg::Get(m_host);
    QLabel* icon = iconLabelOf(dialog);
    QLabel* text = textLabelOf(dialog);

    // Start from a picture, so that emptying the label can be seen.
    runShow(dialog, L"之前", Dlg::Error, Dlg::BtnOk, [](LumoMessageDialog* d) { pressEscape(d); });
    QVERIFY2(!icon->pixmap(Qt::ReturnByValue).isNull(), "the Error image did not load");

    QImage shown;
    int indent = -1;
    bool iconVisible = false;
    bool drawn = false;
    runShow(dialog, L"消息", kind, Dlg::BtnOk, [&](LumoMessageDialog* d) {
        shown = icon->pixmap(Qt::ReturnByValue).toImage();
        indent = text->mapTo(d, QPoint()).x() - icon->mapTo(d, QPoint()).x();
        iconVisible = icon->isVisible();
        drawn = !d->grab().isNull();
        pressEscape(d);
    });
    if (path.isEmpty()) {
        QVERIFY(shown.isNull());
    } else {
        const QImage expected = QPixmap(path).toImage();
        QVERIFY2(!expected.isNull(), qPrintable(path));
        QCOMPARE(shown, expected);
    }
    QVERIFY(drawn);
    // The icon keeps its place whether or not it shows a picture.
    QVERIFY(iconVisible);
    QCOMPARE(icon->size(), QSize(16, 16));
    QCOMPARE(indent, 20);
    QCOMPARE(text->text(), QStringLiteral("消息"));
    dialog->deleteLater();
}

void LumoMessageDialogTest::getReplacesAndDeletesPrevious()
{
    const QPointer<LumoMessageDialog> first = Dlg::Get(m_host);
    const QPointer<LumoMessageDialog> second = Dlg::Get(m_host);
    QVERIFY(first);
    QVERIFY(second);
    QVERIFY(first != second);
    QTRY_VERIFY(first.isNull());
    QVERIFY(second);
    const QPointer<LumoMessageDialog> third = Dlg::Get(m_host);
    QTRY_VERIFY(second.isNull());
    QVERIFY(third);
    third->deleteLater();
}

void LumoMessageDialogTest::getAfterInstanceDiedWithItsParent()
{
    auto* owner = new QWidget;
    const QPointer<LumoMessageDialog> gone = Dlg::Get(owner);
    QVERIFY(gone);
    delete owner;
    QVERIFY(gone.isNull());
    // The next Get must not schedule the dead instance for deletion.
    const QPointer<LumoMessageDialog> next = Dlg::Get(m_host);
    QVERIFY(next);
    QCOMPARE(next->parentWidget(), m_host.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(next);
    next->deleteLater();
}

void LumoMessageDialogTest::defaultParentRules_data()
{
    QTest::addColumn<bool>("setDefault");
    QTest::addColumn<bool>("clearDefault");
    QTest::addColumn<bool>("destroyDefault");
    QTest::addColumn<bool>("passHost");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no parent at all: top level") << false << false << false << false << "none";
    QTest::newRow("default parent used") << true << false << false << false << "default";
    QTest::newRow("given parent wins") << true << false << false << true << "host";
    QTest::newRow("cleared default") << true << true << false << false << "none";
    QTest::newRow("destroyed default acts as none") << true << false << true << false << "none";
}

void LumoMessageDialogTest::defaultParentRules()
{
    QFETCH(bool, setDefault);
    QFETCH(bool, clearDefault);
    QFETCH(bool, destroyDefault);
    QFETCH(bool, passHost);
    QFETCH(QString, expected);

    QPointer<QWidget> fallback = new QWidget;
    if (setDefault)
        Dlg::SetDefaultParent(fallback);
    if (clearDefault)
        Dlg::SetDefaultParent(nullptr);
    if (destroyDefault)
        delete fallback;

    const QPointer<LumoMessageDialog> dialog = Dlg::Get(passHost ? m_host.data() : nullptr);
    QVERIFY(dialog);
    QVERIFY(dialog->isWindow());
    QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    if (expected == QLatin1String("host"))
        QCOMPARE(dialog->parentWidget(), m_host.data());
    else if (expected == QLatin1String("default"))
        QCOMPARE(dialog->parentWidget(), fallback.data());
    else
        QVERIFY(!dialog->parentWidget());

    dialog->deleteLater();
    delete fallback;
    QTRY_VERIFY(dialog.isNull());
}

void LumoMessageDialogTest::destroyedDuringItsRunReturnsNotSet()
{
    QPointer<QWidget> owner = new QWidget;
    const QPointer<LumoMessageDialog> dialog = Dlg::Get(owner);
    // A first run leaves a result behind that a stale read would return.
    const auto first = runShow(dialog, L"第一次", Dlg::Info, Dlg::BtnOk, [](LumoMessageDialog* d) {
        QTest::mouseClick(buttonOf(d, "ButtonOk"), Qt::LeftButton);
    });
    QCOMPARE(first, Dlg::ResultOk);

    const auto second = runShow(dialog, L"第二次", Dlg::Info, Dlg::BtnOk,
                                [owner](LumoMessageDialog*) { delete owner; });
    QCOMPARE(second, Dlg::ResultNotSet);
    QVERIFY(owner.isNull());
    QVERIFY(dialog.isNull());
    QVERIFY(!QApplication::activeModalWidget());
}

// Qt shows a parentless question on the screen under the pointer; it must fit that
// screen, here a small second one, with its buttons where the user sees them.
void LumoMessageDialogTest::parentlessQuestionFitsThePointersScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        QSKIP("needs two screens (Qt 6 offscreen with tests/offscreen-two-screens.json)");
    QScreen* small = screens.at(1);
    QVERIFY(small->availableGeometry().height() < screens.at(0)->availableGeometry().height());
    QCursor::setPos(small->geometry().center());
    QTRY_COMPARE(QGuiApplication::screenAt(QCursor::pos()), small);

    std::wstring text;
    for (int i = 0; i < 30; ++i)
        text += kParagraph;
    LumoMessageDialog* dialog = Dlg::Get(nullptr);
    QRect frame;
    QRect okButton;
    QScreen* shownOn = nullptr;
    const auto result = runShow(dialog, text, Dlg::Info, Dlg::BtnOk, [&](LumoMessageDialog* d) {
        shownOn = d->screen();
        frame = d->frameGeometry();
        QPushButton* ok = buttonOf(d, "ButtonOk");
        okButton = QRect(ok->mapToGlobal(QPoint()), ok->size());
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QCOMPARE(result, Dlg::ResultOk);
    QCOMPARE(shownOn, small);
    QVERIFY2(small->availableGeometry().contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                        .arg(frame.x())
                                                                        .arg(frame.y())
                                                                        .arg(frame.width())
                                                                        .arg(frame.height())));
    QVERIFY(small->availableGeometry().contains(okButton));
    dialog->deleteLater();
    QCursor::setPos(screens.at(0)->geometry().center());
}

void LumoMessageDialogTest::hostStyleSheetsLeaveTheCardAlone_data()
{
    QTest::addColumn<bool>("application");
    QTest::addColumn<bool>("whileShown");
    QTest::addColumn<bool>("extras");
    QTest::addColumn<QString>("sheet");
    const QString dark = QStringLiteral("QWidget{background:#333;color:#eee}");
    const QString big = QStringLiteral("QLabel{font-size:28px} QPushButton{font-size:30px;"
                                       "padding:10px 24px;min-height:44px}");
    QTest::newRow("dark parent") << false << false << false << dark;
    QTest::newRow("dark application") << true << false << false << dark;
    QTest::newRow("large fonts on the parent")
        << false << false << false << QStringLiteral("*{font-size:20px}");
    QTest::newRow("large fonts and paddings, application") << true << false << false << big;
    QTest::newRow("large fonts and paddings, set while shown") << true << true << false << big;
    // The check box and the details toggle follow the card's look too.
    QTest::newRow("dark parent, with check box and details") << false << false << true << dark;
    QTest::newRow("large fonts on the parent, with check box and details")
        << false << false << true << QStringLiteral("*{font-size:20px}");
}

// A host that styles itself: the card, its message and its buttons look exactly
// as they do in a host without style sheets.
void LumoMessageDialogTest::hostStyleSheetsLeaveTheCardAlone()
{
    QFETCH(bool, application);
    QFETCH(bool, whileShown);
    QFETCH(bool, extras);
    QFETCH(QString, sheet);
    QTemporaryDir answers;
    QSettings store(answers.filePath(QStringLiteral("answers.ini")), QSettings::IniFormat);
    Dlg::SetDontAskAgainStore(&store);
    const auto cardLook = [this, extras](const std::function<void()>& atFrame) {
        QImage look;
        QRect geometry;
        LumoMessageDialog* dialog = Dlg::Get(m_host);
        if (extras)
            dialog->SetDontAskAgain(QStringLiteral("k"))->SetDetails(QStringLiteral("details"));
        runShow(dialog, kTwoLines, Dlg::Warning, Dlg::BtnOk | Dlg::BtnCancel,
                [&](LumoMessageDialog* d) {
                    if (atFrame) {
                        atFrame();
                        QCoreApplication::processEvents();
                    }
                    look = cardOf(d)->grab().toImage();
                    geometry = d->geometry();
                    pressEscape(d);
                });
        dialog->deleteLater();
        return std::make_pair(look, geometry.size());
    };
    const auto plain = cardLook({});
    const auto apply = [&] {
        if (application)
            qApp->setStyleSheet(sheet);
        else
            m_host->setStyleSheet(sheet);
    };
    if (!whileShown)
        apply();
    const auto styled
        = cardLook(whileShown ? std::function<void()>(apply) : std::function<void()>());
    qApp->setStyleSheet(QString());
    Dlg::SetDontAskAgainStore(nullptr);
    QVERIFY(!plain.first.isNull());
    QCOMPARE(styled.second, plain.second);
    QCOMPARE(styled.first, plain.first);
}

void LumoMessageDialogTest::dragFollowsTheMouse_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("buttonValue");
    QTest::addColumn<bool>("moves");
    QTest::newRow("left on the card") << "card" << int(Qt::LeftButton) << true;
    QTest::newRow("right on the card") << "card" << int(Qt::RightButton) << false;
    QTest::newRow("middle on the card") << "card" << int(Qt::MiddleButton) << false;
    QTest::newRow("left in the margin") << "margin" << int(Qt::LeftButton) << true;
    QTest::newRow("left on the message") << "message" << int(Qt::LeftButton) << true;
    QTest::newRow("left on a button") << "button" << int(Qt::LeftButton) << false;
}

void LumoMessageDialogTest::dragFollowsTheMouse()
{
    QFETCH(QString, target);
    QFETCH(int, buttonValue);
    const auto button = Qt::MouseButton(buttonValue);
    QFETCH(bool, moves);
    LumoMessageDialog* dialog = Dlg::Get(m_host);
    dialog->move(100, 80);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QWindow* window = dialog->windowHandle();
    QVERIFY(window);

    QPoint press;
    if (target == QLatin1String("card"))
        press = cardOf(dialog)->geometry().topLeft() + QPoint(8, 8);
    else if (target == QLatin1String("margin"))
        press = QPoint(4, dialog->height() / 2);
    else if (target == QLatin1String("message"))
        press = textLabelOf(dialog)->mapTo(dialog, QPoint(2, 2));
    else
        press = buttonOf(dialog, "ButtonOk")->mapTo(dialog, QPoint(4, 4));
    QCOMPARE(dialog->childAt(press) == nullptr, target == QLatin1String("margin"));

    const QPoint origin = dialog->pos();
    const QPoint travel(30, -10);
    QTest::mousePress(window, button, Qt::KeyboardModifiers(), press);
    QTest::mouseMove(window, press + travel);
    if (moves)
        QTRY_COMPARE(dialog->pos(), origin + travel);
    else
        QCOMPARE(dialog->pos(), origin);
    // The mouse travels on with the window under it.
    QTest::mouseMove(window, press + travel);
    const QPoint afterTwoMoves = moves ? origin + travel * 2 : origin;
    QTRY_COMPARE(dialog->pos(), afterTwoMoves);
    // Released where the cursor now is, over the moved window; later moves
    // leave the window where it is.
    const QPoint cursor = press + travel * 2 - (afterTwoMoves - origin);
    QTest::mouseRelease(window, button, Qt::KeyboardModifiers(), cursor);
    QCOMPARE(dialog->pos(), afterTwoMoves);
    QTest::mouseMove(window, cursor + travel);
    QCOMPARE(dialog->pos(), afterTwoMoves);

    dialog->hide();
    dialog->deleteLater();
}

void LumoMessageDialogTest::deletedChildIsReported_data()
{
    const QString buttons = QStringLiteral("vantorix::LumoMessageDialog::SetMessageButtons");
    const QStringList all = {QStringLiteral("取消"), QStringLiteral("跳过"), QStringLiteral("确定"),
                             QStringLiteral("否"), QStringLiteral("是")};
    QTest::addColumn<QString>("victim");
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QStringList>("visible");

    QTest::newRow("ButtonOk gone, OK asked")
        << "ButtonOk" << 1 << "this->m_mpButtons[MessageDialogButton::BtnOk]为空" << buttons
        << QStringList {"取消", "跳过", "否", "是"};
    QTest::newRow("ButtonOk gone stops before Cancel, no lone sheet")
        << "ButtonOk" << 2 << "this->m_mpButtons[MessageDialogButton::BtnOk]为空" << buttons
        << QStringList {"取消", "跳过", "否", "是"};
    QTest::newRow("ButtonCancel gone after OK was set")
        << "ButtonCancel" << 3 << "this->m_mpButtons[MessageDialogButton::BtnCancel]为空" << buttons
        << QStringList {"跳过", "确定", "否", "是"};
    QTest::newRow("ButtonYes gone, later flags untouched")
        << "ButtonYes" << 4 << "this->m_mpButtons[MessageDialogButton::BtnYes]为空" << buttons
        << QStringList {"跳过", "否"};
    QTest::newRow("ButtonNo gone")
        << "ButtonNo" << 31 << "this->m_mpButtons[MessageDialogButton::BtnNo]为空" << buttons
        << QStringList {"取消", "跳过", "确定", "是"};
    QTest::newRow("ButtonJump gone")
        << "ButtonJump" << 31 << "this->m_mpButtons[MessageDialogButton::BtnJump]为空" << buttons
        << QStringList {"取消", "确定", "否", "是"};
    QTest::newRow("ButtonNo gone, no buttons: walk goes on")
        << "ButtonNo" << 0 << "item为空" << buttons << QStringList();
    QTest::newRow("icon label gone") << "icon" << 31 << "this->m_pLblMessageIcon为空"
                                     << "vantorix::LumoMessageDialog::SetMessageIcon" << all;
    QTest::newRow("message label gone") << "text" << 31 << "this->m_pLblMessageText为空"
                                        << "vantorix::LumoMessageDialog::SetMessageText" << all;
}

void LumoMessageDialogTest::deletedChildIsReported()
{
    QFETCH(QString, victim);
    QFETCH(int, mask);
    QFETCH(QString, message);
    QFETCH(QString, function);
    QFETCH(QStringList, visible);

    LumoMessageDialog* dialog = Dlg::Get(m_host);
    if (victim == QLatin1String("icon"))
        delete iconLabelOf(dialog);
    else if (victim == QLatin1String("text"))
        delete textLabelOf(dialog);
    else
        delete dialog->findChild<QPushButton*>(victim);

    QStringList seen;
    const auto outcome = runShow(dialog, L"消息", Dlg::Info, mask, [&](LumoMessageDialog* d) {
        seen = visibleButtonTexts(d);
        pressEscape(d);
    });
    QCOMPARE(outcome, Dlg::ResultNotSet);
    QCOMPARE(seen, visible);
    expectOnlyRecord(*m_spy, message, function, QStringLiteral("Dialogs/LumoMessageDialog.cpp"));
    // A failed check never applies the lone-button look.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        QCOMPARE(button->styleSheet(), originalSheet(button->objectName()));
    dialog->deleteLater();
}

QTEST_MAIN(LumoMessageDialogTest)
#include "tst_lumomessagedialog.moc"
