/*
 * Shows the controller's sites as an editable three-column table: the draft's rows while a draft
 * exists, else the saved catalogue's. Every read goes through sites() to the state, so cells
 * always show the current list. m_shown only remembers the last rows, to decide whether a
 * draftChanged needs a reset. An edit builds a changed copy of its row and hands it, with the old
 * name, to the controller, whose answer is the edit's result.
 */
#include "ui/catalogue_table_model.h"

#include "app/controller.h"
#include "settings/catalogue_files.h"

namespace bm {

CatalogueTableModel::CatalogueTableModel(Controller& controller, QObject* parent)
    : QAbstractTableModel(parent), m_controller(controller) {
    // Starting from the rows shown now means a first draftChanged that leaves them alone resets
    // nothing.
    m_shown = sites();
    connect(&controller.state(), &AppState::draftChanged, this, [this] {
        // A site's own settings are no part of the table: its selection stays.
        if (sites() == m_shown) return;
        // A whole reset, since the draft may differ anywhere; views drop their selection and read
        // every row again.
        beginResetModel();
        m_shown = sites();
        endResetModel();
    });
}

const std::vector<SiteEntry>& CatalogueTableModel::sites() const {
    const AppState& state = m_controller.state();
    // The reference points into the state, so it holds only until the draft or catalogue next
    // changes.
    return state.catalogueDraft() ? state.catalogueDraft()->rows : state.catalogue().rows;
}

int CatalogueTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(sites().size());
}

int CatalogueTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

const SiteEntry& CatalogueTableModel::site(int row) const {
    return sites().at(static_cast<std::size_t>(row));
}

int CatalogueTableModel::rowOf(const std::string& name) const {
    return lastRowNamed(sites(), name);
}

namespace {

// Any column other than the index URL and the mask, NameColumn included, gives the name.
std::string& field(SiteEntry& site, int column) {
    switch (column) {
        case CatalogueTableModel::IndexUrlColumn:
            return site.indexUrl;
        case CatalogueTableModel::NewsMaskColumn:
            return site.newsMask;
        default:
            return site.name;
    }
}

}  // namespace

QVariant CatalogueTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole) return {};
    // A copy, because field() needs a non-const entry; a read never touches the state's row.
    SiteEntry shown = site(index.row());
    return QString::fromStdString(field(shown, index.column()));
}

QVariant CatalogueTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case NameColumn:
            return tr("Name");
        case IndexUrlColumn:
            return tr("Site Index URL");
        case NewsMaskColumn:
            return tr("News Mask");
    }
    return {};
}

Qt::ItemFlags CatalogueTableModel::flags(const QModelIndex& index) const {
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool CatalogueTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const SiteEntry before = site(index.row());
    SiteEntry after = before;
    field(after, index.column()) = value.toString().toStdString();
    // Retyping a cell's own text, such as "News" over "News", ends here with false and no call to
    // the controller.
    if (after == before) return false;
    // The old name picks the row even when the name is the cell edited: renaming "A" to "B" sends
    // "A" and an entry named "B".
    return m_controller.changeSite(before.name, after);
}

}  // namespace bm
