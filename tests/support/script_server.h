#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QProcess;

namespace bm::test {

// A test server written in Python (Debian's own, whatever python3 is first on
// PATH), in a child process: started by the constructor, which waits until it
// prints "ready PORT", and ended by the destructor, which closes its
// standard input. It has this process's environment and extraEnvironment.
// Throws std::runtime_error when it does not start.
class ScriptServer {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    explicit ScriptServer(const std::vector<std::string>& scriptAndArguments,
                          const Environment& extraEnvironment = {});
    ~ScriptServer();
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;

    int port() const { return m_port; }

private:
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};

}  // namespace bm::test
