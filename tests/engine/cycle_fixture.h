#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/cycle_run.h"
#include "support/fake_build_phase.h"
#include "support/fake_clock.h"
#include "support/fake_transfer.h"
#include "support/recording_observer.h"
#include "support/temp_folder.h"

namespace bm::test {

// Article addresses under the fake sites' news masks.
inline const std::string kA1 = "http://alpha.test/news/2001/03/05/a1.html";
inline const std::string kA2 = "http://alpha.test/news/2001/03/05/a2.html";
inline const std::string kB1 = "http://beta.test:8080/05/b1.html";

// One article as the book source holds it; also is the "Also reported by" line.
inline std::string bookRecord(const std::string& title, const std::string& body,
                              const std::string& also = "") {
    return "---\r\n" + title + "\r\nSubject:" + title + "\r\n" +
           (also.empty() ? "" : also + "\r\n") + body + "\r\n";
}

using Texts = std::vector<std::string>;

// A page with a title and a marked body; an index page with anchors.
std::string articlePage(const std::string& title, const std::string& body);
std::string indexPage(const std::string& title, const Texts& hrefs);
// Answers GET path on http with page.
void serve(httplib::Server& http, const std::string& path, const std::string& page,
           int status = 200, const std::string& type = "text/html");

inline const std::string kAlphaIndex = "http://alpha.test/2001/index.html";
inline const std::string kBetaIndex = "http://beta.test:8080/front";

// The clock's calls a test runs as they come: every wait of a step, never
// the whole cycle's deadline (CycleMinutes, at least a minute away).
inline constexpr double kStepWaits = 30.0;

// A cycle ready to run: settings complete, the converter present, two sites
// queued (Alpha, Beta) in a data folder of its own, on 5 March 2001.
class CycleTest : public ::testing::Test {
public:
    CycleTest();

    // Makes the run from inputs and starts it.
    CycleRun& begin();
    // begin(), then drive() to the end.
    CycleResult run();
    // Runs a cycle with the live transfer (EPUBs to epub, when given) on the
    // event loop, with the fake clock's calls as they come.
    void runLive(Transfer& live, BuildPhase* epub = nullptr);
    // Delivers fetches and runs the clock's calls, oldest first, until the
    // cycle has finished or nothing is left to do but the cycle's deadline.
    void drive();

    std::string bookPath() const { return folder.file("temp.dat"); }
    // Index pages for Alpha and Beta with the given article hrefs.
    void indexes(const Texts& alpha, const Texts& beta);
    // A marked article at each address, titled "T <address>", body "B".
    void articles(const Texts& addresses);
    void queue(const std::vector<int>& rows);

    TempFolder folder;
    FakeTransfer transfer;
    FakeClock clock;
    RecordingObserver observer;
    FakeBuildPhase builder{clock};
    std::vector<SiteEntry> catalogue;
    CycleInputs inputs;
    std::unique_ptr<CycleRun> cycle;
};

}  // namespace bm::test
