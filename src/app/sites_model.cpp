/*
 * A flat two-column Qt table of the run's sites. m_rows holds the rows in display order, and
 * m_rowOf maps each name to its row. Every change keeps the two in step. reset rebuilds both
 * inside a model reset, and remove shifts the indices behind the removed row. setAll, settle and
 * leftOutByFilters change rows in place, then signal dataChanged for the rows they touched. A name
 * that no row bears is ignored.
 */
#include "app/sites_model.h"

#include "app/qt_text.h"
#include "engine/status_log.h"

namespace bm {

int SitesModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell asking for children, and a table has none.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SitesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

std::string SitesModel::stateText(const SiteRow& row) {
    switch (row.state) {
        case SiteRunState::Waiting:
            return "waiting";
        case SiteRunState::Reading:
            return "reading its index";
        // Example: 3 links with an empty tally read "index read: 3 articles". A tally text, when
        // there is one, follows after "; ".
        case SiteRunState::Read: {
            const std::string tally = StatusLog::tallyText(row.tally);
            return "index read: " + std::to_string(row.links) +
                   (row.links == 1 ? " article" : " articles") +
                   (tally.empty() ? "" : "; " + tally);
        }
        case SiteRunState::Unchanged:
            return "not changed since last time";
        case SiteRunState::Failed:
            return "failed: " + row.reason;
    }
    // Reached only for a value outside the enum, which shows as an empty cell.
    return {};
}

QVariant SitesModel::data(const QModelIndex& index, int role) const {
    // Every column other than SiteColumn shows the state.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const SiteRow& site = row(index.row());
    if (role == Qt::DisplayRole)
        return qs(index.column() == SiteColumn ? site.name : stateText(site));
    if (role == Qt::ToolTipRole) return qs(site.name + ": " + stateText(site));
    return {};
}

QVariant SitesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == SiteColumn ? tr("Site") : tr("State");
}

std::vector<std::string> SitesModel::names() const {
    std::vector<std::string> names;
    names.reserve(m_rows.size());
    for (const SiteRow& row : m_rows) names.push_back(row.name);
    return names;
}

int SitesModel::rowOf(const std::string& name) const {
    const auto found = m_rowOf.find(name);
    return found == m_rowOf.end() ? -1 : found->second;
}

void SitesModel::reset(const std::vector<std::string>& names, bool keepStates) {
    std::vector<SiteRow> rows;
    rows.reserve(names.size());
    for (const std::string& name : names) {
        // The lookup runs before m_rowOf is rebuilt, so it finds the name's row in the previous
        // list.
        const int before = rowOf(name);
        if (keepStates && before >= 0)
            rows.push_back(row(before));
        else
            rows.push_back({name, SiteRunState::Waiting, {}, 0, {}});
    }
    // The new rows are built before the reset begins, so views see the change as one step.
    beginResetModel();
    m_rows = std::move(rows);
    m_rowOf.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rowOf.emplace(m_rows[i].name, static_cast<int>(i));
    endResetModel();
}

void SitesModel::remove(const std::string& name) {
    const int index = rowOf(name);
    if (index < 0) return;
    beginRemoveRows({}, index, index);
    m_rows.erase(m_rows.begin() + index);
    m_rowOf.erase(name);
    // Example: removing row 2 of 5 moves the names at rows 3 and 4 to rows 2 and 3.
    for (auto& [other, at] : m_rowOf)
        if (at > index) --at;
    endRemoveRows();
}

void SitesModel::setAll(SiteRunState state) {
    // Every row restarts with no reason, links or tally. Only its name and the new state remain.
    for (SiteRow& row : m_rows) row = {row.name, state, {}, 0, {}};
    // One signal covers the whole table.
    if (!m_rows.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void SitesModel::settle(const SectionOutcome& outcome) {
    const int index = rowOf(outcome.site);
    if (index < 0) return;
    SiteRow& site = m_rows[static_cast<std::size_t>(index)];
    switch (outcome.state) {
        case SectionState::Read:
            site.state = SiteRunState::Read;
            break;
        case SectionState::Unchanged:
            site.state = SiteRunState::Unchanged;
            break;
        case SectionState::Failed:
            site.state = SiteRunState::Failed;
            break;
    }
    // These fields are copied whatever the state, so a failed site's links and tally also come
    // from the outcome.
    site.links = outcome.links;
    site.reason = outcome.reason;
    site.tally = outcome.tally;
    emitRowChanged(index);
}

void SitesModel::leftOutByFilters(const std::string& name) {
    const int index = rowOf(name);
    if (index < 0) return;
    // Counts in place and leaves the state as it is.
    ++m_rows[static_cast<std::size_t>(index)].tally.byFilters;
    emitRowChanged(index);
}

void SitesModel::emitRowChanged(int row) {
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

}  // namespace bm
