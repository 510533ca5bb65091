#include "main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <iostream>

#include "about_box.h"
#include "control_access.h"
#include "net/transfer.h"
#include "program_version.h"

// The resource function lives in the global namespace.
static void initWindowResources() {
    Q_INIT_RESOURCE(window);
}

namespace bm {

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 280;

template <class W>
W* place(QWidget* parent, const char* name, const QString& caption, QRect where) {
    auto* widget = new W(caption, parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(where);
    return widget;
}

QLineEdit* placeBox(QWidget* parent, const char* name, const QString& text, QRect where) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(where);
    return box;
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

std::string text(const QLineEdit* box) {
    return box->text().toStdString();
}

}  // namespace

FrmMain::FrmMain(Transfer& transfer, DialogServices& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_transfer(transfer),
      m_dialogs(dialogs),
      m_sectionsList(new QListWidget(this)),
      m_toParse(*m_sectionsList) {
    initWindowResources();
    setObjectName(QStringLiteral("mainWindow"));
    setWindowIcon(QIcon(QStringLiteral(":/brindlemark/brindlemark.png")));
    setFixedSize(kWidth, kHeight);
    buildControls();
    connectControls();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

FrmMain::~FrmMain() = default;

void FrmMain::buildControls() {
    // Left column: the book title, two check boxes and "Save Options".
    place<QLabel>(this, "bookTitleLabel", tr("Book Title:"), {8, 8, 160, 18});
    m_bookTitleEdit =
        placeBox(this, "bookTitleEdit", QStringLiteral("DD.MM.YYYY"), {8, 27, 160, 24});
    m_showErrorDialogsBox =
        place<QCheckBox>(this, "showErrorDialogsBox", tr("Show error dialogs"), {8, 60, 160, 22});
    m_closeAfterCycleBox =
        place<QCheckBox>(this, "closeAfterCycleBox", tr("Close after cycle"), {8, 84, 160, 22});
    m_closeAfterCycleBox->setChecked(true);
    m_saveOptionsButton =
        place<QPushButton>(this, "saveOptionsButton", tr("Save Options"), {8, 114, 110, 26});

    // Middle column: output file, converter, proxy.
    place<QLabel>(this, "outputFileLabel", tr("Output File:"), {178, 8, 180, 18});
    m_outputFileEdit = placeBox(this, "outputFileEdit", {}, {178, 27, 178, 24});
    m_browseOutputButton =
        place<QPushButton>(this, "browseOutputButton", tr("Browse"), {360, 27, 58, 24});
    place<QLabel>(this, "converterLabel", tr("Location of Paperback:"), {178, 55, 180, 18});
    m_converterEdit = placeBox(this, "converterEdit", {}, {178, 74, 178, 24});
    m_browseConverterButton =
        place<QPushButton>(this, "browseConverterButton", tr("Browse"), {360, 74, 58, 24});
    m_proxyBox = place<QCheckBox>(this, "proxyBox", tr("Proxy:"), {178, 100, 180, 20});
    m_proxyEdit = placeBox(this, "proxyEdit", {}, {178, 120, 240, 24});
    m_proxyEdit->setEnabled(false);

    // Right column: equal buttons; Stop lies on Start.
    const QRect first{428, 8, 124, 28};
    m_startButton = place<QPushButton>(this, "startButton", tr("Start"), first);
    m_startButton->setDefault(true);
    m_stopButton = place<QPushButton>(this, "stopButton", tr("Stop"), first);
    m_stopButton->hide();
    m_pickMyNewsButton =
        place<QPushButton>(this, "pickMyNewsButton", tr("Pick My News"), first.translated(0, 34));
    m_checkForUpdateButton = place<QPushButton>(this, "checkForUpdateButton",
                                                tr("Check for Update"), first.translated(0, 68));
    m_aboutButton =
        place<QPushButton>(this, "aboutButton", tr("About ZARN..."), first.translated(0, 102));

    // The two lists side by side, the narrower on the left.
    place<QLabel>(this, "sectionsLabel", tr("Sections left to download"), {8, 150, 170, 18});
    m_sectionsList->setObjectName(QStringLiteral("sectionsList"));
    m_sectionsList->setGeometry(8, 169, 162, 82);
    m_sectionsList->viewport()->installEventFilter(this);
    place<QLabel>(this, "documentsLabel", tr("Documents left to download"), {178, 150, 240, 18});
    m_documentsList = new QListWidget(this);
    m_documentsList->setObjectName(QStringLiteral("documentsList"));
    m_documentsList->setGeometry(178, 169, 374, 82);

    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    m_statusLine->setGeometry(0, kHeight - 24, kWidth, 24);
    m_statusLine->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_statusLine->setIndent(4);
    m_statusLine->setTextFormat(Qt::PlainText);
    m_statusLine->setText(tr("Not connected."));

    // Settings kept with the window but never shown, outside its area.
    const QRect outside{kWidth + 20, 8, 160, 22};
    m_newton20OnlyBox =
        place<QCheckBox>(this, "newton20OnlyBox", tr("For Newton 2.0 only"), outside);
    m_includeReaderBox = place<QCheckBox>(this, "includeReaderBox", tr("Include Paperback reader"),
                                          outside.translated(0, 24));
    m_signatureEdit =
        placeBox(this, "signatureEdit", QStringLiteral("ZARN"), outside.translated(0, 48));
    for (QCheckBox* box : {m_newton20OnlyBox, m_includeReaderBox}) {
        box->setChecked(true);
        box->hide();
    }
    m_signatureEdit->hide();
}

void FrmMain::connectControls() {
    connect(m_startButton, &QPushButton::clicked, this, &FrmMain::startClicked);
    connect(m_stopButton, &QPushButton::clicked, this, [this] {
        m_stopButton->setEnabled(false);
        emit stopClicked();
    });
    connect(m_pickMyNewsButton, &QPushButton::clicked, this, &FrmMain::pickMyNewsClicked);
    connect(m_checkForUpdateButton, &QPushButton::clicked, this, &FrmMain::checkForUpdateClicked);
    connect(m_aboutButton, &QPushButton::clicked, this, &FrmMain::showAbout);
    connect(m_saveOptionsButton, &QPushButton::clicked, this, &FrmMain::saveOptionsClicked);
    connect(m_browseOutputButton, &QPushButton::clicked, this, &FrmMain::browseOutputClicked);
    connect(m_browseConverterButton, &QPushButton::clicked, this, &FrmMain::browsePaperbackClicked);
    connect(m_proxyBox, &QCheckBox::clicked, this, &FrmMain::applyProxy);
}

Options FrmMain::options() const {
    Options o;
    o.bookTitle = m_titleTemplate.value_or(text(m_bookTitleEdit));
    o.newton20Only = checkState(*m_newton20OnlyBox);
    o.includeReader = checkState(*m_includeReaderBox);
    o.closeAfterCycle = checkState(*m_closeAfterCycleBox);
    o.showErrorDialogs = checkState(*m_showErrorDialogsBox);
    o.useProxy = checkState(*m_proxyBox);
    o.proxyServer = text(m_proxyEdit);
    o.outputFile = m_outputTemplate.value_or(text(m_outputFileEdit));
    o.paperbackPath = text(m_converterEdit);
    o.outputFolder = m_outputFolder;
    o.outputName = m_outputName;
    o.signature = text(m_signatureEdit);
    return o;
}

void FrmMain::setOptions(const Options& o) {
    setBox(m_bookTitleEdit, o.bookTitle);
    setCheckState(*m_newton20OnlyBox, o.newton20Only);
    setCheckState(*m_includeReaderBox, o.includeReader);
    setCheckState(*m_closeAfterCycleBox, o.closeAfterCycle);
    setCheckState(*m_showErrorDialogsBox, o.showErrorDialogs);
    setCheckState(*m_proxyBox, o.useProxy);
    setBox(m_proxyEdit, o.proxyServer);
    setBox(m_outputFileEdit, o.outputFile);
    setBox(m_converterEdit, o.paperbackPath);
    m_outputFolder = o.outputFolder;
    m_outputName = o.outputName;
    setBox(m_signatureEdit, o.signature);
}

void FrmMain::setBox(QLineEdit* box, const std::string& value) {
    box->setText(qs(value));
    // A long path shows from its beginning, as typed.
    box->setCursorPosition(0);
}

bool FrmMain::showErrorDialogs() const {
    return checkState(*m_showErrorDialogsBox) == 1;
}

bool FrmMain::closeAfterCycle() const {
    return checkState(*m_closeAfterCycleBox) == 1;
}

void FrmMain::setUnattendedChoices() {
    m_closeAfterCycleBox->setChecked(true);
    m_showErrorDialogsBox->setChecked(false);
}

void FrmMain::applyProxy() {
    if (checkState(*m_proxyBox) == 1) {
        m_proxyEdit->setEnabled(true);
        m_transfer.setProxyName(text(m_proxyEdit));
        m_transfer.setAccessMode(Transfer::NamedProxy);
    } else {
        m_proxyEdit->setEnabled(false);
        m_transfer.setProxyName({});
        m_transfer.setAccessMode(Transfer::DefaultAccess);
    }
}

void FrmMain::updateCaption() {
    if (windowState() & Qt::WindowMaximized) return;
    setWindowTitle(qs(windowCaption(isMinimized(), programVersion())));
}

void FrmMain::removeSelectedSection() {
    const QList<QListWidgetItem*> selected = m_sectionsList->selectedItems();
    if (selected.isEmpty()) return;
    const int row = m_sectionsList->row(selected.first());
    // A running cycle owns its list of sites; it is asked, and answers with
    // the list as it is then.
    if (m_running) {
        emit sectionDropRequested(row);
        return;
    }
    delete m_sectionsList->takeItem(row);
}

void FrmMain::showAbout() {
    FrmAbout about(windowIcon(), windowTitle(), this);
    about.exec();
}

int FrmMain::documentCount() const {
    return m_documentsList->count();
}

std::string FrmMain::documentAt(int index) const {
    const QListWidgetItem* item = m_documentsList->item(index);
    return item ? item->text().toStdString() : std::string();
}

std::string FrmMain::status() const {
    return m_statusLine->text().toStdString();
}

void FrmMain::setStatus(const std::string& text) {
    m_statusLine->setText(qs(text));
    // An unattended run leaves its narration on standard output.
    std::cout << text << '\n' << std::flush;
}

void FrmMain::messageBox(const std::string& text, MessageIcon icon) {
    m_dialogs.message(this, qs(text), icon);
}

void FrmMain::setCycleControlsEnabled(bool enabled) {
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_pickMyNewsButton, m_checkForUpdateButton, m_bookTitleEdit, m_outputFileEdit,
             m_converterEdit, m_proxyEdit, m_proxyBox, m_browseOutputButton,
             m_browseConverterButton})
        control->setEnabled(enabled);
}

void FrmMain::beginCycle() {
    m_running = true;
    m_startButton->setEnabled(false);
    setCycleControlsEnabled(false);
}

void FrmMain::setUpdateCheckRunning(bool running) {
    for (QWidget* control : std::initializer_list<QWidget*>{m_startButton, m_pickMyNewsButton,
                                                            m_proxyEdit, m_proxyBox})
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

void FrmMain::cycleRunning(const std::string& datedTitle, const std::string& datedOutputFile) {
    m_titleTemplate = text(m_bookTitleEdit);
    m_outputTemplate = text(m_outputFileEdit);
    setBox(m_bookTitleEdit, datedTitle);
    setBox(m_outputFileEdit, datedOutputFile);
    m_startButton->hide();
    m_stopButton->show();
    m_stopButton->setFocus(Qt::OtherFocusReason);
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
    m_documentsList->addItems(items);
}

void FrmMain::documentDone() {
    delete m_documentsList->takeItem(0);
}

void FrmMain::cycleFinished(CycleResult result) {
    m_running = false;
    m_startButton->setEnabled(true);
    if (m_titleTemplate) setBox(m_bookTitleEdit, *m_titleTemplate);
    m_titleTemplate.reset();
    m_outputTemplate.reset();
    setBox(m_outputFileEdit, m_outputFolder + m_outputName);
    m_stopButton->hide();
    m_startButton->show();
    m_documentsList->clear();
    m_startButton->setFocus(Qt::OtherFocusReason);
    m_stopButton->setEnabled(true);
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
    if (enter && m_startButton->isVisible() && m_startButton->isEnabled()) {
        m_startButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmMain::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_sectionsList->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        removeSelectedSection();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace bm
