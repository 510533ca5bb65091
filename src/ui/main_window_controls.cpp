/*
 * Builds a window's controls with plain widgets inside a given widget: three columns of boxes and
 * buttons over two lists, and a status row with a progress bar at the bottom. The constructor lays
 * everything out first, then makes three controls kept outside any layout and hidden, and only
 * then chains the tab order, which needs every pointer filled. Texts are translated in the
 * "bm::FrmMain" context, and each widget gets an object name through named.
 */
#include "main_window_controls.h"
#include "ui/widget_naming.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace bm {

namespace {

constexpr int kMargin = 8;
// The right column's buttons are at least this wide, as they always were.
constexpr int kCommandWidth = 124;
constexpr int kBrowseWidth = 58;
// A path box never gets too narrow to show a folder's name.
constexpr int kPathMinWidth = 100;
constexpr int kStatusHeight = 24;
constexpr int kProgressWidth = 150;

// The window's texts keep the window's own translation context.
QString tr(const char* text) {
    return QCoreApplication::translate("bm::FrmMain", text);
}

QLabel* label(QWidget* parent, const char* name, const QString& caption) {
    return named(new QLabel(caption, parent), name);
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption) {
    return named(new QCheckBox(caption, parent), name);
}

QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& text = {}) {
    return named(new QLineEdit(text, parent), name);
}

// Buttons keep their size; the boxes and lists take what the window gains.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    // A fixed policy keeps each button at its size hint, so the boxes and lists take all the room
    // the window gains.
    auto* button = named(new QPushButton(caption, parent), name);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QVBoxLayout* column() {
    auto* layout = new QVBoxLayout;
    layout->setSpacing(4);
    return layout;
}

}  // namespace

MainWindowControls::MainWindowControls(QWidget& window)
    : sectionsList(new QListWidget(&window)), m_window(window) {
    arrange();
    buildHiddenControls();
    setTabOrderOfControls();
}

void MainWindowControls::arrange() {
    // Three columns over the two lists; the lists line up under the left and
    // middle columns, so "Sections left to download" stays the narrower.
    auto* grid = new QGridLayout;
    // Only the grid has margins; the outer layout has none, so the status row runs to the window's
    // edges.
    grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    // The columns go in row 0 and placeLists uses rows 1 and 2, which is why row 2, the lists,
    // gets the spare height.
    grid->addLayout(leftColumn(), 0, 0);
    grid->addLayout(middleColumn(), 0, 1);
    grid->addLayout(rightColumn(), 0, 2);
    placeLists(*grid, 1);
    // Column stretches of 2 and 3 split spare width between left and middle: 400 extra pixels give
    // 160 and 240, and the right column, with no stretch, keeps its width.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setRowStretch(2, 1);

    auto* window = new QVBoxLayout(&m_window);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addLayout(grid, 1);
    window->addLayout(statusRow());
}

QLayout* MainWindowControls::leftColumn() {
    QVBoxLayout* left = column();
    left->addWidget(label(&m_window, "bookTitleLabel", tr("Book Title:")));
    bookTitleEdit = lineEdit(&m_window, "bookTitleEdit", QStringLiteral("DD.MM.YYYY"));
    left->addWidget(bookTitleEdit);
    showErrorDialogsBox = checkBox(&m_window, "showErrorDialogsBox", tr("Show error dialogs"));
    left->addWidget(showErrorDialogsBox);
    closeAfterCycleBox = checkBox(&m_window, "closeAfterCycleBox", tr("Close after cycle"));
    // The box starts ticked until the stored options are shown.
    closeAfterCycleBox->setChecked(true);
    left->addWidget(closeAfterCycleBox);
    auto* buttons = new QHBoxLayout;
    saveOptionsButton = button(&m_window, "saveOptionsButton", tr("Save Options"));
    settingsButton = button(&m_window, "settingsButton", tr("Settings..."));
    buttons->addWidget(saveOptionsButton);
    buttons->addWidget(settingsButton);
    buttons->addStretch();
    left->addLayout(buttons);
    left->addStretch();
    return left;
}

QLayout* MainWindowControls::middleColumn() {
    // Each Browse button is as tall as its box, beside it, and no wider than
    // its caption needs.
    auto* middle = new QGridLayout;
    middle->setVerticalSpacing(4);
    middle->setHorizontalSpacing(4);
    middle->addWidget(label(&m_window, "outputFileLabel", tr("Output File:")), 0, 0, 1, 2);
    outputFileEdit = lineEdit(&m_window, "outputFileEdit");
    middle->addWidget(outputFileEdit, 1, 0);
    browseOutputButton = button(&m_window, "browseOutputButton", tr("Browse"));
    middle->addWidget(browseOutputButton, 1, 1);
    middle->addWidget(label(&m_window, "converterLabel", tr("Location of Paperback:")), 2, 0, 1, 2);
    converterEdit = lineEdit(&m_window, "converterEdit");
    middle->addWidget(converterEdit, 3, 0);
    browseConverterButton = button(&m_window, "browseConverterButton", tr("Browse"));
    middle->addWidget(browseConverterButton, 3, 1);
    proxyBox = checkBox(&m_window, "proxyBox", tr("Proxy:"));
    middle->addWidget(proxyBox, 4, 0, 1, 2);
    proxyEdit = lineEdit(&m_window, "proxyEdit");
    proxyEdit->setEnabled(false);
    middle->addWidget(proxyEdit, 5, 0, 1, 2);
    // The empty row 6 takes the column's spare height, so the boxes stay at the top.
    middle->setRowStretch(6, 1);
    for (QLineEdit* box : {outputFileEdit, converterEdit}) box->setMinimumWidth(kPathMinWidth);
    for (QPushButton* browse : {browseOutputButton, browseConverterButton}) {
        const int textWidth = browse->fontMetrics().horizontalAdvance(browse->text());
        // A Browse button is at least 58 pixels, or its caption plus 16: a 50-pixel caption gives
        // 66, a 30-pixel caption gives 58. Its height is the box's hint, so it lines up with the
        // box.
        browse->setFixedSize(std::max(kBrowseWidth, textWidth + 16),
                             outputFileEdit->sizeHint().height());
    }
    return middle;
}

QLayout* MainWindowControls::rightColumn() {
    // Equal buttons; Stop lies on Start, and either keeps the place when hidden.
    auto* right = new QGridLayout;
    right->setVerticalSpacing(6);
    startButton = button(&m_window, "startButton", tr("Start"));
    startButton->setDefault(true);
    stopButton = button(&m_window, "stopButton", tr("Stop"));
    stopButton->hide();
    pickMyNewsButton = button(&m_window, "pickMyNewsButton", tr("Pick My News"));
    checkForUpdateButton = button(&m_window, "checkForUpdateButton", tr("Check for Update"));
    aboutButton = button(&m_window, "aboutButton", tr("About ZARN..."));
    const std::initializer_list<QPushButton*> buttons{startButton, stopButton, pickMyNewsButton,
                                                      checkForUpdateButton, aboutButton};
    // All five buttons get the widest size hint or 124, whichever is greater, so the column stays
    // one even width.
    int width = kCommandWidth;
    for (QPushButton* b : buttons) width = std::max(width, b->sizeHint().width());
    for (QPushButton* b : buttons) {
        b->setFixedWidth(width);
        QSizePolicy policy = b->sizePolicy();
        // Without this a hidden Start or Stop would let its cell shrink while the other shows;
        // Start and Stop share cell 0,0 below.
        policy.setRetainSizeWhenHidden(true);
        b->setSizePolicy(policy);
    }
    right->addWidget(startButton, 0, 0);
    right->addWidget(stopButton, 0, 0);
    right->addWidget(pickMyNewsButton, 1, 0);
    right->addWidget(checkForUpdateButton, 2, 0);
    right->addWidget(aboutButton, 3, 0);
    right->setRowStretch(4, 1);
    return right;
}

void MainWindowControls::placeLists(QGridLayout& grid, int row) {
    grid.addWidget(label(&m_window, "sectionsLabel", tr("Sections left to download")), row, 0);
    grid.addWidget(label(&m_window, "documentsLabel", tr("Documents left to download")), row, 1, 1,
                   2);
    sectionsList->setObjectName(QStringLiteral("sectionsList"));
    documentsList = named(new QListWidget(&m_window), "documentsList");
    for (QListWidget* list : {sectionsList, documentsList}) {
        // An ignored horizontal policy keeps long items from widening the window; the minimum
        // height shows three lines of the font.
        list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        list->setMinimumHeight(3 * list->fontMetrics().height());
    }
    grid.addWidget(sectionsList, row + 1, 0);
    grid.addWidget(documentsList, row + 1, 1, 1, 2);
}

QLayout* MainWindowControls::statusRow() {
    statusLine = named(new QLabel(&m_window), "statusLine");
    statusLine->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusLine->setIndent(4);
    statusLine->setTextFormat(Qt::PlainText);
    statusLine->setText(tr("Not connected."));
    // A long status text is cut at the window's edge; it never widens the window.
    statusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The line is 24 pixels high, or taller if its font needs it.
    statusLine->setFixedHeight(std::max(kStatusHeight, statusLine->sizeHint().height()));
    progressBar = named(new QProgressBar(&m_window), "progressBar");
    // %v and %m are the value and the maximum, so the bar reads "3 of 12".
    progressBar->setFormat(tr("%v of %m"));
    progressBar->setAlignment(Qt::AlignCenter);
    // The bar matches the status line's height, so the row keeps one height whether the bar shows
    // or not.
    progressBar->setFixedSize(kProgressWidth, statusLine->height());
    progressBar->hide();
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(statusLine, 1);
    row->addWidget(progressBar);
    return row;
}

void MainWindowControls::buildHiddenControls() {
    // Settings kept with the window but never shown, nor laid out.
    newton20OnlyBox = checkBox(&m_window, "newton20OnlyBox", tr("For Newton 2.0 only"));
    includeReaderBox = checkBox(&m_window, "includeReaderBox", tr("Include Paperback reader"));
    signatureEdit = lineEdit(&m_window, "signatureEdit", QStringLiteral("ZARN"));
    // These start ticked and are hidden at once; they are never added to a layout.
    for (QCheckBox* box : {newton20OnlyBox, includeReaderBox}) {
        box->setChecked(true);
        box->hide();
    }
    signatureEdit->hide();
}

void MainWindowControls::setTabOrderOfControls() {
    // The order the window has always had, the sections list first.
    const std::initializer_list<QWidget*> order{
        sectionsList,          bookTitleEdit,      showErrorDialogsBox,
        closeAfterCycleBox,    saveOptionsButton,  settingsButton,
        outputFileEdit,        browseOutputButton, converterEdit,
        browseConverterButton, proxyBox,           proxyEdit,
        startButton,           stopButton,         pickMyNewsButton,
        checkForUpdateButton,  aboutButton,        documentsList,
        newton20OnlyBox,       includeReaderBox,   signatureEdit};
    // Each widget is chained to the next, 21 widgets in 20 calls; the loop stops one short of the
    // end so std::next never reaches past it.
    for (auto it = order.begin(); std::next(it) != order.end(); ++it)
        QWidget::setTabOrder(*it, *std::next(it));
}

}  // namespace bm
