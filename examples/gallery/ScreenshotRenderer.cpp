#include "ScreenshotRenderer.h"

#include "DebugRecordLog.h"
#include "ImagesPanel.h"
#include "MainWindow.h"
#include "PreferencesPanel.h"

#include <VantoRixInfo/Ballons/CustomBallon.h>
#include <VantoRixInfo/Bulletins/LumoBulletin.h>
#include <VantoRixInfo/Bulletins/LumoBulletinBoard.h>
#include <VantoRixInfo/Dialogs/BaseDialog.h>
#include <VantoRixInfo/Dialogs/LumoMessageDialog.h>
#include <VantoRixInfo/Dialogs/MessageDialog.h>
#include <VantoRixInfo/Preferences.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace gallery {

namespace {

/// Backdrop behind translucent windows and inside the stand-in host windows.
const QColor kBackdrop(0xee, 0xf0, 0xf4);

/// Runs an action on the modal widget of the run that is about to start, from
/// inside that run. Create it right before the blocking call, destroy it right
/// after: its timers die with it.
class ModalRunDriver : public QObject
{
public:
    explicit ModalRunDriver(std::function<void(QWidget*)> action)
        : m_action(std::move(action))
    {
        // Polling rather than one zero timer: the action must see the dialog
        // shown, whatever the run does before it shows it.
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            m_poll.stop();
            m_acted = true;
            m_action(modal);
        });
        m_poll.start();
        // The fallback: a run that the action did not end is ended here.
        QTimer::singleShot(5000, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                m_timedOut = true;
                modal->close();
            }
        });
    }

    bool Acted() const { return m_acted; }
    bool TimedOut() const { return m_timedOut; }

private:
    std::function<void(QWidget*)> m_action;
    QTimer m_poll;
    bool m_acted = false;
    bool m_timedOut = false;
};

/// Lets queued work (layouts, deferred deletes, queued debug records) finish.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// A plain top-level widget standing in for a host window.
QWidget* MakeHostWindow(const QSize& size)
{
    auto* host = new QWidget;
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, kBackdrop);
    host->setPalette(palette);
    host->setAutoFillBackground(true);
    host->resize(size);
    return host;
}

/// @p rect grown by @p margin on every side and kept inside @p bounds.
QRect Around(const QRect& rect, int margin, const QRect& bounds)
{
    return rect.adjusted(-margin, -margin, margin, margin).intersected(bounds);
}

} // namespace

ScreenshotRenderer::ScreenshotRenderer(const QString& directory, DebugRecordLog* debugLog,
                                       const QString& substituteFont)
    : m_directory(directory)
    , m_debugLog(debugLog)
    , m_substituteFont(substituteFont)
{ }

bool ScreenshotRenderer::Run()
{
    if (!m_directory.mkpath(QStringLiteral("."))) {
        Fail(QStringLiteral("cannot create %1").arg(m_directory.path()));
        return false;
    }
    RenderBaseDialog();
    RenderMessageDialogs();
    RenderLumoMessageDialogs();
    RenderBulletins();
    RenderBulletinBoard();
    RenderBallons();
    RenderPreferences();
    RenderImages();
    RenderMainWindow();
    Settle();
    return m_failures.isEmpty();
}

void ScreenshotRenderer::Save(const QString& name, const QImage& image)
{
    if (image.isNull()) {
        Fail(QStringLiteral("%1: empty picture").arg(name));
        return;
    }
    if (!image.save(m_directory.filePath(name), "PNG")) {
        Fail(QStringLiteral("%1: cannot write").arg(name));
        return;
    }
    m_written << name;
}

QImage ScreenshotRenderer::Grab(QWidget* widget, int margin)
{
    const QPixmap picture = widget->grab();
    if (!widget->testAttribute(Qt::WA_TranslucentBackground) && margin == 0)
        return picture.toImage();
    QImage out(picture.size() + QSize(2 * margin, 2 * margin), QImage::Format_RGB32);
    out.fill(kBackdrop);
    QPainter painter(&out);
    painter.drawPixmap(margin, margin, picture);
    return out;
}

void ScreenshotRenderer::Fail(const QString& what)
{
    m_failures << what;
}

void ScreenshotRenderer::RenderMainWindow()
{
    MainWindow window(m_debugLog, m_substituteFont);
    window.resize(1280, 800);
    window.show();
    // One debug check and a running progress bulletin make the picture tell more.
    if (auto* provoke = window.findChild<QPushButton*>(QStringLiteral("ProvokeDebugCheck")))
        provoke->click();
    if (window.ShowTab(QStringLiteral("LumoBulletin"))) {
        if (auto* progress = window.findChild<QPushButton*>(QStringLiteral("RunProgressDemo")))
            progress->click();
        QEventLoop loop;
        QTimer::singleShot(1500, &loop, &QEventLoop::quit);
        loop.exec();
    }
    Settle();
    Save(QStringLiteral("gallery.png"), window.grab().toImage());
}

void ScreenshotRenderer::RenderImages()
{
    ImagesPanel panel;
    panel.resize(panel.sizeHint().expandedTo(QSize(760, 0)));
    panel.show();
    Settle();
    Save(QStringLiteral("images.png"), panel.grab().toImage());
}

void ScreenshotRenderer::RenderBaseDialog()
{
    vantorix::BaseDialog dialog;
    auto* form = new QWidget;
    auto* formLayout = new QFormLayout(form);
    formLayout->setContentsMargins(16, 16, 16, 8);
    formLayout->addRow(QStringLiteral("名称"), new QLineEdit(QStringLiteral("季度报告.docx")));
    formLayout->addRow(QStringLiteral("位置"), new QLineEdit(QStringLiteral("/home/demo/文档")));
    dialog.SetCentralWidget(form);
    dialog.AddBottomStretch(1);
    dialog.AddBottomButton(new QPushButton(QStringLiteral("取消")));
    dialog.AddBottomButton(new QPushButton(QStringLiteral("保存")));
    dialog.resize(360, 200);
    dialog.show();
    Settle();
    Save(QStringLiteral("basedialog.png"), Grab(&dialog));
    dialog.close();
}

void ScreenshotRenderer::RenderMessageDialogs()
{
    using vantorix::MessageDialog;
    struct Shot
    {
        QString file;
        QString text;
        int buttons;
    };
    const Shot shots[] = {
        {QStringLiteral("messagedialog-ok-cancel.png"), QStringLiteral("确定要删除这个文件吗？"),
         MessageDialog::BtnOk | MessageDialog::BtnCancel},
        {QStringLiteral("messagedialog-ok.png"), QStringLiteral("文件已保存。"),
         MessageDialog::BtnOk},
    };
    // The shared instance is a child of this window and goes with it.
    QWidget host;
    for (const Shot& shot : shots) {
        QImage picture;
        ModalRunDriver driver([&picture](QWidget* dialog) {
            picture = Grab(dialog);
            // Ends the run the way a user does, so the returned result is checked too.
            if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OkButton")))
                ok->click();
        });
        const MessageDialog::MessageDialogResult result
            = MessageDialog::Show(&host, QStringLiteral("提示"), shot.text, shot.buttons);
        if (!driver.Acted() || driver.TimedOut())
            Fail(QStringLiteral("%1: the dialog did not run as expected").arg(shot.file));
        else if (result != MessageDialog::ResultOk)
            Fail(QStringLiteral("%1: OK returned %2").arg(shot.file).arg(int(result)));
        Save(shot.file, picture);
    }
}

void ScreenshotRenderer::RenderLumoMessageDialogs()
{
    using vantorix::LumoMessageDialog;
    struct Shot
    {
        QString file;
        std::wstring text;
        LumoMessageDialog::MessageDialogIcon icon;
        int buttons;
        QMap<LumoMessageDialog::MessageDialogButton, QString> texts;
        QSize fixedSize;
        QString dontAskAgainKey;
        QString details; // shown unfolded
    };
    const Shot shots[] = {
        {QStringLiteral("lumodialog-info-ok-cancel.png"),
         L"新版本已下载完成，是否立即安装？",
         LumoMessageDialog::Info,
         LumoMessageDialog::BtnOk | LumoMessageDialog::BtnCancel,
         {},
         {},
         {},
         {}},
        {QStringLiteral("lumodialog-warning-yes-no.png"),
         L"当前文档有未保存的修改。关闭前是否保存这些修改？如果不保存，自上次保存以来的修改将会丢失"
         L"。",
         LumoMessageDialog::Warning,
         LumoMessageDialog::BtnYes | LumoMessageDialog::BtnNo,
         {},
         {},
         {},
         {}},
        {QStringLiteral("lumodialog-error-ok.png"),
         L"无法连接到服务器，请检查网络设置。",
         LumoMessageDialog::Error,
         LumoMessageDialog::BtnOk,
         {},
         {},
         {},
         {}},
        {QStringLiteral("lumodialog-success-all-buttons.png"),
         L"同步完成。请选择下一步操作。",
         LumoMessageDialog::Success,
         LumoMessageDialog::BtnCancel | LumoMessageDialog::BtnJump | LumoMessageDialog::BtnOk
             | LumoMessageDialog::BtnNo | LumoMessageDialog::BtnYes,
         {},
         {},
         {},
         {}},
        {QStringLiteral("lumodialog-custom-texts.png"),
         L"检测到 3 个冲突的文件。",
         LumoMessageDialog::Waiting,
         LumoMessageDialog::BtnOk | LumoMessageDialog::BtnCancel,
         {{LumoMessageDialog::BtnOk, QStringLiteral("全部覆盖")},
          {LumoMessageDialog::BtnCancel, QStringLiteral("稍后处理")}},
         QSize(420, 140),
         {},
         {}},
        {QStringLiteral("lumodialog-dont-ask-again.png"),
         L"目标文件夹中已有同名文件，是否覆盖？",
         LumoMessageDialog::Warning,
         LumoMessageDialog::BtnYes | LumoMessageDialog::BtnNo | LumoMessageDialog::BtnCancel,
         {},
         {},
         QStringLiteral("gallery-overwrite"),
         {}},
        {QStringLiteral("lumodialog-details.png"),
         L"无法保存文件“报告.docx”。",
         LumoMessageDialog::Error,
         LumoMessageDialog::BtnOk,
         {},
         {},
         {},
         QStringLiteral("错误码：0x80070005（拒绝访问）\n路径：D:\\共享\\报告.docx\n"
                        "进程：writer.exe (4312)\n时间：2024-03-18 09:41:07")},
    };
    // Remembered answers go to a file of their own: one stored by hand in the
    // gallery would keep the question from showing.
    QTemporaryDir answers;
    QSettings store(answers.filePath(QStringLiteral("answers.ini")), QSettings::IniFormat);
    LumoMessageDialog::SetDontAskAgainStore(&store);
    QWidget host;
    for (const Shot& shot : shots) {
        LumoMessageDialog* dialog = LumoMessageDialog::Get(&host);
        if (!dialog) {
            Fail(QStringLiteral("%1: Get returned null").arg(shot.file));
            continue;
        }
        if (!shot.texts.isEmpty()) {
            // SetButtonText sets all five buttons; keep the defaults of the others.
            QMap<LumoMessageDialog::MessageDialogButton, QString> texts = {
                {LumoMessageDialog::BtnOk, QStringLiteral("确定")},
                {LumoMessageDialog::BtnCancel, QStringLiteral("取消")},
                {LumoMessageDialog::BtnYes, QStringLiteral("是")},
                {LumoMessageDialog::BtnNo, QStringLiteral("否")},
                {LumoMessageDialog::BtnJump, QStringLiteral("跳过")},
            };
            for (auto it = shot.texts.cbegin(); it != shot.texts.cend(); ++it)
                texts[it.key()] = it.value();
            dialog->SetButtonText(texts);
        }
        if (shot.fixedSize.isValid())
            dialog->ConfigDialogSize(shot.fixedSize.width(), shot.fixedSize.height());
        if (!shot.dontAskAgainKey.isEmpty())
            dialog->SetDontAskAgain(shot.dontAskAgainKey);
        if (!shot.details.isEmpty())
            dialog->SetDetails(shot.details);

        QImage picture;
        ModalRunDriver driver([&picture](QWidget* modal) {
            if (auto* toggle
                = modal->findChild<QToolButton*>(QStringLiteral("LumoDialogDetailsToggle"))) {
                toggle->click();
                // The text area settles its scroll bars on the events its showing posts.
                QCoreApplication::processEvents();
            }
            picture = Grab(modal, 12);
            modal->close();
        });
        const LumoMessageDialog::MessageDialogResult result
            = dialog->Show(shot.text, shot.icon, shot.buttons);
        if (!driver.Acted() || driver.TimedOut())
            Fail(QStringLiteral("%1: the dialog did not run as expected").arg(shot.file));
        else if (result != LumoMessageDialog::ResultNotSet)
            Fail(QStringLiteral("%1: closing returned %2").arg(shot.file).arg(int(result)));
        Save(shot.file, picture);
    }
    Settle();
    LumoMessageDialog::SetDontAskAgainStore(nullptr);
}

void ScreenshotRenderer::RenderBulletins()
{
    using vantorix::LumoBulletin;
    struct Shot
    {
        QString file;
        std::wstring message;
        LumoBulletin::BulletinIcon icon;
        int current;
        int total;
    };
    const Shot shots[] = {
        {QStringLiteral("bulletin-info.png"), L"已复制到剪贴板", LumoBulletin::Info, 0, 0},
        {QStringLiteral("bulletin-success.png"), L"文件已保存", LumoBulletin::Success, 0, 0},
        {QStringLiteral("bulletin-progress.png"), L"正在上传 3/5", LumoBulletin::Waiting, 3, 5},
    };
    for (const Shot& shot : shots) {
        std::unique_ptr<QWidget> host(MakeHostWindow(QSize(520, 150)));
        host->show();
        // Long enough not to start fading while the picture is taken.
        LumoBulletin::SingleShot(shot.message, shot.icon, 60000, host.get());
        const QList<LumoBulletin*> bulletins
            = host->findChildren<LumoBulletin*>(QString(), Qt::FindDirectChildrenOnly);
        if (bulletins.isEmpty()) {
            Fail(QStringLiteral("%1: SingleShot showed no bulletin").arg(shot.file));
            continue;
        }
        LumoBulletin* bulletin = bulletins.last();
        if (shot.total > 0)
            bulletin->ConfigProgress(shot.current, shot.total);
        Settle();
        Save(shot.file, host->grab(Around(bulletin->geometry(), 16, host->rect())).toImage());
        bulletin->close();
    }
    Settle();
}

void ScreenshotRenderer::RenderBulletinBoard()
{
    using vantorix::LumoBulletin;
    using vantorix::LumoBulletinBoard;
    std::unique_ptr<QWidget> host(MakeHostWindow(QSize(520, 230)));
    host->show();
    LumoBulletinBoard* board = LumoBulletinBoard::For(host.get());
    if (!board) {
        Fail(QStringLiteral("bulletinboard.png: no board"));
        return;
    }
    // Long enough not to start fading while the picture is taken; the middle one
    // posted twice under one key, so it shows its second text.
    board->Post(L"已复制到剪贴板", LumoBulletin::Info, 60000, QStringLiteral("copy"));
    board->Post(L"正在上传", LumoBulletin::Waiting, 60000, QStringLiteral("upload"));
    board->Post(L"上传完成", LumoBulletin::Success, 60000, QStringLiteral("upload"));
    LumoBulletin* deleted = board->Post(L"已删除 3 个文件", LumoBulletin::Warning, 60000);
    deleted->ConfigAction(QStringLiteral("撤销"))->ConfigCloseButton(true);
    // The older ones slide down as newer ones come: the picture waits until all stand.
    const auto sliding = [&host] {
        for (LumoBulletin* bulletin : host->findChildren<LumoBulletin*>()) {
            const auto* slide = bulletin->findChild<QPropertyAnimation*>();
            if (slide && slide->state() == QAbstractAnimation::Running)
                return true;
        }
        return false;
    };
    QElapsedTimer bound;
    bound.start();
    while (sliding() && bound.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Settle();
    Save(QStringLiteral("bulletinboard.png"), host->grab().toImage());
    board->DismissAll();
    host.reset();
    Settle();
}

void ScreenshotRenderer::RenderBallons()
{
    using vantorix::CustomBallon;
    {
        std::unique_ptr<QWidget> host(MakeHostWindow(QSize(420, 150)));
        auto* name = new QLineEdit(host.get());
        name->setPlaceholderText(QStringLiteral("用户名"));
        name->setGeometry(40, 70, 150, 28);
        host->show();
        auto* ballon = new CustomBallon(name);
        ballon->ConfigIcon(CustomBallon::Warning)->ConfigMessage(L"用户名不能为空");
        ballon->show();
        Settle();
        // The bar in the middle of the picture, its anchor below it.
        const QRect bar = ballon->geometry();
        const int reach = name->height() + 12;
        const QRect crop(bar.left() - 24, bar.top() - reach, qMax(bar.width(), name->width()) + 48,
                         bar.height() + 2 * reach);
        Save(QStringLiteral("ballon.png"), host->grab(crop.intersected(host->rect())).toImage());
        CustomBallon::Destroy(ballon->Key());
    }
    {
        std::unique_ptr<QWidget> host(MakeHostWindow(QSize(560, 190)));
        struct Tip
        {
            QString anchor;
            QRect geometry;
            CustomBallon::BallonIcon icon;
            std::wstring message;
        };
        const Tip tips[] = {
            {QStringLiteral("同步"), QRect(24, 56, 96, 28), CustomBallon::Info, L"有 2 个新文件"},
            {QStringLiteral("上传"), QRect(300, 56, 96, 28), CustomBallon::Error, L"上传失败"},
            {QStringLiteral("备份"), QRect(24, 144, 96, 28), CustomBallon::Success, L"备份完成"},
            {QStringLiteral("设置"), QRect(300, 144, 96, 28), CustomBallon::NoIcon,
             L"没有图标的气泡"},
        };
        QStringList keys;
        for (const Tip& tip : tips) {
            auto* anchor = new QPushButton(tip.anchor, host.get());
            anchor->setGeometry(tip.geometry);
            auto* ballon = new CustomBallon(anchor);
            ballon->ConfigIcon(tip.icon)->ConfigMessage(tip.message);
            keys << ballon->Key();
        }
        // Balloons built before their root is shown appear together with it.
        host->show();
        Settle();
        Save(QStringLiteral("ballon-icons.png"), host->grab().toImage());
        for (const QString& key : keys)
            CustomBallon::Destroy(key);
    }
    Settle();
}

void ScreenshotRenderer::RenderPreferences()
{
    using vantorix::LumoBulletin;
    using vantorix::LumoMessageDialog;
    const auto question = [this](const QString& file, const QString& expectedOk) {
        QWidget host;
        LumoMessageDialog* dialog = LumoMessageDialog::Get(&host);
        if (!dialog) {
            Fail(QStringLiteral("%1: Get returned null").arg(file));
            return;
        }
        QImage picture;
        QString okText;
        ModalRunDriver driver([&](QWidget* modal) {
            if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("ButtonOk")))
                okText = ok->text();
            picture = Grab(modal, 12);
            modal->close();
        });
        dialog->Show(L"新版本已下载完成，是否立即安装？", LumoMessageDialog::Info,
                     LumoMessageDialog::BtnOk | LumoMessageDialog::BtnCancel);
        if (!driver.Acted() || driver.TimedOut())
            Fail(QStringLiteral("%1: the dialog did not run as expected").arg(file));
        else if (okText != expectedOk)
            Fail(QStringLiteral("%1: OK reads \"%2\", not \"%3\"").arg(file, okText, expectedOk));
        Save(file, picture);
        Settle();
    };

    if (!vantorix::InstallTranslations(QLocale(QLocale::English)))
        Fail(QStringLiteral("lumodialog-english.png: no English catalogue"));
    question(QStringLiteral("lumodialog-english.png"), QStringLiteral("OK"));
    vantorix::InstallTranslations(QLocale(QLocale::Chinese, QLocale::China));

    const QPalette original = QApplication::palette();
    QApplication::setPalette(PreferencesPanel::DarkPalette());
    vantorix::SetAppearance(vantorix::Appearance::FollowPalette);
    question(QStringLiteral("lumodialog-dark.png"), QStringLiteral("确定"));
    {
        std::unique_ptr<QWidget> host(MakeHostWindow(QSize(520, 150)));
        QPalette dark = host->palette();
        dark.setColor(QPalette::Window, QColor(40, 40, 40));
        host->setPalette(dark);
        host->show();
        LumoBulletin::SingleShot(L"文件已保存", LumoBulletin::Success, 60000, host.get());
        const QList<LumoBulletin*> bulletins
            = host->findChildren<LumoBulletin*>(QString(), Qt::FindDirectChildrenOnly);
        if (bulletins.isEmpty()) {
            Fail(QStringLiteral("bulletin-dark.png: SingleShot showed no bulletin"));
        } else {
            Settle();
            Save(QStringLiteral("bulletin-dark.png"),
                 host->grab(Around(bulletins.last()->geometry(), 16, host->rect())).toImage());
            bulletins.last()->close();
        }
    }
    vantorix::SetAppearance(vantorix::Appearance::Fixed);
    QApplication::setPalette(original);
    Settle();
}

} // namespace gallery
