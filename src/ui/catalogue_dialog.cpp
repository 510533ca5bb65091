/*
 * Builds and runs the modal dialog that edits the controller's draft of the site catalogue and its
 * queue. The constructor opens the draft before anything is drawn; accept() commits it, while
 * reject() and the destructor drop it. No widget changes the catalogue itself: each button or
 * gesture calls the controller, and the dialog redraws from the AppState signals draftChanged,
 * siteTestChanged and discoveryChanged. The table views the model through a sort-and-filter proxy,
 * so every view row is mapped to its source row before a site is looked up, and buttons are found
 * again later by object name.
 */
#include "ui/catalogue_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/controller.h"
#include "ui/site_settings_panel.h"
#include "app/discovery_report.h"
#include "ui/table_rows.h"
#include "ui/widget_naming.h"

namespace bm {

namespace {

// Starting size in pixels, applied once by resize() in the constructor; the user may resize the
// dialog afterwards.
constexpr int kCatalogueWidth = 860;
constexpr int kCatalogueHeight = 720;

}  // namespace

CatalogueDialog::CatalogueDialog(Controller& controller, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_controller(controller),
      m_model(controller) {
    setObjectName(QStringLiteral("catalogueDialog"));
    setWindowTitle(QStringLiteral("My News Settings"));
    setModal(true);
    // The draft must exist before showQueue() below, which draws nothing while catalogueDraft() is
    // null.
    controller.beginCatalogueEdit();
    m_sorted.setSourceModel(&m_model);
    // Filter key column -1 matches the filter text against every column, case ignored, so part of
    // an address or a mask finds a site as well as part of its name.
    m_sorted.setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_sorted.setFilterKeyColumn(-1);
    // Controls come before their connections: connectControls() finds buttons by object name and
    // uses the member pointers set here, and a button not yet built would be found as null.
    buildControls();
    connectControls();
    showQueue();
    showSiteTest();
    resize(kCatalogueWidth, kCatalogueHeight);
}

CatalogueDialog::~CatalogueDialog() {
    // Any index search still running is stopped whichever way the dialog closes, even when
    // accept() or reject() already stopped it.
    m_controller.cancelDiscovery();
    // Closed any way but OK: the draft goes.
    if (m_controller.state().catalogueDraft()) m_controller.cancelCatalogueEdit();
}

// Null when no child button carries that object name, so each name asked for must match one given
// where the button is built.
QPushButton* CatalogueDialog::button(const char* name) const {
    return findChild<QPushButton*>(QLatin1String(name));
}

void CatalogueDialog::buildControls() {
    auto* columns = new QHBoxLayout;
    columns->setSpacing(12);
    // The catalogue column gets three shares of the width to the queue's one; the stretch of 1
    // below gives spare height to these columns rather than to the settings panel or the buttons.
    columns->addLayout(catalogueColumn(), 3);
    columns->addLayout(queueColumn(), 1);
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(10, 8, 10, 10);
    form->setSpacing(8);
    form->addLayout(columns, 1);
    m_siteSettings = new SiteSettingsPanel(m_controller, this);
    form->addWidget(m_siteSettings);
    auto* line = named(new QFrame(this), "separatorLine");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    form->addWidget(line);
    auto* closing = new QHBoxLayout;
    closing->addStretch();
    // Being the default button, OK is also pressed by Enter in one of the line edits, which goes
    // through accept() and its checks.
    auto* ok = named(new QPushButton(tr("OK"), this), "okButton");
    auto* cancel = named(new QPushButton(tr("Cancel"), this), "cancelButton");
    ok->setDefault(true);
    closing->addWidget(ok);
    closing->addWidget(cancel);
    form->addLayout(closing);
}

QLayout* CatalogueDialog::catalogueColumn() {
    auto* column = new QVBoxLayout;
    m_filter = named(new QLineEdit(this), "filterEdit");
    m_filter->setPlaceholderText(tr("Filter the sites"));
    m_filter->setClearButtonEnabled(true);
    column->addWidget(m_filter);
    m_table = named(new QTableView(this), "catalogueTable");
    m_table->setModel(&m_sorted);
    m_table->setSortingEnabled(true);
    // Column -1 leaves the proxy unsorted, so the table starts in the model's own order until a
    // header is clicked.
    m_table->sortByColumn(-1, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click queues a site, as it always did; F2 or a click on the
    // selected cell edits it.
    m_table->setEditTriggers(QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::SelectedClicked);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    useTextHighRows(*m_table);
    // Names are shown whole, within reason; the addresses have the rest.
    const int letter = fontMetrics().averageCharWidth();
    m_table->resizeColumnToContents(CatalogueTableModel::NameColumn);
    const int nameWidth = m_table->horizontalHeader()->sectionSize(CatalogueTableModel::NameColumn);
    m_table->horizontalHeader()->resizeSection(CatalogueTableModel::NameColumn,
                                               std::clamp(nameWidth, 12 * letter, 30 * letter));
    m_table->horizontalHeader()->resizeSection(CatalogueTableModel::IndexUrlColumn, 40 * letter);
    column->addWidget(m_table, 1);
    column->addLayout(newSiteRow());
    column->addWidget(proposalList());
    auto* buttons = new QHBoxLayout;
    // Each pair gives a button's object name and caption; connectControls() finds the buttons
    // again by these names.
    for (const auto& [name, caption] : {std::pair{"addSiteButton", tr("Add Site to List")},
                                        std::pair{"removeSiteButton", tr("Remove Site from List")},
                                        std::pair{"testSiteButton", tr("Test Site")}})
        buttons->addWidget(named(new QPushButton(caption, this), name));
    buttons->addStretch();
    column->addLayout(buttons);
    m_testReport = named(new QPlainTextEdit(this), "siteTestText");
    m_testReport->setReadOnly(true);
    m_testReport->setPlaceholderText(
        tr("Test Site: what the selected site gives today, without waiting for a cycle."));
    // The report box is capped at nine text lines so it does not take height from the table.
    m_testReport->setMaximumHeight(9 * fontMetrics().height());
    column->addWidget(m_testReport);
    return column;
}

QLayout* CatalogueDialog::newSiteRow() {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    m_name = named(new QLineEdit(this), "siteNameEdit");
    m_indexUrl = named(new QLineEdit(this), "indexUrlEdit");
    m_mask = named(new QLineEdit(this), "newsMaskEdit");
    m_indexUrl->setPlaceholderText(QStringLiteral("https://news.example/"));
    m_mask->setPlaceholderText(QStringLiteral("https://news.example/YYYY/MM/DD/"));
    // Captions and boxes are paired by position: entry n of captions labels entry n of boxes,
    // label in grid row 0 and box in row 1 of the same column.
    const std::pair<const char*, QString> captions[] = {{"siteNameLabel", tr("Name of site:")},
                                                        {"indexUrlLabel", tr("Site Index URL:")},
                                                        {"newsMaskLabel", tr("News Mask:")}};
    QLineEdit* boxes[] = {m_name, m_indexUrl, m_mask};
    for (int column = 0; column < 3; ++column) {
        auto* label = named(new QLabel(captions[column].second, this), captions[column].first);
        // The buddy lets a mnemonic in the label move focus to its box.
        label->setBuddy(boxes[column]);
        grid->addWidget(label, 0, column);
        grid->addWidget(boxes[column], 1, column);
    }
    // Find sits in column 3 beside the boxes; the stretches give the name box one share of the
    // width and each address box two.
    grid->addWidget(findButton(), 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 2);
    return grid;
}

QLayout* CatalogueDialog::queueColumn() {
    auto* column = new QVBoxLayout;
    auto* label = named(new QLabel(tr("Queue:"), this), "queueLabel");
    m_queue = named(new QListWidget(this), "queueList");
    label->setBuddy(m_queue);
    // Internal moves let a drag reorder the queue in place; the model's rowsMoved signal then
    // reaches queueMoved(), which tells the controller.
    m_queue->setDragDropMode(QAbstractItemView::InternalMove);
    m_queue->setDefaultDropAction(Qt::MoveAction);
    m_queue->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(label);
    column->addWidget(m_queue, 1);
    auto* grid = new QGridLayout;
    // Add and Remove each span both grid columns; Up and Down share the row beneath.
    grid->addWidget(named(new QPushButton(tr("Add Site to Queue"), this), "addToQueueButton"), 0, 0,
                    1, 2);
    grid->addWidget(
        named(new QPushButton(tr("Remove Site from Queue"), this), "removeFromQueueButton"), 1, 0,
        1, 2);
    grid->addWidget(named(new QPushButton(tr("Up"), this), "upButton"), 2, 0);
    grid->addWidget(named(new QPushButton(tr("Down"), this), "downButton"), 2, 1);
    column->addLayout(grid);
    return column;
}

void CatalogueDialog::connectControls() {
    // The filter text is matched as a fixed string, with no wildcards or regular expression.
    connect(m_filter, &QLineEdit::textChanged, &m_sorted,
            &QSortFilterProxyModel::setFilterFixedString);
    // The view's row is mapped to the model's, and the site is queued by name; a double click
    // outside any row gives an invalid index and does nothing.
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            m_controller.queueSite(m_model.site(m_sorted.mapToSource(index).row()).name);
    });
    // A click copies the site into the new-site boxes, where it can be changed and added as
    // another site.
    connect(m_table, &QTableView::clicked, this, &CatalogueDialog::fillBoxes);
    // The settings panel follows the selection rather than clicks, so moving with the keyboard
    // updates it too.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CatalogueDialog::showSiteSettings);
    connect(m_queue, &QListWidget::itemDoubleClicked, this,
            &CatalogueDialog::removeSelectedFromQueue);
    connect(m_queue->model(), &QAbstractItemModel::rowsMoved, this, &CatalogueDialog::queueMoved);
    connect(button("addSiteButton"), &QPushButton::clicked, this, &CatalogueDialog::addSiteToList);
    connect(button("removeSiteButton"), &QPushButton::clicked, this,
            &CatalogueDialog::removeSiteFromList);
    connect(button("testSiteButton"), &QPushButton::clicked, this,
            &CatalogueDialog::testSelectedSite);
    connect(button("addToQueueButton"), &QPushButton::clicked, this,
            &CatalogueDialog::addSelectedToQueue);
    connect(button("removeFromQueueButton"), &QPushButton::clicked, this,
            &CatalogueDialog::removeSelectedFromQueue);
    connect(button("upButton"), &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(button("downButton"), &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(button("okButton"), &QPushButton::clicked, this, &CatalogueDialog::accept);
    connect(button("cancelButton"), &QPushButton::clicked, this, &CatalogueDialog::reject);
    const AppState& state = m_controller.state();
    // Each draft change redraws the queue from the draft.
    connect(&state, &AppState::draftChanged, this, &CatalogueDialog::showQueue);
    // A rename of the site shown: the panel follows it.
    connect(&state, &AppState::draftChanged, this, [this] {
        if (selectedSite() != m_siteSettings->site()) showSiteSettings();
    });
    connect(&state, &AppState::siteTestChanged, this, &CatalogueDialog::showSiteTest);
    connect(button("findButton"), &QPushButton::clicked, this, &CatalogueDialog::findIndexes);
    connect(&state, &AppState::discoveryChanged, this, &CatalogueDialog::showDiscovery);
    connect(m_proposals, &QListWidget::currentRowChanged, this, &CatalogueDialog::chooseProposal);
}

// Rebuilds the list from the draft's queue and reselects the entry of the same name; when that
// name is gone no entry is selected. m_showingQueue is set meanwhile so queueMoved() ignores row
// moves the rebuild causes.
void CatalogueDialog::showQueue() {
    const SiteCatalogue* draft = m_controller.state().catalogueDraft();
    if (!draft) return;
    const std::string selected = selectedQueued();
    m_showingQueue = true;
    m_queue->clear();
    for (const QueueEntry& entry : draft->queue) {
        auto* item = new QListWidgetItem(qs(entry.name), m_queue);
        if (entry.name == selected) m_queue->setCurrentItem(item);
    }
    m_showingQueue = false;
}

// A drag put a queued site elsewhere: the controller's queue takes the
// order shown, once the list is done with the drop.
void CatalogueDialog::queueMoved() {
    // The order is read now, while the list still shows it, and applied after the drop returns,
    // because the list is still handling the drop when this signal arrives.
    if (m_showingQueue) return;
    std::vector<std::string> order;
    for (int row = 0; row < m_queue->count(); ++row)
        order.push_back(m_queue->item(row)->text().toStdString());
    QMetaObject::invokeMethod(
        this,
        [this, order] {
            // Each shown site is moved to its own position in turn: a list shown as A, C, B moves
            // A to 0, C to 1 and B to 2; showQueue() then draws the controller's resulting order.
            for (std::size_t index = 0; index < order.size(); ++index)
                m_controller.moveQueued(order[index], index);
            showQueue();
        },
        Qt::QueuedConnection);
}

std::string CatalogueDialog::selectedSite() const {
    const QModelIndex current = m_table->currentIndex();
    // A current index can remain without being selected, as after a deselect, so both are required
    // before a row counts as the selected site.
    if (!current.isValid() || !m_table->selectionModel()->isSelected(current)) return {};
    return m_model.site(m_sorted.mapToSource(current).row()).name;
}

void CatalogueDialog::selectSite(const std::string& name) {
    const int row = m_model.rowOf(name);
    // An unknown name selects nothing; a site hidden by the filter maps to no row of the view.
    if (row < 0) return;
    m_table->selectRow(m_sorted.mapFromSource(m_model.index(row, 0)).row());
}

std::string CatalogueDialog::selectedQueued() const {
    const QListWidgetItem* item = m_queue->currentItem();
    return item && item->isSelected() ? item->text().toStdString() : std::string();
}

void CatalogueDialog::fillBoxes(const QModelIndex& index) {
    if (!index.isValid()) return;
    const SiteEntry& site = m_model.site(m_sorted.mapToSource(index).row());
    m_name->setText(qs(site.name));
    m_indexUrl->setText(qs(site.indexUrl));
    m_mask->setText(qs(site.newsMask));
}

// The controller checks the new site; the boxes are cleared and the site selected only when it is
// taken, so a refused site stays in the boxes to be corrected.
void CatalogueDialog::addSiteToList() {
    const SiteEntry site{m_name->text().toStdString(), m_indexUrl->text().toStdString(),
                         m_mask->text().toStdString()};
    if (!m_controller.addSite(site)) return;
    m_name->clear();
    m_indexUrl->clear();
    m_mask->clear();
    selectSite(site.name);
}

void CatalogueDialog::removeSiteFromList() {
    const std::string name = selectedSite();
    if (!name.empty()) m_controller.removeSite(name);
}

void CatalogueDialog::addSelectedToQueue() {
    const std::string name = selectedSite();
    if (!name.empty()) m_controller.queueSite(name);
}

void CatalogueDialog::removeSelectedFromQueue() {
    const std::string name = selectedQueued();
    if (!name.empty()) m_controller.unqueueSite(name);
}

// Step is -1 for Up and 1 for Down; a move past either end is ignored. With four queued sites and
// row 3 current, Down gives 4, which is not below count() 4, so nothing moves.
void CatalogueDialog::moveSelected(int step) {
    const std::string name = selectedQueued();
    const int row = m_queue->currentRow();
    if (name.empty() || row + step < 0 || row + step >= m_queue->count()) return;
    m_controller.moveQueued(name, static_cast<std::size_t>(row + step));
}

void CatalogueDialog::testSelectedSite() {
    const std::string name = selectedSite();
    if (name.empty()) return;
    // The test is given the model's entry for the name, not the boxes' text.
    m_controller.testSite(m_model.site(m_model.rowOf(name)));
}

void CatalogueDialog::showSiteTest() {
    const AppState& state = m_controller.state();
    m_testReport->setPlainText(qs(state.siteTestReport()));
    // The Test button stays disabled while a test runs, so this dialog starts one test at a time.
    button("testSiteButton")->setEnabled(!state.siteTestRunning());
}

void CatalogueDialog::showSiteSettings() {
    m_siteSettings->showSite(selectedSite());
}

void CatalogueDialog::accept() {
    // The settings panel is asked first; if it or the controller refuses, the dialog stays open
    // and nothing is closed.
    if (!m_siteSettings->valuesTaken() || !m_controller.acceptCatalogueEdit()) return;
    m_controller.cancelDiscovery();
    QDialog::accept();
}

void CatalogueDialog::reject() {
    // The search is stopped and the draft dropped before the dialog closes.
    m_controller.cancelDiscovery();
    m_controller.cancelCatalogueEdit();
    QDialog::reject();
}

QWidget* CatalogueDialog::findButton() {
    auto* find = named(new QPushButton(tr("Find"), this), "findButton");
    find->setToolTip(tr("Find the feeds, news sitemaps and news mask of the Site Index URL"));
    return find;
}

QListWidget* CatalogueDialog::proposalList() {
    m_proposals = named(new QListWidget(this), "proposalList");
    m_proposals->setSelectionMode(QAbstractItemView::SingleSelection);
    m_proposals->setWordWrap(true);
    m_proposals->setMaximumHeight(7 * fontMetrics().height());
    m_proposals->setToolTip(tr("Choose one to fill the boxes above"));
    return m_proposals;
}

void CatalogueDialog::findIndexes() {
    // Surrounding blanks are trimmed; an empty address starts no search.
    const std::string address = m_indexUrl->text().trimmed().toStdString();
    if (!address.empty()) m_controller.discoverSite(address);
}

// The proposals, best first, each with what it takes today and its first
// titles; what was tried when there are none.
void CatalogueDialog::showDiscovery() {
    const AppState& state = m_controller.state();
    button("findButton")->setEnabled(!state.discoveryRunning());
    // Signals stay blocked while the list is rebuilt, so clearing and refilling it does not fire
    // currentRowChanged into chooseProposal() and overwrite the boxes.
    const QSignalBlocker quiet(m_proposals);
    m_proposals->clear();
    if (state.discoveryRunning()) {
        m_proposals->addItem(tr("Looking for what a cycle could read..."));
    } else if (const auto& report = state.discoveryReport()) {
        // Each proposal is one item: its line, then each of its titles on a line of its own,
        // indented three spaces.
        for (const IndexProposal& proposal : report->proposals) {
            QString text = qs(proposalLine(proposal));
            for (const std::string& title : proposal.titles)
                text += QStringLiteral("\n   ") + qs(title);
            m_proposals->addItem(text);
        }
        if (report->proposals.empty()) m_proposals->addItem(qs(nothingFoundText(*report)));
    }
    // Only a proposal can be chosen.
    const bool choosable = state.discoveryReport() && !state.discoveryReport()->proposals.empty();
    // While a search runs, or when it found nothing, the items are only enabled and not
    // selectable, so a progress line or the nothing-found text cannot be chosen.
    for (int row = 0; row < m_proposals->count(); ++row)
        if (!choosable) m_proposals->item(row)->setFlags(Qt::ItemIsEnabled);
}

void CatalogueDialog::chooseProposal(int row) {
    const auto& report = m_controller.state().discoveryReport();
    // The row must name a proposal; -1, sent when the list empties, and rows past the proposals
    // are ignored.
    if (!report || row < 0 || static_cast<std::size_t>(row) >= report->proposals.size()) return;
    const IndexProposal& proposal = report->proposals[static_cast<std::size_t>(row)];
    m_indexUrl->setText(qs(proposal.indexUrl));
    m_mask->setText(qs(proposal.newsMask));
    // The site's name is filled in only when the name box is blank, so a name already typed is
    // kept.
    if (m_name->text().trimmed().isEmpty()) m_name->setText(qs(report->siteName));
}

}  // namespace bm
