/*
 * Keeps the log panel's lines in a flat Qt list model. Each line is classed as a failure or a note
 * when it is appended. Once kMostLines is reached, the oldest tenth is dropped in one batch.
 */
#include "app/log_model.h"

namespace bm {

int LogModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return QString::fromStdString(line(index.row()).text);
    return {};
}

// The error report, a failed article's line and a failed index's line
// (engine/status_log.cpp writes them so).
LogKind LogModel::kindOf(const std::string& text) {
    // Matching is by fixed prefixes, so a failure worded any other way counts as a Note.
    const bool failure = text.starts_with("An error occurred: ") ||
                         text.starts_with("index failed: ") ||
                         (text.starts_with("[") && text.find("] failed: ") != std::string::npos);
    return failure ? LogKind::Failure : LogKind::Note;
}

void LogModel::append(const std::string& text) {
    // At 20000 lines, drop is 2000: rows 0 to 1999 go, and the new line makes 18001.
    if (m_lines.size() >= kMostLines) {
        const int drop = static_cast<int>(kMostLines / 10);
        // The begin and end calls must bracket each change, so attached views stay in step.
        beginRemoveRows({}, 0, drop - 1);
        m_lines.erase(m_lines.begin(), m_lines.begin() + drop);
        endRemoveRows();
    }
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_lines.push_back({text, kindOf(text)});
    endInsertRows();
}

}  // namespace bm
