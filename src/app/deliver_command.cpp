/*
 * Delivers a book that is already on disk once, outside a cycle. runDeliverCommand checks the file
 * and the [Delivery] settings. deliver then sets up a Qt core application, starts a BookDelivery
 * and runs the event loop until the delivery's callback or a stop signal stores a report and
 * quits. The report becomes one outcome line on the status log and the exit status.
 * curlMailSenders gives the factory that makes a CurlMailSender from the delivery settings and CA
 * file.
 */
#include "deliver_command.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <iostream>
#include <optional>

#include "command_line.h"
#include "engine/file_ops.h"
#include "engine/status_log.h"
#include "net/curl_mail_sender.h"
#include "settings/data_folder.h"
#include "settings/ini_settings.h"
#include "stop_signals.h"

namespace bm {

namespace {

// "PATH: mailed to …; copied to …", or why not.
std::string outcomeLine(const std::string& path, const DeliveryReport& report) {
    // With both addresses set and failed false, this gives "Book PATH; mailed to M; copied to C.";
    // when failed is true, the line ends with the warning instead of the full stop.
    std::string line = "Book " + path;
    if (!report.mailedTo.empty()) line += "; mailed to " + report.mailedTo;
    if (!report.copiedTo.empty()) line += "; copied to " + report.copiedTo;
    return line + (report.failed ? "; not delivered everywhere [Delivery] asks." : ".");
}

DeliveryReport deliver(const IniSettings& settings, const MailBook& book, StatusLog& log) {
    // argc and argv are locals of this function, so they outlive the application object built from
    // them, as Qt requires.
    int argc = 1;
    char name[] = "brindlemark";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    ErrorPolicy policy(log);
    BookDelivery delivery(settings.delivery, settings.harvest.caFile, curlMailSenders(), log,
                          policy);
    // Stays empty until the delivery ends or a signal stops it; exec only runs while it is empty.
    std::optional<DeliveryReport> report;
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::received, &application, [&](int signal) {
        log.note("Stopped by signal " + StopSignals::signalName(signal) + ".");
        // What stop() says is what happened: a mail the server took before
        // the signal is mailed, and the run says so alone.
        report = delivery.stop();
        QCoreApplication::quit();
    });
    delivery.start(book, [&](DeliveryReport ended) {
        report = ended;
        QCoreApplication::quit();
    });
    // A delivery without mail has ended already.
    if (!report) QCoreApplication::exec();
    // A loop that ended with no report counts as a failed delivery that recorded nothing.
    return report.value_or(DeliveryReport{{}, {}, true});
}

}  // namespace

MailSenderFactory curlMailSenders() {
    return [](const DeliverySettings& settings, const std::string& caFile) {
        return std::make_unique<CurlMailSender>(settings, caFile);
    };
}

int runDeliverCommand(const CommandLine& line) {
    // Needs the book as the first operand; a relative path is made absolute against the current
    // folder.
    const QFileInfo file(QString::fromStdString(line.operands.front()));
    const std::string path = file.absoluteFilePath().toStdString();
    if (!regularFileExists(path)) {
        std::cerr << "brindlemark: there is no book " << path << "\n";
        return kExitFailed;
    }
    // Problems in the settings file are printed but do not stop the run.
    const IniSettingsLoad load = loadIniSettings(dataFile(kHarvestSettingsFileName));
    for (const std::string& problem : load.problems)
        std::cerr << "brindlemark: " << problem << "\n";
    // This is checked before any Qt application exists, so a run with nothing to do only prints
    // the hint.
    if (!BookDelivery::wanted(load.settings.delivery)) {
        std::cerr << "brindlemark: nothing to deliver to: set Delivery/MailTo or Delivery/CopyTo "
                     "(brindlemark --set).\n";
        return kExitUsage;
    }
    StatusLog log(std::cout, false);
    // The mail's subject: the book's name without its extension.
    const DeliveryReport report =
        deliver(load.settings, {path, file.completeBaseName().toStdString()}, log);
    log.note(outcomeLine(path, report));
    return report.failed ? kExitFailed : kExitDone;
}

}  // namespace bm
