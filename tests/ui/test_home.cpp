/*
 * Gives each test its own data folder: a QTemporaryDir whose path is put in BRINDLEMARK_HOME for
 * the object's life, with helpers that name, write and check files inside it. optionsDat renders
 * StoredOptions as options.dat text, one CR LF-ended line per field, in a fixed order.
 */
#include "test_home.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace bm::test {

TestHome::TestHome() {
    // If no folder could be made, this throws, so no test goes on without BRINDLEMARK_HOME
    // pointing at its own folder.
    if (!m_dir.isValid()) throw std::runtime_error("no temporary folder");
    qputenv("BRINDLEMARK_HOME", m_dir.path().toLocal8Bit());
}

TestHome::~TestHome() {
    // The variable is unset, not restored to any earlier value.
    qunsetenv("BRINDLEMARK_HOME");
}

std::string TestHome::path() const {
    return m_dir.path().toStdString();
}

std::string TestHome::file(const std::string& name) const {
    return path() + "/" + name;
}

void TestHome::write(const std::string& name, const std::string& bytes) const {
    QFile out(QString::fromStdString(file(name)));
    // A failed open or a short write throws, naming the file.
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        throw std::runtime_error("cannot write " + name);
    }
}

void TestHome::writeProgram(const std::string& name) const {
    write(name, "#!/bin/sh\n");
    // Owner read, write and execute only, so the script can be run as a program.
    QFile::setPermissions(QString::fromStdString(file(name)),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool TestHome::exists(const std::string& name) const {
    return QFileInfo::exists(QString::fromStdString(file(name)));
}

std::string optionsDat(const StoredOptions& o) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on " " + to_string().
    const auto number = [](int value) {
        // Each number is padded with one space on each side: 1 becomes " 1 ".
        std::string line(1, ' ');
        line += std::to_string(value);
        line += ' ';
        return line;
    };
    std::string text;
    // The order here is the file's line order. Default options give DD.MM.YYYY, then " 1 " twice,
    // " 0 " three times, and five empty lines.
    for (const std::string& line :
         {o.bookTitle, number(o.newton20Only), number(o.includeReader), number(o.closeAfterCycle),
          number(o.showErrorDialogs), number(o.useProxy), o.proxyServer, o.outputFile,
          o.paperbackPath, o.outputFolder, o.outputName}) {
        text += line + "\r\n";
    }
    return text;
}

}  // namespace bm::test
