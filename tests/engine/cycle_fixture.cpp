/*
 * Builds fake index and article pages, and a fixture that fills in a whole cycle's settings and
 * runs a CycleRun against the fake transfer and clock. begin() builds the run from the inputs as
 * they stand at that moment, so a test must change inputs and call indexes() and articles() before
 * it. run() and drive() then deliver fetches and clock calls until the cycle finishes or nothing
 * is left. runLive() puts a live transfer in place of the fake one and spins the Qt event loop
 * instead.
 */
#include "cycle_fixture.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace bm::test {

// The TextStart and TextEnd markers around the body are what the document-phase tests expect to
// become the record's body.
std::string articlePage(const std::string& title, const std::string& body) {
    return "<html><head><title>" + title + "</title></head><body>\n<!-- TextStart -->" + body +
           "<!-- TextEnd -->\n</body></html>";
}

std::string indexPage(const std::string& title, const Texts& hrefs) {
    std::string page = "<html><head><title>" + title + "</title></head><body>\n";
    for (const std::string& href : hrefs) page += "<p><a href=\"" + href + "\">story</a></p>\n";
    return page + "</body></html>";
}

void serve(httplib::Server& http, const std::string& path, const std::string& page, int status,
           const std::string& type) {
    http.Get(path, [page, status, type](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(page, type);
    });
}

CycleTest::CycleTest() {
    const std::string converter = folder.file("paperback");
    // A shell script that does nothing, made executable with mode 0755, so the converter setting
    // points at a program that exists in the test folder.
    writeFile(converter, "#!/bin/sh\n");
    chmod(converter.c_str(), 0755);
    // Alpha's index mask with YYYY filled in is the header's kAlphaIndex; Beta's front page has no
    // placeholder.
    catalogue = {
        {"Alpha", "http://alpha.test/YYYY/index.html", "http://alpha.test/news/YYYY/MM/DD/"},
        {"Beta", "http://beta.test:8080/front", "http://beta.test:8080/DD/"},
    };
    Options& options = inputs.options;
    options.bookTitle = "DD.MM.YYYY";
    options.outputFile = folder.file("newsMMDD.pkg");
    options.paperbackPath = converter;
    options.outputFolder = folder.path() + "/";
    options.outputName = "newsMMDD.pkg";
    // Each test's cycles stand alone unless the test is about what they remember.
    inputs.harvest.history = false;
    // Rows 0 and 1 queue Alpha then Beta. queue() clears the list first, so a test can queue again
    // to change it.
    queue({0, 1});
}

// Each row is an index into catalogue, so every row must be in range; the QueueEntry keeps the row
// beside the site's name.
void CycleTest::queue(const std::vector<int>& rows) {
    inputs.sections.clear();
    for (const int row : rows)
        inputs.sections.push_back({QueueEntry{catalogue[row].name, row}, catalogue[row], {}});
}

CycleRun& CycleTest::begin() {
    cycle = std::make_unique<CycleRun>(inputs, transfer, clock, BuildRoads{builder, nullptr},
                                       observer, folder.path());
    cycle->start();
    return *cycle;
}

CycleResult CycleTest::run() {
    begin();
    drive();
    EXPECT_TRUE(cycle->finished());
    // A cycle that has not finished has no result; value_or turns that into Unbuilt after the
    // EXPECT has already flagged it.
    return cycle->result().value_or(CycleResult::Unbuilt);
}

void CycleTest::runLive(Transfer& live, BuildPhase* epub) {
    cycle = std::make_unique<CycleRun>(inputs, live, clock, BuildRoads{builder, epub}, observer,
                                       folder.path());
    cycle->start();
    QElapsedTimer waited;
    waited.start();
    // The loop is bounded by 60 seconds of real time, so a hung live cycle fails the test instead
    // of blocking it. Each pass waits up to 20 ms for events and then lets the fake clock run its
    // next call within kStepWaits.
    while (!cycle->finished() && waited.elapsed() < 60'000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        clock.runNextWithin(kStepWaits);
    }
}

void CycleTest::drive() {
    // The body is empty. Each check of the condition delivers one fetch, or runs one clock call
    // within kStepWaits only when no fetch was pending (|| short-circuits). The loop stops when
    // neither happens, so the cycle's long deadline never runs here.
    while (!cycle->finished() && (transfer.deliverNext() || clock.runNextWithin(kStepWaits))) {
    }
}

void CycleTest::indexes(const Texts& alpha, const Texts& beta) {
    transfer.page(kAlphaIndex, indexPage("Alpha News", alpha));
    transfer.page(kBetaIndex, indexPage("Beta News", beta));
}

void CycleTest::articles(const Texts& addresses) {
    for (const std::string& address : addresses)
        transfer.page(address, articlePage("T " + address, "B"));
}

}  // namespace bm::test
