#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/news_cycle.h"
#include "recording_desk.h"
#include "scripted_transfer.h"
#include "support/fake_clock.h"

namespace bm::test {

// Records its calls and keeps the bytes temp.dat holds when the build starts.
class FakeBuildPhase : public BuildPhase {
public:
    explicit FakeBuildPhase(std::string bookSource) : m_bookSource(std::move(bookSource)) {}

    BuildOutcome buildPackage() override;
    void reportSuccess(double cycleStart) override;

    BuildOutcome outcome = BuildOutcome::Built;
    std::function<void()> duringBuild;
    std::vector<std::string> calls;
    std::optional<std::string> bookBytes;  // nullopt: no temp.dat at the build

private:
    std::string m_bookSource;
};

std::optional<std::string> readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// A page with a title, anchors and a marked body.
std::string articlePage(const std::string& title, const std::string& body);
std::string indexPage(const std::string& title, const std::vector<std::string>& hrefs);

// A window ready to run: settings complete, the converter present, two sites
// queued (Alpha, Beta), both boxes unticked; its own data folder.
class CycleTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    CycleResult run() { return m_cycle->start(); }
    FakeBuildPhase& builder() { return *m_builder; }
    std::string bookPath() const { return m_folder + "/temp.dat"; }
    void queue(const std::vector<int>& rows);
    // Index pages for Alpha and Beta with the given article hrefs.
    void indexes(const std::vector<std::string>& alpha, const std::vector<std::string>& beta);

    std::string m_folder;
    RecordingDesk m_desk;
    ScriptedTransfer m_transfer;
    SiteCatalogue m_catalogue;
    FakeClock m_clock;
    std::optional<FakeBuildPhase> m_builder;
    std::optional<NewsCycle> m_cycle;
};

inline const std::string kAlphaIndex = "http://alpha.test/2001/index.html";
inline const std::string kBetaIndex = "http://beta.test:8080/front";

}  // namespace bm::test
