#pragma once

#include <QAbstractTableModel>

#include "settings/site_catalogue.h"

namespace bm {

class Controller;

// The catalogue of "My News Settings" as a table: the draft's sites, one a
// row. An edit of a cell goes to the controller, which checks it; the
// table follows the draft.
class CatalogueTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NameColumn, IndexUrlColumn, NewsMaskColumn, ColumnCount };

    explicit CatalogueTableModel(Controller& controller, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    const SiteEntry& site(int row) const;
    // -1 when no site bears the name.
    int rowOf(const std::string& name) const;

private:
    const std::vector<SiteEntry>& sites() const;

    Controller& m_controller;
    // The rows as the table last showed them.
    std::vector<SiteEntry> m_shown;
};

}  // namespace bm
