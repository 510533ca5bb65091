/*
 * Builds the controller under test with fake transfer, clock, builder and dialogs over its own
 * data folder, and once started, the main window over it. makeController replaces any controller
 * and window. Until a window exists, messages go to an early WindowMessages; startUp or
 * startUnattendedInWindow then makes the window and moves messages to it. writeOneSite seeds the
 * data folder and the fake transfer. runUntil and finishCycle pump the Qt event loop, delivering
 * pending fetches unless holdFetches is set.
 */
#include "program_harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace bm::test {

Harness::Harness() {
    makeController();
}

void Harness::makeController(std::function<void(const HarvestSettings&)> apply) {
    // The window is built over *controller, so it goes first, before the old controller is reset.
    m_window.reset();
    controller.reset();
    controller = std::make_unique<Controller>(
        ControllerParts{transfer, clock, builder, nullptr, std::move(apply), &log, {}, keyring});
    // Messages raised before any window exists go to the early messages, which were built over the
    // fake dialogs.
    controller->setMessages(&m_earlyMessages);
}

Harness::~Harness() {
    controller->setMessages(nullptr);
    m_window.reset();
}

bool Harness::startUp(StartMode mode) {
    if (!controller->startUp(mode)) return false;
    // An unattended start, or one that has already ended, makes no window, as the program does;
    // both still count as started.
    if (mode.unattended || controller->ended()) return true;
    m_window = std::make_unique<MainWindow>(*controller, dialogs);
    controller->setMessages(&m_window->messages());
    m_window->show();
    return true;
}

bool Harness::startUnattendedInWindow() {
    // The window exists before startUp here, so the cycle the unattended start runs has a window.
    // Messages move to the window only after startUp returns, so those raised during start-up go
    // to the early messages.
    m_window = std::make_unique<MainWindow>(*controller, dialogs);
    m_window->showMinimized();
    const bool started = controller->startUp({.unattended = true});
    controller->setMessages(&m_window->messages());
    return started;
}

void Harness::setText(const char* box, const std::string& text) {
    QLineEdit* edit = control<QLineEdit>(box);
    edit->setText(QString::fromStdString(text));
    // setText does not emit textEdited, so it is emitted by hand to reach handlers that listen
    // only for user edits.
    emit edit->textEdited(edit->text());
}

void Harness::writeOneSite() {
    // news.txt holds each site's name, index address and mask, each line ended by CR LF; user.txt
    // queues that one site.
    home.write("news.txt", "Harbour\r\n" + kIndex + "\r\nhttp://news.example/a\r\n");
    home.write("user.txt", "Harbour\r\n");
    home.writeProgram("paperback");
    StoredOptions stored;
    stored.outputFile = home.file("ZARN.pkg");
    stored.paperbackPath = home.file("paperback");
    // outputFolder ends in a slash, and outputName is the file name of outputFile.
    stored.outputFolder = home.path() + "/";
    stored.outputName = "ZARN.pkg";
    home.write("options.dat", optionsDat(stored));
    // The index's relative link a1.html resolves against kIndex to kArticle, the article page
    // served next.
    transfer.page(kIndex, "<html><title>Harbour</title><a href=\"a1.html\">Ferry</a></html>");
    transfer.page(kArticle,
                  "<title>Ferry</title><!-- TextStart -->The ferry runs.<!-- TextEnd -->");
}

bool Harness::runUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    // done is checked before the time limit, so a condition already met returns without pumping.
    // The 20 000 ms cap keeps a hung test from waiting forever.
    while (!done() && waited.elapsed() < 20'000) {
        // While holdFetches is set, fetches stay pending, so a test can act while a request is
        // still under way.
        if (!holdFetches) transfer.deliverAll();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // done is asked once more, so a timeout gives false unless the condition came true on the last
    // pass.
    return done();
}

bool Harness::finishCycle() {
    return runUntil([this] { return !controller->cycleRunning(); });
}

}  // namespace bm::test
