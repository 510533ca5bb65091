#pragma once

#include <QHeaderView>
#include <QTableView>

namespace bm {

// Rows a line of text high, as in a list: the style's default row is
// nearly twice that, which shows half as many articles or sites.
inline void useTextHighRows(QTableView& table) {
    QHeaderView& rows = *table.verticalHeader();
    rows.setMinimumSectionSize(0);
    rows.setSectionResizeMode(QHeaderView::Fixed);
    rows.setDefaultSectionSize(table.fontMetrics().height() + 6);
}

}  // namespace bm
