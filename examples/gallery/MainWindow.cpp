#include "MainWindow.h"

#include "BallonPanel.h"
#include "BaseDialogPanel.h"
#include "BulletinBoardPanel.h"
#include "BulletinPanel.h"
#include "DebugRecordPanel.h"
#include "FontSubstitution.h"
#include "ImagesPanel.h"
#include "LumoMessageDialogPanel.h"
#include "MessageDialogPanel.h"
#include "PreferencesPanel.h"
#include "ResultLog.h"

#include <QGroupBox>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gallery {

namespace {

QGroupBox* Framed(const QString& title, QWidget* content, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(content);
    return box;
}

} // namespace

MainWindow::MainWindow(DebugRecordLog* debugLog, const QString& substituteFont, QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(tr("VantoRixInfo gallery"));

    // Demos and their results side by side; the debug checks get the full width,
    // since their function names and messages are long.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* top = new QSplitter(Qt::Horizontal, splitter);
    m_pTabs = new QTabWidget(top);
    m_pTabs->setDocumentMode(true);
    m_pResults = new ResultLog;
    top->addWidget(m_pTabs);
    top->addWidget(Framed(tr("Results"), m_pResults, top));
    top->setSizes({900, 380});
    splitter->addWidget(top);
    splitter->addWidget(Framed(tr("Debug checks"), new DebugRecordPanel(debugLog), splitter));
    splitter->setSizes({540, 200});
    setCentralWidget(splitter);

    AddTab(new BaseDialogPanel(m_pResults), QStringLiteral("BaseDialog"));
    AddTab(new MessageDialogPanel(m_pResults), QStringLiteral("MessageDialog"));
    AddTab(new LumoMessageDialogPanel(m_pResults), QStringLiteral("LumoMessageDialog"));
    AddTab(new BulletinPanel(m_pResults), QStringLiteral("LumoBulletin"));
    AddTab(new BulletinBoardPanel(m_pResults), QStringLiteral("LumoBulletinBoard"));
    // Balloons are placed in the window's coordinates and follow only their
    // anchor's own moves, so their panel must not scroll under them.
    AddTab(new BallonPanel(m_pResults), QStringLiteral("CustomBallon"), false);
    AddTab(new ImagesPanel, tr("Images"));
    AddTab(new PreferencesPanel(m_pResults), tr("Preferences"));

    const QString wanted = QString::fromLatin1(kWidgetFontFamily);
    if (substituteFont.isEmpty())
        statusBar()->showMessage(
            tr("No CJK font found for \"%1\": Chinese captions may show as boxes.").arg(wanted));
    else if (substituteFont != wanted)
        statusBar()->showMessage(tr("\"%1\" is rendered with \"%2\".").arg(wanted, substituteFont));
    else
        statusBar()->showMessage(tr("\"%1\" is installed.").arg(wanted));
    resize(1280, 800);
}

MainWindow::~MainWindow() = default;

bool MainWindow::ShowTab(const QString& title)
{
    for (int i = 0; i < m_pTabs->count(); ++i) {
        if (m_pTabs->tabText(i) == title) {
            m_pTabs->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void MainWindow::AddTab(QWidget* panel, const QString& title, bool scrollable)
{
    if (!scrollable) {
        m_pTabs->addTab(panel, title);
        return;
    }
    // Panels grow with their options; a scroll area keeps small screens usable.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(panel);
    m_pTabs->addTab(scroll, title);
}

} // namespace gallery
