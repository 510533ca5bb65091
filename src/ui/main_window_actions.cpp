/*
 * Makes the main window's commands as actions owned by the window and places them in its menu bar
 * and in a fixed tool bar. The constructor's order matters: makeActions fills the pointers that
 * fillMenus and fillToolBar then place. The View menu is left empty here for the window to add its
 * log toggle to. Stop and the two book actions start disabled and are enabled later from the
 * application state.
 */
#include "ui/main_window_actions.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

#include "ui/main_window_text.h"

namespace bm {

namespace {

// With no keys and the SP_CustomBase default an action gets no shortcut and no icon; any other
// pixmap is taken from the window's current style.
QAction* action(QMainWindow& window, const char* name, const QString& text,
                QList<QKeySequence> keys = {},
                QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
    // The window is the parent and deletes the action; the struct only keeps the pointer.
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
    // Start has two shortcuts, Ctrl+R and F5; setShortcuts makes the first the primary one shown
    // in the menu.
    start = action(w, "startAction", mainWindowTr("&Start"),
                   {QKeySequence(Qt::CTRL | Qt::Key_R), Qt::Key_F5}, QStyle::SP_MediaPlay);
    stop = action(w, "stopAction", mainWindowTr("S&top"), {Qt::Key_Escape}, QStyle::SP_MediaStop);
    openBook = action(w, "openBookAction", mainWindowTr("&Open Book"), {QKeySequence::Open},
                      QStyle::SP_FileIcon);
    openOutputFolder =
        action(w, "openOutputFolderAction", mainWindowTr("Open Output &Folder"),
               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)}, QStyle::SP_DirOpenIcon);
    importOpml = action(w, "importOpmlAction", mainWindowTr("&Import OPML..."));
    exportOpml = action(w, "exportOpmlAction", mainWindowTr("&Export OPML..."));
    saveOptions = action(w, "saveOptionsAction", mainWindowTr("Save Options"), {QKeySequence::Save},
                         QStyle::SP_DialogSaveButton);
    quit = action(w, "quitAction", mainWindowTr("&Quit"), {QKeySequence(Qt::CTRL | Qt::Key_Q)});
    pickMyNews = action(w, "pickMyNewsAction", mainWindowTr("Pick My News"),
                        {QKeySequence(Qt::CTRL | Qt::Key_N)}, QStyle::SP_FileDialogDetailedView);
    settings = action(w, "settingsAction", mainWindowTr("Settings..."),
                      {QKeySequence(Qt::CTRL | Qt::Key_Comma)});
    // The style has no settings icon of its own.
    settings->setIcon(QIcon(QString::fromLatin1(kSettingsIcon)));
    checkForUpdate = action(w, "checkForUpdateAction", mainWindowTr("Check for Update"));
    about = action(w, "aboutAction", mainWindowTr("About ZARN..."), {Qt::Key_F1});
    // These three would do nothing before a run starts or a book exists, so they begin disabled.
    for (QAction* later : {stop, openBook, openOutputFolder}) later->setEnabled(false);
}

void MainWindowActions::fillMenus() {
    QMenuBar* bar = m_window.menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    QMenu* book = bar->addMenu(mainWindowTr("&Book"));
    book->setObjectName(QStringLiteral("bookMenu"));
    book->addActions({start, stop});
    book->addSeparator();
    book->addActions({openBook, openOutputFolder});
    book->addSeparator();
    book->addAction(saveOptions);
    book->addSeparator();
    book->addAction(quit);
    QMenu* sites = bar->addMenu(mainWindowTr("&Sites"));
    sites->setObjectName(QStringLiteral("sitesMenu"));
    sites->addAction(pickMyNews);
    sites->addSeparator();
    sites->addActions({importOpml, exportOpml});
    QMenu* tools = bar->addMenu(mainWindowTr("&Tools"));
    tools->setObjectName(QStringLiteral("toolsMenu"));
    tools->addAction(settings);
    // The View menu is empty here; the main window adds the log panel's toggle to it by its object
    // name.
    QMenu* view = bar->addMenu(mainWindowTr("&View"));
    view->setObjectName(QStringLiteral("viewMenu"));
    QMenu* help = bar->addMenu(mainWindowTr("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    help->addActions({checkForUpdate, about});
}

// Only what the form's buttons lack: one place on screen for each command.
void MainWindowActions::fillToolBar() {
    toolBar = m_window.addToolBar(mainWindowTr("Commands"));
    toolBar->setObjectName(QStringLiteral("toolBar"));
    // The bar cannot be moved, so a saved window state can only show or hide it, not move it
    // elsewhere.
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->addActions({openBook, openOutputFolder});
    toolBar->addSeparator();
    toolBar->addActions({importOpml, exportOpml});
}

}  // namespace bm
