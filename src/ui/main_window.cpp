/*
 * Builds the program's main window and keeps it a view of the application state. The constructor
 * lays out the form, the actions, the log dock and the status line, then wires three paths: form
 * edits and actions call the controller, double clicks in the lists drop a site or open an
 * article, and the state's signals redraw the boxes, the enabled controls, the progress bar and
 * the status line. No typed value is held here; each show method reads the state afresh. Size,
 * place and dock state go to an INI file in the data folder, read once at construction and written
 * on close or when the controller asks to end.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTreeView>

#include "app/controller.h"
#include "app/program_version.h"
#include "settings/output_path.h"
#include "ui/about_box.h"
#include "ui/catalogue_dialog.h"
#include "ui/log_panel.h"
#include "ui/option_buttons.h"
#include "ui/settings_dialog.h"
#include "ui/table_rows.h"
#include "ui/widget_naming.h"

// The resource function lives in the global namespace.
static void initWindowResources() {
    Q_INIT_RESOURCE(window);
}

namespace bm {

namespace {

// The size the window opens with the first time: the article titles get
// room beside the fixed columns, and the window fits a 1366x768 laptop.
constexpr int kWindowWidth = 1000;
constexpr int kWindowHeight = 640;

// Shows text in a box the user may be typing in only when it differs, so
// the cursor stays where it was.
void showText(QLineEdit* box, const std::string& text) {
    const QString shown = qs(text);
    // The comparison stops a loop from resetting the cursor: a keystroke goes to the controller,
    // the state answers with optionsChanged, showOptions calls back here with the same text, and
    // without this return setText would move the cursor to the start after every key.
    if (box->text() == shown) return;
    box->setText(shown);
    // A long path shows from its beginning.
    box->setCursorPosition(0);
}

void setWidths(QTableView& table) {
    QHeaderView& header = *table.horizontalHeader();
    // Widths that never depend on the rows: a table of thousands stays quick.
    header.setSectionResizeMode(QHeaderView::Interactive);
    // Only the title stretches, so it takes whatever width the fixed columns leave over.
    header.setSectionResizeMode(ArticlesModel::TitleColumn, QHeaderView::Stretch);
    // Widths are counted in widths of a '0' in the table's font, so they grow with the font: with
    // an 8-pixel digit the Number column is 48 pixels and the State column 176.
    const int digit = table.fontMetrics().horizontalAdvance(QLatin1Char('0'));
    header.resizeSection(ArticlesModel::NumberColumn, 6 * digit);
    header.resizeSection(ArticlesModel::SiteColumn, 14 * digit);
    header.resizeSection(ArticlesModel::StateColumn, 22 * digit);
    header.resizeSection(ArticlesModel::SizeColumn, 10 * digit);
    header.resizeSection(ArticlesModel::ImagesColumn, 8 * digit);
    useTextHighRows(table);
}

}  // namespace

// m_form is built inside m_central; this works only because m_central is declared before m_form in
// the class and so is made first.
MainWindow::MainWindow(Controller& controller, DialogServices& dialogs, QWidget* parent)
    : QMainWindow(parent),
      m_controller(controller),
      m_state(controller.state()),
      m_dialogs(dialogs),
      m_messages(dialogs, this),
      m_central(new QWidget(this)),
      m_form(*m_central) {
    // The resources must be registered before the window icon and the Settings action's icon are
    // loaded by their ':' paths.
    initWindowResources();
    setObjectName(QStringLiteral("mainWindow"));
    setWindowIcon(QIcon(QStringLiteral(":/brindlemark/brindlemark.png")));
    // buildWindow comes first because the connect and show calls use m_actions, and the stop
    // button is wired straight to the stop action.
    buildWindow();
    connectForm();
    connectActions();
    connectLists();
    connectState();
    // The show calls paint the state as it is now; the signals connected just above report only
    // later changes.
    showOptions();
    showStatus();
    showControlStates();
    showLastBook();
    // restoreState can only place docks and tool bars that already exist, so the layout is read
    // last.
    restoreLayout();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildWindow() {
    setCentralWidget(m_central);
    // The actions make the menu bar, including the "viewMenu" looked up below, so they must exist
    // before the log panel's toggle is added.
    m_actions = std::make_unique<MainWindowActions>(*this);
    m_form.sectionsList->setModel(&m_state.sites());
    m_form.articlesTable->setModel(&m_state.articles());
    setWidths(*m_form.articlesTable);
    // The queue is short: its names are shown whole, and the state has the rest.
    m_form.sectionsList->header()->setStretchLastSection(true);
    m_form.sectionsList->header()->setSectionResizeMode(SitesModel::SiteColumn,
                                                        QHeaderView::ResizeToContents);
    m_logPanel = new LogPanel(m_state.log(), this);
    addDockWidget(Qt::BottomDockWidgetArea, m_logPanel);
    // The panel starts hidden; restoreLayout reopens it if the saved state had it open.
    m_logPanel->hide();
    // The dock's toggle action stays checked exactly while the panel is shown, so the menu item
    // and the panel cannot disagree.
    QAction* logAction = m_logPanel->toggleViewAction();
    logAction->setObjectName(QStringLiteral("logAction"));
    logAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    // The result is used unchecked, so fillMenus must keep making a menu named "viewMenu".
    menuBar()->findChild<QMenu*>(QStringLiteral("viewMenu"))->addAction(logAction);
    m_statusLine = new QLabel(statusBar());
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    m_statusLine->setTextFormat(Qt::PlainText);
    // A long status text is cut at the window's edge; it never widens the window.
    m_statusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(m_statusLine, 1);
    statusBar()->setSizeGripEnabled(true);
}

void MainWindow::connectForm() {
    const MainWindowForm& f = m_form;
    Controller& c = m_controller;
    // textEdited and clicked are used, not textChanged and toggled, because they fire only for the
    // user's own input: showOptions writing the state into a box never echoes back to the
    // controller.
    connect(f.bookTitleEdit, &QLineEdit::textEdited, this,
            [&c](const QString& text) { c.setBookTitle(text.toStdString()); });
    connect(f.outputFileEdit, &QLineEdit::textEdited, this,
            [&c](const QString& text) { c.setOutputFile(text.toStdString()); });
    connect(f.converterEdit, &QLineEdit::textEdited, this,
            [&c](const QString& text) { c.setConverterPath(text.toStdString()); });
    connect(f.proxyEdit, &QLineEdit::textEdited, this,
            [&c](const QString& text) { c.setProxyServer(text.toStdString()); });
    connect(f.proxyBox, &QCheckBox::clicked, this, [&c](bool on) { c.setUseProxy(on); });
    connect(f.showErrorDialogsBox, &QCheckBox::clicked, this,
            [&c](bool on) { c.setShowErrorDialogs(on); });
    connect(f.closeAfterCycleBox, &QCheckBox::clicked, this,
            [&c](bool on) { c.setCloseAfterCycle(on); });
    connect(f.browseOutputButton, &QPushButton::clicked, this, &MainWindow::browseOutputFile);
    connect(f.browseConverterButton, &QPushButton::clicked, this, &MainWindow::browsePaperback);
    connect(f.saveOptionsButton, &QPushButton::clicked, this, [&c] { c.saveOptions(); });
    connect(f.settingsButton, &QPushButton::clicked, this, &MainWindow::editSettings);
    connect(f.startButton, &QPushButton::clicked, this, [&c] { c.startCycle(); });
    // The button goes through the stop action so the button and Escape share one path and one
    // guard.
    connect(f.stopButton, &QPushButton::clicked, m_actions->stop, &QAction::trigger);
    connect(f.pickMyNewsButton, &QPushButton::clicked, this, &MainWindow::pickMyNews);
    connect(f.checkForUpdateButton, &QPushButton::clicked, this, [&c] { c.checkForUpdate(); });
    connect(f.aboutButton, &QPushButton::clicked, this, &MainWindow::showAbout);
}

void MainWindow::connectActions() {
    const MainWindowActions& a = *m_actions;
    Controller& c = m_controller;
    connect(a.start, &QAction::triggered, this, [&c] { c.startCycle(); });
    connect(a.stop, &QAction::triggered, this, [this] {
        // A stop while nothing runs is ignored, so m_stopAsked can only be true during a run.
        if (!m_state.cycleRunning()) return;
        // The flag is set before stopCycle so Stop greys out at once and a second press does
        // nothing; if stopCycle reports the end at once, cycleChanged clears the flag after it was
        // set, as it must.
        m_stopAsked = true;
        showControlStates();
        m_controller.stopCycle();
    });
    connect(a.openBook, &QAction::triggered, this, &MainWindow::openBook);
    connect(a.openOutputFolder, &QAction::triggered, this, &MainWindow::openOutputFolder);
    connect(a.importOpml, &QAction::triggered, this, &MainWindow::importOpml);
    connect(a.exportOpml, &QAction::triggered, this, &MainWindow::exportOpml);
    connect(a.saveOptions, &QAction::triggered, this, [&c] { c.saveOptions(); });
    connect(a.quit, &QAction::triggered, this, &QWidget::close);
    connect(a.pickMyNews, &QAction::triggered, this, &MainWindow::pickMyNews);
    connect(a.settings, &QAction::triggered, this, &MainWindow::editSettings);
    connect(a.checkForUpdate, &QAction::triggered, this, [&c] { c.checkForUpdate(); });
    connect(a.about, &QAction::triggered, this, &MainWindow::showAbout);
}

void MainWindow::connectLists() {
    // A double click on a site leaves it out of this run.
    connect(m_form.sectionsList, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        // The site goes to the controller by the row's name, not by its row number.
        if (index.isValid()) m_controller.dropSite(m_state.sites().row(index.row()).name);
    });
    // A double click on an article opens it in the browser.
    connect(m_form.articlesTable, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) {
                if (!index.isValid()) return;
                m_dialogs.openUrl(QUrl(qs(m_state.articles().row(index.row()).address)));
            });
}

void MainWindow::connectState() {
    connect(&m_state, &AppState::optionsChanged, this, [this] {
        showOptions();
        showControlStates();
    });
    connect(&m_state, &AppState::cycleChanged, this, [this] {
        // Clearing the flag when the run ends lets the next run's Stop be enabled again.
        if (!m_state.cycleRunning()) m_stopAsked = false;
        // The boxes switch between the dated texts and the templates when the run starts or ends,
        // so the options are shown again too.
        showOptions();
        showControlStates();
        showProgress();
    });
    connect(&m_state, &AppState::updateCheckChanged, this, &MainWindow::showControlStates);
    connect(&m_state, &AppState::progressChanged, this, &MainWindow::showProgress);
    connect(&m_state, &AppState::statusChanged, this, &MainWindow::showStatus);
    connect(&m_state, &AppState::lastBookChanged, this, &MainWindow::showLastBook);
    // The window is hidden, not closed, so closeEvent and windowClosed do not run here; the layout
    // is saved directly instead.
    connect(&m_controller, &Controller::endRequested, this, [this] {
        saveLayout();
        hide();
    });
}

void MainWindow::showOptions() {
    const Options& o = m_state.options();
    const bool running = m_state.cycleRunning();
    // While a cycle runs the boxes show the dated texts; the state keeps
    // the templates.
    showText(m_form.bookTitleEdit, running ? m_state.datedTitle() : o.bookTitle);
    showText(m_form.outputFileEdit, running ? m_state.datedOutputFile() : o.outputFile);
    showText(m_form.converterEdit, o.paperbackPath);
    showText(m_form.proxyEdit, o.proxyServer);
    m_form.proxyBox->setChecked(o.useProxy);
    // An unattended run shows no box and ends with its cycle whatever is
    // stored; the boxes say so, and the stored choices stay as they are.
    const bool unattended = m_state.unattended();
    // These boxes send only on click, and showControlStates disables them when unattended, so the
    // shown values never go back into the stored options.
    m_form.showErrorDialogsBox->setChecked(o.showErrorDialogs && !unattended);
    m_form.closeAfterCycleBox->setChecked(o.closeAfterCycle || unattended);
}

void MainWindow::showControlStates() {
    const bool running = m_state.cycleRunning();
    const bool checking = m_state.updateCheckRunning();
    // Idle means neither a run nor an update check: during a check the title box stays editable,
    // but Start, Settings and Pick My News are disabled.
    const bool idle = !running && !checking;
    const MainWindowForm& f = m_form;
    for (QWidget* control : std::initializer_list<QWidget*>{
             f.bookTitleEdit, f.outputFileEdit, f.converterEdit, f.browseOutputButton,
             f.browseConverterButton, f.checkForUpdateButton})
        control->setEnabled(!running);
    f.checkForUpdateButton->setEnabled(!running);
    // When unattended these two boxes are locked whatever else is going on.
    for (QWidget* box : {f.showErrorDialogsBox, f.closeAfterCycleBox})
        box->setEnabled(!m_state.unattended());
    for (QWidget* control : std::initializer_list<QWidget*>{f.pickMyNewsButton, f.settingsButton,
                                                            f.startButton, f.proxyBox})
        control->setEnabled(idle);
    // The proxy box keeps its own rule: usable only with "Proxy:" ticked.
    f.proxyEdit->setEnabled(idle && m_state.options().useProxy);
    f.startButton->setVisible(!running);
    f.stopButton->setVisible(running);
    // After a stop is asked, Stop stays visible but disabled until cycleChanged reports the end.
    f.stopButton->setEnabled(running && !m_stopAsked);
    const MainWindowActions& a = *m_actions;
    a.start->setEnabled(idle);
    a.stop->setEnabled(running && !m_stopAsked);
    for (QAction* action : {a.pickMyNews, a.settings, a.importOpml}) action->setEnabled(idle);
    a.checkForUpdate->setEnabled(!running);
}

void MainWindow::showProgress() {
    QProgressBar* bar = m_form.progressBar;
    // With a total of zero the bar is hidden rather than given the range 0 to 0, which a
    // QProgressBar draws as a busy indicator; reset makes the next run start from an empty bar.
    if (!m_state.cycleRunning() || m_state.progressTotal() == 0) {
        bar->hide();
        bar->reset();
        return;
    }
    bar->setRange(0, m_state.progressTotal());
    bar->setValue(m_state.progressDone());
    bar->show();
}

void MainWindow::showStatus() {
    m_statusLine->setText(qs(m_state.status()));
}

void MainWindow::showLastBook() {
    // An empty path means no book has been built yet; both book actions then stay disabled.
    const bool built = !m_state.lastBook().empty();
    m_actions->openBook->setEnabled(built);
    m_actions->openOutputFolder->setEnabled(built);
    m_actions->openBook->setToolTip(built ? qs(m_state.lastBook()) : QString());
}

void MainWindow::openBook() {
    // These methods are public, so they keep the same guard as the action's enabled state.
    if (m_state.lastBook().empty()) return;
    m_dialogs.openUrl(QUrl::fromLocalFile(qs(m_state.lastBook())));
}

void MainWindow::openOutputFolder() {
    if (m_state.lastBook().empty()) return;
    // The folder is the book's absolute path without its file name: "/data/books/today.pdb" opens
    // "/data/books".
    m_dialogs.openUrl(QUrl::fromLocalFile(QFileInfo(qs(m_state.lastBook())).absolutePath()));
}

void MainWindow::browseOutputFile() {
    // The helper works on a copy of the options; only a true result hands the copy's outputFile to
    // the controller, and the state itself is never written here.
    Options options = m_state.options();
    if (bm::browseOutputFile(m_dialogs, this, m_fileDialog, options))
        m_controller.setOutputFile(options.outputFile);
}

void MainWindow::browsePaperback() {
    Options options = m_state.options();
    if (bm::browsePaperback(m_dialogs, this, m_fileDialog, options))
        m_controller.setConverterPath(options.paperbackPath);
}

void MainWindow::importOpml() {
    FileDialogState dialog;
    dialog.title = tr("Import OPML");
    dialog.filter = QStringLiteral("OPML Files|*.opml;*.xml|All Files|*");
    dialog.options = FileDialogState::FileMustExist | FileDialogState::PathMustExist;
    const QString path = m_dialogs.openFile(this, dialog);
    // An empty path means the dialog was cancelled, and nothing is imported.
    if (!path.isEmpty()) m_controller.importOpml(path.toStdString());
}

void MainWindow::exportOpml() {
    FileDialogState dialog;
    dialog.title = tr("Export OPML");
    dialog.filter = QStringLiteral("OPML Files|*.opml");
    dialog.defaultExt = QStringLiteral(".opml");
    dialog.fileName = QStringLiteral("brindlemark.opml");
    dialog.options = FileDialogState::PathMustExist | FileDialogState::OverwritePrompt;
    const QString path = m_dialogs.saveFile(this, dialog);
    if (!path.isEmpty()) m_controller.exportOpml(path.toStdString());
}

void MainWindow::showAbout() {
    FrmAbout about(windowIcon(), windowTitle(), this);
    about.exec();
}

void MainWindow::pickMyNews() {
    // Both dialogs change what a run would use, so they open only when idle, the same rule that
    // disables their buttons and actions.
    if (m_state.cycleRunning() || m_state.updateCheckRunning()) return;
    CatalogueDialog dialog(m_controller, this);
    dialog.exec();
}

void MainWindow::editSettings() {
    if (m_state.cycleRunning() || m_state.updateCheckRunning()) return;
    SettingsDialog dialog(m_controller, m_dialogs, this);
    dialog.exec();
}

void MainWindow::updateCaption() {
    // While maximized the caption is left as it is.
    if (windowState() & Qt::WindowMaximized) return;
    // An unattended run keeps its short caption even when restored to watch it.
    setWindowTitle(qs(windowCaption(isMinimized() || m_state.unattended(), programVersion())));
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) updateCaption();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    updateCaption();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Start is the window's default button: Enter in a box presses it.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // During a run Start is hidden, so Enter falls through to the base class.
    if (enter && m_form.startButton->isVisible() && m_form.startButton->isEnabled()) {
        m_form.startButton->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The layout is saved before the controller hears of the close, so it is written even if the
    // controller then ends the program.
    saveLayout();
    event->accept();
    m_controller.windowClosed();
}

QString MainWindow::layoutFile() const {
    return qs(m_state.dataFolder() + "/" + kLayoutFileName);
}

void MainWindow::restoreLayout() {
    QSettings layout(layoutFile(), QSettings::IniFormat);
    // restoreGeometry returns false for empty or unreadable data, as on a first run, and then the
    // default size below is used.
    const bool placed = restoreGeometry(layout.value("Window/Geometry").toByteArray());
    restoreState(layout.value("Window/State").toByteArray());
    if (placed) return;
    resize(kWindowWidth, kWindowHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // A small screen shows the whole window, frame and all.
        const QRect room = screen->availableGeometry();
        // The default is cut to nine tenths of the free screen: on 1280x600 the limit is 1152x540,
        // so the window opens at 1000x540.
        resize(size().boundedTo(room.size() * 9 / 10));
        // rect() is in the window's own coordinates, so moving by the difference of the centers
        // puts the window's center on the free area's center.
        move(room.center() - rect().center());
    }
}

void MainWindow::saveLayout() const {
    QSettings layout(layoutFile(), QSettings::IniFormat);
    layout.setValue("Window/Geometry", saveGeometry());
    layout.setValue("Window/State", saveState());
}

}  // namespace bm
