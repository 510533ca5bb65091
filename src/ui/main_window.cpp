#include "main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <iostream>

#include "about_box.h"
#include "control_access.h"
#include "net/transfer.h"
#include "program_version.h"
#include "ui/widget_naming.h"

// The resource function lives in the global namespace.
static void initWindowResources() {
    Q_INIT_RESOURCE(window);
}

namespace bm {

namespace {

// The size the window opens with; it can be made larger, and smaller down to
// what its controls need.
constexpr int kWindowWidth = 560;
constexpr int kWindowHeight = 280;

std::string text(const QLineEdit* box) {
    return box->text().toStdString();
}

}  // namespace

FrmMain::FrmMain(Transfer& transfer, DialogServices& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_transfer(transfer),
      m_dialogs(dialogs),
      m_ui(*this),
      m_toParse(*m_ui.sectionsList) {
    initWindowResources();
    setObjectName(QStringLiteral("mainWindow"));
    setWindowIcon(QIcon(QStringLiteral(":/brindlemark/brindlemark.png")));
    m_ui.sectionsList->viewport()->installEventFilter(this);
    connectControls();
    resize(kWindowWidth, kWindowHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

FrmMain::~FrmMain() = default;

void FrmMain::connectControls() {
    connect(m_ui.startButton, &QPushButton::clicked, this, &FrmMain::startClicked);
    connect(m_ui.stopButton, &QPushButton::clicked, this, [this] {
        m_ui.stopButton->setEnabled(false);
        emit stopClicked();
    });
    connect(m_ui.pickMyNewsButton, &QPushButton::clicked, this, &FrmMain::pickMyNewsClicked);
    connect(m_ui.checkForUpdateButton, &QPushButton::clicked, this,
            &FrmMain::checkForUpdateClicked);
    connect(m_ui.aboutButton, &QPushButton::clicked, this, &FrmMain::showAbout);
    connect(m_ui.saveOptionsButton, &QPushButton::clicked, this, &FrmMain::saveOptionsClicked);
    connect(m_ui.settingsButton, &QPushButton::clicked, this, &FrmMain::settingsClicked);
    connect(m_ui.browseOutputButton, &QPushButton::clicked, this, &FrmMain::browseOutputClicked);
    connect(m_ui.browseConverterButton, &QPushButton::clicked, this,
            &FrmMain::browsePaperbackClicked);
    connect(m_ui.proxyBox, &QCheckBox::clicked, this, &FrmMain::applyProxy);
}

Options FrmMain::options() const {
    Options o;
    o.bookTitle = m_titleTemplate.value_or(text(m_ui.bookTitleEdit));
    o.newton20Only = checkState(*m_ui.newton20OnlyBox);
    o.includeReader = checkState(*m_ui.includeReaderBox);
    o.closeAfterCycle = checkState(*m_ui.closeAfterCycleBox);
    o.showErrorDialogs = checkState(*m_ui.showErrorDialogsBox);
    o.useProxy = checkState(*m_ui.proxyBox);
    o.proxyServer = text(m_ui.proxyEdit);
    o.outputFile = m_outputTemplate.value_or(text(m_ui.outputFileEdit));
    o.paperbackPath = text(m_ui.converterEdit);
    o.outputFolder = m_outputFolder;
    o.outputName = m_outputName;
    o.signature = text(m_ui.signatureEdit);
    return o;
}

void FrmMain::setOptions(const Options& o) {
    setBox(m_ui.bookTitleEdit, o.bookTitle);
    setCheckState(*m_ui.newton20OnlyBox, o.newton20Only);
    setCheckState(*m_ui.includeReaderBox, o.includeReader);
    setCheckState(*m_ui.closeAfterCycleBox, o.closeAfterCycle);
    setCheckState(*m_ui.showErrorDialogsBox, o.showErrorDialogs);
    setCheckState(*m_ui.proxyBox, o.useProxy);
    setBox(m_ui.proxyEdit, o.proxyServer);
    setBox(m_ui.outputFileEdit, o.outputFile);
    setBox(m_ui.converterEdit, o.paperbackPath);
    m_outputFolder = o.outputFolder;
    m_outputName = o.outputName;
    setBox(m_ui.signatureEdit, o.signature);
}

void FrmMain::setBox(QLineEdit* box, const std::string& value) {
    box->setText(qs(value));
    // A long path shows from its beginning, as typed.
    box->setCursorPosition(0);
}

bool FrmMain::showErrorDialogs() const {
    return checkState(*m_ui.showErrorDialogsBox) == 1;
}

bool FrmMain::closeAfterCycle() const {
    return checkState(*m_ui.closeAfterCycleBox) == 1;
}

void FrmMain::setUnattendedChoices() {
    m_unattended = true;
    m_ui.closeAfterCycleBox->setChecked(true);
    m_ui.showErrorDialogsBox->setChecked(false);
}

void FrmMain::applyProxy() {
    if (checkState(*m_ui.proxyBox) == 1) {
        m_ui.proxyEdit->setEnabled(true);
        m_transfer.setProxyName(text(m_ui.proxyEdit));
        m_transfer.setAccessMode(Transfer::NamedProxy);
    } else {
        m_ui.proxyEdit->setEnabled(false);
        m_transfer.setProxyName({});
        m_transfer.setAccessMode(Transfer::DefaultAccess);
    }
}

void FrmMain::updateCaption() {
    if (windowState() & Qt::WindowMaximized) return;
    setWindowTitle(qs(windowCaption(isMinimized(), programVersion())));
}

void FrmMain::removeSelectedSection() {
    const QList<QListWidgetItem*> selected = m_ui.sectionsList->selectedItems();
    if (selected.isEmpty()) return;
    const int row = m_ui.sectionsList->row(selected.first());
    // A running cycle owns its list of sites; it is asked, and answers with
    // the list as it is then.
    if (m_running) {
        emit sectionDropRequested(row);
        return;
    }
    delete m_ui.sectionsList->takeItem(row);
}

void FrmMain::showAbout() {
    FrmAbout about(windowIcon(), windowTitle(), this);
    about.exec();
}

int FrmMain::documentCount() const {
    return m_ui.documentsList->count();
}

std::string FrmMain::documentAt(int index) const {
    const QListWidgetItem* item = m_ui.documentsList->item(index);
    return item ? item->text().toStdString() : std::string();
}

std::string FrmMain::status() const {
    return m_ui.statusLine->text().toStdString();
}

void FrmMain::setStatus(const std::string& text) {
    m_ui.statusLine->setText(qs(text));
}

void FrmMain::messageBox(const std::string& text, MessageIcon icon) {
    m_dialogs.message(this, qs(text), icon);
}

void FrmMain::setCycleControlsEnabled(bool enabled) {
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_ui.pickMyNewsButton, m_ui.settingsButton, m_ui.checkForUpdateButton,
             m_ui.bookTitleEdit, m_ui.outputFileEdit, m_ui.converterEdit, m_ui.proxyEdit,
             m_ui.proxyBox, m_ui.browseOutputButton, m_ui.browseConverterButton})
        control->setEnabled(enabled);
}

void FrmMain::beginCycle() {
    m_running = true;
    m_ui.startButton->setEnabled(false);
    setCycleControlsEnabled(false);
}

void FrmMain::setUpdateCheckRunning(bool running) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_ui.startButton, m_ui.pickMyNewsButton,
                                         m_ui.settingsButton, m_ui.proxyEdit, m_ui.proxyBox})
        control->setEnabled(!running);
}

void FrmMain::errorReported(const std::string& reportText) {
    // The box comes first, so the user sees the failure before the cycle moves on.
    if (showErrorDialogs()) messageBox(reportText, MessageIcon::Critical);
    setStatus(reportText);
}

void FrmMain::startRefused(const std::string& message, const std::string& statusText) {
    if (showErrorDialogs()) messageBox(message, MessageIcon::Exclamation);
    setStatus(statusText);
}

void FrmMain::cycleRefused(const std::string& message) {
    // Unattended, the log says it; nobody would close a box.
    if (!m_unattended) messageBox(message, MessageIcon::Information);
    setStatus(message);
}

void FrmMain::cycleRunning(const std::string& datedTitle, const std::string& datedOutputFile) {
    m_titleTemplate = text(m_ui.bookTitleEdit);
    m_outputTemplate = text(m_ui.outputFileEdit);
    setBox(m_ui.bookTitleEdit, datedTitle);
    setBox(m_ui.outputFileEdit, datedOutputFile);
    m_ui.startButton->hide();
    m_ui.stopButton->show();
    m_ui.stopButton->setFocus(Qt::OtherFocusReason);
}

void FrmMain::sectionsChanged(const std::vector<QueueEntry>& left) {
    m_toParse.clear();
    for (const QueueEntry& entry : left) {
        m_toParse.add(entry.name);
        m_toParse.setRow(m_toParse.count() - 1, entry.row);
    }
}

void FrmMain::documentsAdded(const std::vector<std::string>& addresses) {
    QStringList items;
    items.reserve(static_cast<qsizetype>(addresses.size()));
    for (const std::string& address : addresses) items << qs(address);
    m_ui.documentsList->addItems(items);
}

void FrmMain::documentDone() {
    delete m_ui.documentsList->takeItem(0);
}

void FrmMain::progressChanged(int done, int total) {
    if (!m_running) return;
    m_ui.progressBar->setRange(0, total);
    m_ui.progressBar->setValue(done);
    m_ui.progressBar->show();
}

void FrmMain::cycleFinished(CycleResult result) {
    m_running = false;
    m_ui.progressBar->hide();
    m_ui.progressBar->reset();
    m_ui.startButton->setEnabled(true);
    if (m_titleTemplate) setBox(m_ui.bookTitleEdit, *m_titleTemplate);
    m_titleTemplate.reset();
    m_outputTemplate.reset();
    setBox(m_ui.outputFileEdit, m_outputFolder + m_outputName);
    m_ui.stopButton->hide();
    m_ui.startButton->show();
    m_ui.documentsList->clear();
    m_ui.startButton->setFocus(Qt::OtherFocusReason);
    m_ui.stopButton->setEnabled(true);
    setCycleControlsEnabled(true);
    // The proxy box keeps its own rule: usable only with the proxy ticked.
    emit cycleEnded(result);
}

void FrmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) updateCaption();
}

void FrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateCaption();
}

void FrmMain::keyPressEvent(QKeyEvent* event) {
    // Start is the window's default button: Enter in a box presses it.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_ui.startButton->isVisible() && m_ui.startButton->isEnabled()) {
        m_ui.startButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmMain::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ui.sectionsList->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        removeSelectedSection();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace bm
