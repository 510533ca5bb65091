/*
 * Shows the log model in a dock panel through a proxy that can hide every line but failures. The
 * list view, Copy and the scrolling to the newest line all work on the proxy, so they see the same
 * rows.
 */
#include "ui/log_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/log_model.h"

namespace bm {

FailureFilter::FailureFilter(LogModel& log, QObject* parent)
    : QSortFilterProxyModel(parent), m_log(log) {
    // The proxy reads LogModel directly, so the log must outlive the panel.
    setSourceModel(&log);
}

void FailureFilter::setFailuresOnly(bool only) {
    m_failuresOnly = only;
    // The proxy asks filterAcceptsRow again for every row, so a toggle takes effect on lines
    // already shown.
    invalidateFilter();
}

bool FailureFilter::filterAcceptsRow(int row, const QModelIndex&) const {
    // The log is flat, so the parent index is unused and the row goes straight to m_log.line.
    return !m_failuresOnly || m_log.line(row).kind == LogKind::Failure;
}

LogPanel::LogPanel(LogModel& log, QWidget* parent) : QDockWidget(tr("Log"), parent), m_filter(log) {
    setObjectName(QStringLiteral("logPanel"));
    auto* body = new QWidget(this);
    m_lines = new QListView(body);
    m_lines->setObjectName(QStringLiteral("logLines"));
    m_lines->setModel(&m_filter);
    m_lines->setUniformItemSizes(true);
    // Several lines can be selected, but Copy takes every shown line whatever the selection.
    m_lines->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_failuresOnly = new QCheckBox(tr("Failures only"), body);
    m_failuresOnly->setObjectName(QStringLiteral("failuresOnlyBox"));
    auto* copyButton = new QPushButton(tr("Copy"), body);
    copyButton->setObjectName(QStringLiteral("copyLogButton"));
    auto* row = new QHBoxLayout;
    row->addWidget(m_failuresOnly);
    row->addStretch();
    row->addWidget(copyButton);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addLayout(row);
    layout->addWidget(m_lines);
    setWidget(body);
    connect(m_failuresOnly, &QCheckBox::toggled, this,
            [this](bool only) { m_filter.setFailuresOnly(only); });
    connect(copyButton, &QPushButton::clicked, this, &LogPanel::copy);
    // New lines keep the newest in sight.
    connect(&m_filter, &QAbstractItemModel::rowsInserted, m_lines, &QListView::scrollToBottom);
}

QString LogPanel::shownText() const {
    QStringList lines;
    // Walks the proxy, not the log: with the box ticked only failures are copied, in shown order;
    // an empty panel gives an empty text.
    for (int row = 0; row < m_filter.rowCount(); ++row)
        lines << m_filter.index(row, 0).data().toString();
    return lines.join(QLatin1Char('\n'));
}

void LogPanel::copy() const {
    QApplication::clipboard()->setText(shownText());
}

}  // namespace bm
