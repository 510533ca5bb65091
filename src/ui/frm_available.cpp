/*
 * Builds and runs "My News Settings": a queue list above three parallel lists (name, index URL,
 * mask) that show each catalogue row across them, with edit boxes above. The dialog only draws;
 * each change goes through m_editor, which works on the shared catalogue and answers refusals with
 * notices, and after a change showModel() rebuilds every list from m_catalogue. Selecting in any
 * catalogue list moves the other two with it; m_syncing marks the moments the code itself moves
 * rows, so currentRowChanged does not start itemSelect again. OK asks the editor to accept; Cancel
 * hides and reloads with cancel; the close control hides and reloads with discard.
 */
#include "ui/frm_available.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "text/failure.h"
#include "ui/dialog_services.h"
#include "ui/notice_icon.h"
#include "ui/widget_naming.h"

namespace bm {

namespace {

// The size the dialog opens with; it can be made larger, and smaller down to
// what its controls need.
constexpr int kCatalogueWidth = 480;
constexpr int kCatalogueHeight = 410;
// Each list is at least three text lines high.
constexpr int kListRows = 3;
constexpr int kBoxMinWidth = 80;
// Each pair of buttons is at least as wide as it always was.
constexpr int kQueueButtonWidth = 164;
constexpr int kSiteButtonWidth = 146;
constexpr int kCloseButtonWidth = 80;

QListWidget* catalogueList(QWidget* parent, const char* name) {
    auto* list = named(new QListWidget(parent), name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The lists take what the dialog gains; their items never widen it.
    list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    list->setMinimumHeight(kListRows * list->fontMetrics().height());
    return list;
}

// A row of buttons of one width (at least minWidth) that keep their size,
// pushed to the right or left by the free space.
QHBoxLayout* buttonRow(QWidget* parent,
                       std::initializer_list<std::pair<const char*, QString>> buttons, int minWidth,
                       Qt::Alignment side) {
    auto* row = new QHBoxLayout;
    // A leading stretch pushes the buttons right; AlignLeft puts the stretch after them instead,
    // and any other side gets none.
    if (side == Qt::AlignRight) row->addStretch();
    int width = minWidth;
    QList<QPushButton*> made;
    for (const auto& [name, caption] : buttons) {
        auto* button = named(new QPushButton(caption, parent), name);
        // The common width is the widest size hint, or minWidth if larger: hints of 120 and 170
        // with minWidth 164 give 170 to both.
        width = std::max(width, button->sizeHint().width());
        row->addWidget(button);
        made << button;
    }
    // Widths are fixed only once every button is made, as the widest is known only then.
    for (QPushButton* button : made) {
        button->setFixedWidth(width);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    if (side == Qt::AlignLeft) row->addStretch();
    return row;
}

}  // namespace

FrmAvailable::FrmAvailable(SiteCatalogue& catalogue, ParseList& toParse, DialogServices& dialogs,
                           std::string dataFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_catalogue(catalogue),
      m_editor(catalogue, toParse, std::move(dataFolder)),
      m_dialogs(dialogs) {
    setObjectName(QStringLiteral("catalogueDialog"));
    setWindowTitle(QStringLiteral("My News Settings"));
    setModal(true);
    // Order matters: tab order and connections find the controls by object name, so they must
    // exist first.
    buildControls();
    setTabOrderOfControls();
    connectEvents();
    resize(kCatalogueWidth, kCatalogueHeight);
}

void FrmAvailable::buildControls() {
    // From top to bottom: the queue and its buttons, the catalogue's three
    // columns (caption, box, list), its buttons, a line, OK and Cancel.
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(8, 6, 8, 8);
    form->setSpacing(6);
    form->addWidget(named(new QLabel(tr("Queue:"), this), "queueLabel"));
    m_queue = catalogueList(this, "queueList");
    // The catalogue's lists get a little more of the height than the queue.
    form->addWidget(m_queue, 2);
    form->addLayout(buttonRow(this,
                              {{"addToQueueButton", tr("Add Site to Queue")},
                               {"removeFromQueueButton", tr("Remove Site from Queue")}},
                              kQueueButtonWidth, Qt::AlignRight));
    // Of the spare height the catalogue gets three parts to the queue's two: 100 extra pixels give
    // 60 and 40.
    form->addLayout(catalogueColumns(), 3);
    form->addLayout(buttonRow(this,
                              {{"addSiteButton", tr("Add Site to List")},
                               {"removeSiteButton", tr("Remove Site from List")}},
                              kSiteButtonWidth, Qt::AlignLeft));
    auto* line = named(new QFrame(this), "separatorLine");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    form->addWidget(line);
    form->addLayout(buttonRow(this, {{"okButton", tr("OK")}, {"cancelButton", tr("Cancel")}},
                              kCloseButtonWidth, Qt::AlignRight));
    // OK is the default button, so Enter in an edit box presses it.
    findChild<QPushButton*>(QStringLiteral("okButton"))->setDefault(true);
}

QLayout* FrmAvailable::catalogueColumns() {
    auto* columns = new QGridLayout;
    columns->setHorizontalSpacing(8);
    columns->setVerticalSpacing(4);
    QLabel* captions[] = {named(new QLabel(tr("Name of site:"), this), "siteNameLabel"),
                          named(new QLabel(tr("Site Index URL:"), this), "indexUrlLabel"),
                          named(new QLabel(tr("News Mask:"), this), "newsMaskLabel")};
    m_shortcutName = named(new QLineEdit(this), "siteNameEdit");
    m_mainPage = named(new QLineEdit(this), "indexUrlEdit");
    m_activeUrl = named(new QLineEdit(this), "newsMaskEdit");
    m_names = catalogueList(this, "siteNamesList");
    m_indexUrls = catalogueList(this, "indexUrlsList");
    m_masks = catalogueList(this, "newsMasksList");
    // Index i of captions, boxes and lists belong to one column: 0 name, 1 index URL, 2 mask.
    QLineEdit* boxes[] = {m_shortcutName, m_mainPage, m_activeUrl};
    QListWidget* lists[] = {m_names, m_indexUrls, m_masks};
    for (int column = 0; column < 3; ++column) {
        boxes[column]->setMinimumWidth(kBoxMinWidth);
        columns->addWidget(captions[column], 0, column);
        columns->addWidget(boxes[column], 1, column);
        columns->addWidget(lists[column], 2, column);
        columns->setColumnStretch(column, 1);
    }
    // Only the lists' row takes extra height; captions and boxes keep theirs.
    columns->setRowStretch(2, 1);
    return columns;
}

void FrmAvailable::setTabOrderOfControls() {
    // As the form always had it: top to bottom, left to right.
    QWidget* previous = nullptr;
    for (const char* name :
         {"queueList", "addToQueueButton", "removeFromQueueButton", "siteNameEdit", "indexUrlEdit",
          "newsMaskEdit", "siteNamesList", "indexUrlsList", "newsMasksList", "addSiteButton",
          "removeSiteButton", "okButton", "cancelButton"}) {
        // Each name here must match one given in buildControls or catalogueColumns.
        QWidget* next = findChild<QWidget*>(QLatin1String(name));
        if (previous) setTabOrder(previous, next);
        previous = next;
    }
}

void FrmAvailable::connectEvents() {
    const auto button = [this](const char* name) {
        return findChild<QPushButton*>(QLatin1String(name));
    };
    // Add to Queue takes the selected catalogue row, -1 when none, and goes the way of a double
    // click on that row.
    connect(button("addToQueueButton"), &QPushButton::clicked, this,
            [this] { itemDblClick(selectedCatalogueRow()); });
    // The button and a double click on a queue item both remove the selected queue entry.
    connect(button("removeFromQueueButton"), &QPushButton::clicked, this,
            &FrmAvailable::removeSelectedQueueEntry);
    connect(m_queue, &QListWidget::itemDoubleClicked, this,
            &FrmAvailable::removeSelectedQueueEntry);
    connect(button("addSiteButton"), &QPushButton::clicked, this, &FrmAvailable::addSiteToList);
    connect(button("removeSiteButton"), &QPushButton::clicked, this,
            &FrmAvailable::removeSiteFromList);
    // OK and Cancel go to the overrides below, not straight to QDialog.
    connect(button("okButton"), &QPushButton::clicked, this, &FrmAvailable::accept);
    connect(button("cancelButton"), &QPushButton::clicked, this, &FrmAvailable::reject);
    for (QListWidget* list : {m_names, m_indexUrls, m_masks}) connectCatalogueList(list);
}

void FrmAvailable::connectCatalogueList(QListWidget* list) {
    // A click on the selected row copies it again, over what was typed.
    connect(list, &QListWidget::itemClicked, this,
            [this, list](QListWidgetItem* item) { itemSelect(list->row(item)); });
    // Arrow keys move the current row without a click; this follows them, except while m_syncing
    // is set or the row is cleared (-1).
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_syncing && row >= 0) itemSelect(row);
    });
    connect(list, &QListWidget::itemDoubleClicked, this,
            [this, list](QListWidgetItem* item) { itemDblClick(list->row(item)); });
}

void FrmAvailable::formLoad() {
    // A Failure from the editor leaves the form as it was; only a full load empties and redraws
    // it.
    m_editor.formLoad();
    resetForm();
}

void FrmAvailable::resetForm() {
    m_shortcutName->clear();
    m_mainPage->clear();
    m_activeUrl->clear();
    showModel();
    // A fresh load has nothing chosen, so the selection showModel restored is dropped.
    selectCatalogueRow(-1);
}

void FrmAvailable::showModel() {
    // Read before the lists are cleared, so it can be restored after.
    const int selected = selectedCatalogueRow();
    // Set while the lists are cleared and filled, so no currentRowChanged fired meanwhile reaches
    // itemSelect.
    m_syncing = true;
    m_queue->clear();
    for (const QueueEntry& entry : m_catalogue.queue) {
        auto* item = new QListWidgetItem(qs(entry.name), m_queue);
        item->setData(Qt::UserRole, entry.row);
    }
    m_names->clear();
    m_indexUrls->clear();
    m_masks->clear();
    for (const SiteEntry& row : m_catalogue.rows) {
        m_names->addItem(qs(row.name));
        m_indexUrls->addItem(qs(row.indexUrl));
        m_masks->addItem(qs(row.newsMask));
    }
    m_syncing = false;
    // A row that no longer exists, say 5 when five rows (0 to 4) remain, becomes no selection.
    selectCatalogueRow(selected < m_names->count() ? selected : -1);
}

int FrmAvailable::selectedCatalogueRow() const {
    // The names list stands for all three, since selectCatalogueRow keeps them together.
    const auto items = m_names->selectedItems();
    return items.isEmpty() ? -1 : m_names->row(items.first());
}

void FrmAvailable::selectCatalogueRow(int row) {
    // setCurrentRow fires currentRowChanged in each list; the flag keeps those from calling
    // itemSelect back.
    m_syncing = true;
    for (QListWidget* list : {m_names, m_indexUrls, m_masks}) {
        if (row < 0) {
            list->clearSelection();
            list->setCurrentRow(-1);
        } else {
            list->setCurrentRow(row);
        }
    }
    m_syncing = false;
}

void FrmAvailable::itemSelect(int row) {
    // Rows outside the catalogue, -1 included, are ignored.
    if (row < 0 || row >= static_cast<int>(m_catalogue.rows.size())) return;
    selectCatalogueRow(row);
    const SiteEntry& site = m_catalogue.rows[row];
    // The row's texts replace whatever was typed in the boxes.
    m_shortcutName->setText(qs(site.name));
    m_mainPage->setText(qs(site.indexUrl));
    m_activeUrl->setText(qs(site.newsMask));
}

void FrmAvailable::itemDblClick(int row) {
    // The lists are redrawn only when the editor returns no notice.
    if (const auto notice = m_editor.queueRow(row))
        showNotice(*notice);
    else
        showModel();
}

void FrmAvailable::removeSelectedQueueEntry() {
    const auto items = m_queue->selectedItems();
    if (items.isEmpty()) return;
    // Lists are redrawn only when the editor reports a removal.
    if (m_editor.removeQueueEntry(m_queue->row(items.first()))) showModel();
}

void FrmAvailable::addSiteToList() {
    const SiteEntry site{m_shortcutName->text().toStdString(), m_mainPage->text().toStdString(),
                         m_activeUrl->text().toStdString()};
    const auto notices = m_editor.addSite(site);
    for (const Notice& notice : notices) showNotice(notice);
    // Any notice stops here, and the typed texts stay in the boxes to be corrected.
    if (!notices.empty()) return;
    m_shortcutName->clear();
    m_mainPage->clear();
    m_activeUrl->clear();
    showModel();
}

void FrmAvailable::removeSiteFromList() {
    const int row = selectedCatalogueRow();
    if (row < 0) return;
    if (const auto notice = m_editor.removeRow(row)) {
        showNotice(*notice);
        return;
    }
    showModel();
    // After a removal the restored index would point at the next site, so the selection is
    // cleared.
    selectCatalogueRow(-1);
}

void FrmAvailable::accept() {
    if (const auto notice = m_editor.accept()) {
        showNotice(*notice);
        return;
    }
    // Reached only with no notice, so exec() returns Accepted only after the editor has accepted.
    QDialog::accept();
}

void FrmAvailable::reject() {
    QDialog::reject();
    // Hidden before the reload; a read failure is shown as a message, and the lists are then
    // redrawn from what the reload left.
    reloadReporting(&CatalogueEditor::cancel);
    showModel();
}

void FrmAvailable::closeEvent(QCloseEvent* event) {
    event->accept();
    // A close arriving while already hidden does nothing more, so a second close does not discard
    // again.
    if (!isVisible()) return;
    // done() rather than reject(), so Cancel's reload with cancel is skipped and discard runs
    // instead.
    QDialog::done(QDialog::Rejected);
    reloadReporting(&CatalogueEditor::discard);
    // Unlike Cancel, the close also empties the boxes and the selection.
    resetForm();
}

void FrmAvailable::reloadReporting(void (CatalogueEditor::*reload)()) {
    // A file that exists but cannot be read leaves the lists as they were.
    try {
        (m_editor.*reload)();
    } catch (const Failure& failure) {
        showNotice({failure.description(), Notice::Icon::Critical});
    }
}

void FrmAvailable::showEvent(QShowEvent* event) {
    // The catalogue may have been reloaded while the dialog was hidden.
    showModel();
    QDialog::showEvent(event);
}

void FrmAvailable::showNotice(const Notice& notice) {
    m_dialogs.message(this, qs(notice.text), messageIcon(notice.icon));
}

}  // namespace bm
