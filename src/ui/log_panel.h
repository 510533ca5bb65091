#pragma once

#include <QDockWidget>
#include <QSortFilterProxyModel>

class QCheckBox;
class QListView;

namespace bm {

class LogModel;

// The log's lines where failures count alone when asked.
class FailureFilter final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit FailureFilter(LogModel& log, QObject* parent = nullptr);
    void setFailuresOnly(bool only);

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    LogModel& m_log;
    bool m_failuresOnly = false;
};

// The log panel: the log's lines as the program writes them, with a filter
// for failures and Copy. Closed until opened from the View menu.
class LogPanel final : public QDockWidget {
    Q_OBJECT

public:
    explicit LogPanel(LogModel& log, QWidget* parent = nullptr);

    // The lines shown (all, or the failures), one a line.
    QString shownText() const;
    void copy() const;

private:
    FailureFilter m_filter;
    QListView* m_lines = nullptr;
    QCheckBox* m_failuresOnly = nullptr;
};

}  // namespace bm
