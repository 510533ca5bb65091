/*
 * Builds the main window's central widget and records each control it makes in the form's public
 * pointers. The constructor calls settingsGrid, commandColumn and lists, which create widgets
 * parented to the central widget and return layouts or a splitter, then stacks the results and
 * adds the progress bar. The tab order is set last, once every control exists. Path boxes and
 * lists absorb extra space, while command buttons share one fixed width.
 */
#include "ui/main_window_form.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/main_window_text.h"
#include "ui/widget_naming.h"

namespace bm {

namespace {

// The command buttons are at least this wide, as they always were.
constexpr int kCommandWidth = 124;
// Lowest width of the output-file and converter boxes, so a path stays readable when the window is
// narrow.
constexpr int kPathMinWidth = 160;

// Fixed size policy keeps the button at its size hint instead of stretching with the grid or
// column.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* made = named(new QPushButton(caption, parent), name);
    made->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return made;
}

// The buddy is the widget that gets focus when the label's shortcut is used.
QLabel* caption(QWidget* parent, const char* name, const QString& text, QWidget* buddy) {
    auto* label = named(new QLabel(text, parent), name);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// The top row gives all spare width to the settings grid (stretch 1); the command column gets
// none. The lists then take all spare height (stretch 1) below it.
MainWindowForm::MainWindowForm(QWidget& central) : m_central(central) {
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addLayout(settingsGrid(), 1);
    top->addLayout(commandColumn());
    auto* layout = new QVBoxLayout(&m_central);
    layout->setContentsMargins(10, 8, 10, 6);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addWidget(lists(), 1);
    progressBar = named(new QProgressBar(&m_central), "progressBar");
    // Qt fills %v with the value and %m with the maximum, for example "3 of 20 articles".
    progressBar->setFormat(mainWindowTr("%v of %m articles"));
    progressBar->setAlignment(Qt::AlignCenter);
    // Keeping the bar's space while it is hidden stops the lists from resizing when it is shown or
    // hidden.
    QSizePolicy keep = progressBar->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    progressBar->setSizePolicy(keep);
    progressBar->hide();
    layout->addWidget(progressBar);
    setTabOrderOfControls();
}

QLayout* MainWindowForm::settingsGrid() {
    QWidget* parent = &m_central;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    bookTitleEdit = named(new QLineEdit(parent), "bookTitleEdit");
    outputFileEdit = named(new QLineEdit(parent), "outputFileEdit");
    outputFileEdit->setPlaceholderText(mainWindowTr("/home/me/books/news-YYYY-MM-DD.epub"));
    outputFileEdit->setToolTip(
        mainWindowTr("Where the book goes. YYYY, MM, DD and YY are filled in with the date; a name "
                     "ending in .epub makes an EPUB, any other a Newton package."));
    browseOutputButton = button(parent, "browseOutputButton", mainWindowTr("Browse"));
    converterEdit = named(new QLineEdit(parent), "converterEdit");
    converterEdit->setPlaceholderText(mainWindowTr("needed only for a Newton package"));
    browseConverterButton = button(parent, "browseConverterButton", mainWindowTr("Browse"));
    proxyBox = named(new QCheckBox(mainWindowTr("Proxy:"), parent), "proxyBox");
    proxyEdit = named(new QLineEdit(parent), "proxyEdit");
    proxyEdit->setPlaceholderText(mainWindowTr("host:port"));
    grid->addWidget(caption(parent, "bookTitleLabel", mainWindowTr("Book Title:"), bookTitleEdit),
                    0, 0);
    // The title spans columns 1 and 2 because its row has no Browse button.
    grid->addWidget(bookTitleEdit, 0, 1, 1, 2);
    grid->addWidget(
        caption(parent, "outputFileLabel", mainWindowTr("Output File:"), outputFileEdit), 1, 0);
    grid->addWidget(outputFileEdit, 1, 1);
    grid->addWidget(browseOutputButton, 1, 2);
    grid->addWidget(
        caption(parent, "converterLabel", mainWindowTr("Location of Paperback:"), converterEdit), 2,
        0);
    grid->addWidget(converterEdit, 2, 1);
    grid->addWidget(browseConverterButton, 2, 2);
    grid->addWidget(proxyBox, 3, 0);
    // Like the title, the proxy box spans the Browse column.
    grid->addWidget(proxyEdit, 3, 1, 1, 2);
    // Setting a minimum width on the two path boxes keeps them wide enough to use.
    for (QLineEdit* box : {outputFileEdit, converterEdit}) box->setMinimumWidth(kPathMinWidth);

    showErrorDialogsBox =
        named(new QCheckBox(mainWindowTr("Show error dialogs"), parent), "showErrorDialogsBox");
    closeAfterCycleBox =
        named(new QCheckBox(mainWindowTr("Close after cycle"), parent), "closeAfterCycleBox");
    saveOptionsButton = button(parent, "saveOptionsButton", mainWindowTr("Save Options"));
    settingsButton = button(parent, "settingsButton", mainWindowTr("Settings..."));
    auto* row = new QHBoxLayout;
    row->addWidget(showErrorDialogsBox);
    row->addWidget(closeAfterCycleBox);
    row->addStretch();
    row->addWidget(saveOptionsButton);
    row->addWidget(settingsButton);
    // The checkbox and button row spans all three grid columns, and its stretch pushes the two
    // buttons to the right.
    grid->addLayout(row, 4, 0, 1, 3);
    // Only the box column grows, so the captions and Browse buttons stay their natural width.
    grid->setColumnStretch(1, 1);
    return grid;
}

QLayout* MainWindowForm::commandColumn() {
    // Equal buttons; Stop lies on Start, and either keeps the place when hidden.
    QWidget* parent = &m_central;
    startButton = button(parent, "startButton", mainWindowTr("Start"));
    startButton->setDefault(true);
    stopButton = button(parent, "stopButton", mainWindowTr("Stop"));
    stopButton->hide();
    pickMyNewsButton = button(parent, "pickMyNewsButton", mainWindowTr("Pick My News"));
    checkForUpdateButton = button(parent, "checkForUpdateButton", mainWindowTr("Check for Update"));
    aboutButton = button(parent, "aboutButton", mainWindowTr("About ZARN..."));
    const std::initializer_list<QPushButton*> buttons{startButton, stopButton, pickMyNewsButton,
                                                      checkForUpdateButton, aboutButton};
    // The shared width is the larger of kCommandWidth and the widest size hint. For example, a
    // 131-pixel "Check for Update" hint makes all five buttons 131 pixels wide.
    int width = kCommandWidth;
    for (QPushButton* b : buttons) width = std::max(width, b->sizeHint().width());
    for (QPushButton* b : buttons) {
        b->setFixedWidth(width);
        QSizePolicy policy = b->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        b->setSizePolicy(policy);
    }
    auto* column = new QGridLayout;
    column->setVerticalSpacing(5);
    column->addWidget(startButton, 0, 0);
    // Stop shares Start's cell. Only one of the two is visible, and each keeps the space when
    // hidden.
    column->addWidget(stopButton, 0, 0);
    column->addWidget(pickMyNewsButton, 1, 0);
    column->addWidget(checkForUpdateButton, 2, 0);
    column->addWidget(aboutButton, 3, 0);
    // An empty stretching row below the buttons holds them at the top of the column.
    column->setRowStretch(4, 1);
    return column;
}

QWidget* MainWindowForm::lists() {
    auto* splitter = named(new QSplitter(Qt::Horizontal, &m_central), "listsSplitter");
    // Neither pane can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    auto* sites = new QWidget(splitter);
    sectionsList = named(new QTreeView(sites), "sectionsList");
    // The sections tree holds a flat list, so no expand markers are drawn.
    sectionsList->setRootIsDecorated(false);
    sectionsList->setUniformRowHeights(true);
    sectionsList->setAllColumnsShowFocus(true);
    auto* sitesLayout = new QVBoxLayout(sites);
    sitesLayout->setContentsMargins(0, 0, 0, 0);
    sitesLayout->addWidget(
        caption(sites, "sectionsLabel", mainWindowTr("Sections left to download"), sectionsList));
    sitesLayout->addWidget(sectionsList);

    auto* articles = new QWidget(splitter);
    articlesTable = named(new QTableView(articles), "articlesTable");
    articlesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    articlesTable->setSelectionMode(QAbstractItemView::SingleSelection);
    articlesTable->setWordWrap(false);
    articlesTable->setAlternatingRowColors(true);
    articlesTable->verticalHeader()->hide();
    articlesTable->horizontalHeader()->setHighlightSections(false);
    auto* articlesLayout = new QVBoxLayout(articles);
    articlesLayout->setContentsMargins(0, 0, 0, 0);
    articlesLayout->addWidget(caption(articles, "documentsLabel",
                                      mainWindowTr("Documents left to download"), articlesTable));
    articlesLayout->addWidget(articlesTable);
    // The sites list has room for a name and its state ("index read: 5 articles").
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 5);
    // Each list keeps a minimum height of four text lines of its own font.
    for (QWidget* list : std::initializer_list<QWidget*>{sectionsList, articlesTable})
        list->setMinimumHeight(4 * list->fontMetrics().height());
    return splitter;
}

void MainWindowForm::setTabOrderOfControls() {
    // As the window reads: the settings, then the commands, then the lists.
    const std::initializer_list<QWidget*> order{
        bookTitleEdit,     outputFileEdit,        browseOutputButton,
        converterEdit,     browseConverterButton, proxyBox,
        proxyEdit,         showErrorDialogsBox,   closeAfterCycleBox,
        saveOptionsButton, settingsButton,        startButton,
        stopButton,        pickMyNewsButton,      checkForUpdateButton,
        aboutButton,       sectionsList,          articlesTable};
    // Links each widget to the next one, so the 18 widgets need 17 setTabOrder calls.
    for (auto it = order.begin(); std::next(it) != order.end(); ++it)
        QWidget::setTabOrder(*it, *std::next(it));
}

}  // namespace bm
