#include "program_harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace bm::test {

Harness::Harness() {
    program = std::make_unique<Program>(
        ProgramParts{transfer, dialogs, clock, builder, nullptr, {}, &log});
}

void Harness::writeOneSite() {
    home.write("news.txt", "Harbour\r\n" + kIndex + "\r\nhttp://news.example/a\r\n");
    home.write("user.txt", "Harbour\r\n");
    home.writeProgram("paperback");
    StoredOptions stored;
    stored.outputFile = home.file("ZARN.pkg");
    stored.paperbackPath = home.file("paperback");
    stored.outputFolder = home.path() + "/";
    stored.outputName = "ZARN.pkg";
    home.write("options.dat", optionsDat(stored));
    transfer.page(kIndex, "<html><title>Harbour</title><a href=\"a1.html\">Ferry</a></html>");
    transfer.page(kArticle,
                  "<title>Ferry</title><!-- TextStart -->The ferry runs.<!-- TextEnd -->");
}

bool Harness::runUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 20'000) {
        if (!holdFetches) transfer.deliverAll();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

bool Harness::finishCycle() {
    return runUntil([this] { return !program->cycleRunning(); });
}

}  // namespace bm::test
