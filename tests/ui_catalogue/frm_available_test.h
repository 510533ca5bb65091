#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

#include "settings/memory_parse_list.h"
#include "settings/site_catalogue.h"
#include "support/fake_dialogs.h"
#include "ui/frm_available.h"

class QLineEdit;
class QListWidget;
class QPushButton;

// The catalogue dialog driven as a user drives it, over North, East and West
// in rows 0..2 with West queued: its layout, and that each control reaches
// the CatalogueEditor and shows what it answers. The editor's own rules are
// tested in tests/settings/catalogue_editor_test.cpp.
class FrmAvailableTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hasTheCaptionAndControlsAndShowsTheModel();
    void growsWithTheDialogButtonsKeepTheirSize();
    void nothingOverlapsAtTheMinimumSize();
    void tabOrderIsAsItWas();
    void addSiteButtonHandsTheBoxesToTheEditor();
    void addSiteNoticesBecomeMessageBoxes();
    void clickingARowSelectsItInEveryColumnAndFillsTheBoxes();
    void doubleClickingARowQueuesIt();
    void queueingAQueuedSiteIsRefusedFromBothRoutes();
    void queueEntriesGoByDoubleClickAndByButton();
    void withNoCatalogueRowSelectedTheButtonsDoNothing();
    void removeSiteButtonReachesTheEditor();
    void okWritesThroughTheEditorAndHides();
    void aFailedOkShowsWhyAndStaysOpen();
    void cancelHidesAndShowsTheReloadedQueue();
    void closingDiscardsEveryChangeSinceTheLastOk();

private:
    QListWidget* list(const char* name) const;
    QPushButton* button(const char* name) const;
    QLineEdit* box(const char* name) const;
    void clickRow(const char* listName, int row);
    void doubleClickRow(const char* listName, int row);
    void typeSite(const QString& name, const QString& url, const QString& mask);
    QStringList rowsOf(const char* listName) const;
    QString readFile(const char* name) const;
    void resizeForm(QSize size);
    void checkArrangement();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<bm::SiteCatalogue> m_catalogue;
    std::unique_ptr<bm::MemoryParseList> m_toParse;
    std::unique_ptr<bm::test::FakeDialogs> m_dialogs;
    std::unique_ptr<bm::FrmAvailable> m_form;
};
