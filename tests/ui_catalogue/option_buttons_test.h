#pragma once

#include <QObject>

// The Browse buttons and Save Options over pre-answered dialogs.
class OptionButtonsTest : public QObject {
    Q_OBJECT

private slots:
    void cancellingEitherDialogChangesNothing();
    void theFileNameMayHaveTwelveCharacters_data();
    void theFileNameMayHaveTwelveCharacters();
    void theDialogsAreSetUpAndShareTheirState();
};
