#pragma once

#include <QDialog>

#include <string>

#include "settings/catalogue_editor.h"
#include "settings/notice.h"

class QLayout;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace bm {

class DialogServices;

// "My News Settings": the catalogue and the queue. The lists and boxes grow
// with the dialog; the buttons keep their size. It edits the catalogue the
// main window owns (and the cycle reads), and the main window's toParse on OK.
// Loaded once at start-up with formLoad(), then shown modally (exec()) by
// "Pick My News"; OK and Cancel hide it, and so does the window's close
// control, which also discards every change since the last OK.
class FrmAvailable : public QDialog {
    Q_OBJECT

public:
    FrmAvailable(SiteCatalogue& catalogue, ParseList& toParse, DialogServices& dialogs,
                 std::string dataFolder, QWidget* parent = nullptr);

    // Builds the catalogue from news.txt and the queue from user.txt, and
    // empties the edit boxes and selections. Throws Failure (kFileIo) when a
    // file exists but cannot be read.
    void formLoad();

    // OK: writes user.txt and news.txt, refills toParse, hides. A refused text
    // or failed write is shown and the dialog stays open, nothing changed.
    void accept() override;
    // Cancel (also Escape): hides, then reloads the queue from user.txt.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    QLayout* catalogueColumns();
    void setTabOrderOfControls();
    void connectEvents();
    void connectCatalogueList(QListWidget* list);
    void showModel();
    void resetForm();
    void itemSelect(int row);
    void itemDblClick(int row);
    void removeSelectedQueueEntry();
    void addSiteToList();
    void removeSiteFromList();
    void showNotice(const Notice& notice);
    void reloadReporting(void (CatalogueEditor::*reload)());
    int selectedCatalogueRow() const;
    void selectCatalogueRow(int row);

    SiteCatalogue& m_catalogue;
    CatalogueEditor m_editor;
    DialogServices& m_dialogs;
    bool m_syncing = false;

    QListWidget* m_queue = nullptr;      // List1
    QListWidget* m_names = nullptr;      // List2
    QListWidget* m_indexUrls = nullptr;  // List3
    QListWidget* m_masks = nullptr;      // List4
    QLineEdit* m_shortcutName = nullptr;
    QLineEdit* m_mainPage = nullptr;
    QLineEdit* m_activeUrl = nullptr;
};

}  // namespace bm
