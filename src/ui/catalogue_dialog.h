#pragma once

#include <QDialog>
#include <QSortFilterProxyModel>
#include <string>

#include "ui/catalogue_table_model.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace bm {

class Controller;
class SiteSettingsPanel;

// "My News Settings", a view of the controller's draft of the catalogue:
// the catalogue as one sortable table (Name, Site Index URL, News Mask) with
// a filter box and the whole addresses, the queue beside it (reordered by
// drag or by Up and Down), the boxes of a new site with "Find" (what a cycle
// could read at the address typed, to fill them from), "Test Site", and the
// selected site's own settings. Every edit goes to the controller, which
// checks it; OK writes news.txt, user.txt and the sites' sections of
// brindlemark.ini, Cancel (or closing) throws the edits away.
class CatalogueDialog final : public QDialog {
    Q_OBJECT

public:
    explicit CatalogueDialog(Controller& controller, QWidget* parent = nullptr);
    ~CatalogueDialog() override;

    void accept() override;
    void reject() override;

    // The site selected in the table; empty when none is.
    std::string selectedSite() const;
    void selectSite(const std::string& name);
    // The queued site selected; empty when none is.
    std::string selectedQueued() const;

private:
    void buildControls();
    QLayout* catalogueColumn();
    QLayout* queueColumn();
    QLayout* newSiteRow();
    void connectControls();
    void showQueue();
    void queueMoved();
    void addSiteToList();
    void removeSiteFromList();
    void addSelectedToQueue();
    void removeSelectedFromQueue();
    void moveSelected(int step);
    void testSelectedSite();
    void showSiteTest();
    void fillBoxes(const QModelIndex& index);
    void showSiteSettings();
    QPushButton* button(const char* name) const;
    // "Find": the proposals of the address typed, and the one chosen.
    QWidget* findButton();
    QListWidget* proposalList();
    void findIndexes();
    void showDiscovery();
    void chooseProposal(int row);

    Controller& m_controller;
    CatalogueTableModel m_model;
    QSortFilterProxyModel m_sorted;
    QLineEdit* m_filter = nullptr;
    QTableView* m_table = nullptr;
    QListWidget* m_queue = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_indexUrl = nullptr;
    QLineEdit* m_mask = nullptr;
    QPlainTextEdit* m_testReport = nullptr;
    SiteSettingsPanel* m_siteSettings = nullptr;
    QListWidget* m_proposals = nullptr;
    bool m_showingQueue = false;
};

}  // namespace bm
