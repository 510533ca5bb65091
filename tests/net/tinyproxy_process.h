#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace bm::test {

// A real tinyproxy on a free loopback port, in the foreground, with its
// configuration and log in its own temporary folder. Stopped by the destructor.
class TinyproxyProcess {
public:
    TinyproxyProcess();
    ~TinyproxyProcess();
    TinyproxyProcess(const TinyproxyProcess&) = delete;
    TinyproxyProcess& operator=(const TinyproxyProcess&) = delete;

    std::string hostPort() const { return "127.0.0.1:" + std::to_string(m_port); }
    std::string log() const;

private:
    void stop();

    std::filesystem::path m_folder;
    int m_port = -1;
    pid_t m_pid = -1;
};

}  // namespace bm::test
