#include "ui/frm_available.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "text/failure.h"
#include "ui/dialog_services.h"
#include "ui/notice_icon.h"

namespace bm {

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 410;

// Names the widget as the form's designer did and puts it in place.
template <class W>
W* named(W* widget, const char* name, QRect where) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(where);
    return widget;
}

QListWidget* catalogueList(QWidget* parent, const char* name, QRect where) {
    auto* list = named(new QListWidget(parent), name, where);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

FrmAvailable::FrmAvailable(SiteCatalogue& catalogue, ParseList& toParse, DialogServices& dialogs,
                           std::string dataFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_catalogue(catalogue),
      m_editor(catalogue, toParse, std::move(dataFolder)),
      m_dialogs(dialogs) {
    setObjectName(QStringLiteral("catalogueDialog"));
    setWindowTitle(QStringLiteral("My News Settings"));
    setFixedSize(kWidth, kHeight);
    setModal(true);
    buildControls();
    connectEvents();
}

void FrmAvailable::buildControls() {
    named(new QLabel(tr("Queue:"), this), "queueLabel", {8, 6, 200, 18});
    m_queue = catalogueList(this, "queueList", {8, 26, 464, 96});
    named(new QPushButton(tr("Add Site to Queue"), this), "addToQueueButton", {140, 128, 164, 26});
    named(new QPushButton(tr("Remove Site from Queue"), this), "removeFromQueueButton",
          {308, 128, 164, 26});

    named(new QLabel(tr("Name of site:"), this), "siteNameLabel", {8, 162, 148, 18});
    named(new QLabel(tr("Site Index URL:"), this), "indexUrlLabel", {164, 162, 150, 18});
    named(new QLabel(tr("News Mask:"), this), "newsMaskLabel", {322, 162, 150, 18});
    m_shortcutName = named(new QLineEdit(this), "siteNameEdit", {8, 182, 148, 24});
    m_mainPage = named(new QLineEdit(this), "indexUrlEdit", {164, 182, 150, 24});
    m_activeUrl = named(new QLineEdit(this), "newsMaskEdit", {322, 182, 150, 24});
    m_names = catalogueList(this, "siteNamesList", {8, 212, 148, 106});
    m_indexUrls = catalogueList(this, "indexUrlsList", {164, 212, 150, 106});
    m_masks = catalogueList(this, "newsMasksList", {322, 212, 150, 106});

    named(new QPushButton(tr("Add Site to List"), this), "addSiteButton", {8, 326, 146, 26});
    named(new QPushButton(tr("Remove Site from List"), this), "removeSiteButton",
          {160, 326, 146, 26});
    auto* line = named(new QFrame(this), "separatorLine", {8, 362, 464, 2});
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* ok = named(new QPushButton(tr("OK"), this), "okButton", {306, 374, 80, 28});
    ok->setDefault(true);
    named(new QPushButton(tr("Cancel"), this), "cancelButton", {392, 374, 80, 28});
}

void FrmAvailable::connectEvents() {
    const auto button = [this](const char* name) {
        return findChild<QPushButton*>(QLatin1String(name));
    };
    connect(button("addToQueueButton"), &QPushButton::clicked, this,
            [this] { itemDblClick(selectedCatalogueRow()); });
    connect(button("removeFromQueueButton"), &QPushButton::clicked, this,
            &FrmAvailable::removeSelectedQueueEntry);
    connect(m_queue, &QListWidget::itemDoubleClicked, this,
            &FrmAvailable::removeSelectedQueueEntry);
    connect(button("addSiteButton"), &QPushButton::clicked, this, &FrmAvailable::addSiteToList);
    connect(button("removeSiteButton"), &QPushButton::clicked, this,
            &FrmAvailable::removeSiteFromList);
    connect(button("okButton"), &QPushButton::clicked, this, &FrmAvailable::accept);
    connect(button("cancelButton"), &QPushButton::clicked, this, &FrmAvailable::reject);
    for (QListWidget* list : {m_names, m_indexUrls, m_masks}) connectCatalogueList(list);
}

void FrmAvailable::connectCatalogueList(QListWidget* list) {
    // A click on the selected row copies it again, over what was typed.
    connect(list, &QListWidget::itemClicked, this,
            [this, list](QListWidgetItem* item) { itemSelect(list->row(item)); });
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_syncing && row >= 0) itemSelect(row);
    });
    connect(list, &QListWidget::itemDoubleClicked, this,
            [this, list](QListWidgetItem* item) { itemDblClick(list->row(item)); });
}

void FrmAvailable::formLoad() {
    m_editor.formLoad();
    resetForm();
}

void FrmAvailable::resetForm() {
    m_shortcutName->clear();
    m_mainPage->clear();
    m_activeUrl->clear();
    showModel();
    selectCatalogueRow(-1);
}

void FrmAvailable::showModel() {
    const int selected = selectedCatalogueRow();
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
    selectCatalogueRow(selected < m_names->count() ? selected : -1);
}

int FrmAvailable::selectedCatalogueRow() const {
    const auto items = m_names->selectedItems();
    return items.isEmpty() ? -1 : m_names->row(items.first());
}

void FrmAvailable::selectCatalogueRow(int row) {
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
    if (row < 0 || row >= static_cast<int>(m_catalogue.rows.size())) return;
    selectCatalogueRow(row);
    const SiteEntry& site = m_catalogue.rows[row];
    m_shortcutName->setText(qs(site.name));
    m_mainPage->setText(qs(site.indexUrl));
    m_activeUrl->setText(qs(site.newsMask));
}

void FrmAvailable::itemDblClick(int row) {
    if (const auto notice = m_editor.queueRow(row))
        showNotice(*notice);
    else
        showModel();
}

void FrmAvailable::removeSelectedQueueEntry() {
    const auto items = m_queue->selectedItems();
    if (items.isEmpty()) return;
    if (m_editor.removeQueueEntry(m_queue->row(items.first()))) showModel();
}

void FrmAvailable::addSiteToList() {
    const SiteEntry site{m_shortcutName->text().toStdString(), m_mainPage->text().toStdString(),
                         m_activeUrl->text().toStdString()};
    const auto notices = m_editor.addSite(site);
    for (const Notice& notice : notices) showNotice(notice);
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
    selectCatalogueRow(-1);
}

void FrmAvailable::accept() {
    if (const auto notice = m_editor.accept()) {
        showNotice(*notice);
        return;
    }
    QDialog::accept();
}

void FrmAvailable::reject() {
    QDialog::reject();
    reloadReporting(&CatalogueEditor::cancel);
    showModel();
}

void FrmAvailable::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!isVisible()) return;
    QDialog::done(QDialog::Rejected);
    reloadReporting(&CatalogueEditor::discard);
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
