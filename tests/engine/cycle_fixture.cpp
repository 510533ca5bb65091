#include "cycle_fixture.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "settings/parse_list.h"

namespace bm::test {

BuildOutcome FakeBuildPhase::buildPackage() {
    calls.push_back("buildPackage");
    bookBytes = readFile(m_bookSource);
    if (duringBuild) duringBuild();
    return outcome;
}

void FakeBuildPhase::reportSuccess(double cycleStart) {
    calls.push_back("reportSuccess " + std::to_string(static_cast<int>(cycleStart)));
}

std::optional<std::string> readFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string articlePage(const std::string& title, const std::string& body) {
    return "<html><head><title>" + title + "</title></head><body>\n<!-- TextStart -->" + body +
           "<!-- TextEnd -->\n</body></html>";
}

std::string indexPage(const std::string& title, const std::vector<std::string>& hrefs) {
    std::string page = "<html><head><title>" + title + "</title></head><body>\n";
    for (const std::string& href : hrefs) page += "<p><a href=\"" + href + "\">story</a></p>\n";
    return page + "</body></html>";
}

void CycleTest::SetUp() {
    char pattern[] = "/tmp/bm-engine-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
    writeFile(m_folder + "/paperback.exe", "MZ");

    m_catalogue.rows = {
        {"Alpha", "http://alpha.test/YYYY/index.html", "http://alpha.test/news/YYYY/MM/DD/"},
        {"Beta", "http://beta.test:8080/front", "http://beta.test:8080/DD/"},
    };
    m_desk.texts = {{"Text2", "DD.MM.YYYY"},
                    {"Text4", "/books/news.pkg"},
                    {"Text6", m_folder + "/paperback.exe"}};
    m_desk.checks = {{"Check3", 0}, {"Check4", 0}};
    m_desk.folder = "/books/";
    m_desk.name = "news-YYYYMMDD.pkg";
    queue({0, 1});
    m_builder.emplace(bookPath());
    m_cycle.emplace(m_desk, m_transfer, m_catalogue, m_clock, *m_builder, m_folder);
}

void CycleTest::TearDown() {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

void CycleTest::queue(const std::vector<int>& rows) {
    m_catalogue.queue.clear();
    for (int row : rows) {
        const bool known = row < static_cast<int>(m_catalogue.rows.size());
        m_catalogue.queue.push_back(QueueEntry{known ? m_catalogue.rows[row].name : "Gone", row});
    }
    m_desk.parseList.entries = m_catalogue.queue;
}

void CycleTest::indexes(const std::vector<std::string>& alpha,
                        const std::vector<std::string>& beta) {
    m_transfer.page(kAlphaIndex, indexPage("Alpha News", alpha));
    m_transfer.page(kBetaIndex, indexPage("Beta News", beta));
}

}  // namespace bm::test
