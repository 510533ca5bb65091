/*
 * Runs both Qt UI test classes under one QApplication, ORing their results so any failure gives a
 * nonzero exit.
 */
#include <QApplication>
#include <QTest>

#include "option_buttons_test.h"
#include "qt_dialog_services_test.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int status = 0;
    {
        OptionButtonsTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        QtDialogServicesTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}
