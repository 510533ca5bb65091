#pragma once

#include <QObject>

// The real message box and file dialogs, answered by the test once they show.
class QtDialogServicesTest : public QObject {
    Q_OBJECT

private slots:
    void filtersBecomeQtNameFilters();
    void aMessageHasTheCaptionOneOkAndTheIcon_data();
    void aMessageHasTheCaptionOneOkAndTheIcon();
    void theSaveDialogIsSetUpFromTheState();
    void theOpenDialogTakesAnExistingFile();
    void cancellingGivesNothingAndKeepsTheState();
    void theFolderDialogStartsInTheNearestFolderThereAndTakesAFolder();
};
