#include "ui/main_window_actions.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace bm {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("bm::MainWindow", text);
}

QAction* action(QMainWindow& window, const char* name, const QString& text,
                QList<QKeySequence> keys = {},
                QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
    auto* made = new QAction(text, &window);
    made->setObjectName(QLatin1String(name));
    made->setShortcuts(keys);
    if (icon != QStyle::SP_CustomBase) made->setIcon(window.style()->standardIcon(icon));
    // The status line belongs to the cycle; a hovered action leaves it be.
    made->setStatusTip(QString());
    return made;
}

}  // namespace

MainWindowActions::MainWindowActions(QMainWindow& window) : m_window(window) {
    makeActions();
    fillMenus();
    fillToolBar();
}

void MainWindowActions::makeActions() {
    QMainWindow& w = m_window;
    start = action(w, "startAction", tr("&Start"), {QKeySequence(Qt::CTRL | Qt::Key_R), Qt::Key_F5},
                   QStyle::SP_MediaPlay);
    stop = action(w, "stopAction", tr("S&top"), {Qt::Key_Escape}, QStyle::SP_MediaStop);
    openBook =
        action(w, "openBookAction", tr("&Open Book"), {QKeySequence::Open}, QStyle::SP_FileIcon);
    openOutputFolder =
        action(w, "openOutputFolderAction", tr("Open Output &Folder"),
               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)}, QStyle::SP_DirOpenIcon);
    importOpml = action(w, "importOpmlAction", tr("&Import OPML..."));
    exportOpml = action(w, "exportOpmlAction", tr("&Export OPML..."));
    saveOptions = action(w, "saveOptionsAction", tr("Save Options"), {QKeySequence::Save},
                         QStyle::SP_DialogSaveButton);
    quit = action(w, "quitAction", tr("&Quit"), {QKeySequence(Qt::CTRL | Qt::Key_Q)});
    pickMyNews = action(w, "pickMyNewsAction", tr("Pick My News"),
                        {QKeySequence(Qt::CTRL | Qt::Key_N)}, QStyle::SP_FileDialogDetailedView);
    settings = action(w, "settingsAction", tr("Settings..."),
                      {QKeySequence(Qt::CTRL | Qt::Key_Comma)}, QStyle::SP_FileDialogInfoView);
    checkForUpdate = action(w, "checkForUpdateAction", tr("Check for Update"));
    about = action(w, "aboutAction", tr("About ZARN..."), {Qt::Key_F1});
    for (QAction* later : {stop, openBook, openOutputFolder}) later->setEnabled(false);
}

void MainWindowActions::fillMenus() {
    QMenuBar* bar = m_window.menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    QMenu* book = bar->addMenu(tr("&Book"));
    book->setObjectName(QStringLiteral("bookMenu"));
    book->addActions({start, stop});
    book->addSeparator();
    book->addActions({openBook, openOutputFolder});
    book->addSeparator();
    book->addAction(saveOptions);
    book->addSeparator();
    book->addAction(quit);
    QMenu* sites = bar->addMenu(tr("&Sites"));
    sites->setObjectName(QStringLiteral("sitesMenu"));
    sites->addAction(pickMyNews);
    sites->addSeparator();
    sites->addActions({importOpml, exportOpml});
    QMenu* tools = bar->addMenu(tr("&Tools"));
    tools->setObjectName(QStringLiteral("toolsMenu"));
    tools->addAction(settings);
    QMenu* view = bar->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("viewMenu"));
    QMenu* help = bar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    help->addActions({checkForUpdate, about});
}

void MainWindowActions::fillToolBar() {
    toolBar = m_window.addToolBar(tr("Commands"));
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->addActions({start, stop});
    toolBar->addSeparator();
    toolBar->addActions({openBook, openOutputFolder});
    toolBar->addSeparator();
    toolBar->addActions({pickMyNews, settings});
}

}  // namespace bm
