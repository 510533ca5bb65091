#pragma once

#include <QAbstractListModel>
#include <string>
#include <vector>

namespace bm {

enum class LogKind { Note, Failure };

struct LogLine {
    std::string text;
    LogKind kind = LogKind::Note;
};

// The log's lines as the log panel shows them, failures marked.
class LogModel final : public QAbstractListModel {
    Q_OBJECT

public:
    // The most lines kept; older ones go first.
    static constexpr std::size_t kMostLines = 20000;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const LogLine& line(int index) const { return m_lines.at(static_cast<std::size_t>(index)); }
    // What the program's own lines look like when they tell a failure.
    static LogKind kindOf(const std::string& text);

    void append(const std::string& text);

private:
    std::vector<LogLine> m_lines;
};

}  // namespace bm
