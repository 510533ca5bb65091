#pragma once

#include <QAbstractTableModel>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/cycle_observer.h"

namespace bm {

// Where one site of the run stands.
enum class SiteRunState {
    Waiting,    // queued for the next run
    Reading,    // its index page or feed is being fetched
    Read,       // its index gave links
    Unchanged,  // not changed since the last built book
    Failed,     // its index could not be had
};

struct SiteRow {
    std::string name;
    SiteRunState state = SiteRunState::Waiting;
    std::string reason;  // Failed: why
    int links = 0;       // Read: the articles it added
    SiteTally tally{};   // Read: what its own settings left out or took from its feed
};

// "Sections left to download": the sites of the next run, or of the run
// under way, each with its state. Sites are known by name.
class SitesModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { SiteColumn, StateColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const SiteRow& row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }
    std::vector<std::string> names() const;
    // -1 when no row bears the name.
    int rowOf(const std::string& name) const;
    static std::string stateText(const SiteRow& row);

    // The sites in this order; a site that was shown keeps its state when
    // keepStates is set, the others wait.
    void reset(const std::vector<std::string>& names, bool keepStates);
    void remove(const std::string& name);
    void setAll(SiteRunState state);
    void settle(const SectionOutcome& outcome);
    // One more of the site's articles left out by its filters, once its page told its title.
    void leftOutByFilters(const std::string& name);

private:
    void emitRowChanged(int row);

    std::vector<SiteRow> m_rows;
    std::unordered_map<std::string, int> m_rowOf;
};

}  // namespace bm
