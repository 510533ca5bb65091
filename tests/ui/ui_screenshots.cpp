// Writes pictures of the main window, the catalogue dialog and the Settings
// dialog (its first page and its Delivery page), as the program shows them
// over a small sample data folder, into the folder given as the argument. Run
// it on a real X server (see screenshots.sh).
#include <QApplication>
#include <QListWidget>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <iostream>
#include <memory>

#include "program_harness.h"
#include "ui/catalogue_dialog.h"
#include "ui/settings_dialog.h"

using namespace bm;
using namespace bm::test;

namespace {

void writeSample(const TestHome& home) {
    home.write("news.txt",
               "Harbour Times\r\nhttp://harbour.example/index.html\r\n"
               "http://harbour.example/YYYY/MM/DD/\r\n"
               "Valley Courier\r\nhttp://valley.example/news/\r\nhttp://valley.example/DD-MM/\r\n"
               "Hill Gazette\r\nhttp://hill.example/\r\nhttp://hill.example/today/\r\n");
    home.write("user.txt", "Harbour Times\r\nValley Courier\r\n");
    StoredOptions stored;
    stored.closeAfterCycle = 1;
    stored.outputFile = "/home/reader/newton/ZARN.pkg";
    stored.paperbackPath = "/opt/paperback/paperback.exe";
    stored.outputFolder = "/home/reader/newton/";
    stored.outputName = "ZARN.pkg";
    home.write("options.dat", optionsDat(stored));
    home.write("brindlemark.ini",
               "[Harvest]\nConnections=6\nOldestArticleDays=3\n"
               "[Delivery]\nMailTo=my-reader@kindle.example\nMailFrom=me@mail.example\n"
               "SmtpServer=smtp.mail.example:587\nSmtpUser=me@mail.example\n"
               "CopyTo=/media/me/READER/news\n");
}

bool save(QWidget& widget, const QString& path) {
    QApplication::processEvents();
    const bool saved = widget.grab().save(path, "PNG");
    std::cout << (saved ? "wrote " : "could not write ") << path.toStdString() << '\n';
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    Harness h;
    writeSample(h.home);
    if (!h.startUp({})) return 1;

    bool saved = save(h.window(), folder + "/main_window.png");
    {
        h.controller->beginCatalogueEdit();
        CatalogueDialog dialog(*h.controller, &h.window());
        dialog.show();
        saved = save(dialog, folder + "/catalogue_dialog.png") && saved;
        dialog.reject();
    }

    // The Settings dialog is modal: it is pictured from inside its own loop.
    bool settingsSaved = false;
    QTimer::singleShot(0, &h.window(), [&] {
        if (auto* settings = h.window().findChild<SettingsDialog*>()) {
            settingsSaved = save(*settings, folder + "/settings_dialog.png");
            settings->findChild<QTabWidget*>()->setCurrentWidget(
                settings->findChild<QWidget*>(QStringLiteral("deliveryPage")));
            settingsSaved = save(*settings, folder + "/settings_delivery.png") && settingsSaved;
            settings->reject();
        }
    });
    h.window().editSettings();
    return saved && settingsSaved ? 0 : 1;
}
