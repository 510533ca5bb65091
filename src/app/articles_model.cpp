/*
 * Serves a cycle's articles to Qt views as a six-column table and keeps the rows in step with the
 * cycle's progress reports. Rows sit in m_rows in arrival order, and m_rowOf maps each address to
 * its row index, so change() and complete() find a row by lookup instead of by scanning. add()
 * appends waiting articles numbered on from m_numbered; change() updates a known row or appends an
 * unseen one; complete() fills in what the page gave. Each edit is wrapped in the model's reset or
 * insert calls, or followed by dataChanged for the row, so attached views redraw.
 */
#include "app/articles_model.h"

#include "app/qt_text.h"

#include <cstdio>

namespace bm {

// A flat table: only the invisible root has rows, and any valid parent has none, as Qt expects of
// table models.
int ArticlesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ArticlesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

std::string ArticlesModel::stateText(const ArticleRow& row) {
    switch (row.state) {
        case ArticleState::Waiting:
            return "waiting";
        case ArticleState::Fetching:
            return "fetching";
        case ArticleState::Done:
            return "done";
        case ArticleState::Failed:
            // Failed carries its reason in the text; SameStory below names the number of the
            // article it repeats.
            return "failed: " + row.detail;
        case ArticleState::Skipped:
            return "skipped: delivered before";
        case ArticleState::SameStory:
            return "same story as #" + std::to_string(row.sameAs);
        case ArticleState::LeftOut:
            return "left out by the site's filters";
    }
    // Reached only for a state value outside the enumerators, which gives an empty text.
    return {};
}

std::string ArticlesModel::sizeText(std::size_t bytes) {
    // Zero stands for a size not yet known, so the cell stays empty instead of showing "0 B".
    if (bytes == 0) return {};
    if (bytes < 1024) return std::to_string(bytes) + " B";
    char text[32];
    // Everything from 1024 bytes up is shown in KB with one decimal: 1536 bytes gives 1536 / 1024
    // = 1.5, so "1.5 KB"; 1000 bytes stays "1000 B".
    std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024.0);
    return text;
}

QVariant ArticlesModel::data(const QModelIndex& index, int role) const {
    // An index past the rows gets nothing, so row() below, which uses at(), never throws here.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ArticleRow& article = row(index.row());
    // The tooltip is the same for every column of a row: the failure reason for a failed article,
    // else its address.
    if (role == Qt::ToolTipRole) {
        if (article.state == ArticleState::Failed) return qs(article.detail);
        return qs(article.address);
    }
    // Only the number, size and images columns are right-aligned; the text columns keep the view's
    // default alignment.
    if (role == Qt::TextAlignmentRole && index.column() != TitleColumn &&
        index.column() != SiteColumn && index.column() != StateColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case NumberColumn:
            // Rows appended by change() carry number 0 and show an empty cell instead of "0".
            return article.number > 0 ? QVariant(article.number) : QVariant(QString());
        case SiteColumn:
            return qs(article.site);
        case TitleColumn:
            // The address until the page's title is known.
            return qs(article.title.empty() ? article.address : article.title);
        case StateColumn:
            return qs(stateText(article));
        case SizeColumn:
            return qs(sizeText(article.textBytes));
        case ImagesColumn:
            // The image count shows only on Done rows, and is 0 there until complete() has filled
            // it in.
            return article.state == ArticleState::Done ? QVariant(article.images)
                                                       : QVariant(QString());
    }
    return {};
}

QVariant ArticlesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case NumberColumn:
            return QStringLiteral("#");
        case SiteColumn:
            return tr("Site");
        case TitleColumn:
            return tr("Title");
        case StateColumn:
            return tr("State");
        case SizeColumn:
            return tr("Size");
        case ImagesColumn:
            return tr("Images");
    }
    return {};
}

int ArticlesModel::rowOf(const std::string& address) const {
    // Read only; an address missing from the map gives -1.
    const auto found = m_rowOf.find(address);
    return found == m_rowOf.end() ? -1 : found->second;
}

void ArticlesModel::clear() {
    // Rows, address map and numbering are reset together, so the next add() numbers from 1 again.
    beginResetModel();
    m_rows.clear();
    m_rowOf.clear();
    m_numbered = 0;
    endResetModel();
}

void ArticlesModel::add(const std::vector<ArticleProgress>& articles) {
    // An empty list returns early: beginInsertRows with a last row before the first is not valid.
    if (articles.empty()) return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(articles.size()) - 1);
    for (const ArticleProgress& article : articles) {
        // emplace keeps an existing entry, so with a repeated address the map still points to the
        // first row while a second row is appended.
        m_rowOf.emplace(article.address, static_cast<int>(m_rows.size()));
        // Numbers run on across calls: after clear(), adding 3 and then 2 articles numbers them 1
        // to 3 and 4 to 5. Title, text size and images start empty or zero.
        m_rows.push_back({++m_numbered,
                          article.site,
                          article.address,
                          {},
                          article.state,
                          article.detail,
                          article.sameAs,
                          0,
                          0});
    }
    endInsertRows();
}

void ArticlesModel::change(const ArticleProgress& progress) {
    const int index = rowOf(progress.address);
    // An address the model has not seen joins the end with number 0, which data() shows as an
    // empty cell.
    if (index < 0) {
        const int last = rowCount();
        beginInsertRows({}, last, last);
        m_rowOf.emplace(progress.address, last);
        m_rows.push_back({0,
                          progress.site,
                          progress.address,
                          {},
                          progress.state,
                          progress.detail,
                          progress.sameAs,
                          0,
                          0});
        endInsertRows();
        return;
    }
    // Only state, detail and sameAs are replaced; the title, size and images that complete() set
    // stay.
    ArticleRow& article = m_rows[static_cast<std::size_t>(index)];
    article.state = progress.state;
    article.detail = progress.detail;
    article.sameAs = progress.sameAs;
    emitRowChanged(index);
}

void ArticlesModel::complete(const ArticleOutcome& outcome) {
    const int index = rowOf(outcome.address);
    // An outcome for an address the model does not hold is dropped.
    if (index < 0) return;
    ArticleRow& article = m_rows[static_cast<std::size_t>(index)];
    article.title = outcome.title;
    article.textBytes = outcome.textBytes;
    article.images = outcome.images;
    emitRowChanged(index);
}

void ArticlesModel::emitRowChanged(int row) {
    // The whole row, from the first to the last column, is reported as changed.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

}  // namespace bm
