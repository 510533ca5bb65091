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
#include "dialog_services.h"
#include "net/transfer.h"
#include "program_version.h"
#include "text/failure.h"
#include "transfer_state_text.h"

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

QListWidget* placeList(QWidget* parent, const char* name, QRect where) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(where);
    return list;
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

FrmMain::FrmMain(Transfer& transfer, DialogServices& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_transfer(transfer),
      m_dialogs(dialogs),
      m_toParseList(new QListWidget(this)),
      m_status(new QLabel(this)),
      m_toParse(*m_toParseList) {
    initWindowResources();
    setObjectName(QStringLiteral("frmMain"));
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
    place<QLabel>(this, "Label1", tr("Book Title:"), {8, 8, 160, 18});
    placeBox(this, "Text2", QStringLiteral("DD.MM.YYYY"), {8, 27, 160, 24});
    place<QCheckBox>(this, "Check4", tr("Show error dialogs"), {8, 60, 160, 22});
    place<QCheckBox>(this, "Check3", tr("Close after cycle"), {8, 84, 160, 22})->setChecked(true);
    place<QPushButton>(this, "Command3", tr("Save Options"), {8, 114, 110, 26});

    // Middle column: output file, converter, proxy.
    place<QLabel>(this, "Label3", tr("Output File:"), {178, 8, 180, 18});
    placeBox(this, "Text4", {}, {178, 27, 178, 24});
    place<QPushButton>(this, "Command4", tr("Browse"), {360, 27, 58, 24});
    place<QLabel>(this, "Label4", tr("Location of Paperback:"), {178, 55, 180, 18});
    placeBox(this, "Text6", {}, {178, 74, 178, 24});
    place<QPushButton>(this, "Command5", tr("Browse"), {360, 74, 58, 24});
    place<QCheckBox>(this, "Check5", tr("Proxy:"), {178, 100, 180, 20});
    placeBox(this, "Text3", {}, {178, 120, 240, 24})->QWidget::setEnabled(false);

    // Right column: equal buttons; Stop lies on Start.
    const QRect first{428, 8, 124, 28};
    auto* start = place<QPushButton>(this, "Command1", tr("Start"), first);
    start->setDefault(true);
    place<QPushButton>(this, "Command6", tr("Stop"), first)->hide();
    place<QPushButton>(this, "Command2", tr("Pick My News"), first.translated(0, 34));
    place<QPushButton>(this, "Command7", tr("Check for Update"), first.translated(0, 68));
    place<QPushButton>(this, "Command8", tr("About ZARN..."), first.translated(0, 102));

    // The two lists side by side, the narrower on the left.
    place<QLabel>(this, "Label5", tr("Sections left to download"), {8, 150, 170, 18});
    m_toParseList->setObjectName(QStringLiteral("toParse"));
    m_toParseList->setGeometry(8, 169, 162, 82);
    m_toParseList->viewport()->installEventFilter(this);
    place<QLabel>(this, "Label6", tr("Documents left to download"), {178, 150, 240, 18});
    placeList(this, "toDownload", {178, 169, 374, 82});

    m_status->setObjectName(QStringLiteral("status"));
    m_status->setGeometry(0, kHeight - 24, kWidth, 24);
    m_status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_status->setIndent(4);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setText(tr("Not connected."));

    // Settings kept with the window but never shown, outside its area.
    const QRect outside{kWidth + 20, 8, 160, 22};
    place<QCheckBox>(this, "Check1", tr("For Newton 2.0 only"), outside)->setChecked(true);
    place<QCheckBox>(this, "Check2", tr("Include Paperback reader"), outside.translated(0, 24))
        ->setChecked(true);
    placeBox(this, "Text5", QStringLiteral("ZARN"), outside.translated(0, 48));
    placeBox(this, "Text1", {}, outside.translated(0, 72));
    for (const char* hidden : {"Check1", "Check2", "Text5", "Text1"}) control(hidden)->hide();
}

void FrmMain::connectControls() {
    const auto button = [this](const char* name) {
        return static_cast<QPushButton*>(control(name));
    };
    connect(button("Command1"), &QPushButton::clicked, this, &FrmMain::startClicked);
    connect(button("Command6"), &QPushButton::clicked, this, &FrmMain::stopClicked);
    connect(button("Command2"), &QPushButton::clicked, this, &FrmMain::pickMyNewsClicked);
    connect(button("Command7"), &QPushButton::clicked, this, &FrmMain::checkForUpdateClicked);
    connect(button("Command8"), &QPushButton::clicked, this, &FrmMain::showAbout);
    connect(button("Command3"), &QPushButton::clicked, this, &FrmMain::saveOptionsClicked);
    connect(button("Command4"), &QPushButton::clicked, this, &FrmMain::browseOutputClicked);
    connect(button("Command5"), &QPushButton::clicked, this, &FrmMain::browsePaperbackClicked);
    connect(static_cast<QCheckBox*>(control("Check5")), &QCheckBox::clicked, this,
            &FrmMain::applyProxy);
}

Options FrmMain::options() const {
    Options o;
    o.bookTitle = text("Text2");
    o.newton20Only = checked("Check1");
    o.includeReader = checked("Check2");
    o.closeAfterCycle = checked("Check3");
    o.showErrorDialogs = checked("Check4");
    o.useProxy = checked("Check5");
    o.proxyServer = text("Text3");
    o.outputFile = text("Text4");
    o.paperbackPath = text("Text6");
    o.outputFolder = m_outputFolder;
    o.outputName = m_outputName;
    o.signature = text("Text5");
    return o;
}

void FrmMain::setOptions(const Options& o) {
    setText("Text2", o.bookTitle);
    setChecked("Check1", o.newton20Only);
    setChecked("Check2", o.includeReader);
    setChecked("Check3", o.closeAfterCycle);
    setChecked("Check4", o.showErrorDialogs);
    setChecked("Check5", o.useProxy);
    setText("Text3", o.proxyServer);
    setText("Text4", o.outputFile);
    setText("Text6", o.paperbackPath);
    m_outputFolder = o.outputFolder;
    m_outputName = o.outputName;
    setText("Text5", o.signature);
}

void FrmMain::applyProxy() {
    if (checked("Check5") == 1) {
        setEnabled("Text3", true);
        m_transfer.setProxyName(text("Text3"));
        m_transfer.setAccessMode(Transfer::NamedProxy);
    } else {
        setEnabled("Text3", false);
        m_transfer.setProxyName({});
        m_transfer.setAccessMode(Transfer::DefaultAccess);
    }
}

void FrmMain::showTransferState(int state) {
    setStatus(transferStateText(state, m_transfer.hostName()));
}

void FrmMain::updateCaption() {
    if (windowState() & Qt::WindowMaximized) return;
    setWindowTitle(qs(windowCaption(isMinimized(), programVersion())));
}

void FrmMain::removeSelectedSection() {
    const QList<QListWidgetItem*> selected = m_toParseList->selectedItems();
    if (selected.isEmpty()) return;
    delete m_toParseList->takeItem(m_toParseList->row(selected.first()));
}

void FrmMain::showAbout() {
    FrmAbout about(windowIcon(), windowTitle(), this);
    about.exec();
}

QWidget* FrmMain::control(std::string_view name) const {
    auto* widget = findChild<QWidget*>(QLatin1String(name.data(), qsizetype(name.size())));
    if (!widget) throw Failure(failure::kInvalidArgument, "No control " + std::string(name));
    return widget;
}

QListWidget* FrmMain::toDownloadList() const {
    return static_cast<QListWidget*>(control("toDownload"));
}

std::string FrmMain::text(std::string_view name) const {
    return controlText(*control(name)).toStdString();
}

void FrmMain::setText(std::string_view name, const std::string& text) {
    setControlText(*control(name), qs(text));
}

CheckState FrmMain::checked(std::string_view name) const {
    return checkState(*control(name));
}

void FrmMain::setChecked(std::string_view name, CheckState state) {
    setCheckState(*control(name), state);
}

void FrmMain::setEnabled(std::string_view name, bool enabled) {
    control(name)->setEnabled(enabled);
}

void FrmMain::setVisible(std::string_view name, bool visible) {
    control(name)->setVisible(visible);
}

void FrmMain::setFocus(std::string_view name) {
    control(name)->setFocus(Qt::OtherFocusReason);
}

int FrmMain::toDownloadCount() const {
    return toDownloadList()->count();
}

std::string FrmMain::toDownloadItem(int index) const {
    const QListWidgetItem* item = toDownloadList()->item(index);
    if (!item)
        throw Failure(failure::kInvalidArgument, "Invalid list index " + std::to_string(index));
    return item->text().toStdString();
}

void FrmMain::toDownloadAdd(const std::string& address) {
    toDownloadList()->addItem(qs(address));
}

void FrmMain::toDownloadRemove(int index) {
    QListWidget* list = toDownloadList();
    if (index < 0 || index >= list->count()) {
        throw Failure(failure::kInvalidArgument, "Invalid list index " + std::to_string(index));
    }
    delete list->takeItem(index);
}

void FrmMain::toDownloadClear() {
    toDownloadList()->clear();
}

std::string FrmMain::status() const {
    return m_status->text().toStdString();
}

void FrmMain::setStatus(const std::string& text) {
    m_status->setText(qs(text));
    // An unattended run leaves its narration on standard output.
    std::cout << text << '\n' << std::flush;
}

void FrmMain::messageBox(const std::string& text, MessageIcon icon) {
    m_dialogs.message(this, qs(text), icon);
}

void FrmMain::yield() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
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
    auto* start = static_cast<QPushButton*>(control("Command1"));
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && start->isVisible() && start->isEnabled()) {
        start->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmMain::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_toParseList->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        removeSelectedSection();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace bm
