#pragma once

#include <QTemporaryDir>
#include <string>

namespace bm::test {

// A data folder of its own for one test: BRINDLEMARK_HOME points at a fresh
// temporary folder while the object lives.
class TestHome {
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    std::string path() const;
    std::string file(const std::string& name) const;
    void write(const std::string& name, const std::string& bytes) const;
    // A small executable script, as a converter would be.
    void writeProgram(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    QTemporaryDir m_dir;
};

// The eleven lines of options.dat, each ended by CR LF, as the program
// stores them.
struct StoredOptions {
    std::string bookTitle = "DD.MM.YYYY";
    int newton20Only = 1;
    int includeReader = 1;
    int closeAfterCycle = 0;
    int showErrorDialogs = 0;
    int useProxy = 0;
    std::string proxyServer;
    std::string outputFile;
    std::string paperbackPath;
    std::string outputFolder;
    std::string outputName;
};
std::string optionsDat(const StoredOptions& options);

}  // namespace bm::test
