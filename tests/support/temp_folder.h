#pragma once

#include <string>
#include <vector>

namespace bm::test {

// A fresh folder under the test's temporary folder, removed with everything
// in it when the object goes.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::string& path() const { return m_path; }
    // path() + "/" + name
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> names() const;

private:
    std::string m_path;
};

void writeFile(const std::string& path, const std::string& contents);
// The whole file, or nothing when it cannot be read.
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

}  // namespace bm::test
