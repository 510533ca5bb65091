#include <QApplication>
#include <QTest>

#include "frm_available_test.h"
#include "option_buttons_test.h"
#include "qt_dialog_services_test.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int status = 0;
    {
        FrmAvailableTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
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
