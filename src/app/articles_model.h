#pragma once

#include <QAbstractTableModel>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/cycle_observer.h"

namespace bm {

struct ArticleRow {
    int number = 0;  // its place in the book, from 1; 0 for one left out
    std::string site;
    std::string address;
    std::string title;  // empty until the page is read
    ArticleState state = ArticleState::Waiting;
    std::string detail;  // Failed: why
    int sameAs = 0;      // SameStory: the number of the article it repeats
    std::size_t textBytes = 0;
    int images = 0;
};

// The articles of the cycle under way (or of the last one), in book order,
// each known by its address. A change to one article costs the same however
// many there are.
class ArticlesModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        NumberColumn,
        SiteColumn,
        TitleColumn,
        StateColumn,
        SizeColumn,
        ImagesColumn,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const ArticleRow& row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }
    // -1 when no article has the address.
    int rowOf(const std::string& address) const;
    static std::string stateText(const ArticleRow& row);
    // "12.3 KB" and the like; empty before the text is known.
    static std::string sizeText(std::size_t bytes);

    void clear();
    // Waiting articles join the end, numbered in book order.
    void add(const std::vector<ArticleProgress>& articles);
    // An article's new state; one not seen before (skipped) joins the end.
    void change(const ArticleProgress& progress);
    // What its page gave: its title and the size of its text.
    void complete(const ArticleOutcome& outcome);

private:
    void emitRowChanged(int row);

    std::vector<ArticleRow> m_rows;
    std::unordered_map<std::string, int> m_rowOf;
    int m_numbered = 0;
};

}  // namespace bm
