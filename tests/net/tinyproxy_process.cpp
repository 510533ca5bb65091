/*
 * Starts a real tinyproxy child process for a test and tears it down again. The constructor makes
 * a private temporary folder and writes a configuration there that listens only on loopback at a
 * free port. It then forks and execs tinyproxy in the foreground, with the child's output
 * redirected to a log in that folder, and polls until the port accepts a connection. If the child
 * exits first, or 10 s pass, the constructor reads the log for the reason, stops everything and
 * throws. stop(), which the destructor also calls, ends the child and deletes the folder.
 */
#include "tinyproxy_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/loopback_server.h"

namespace bm::test {

namespace {

// Makes one connect attempt and closes the socket at once; the result is true only while something
// listens on the port. If the socket cannot be made, connect fails on the bad descriptor and the
// result is false.
bool accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// Reaps pid without blocking every 10 ms until the deadline. The do-while makes a zero duration
// still check once, which the constructor's poll relies on.
bool exited(pid_t pid, std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    do {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

}  // namespace

TinyproxyProcess::TinyproxyProcess() {
    char pattern[] = "/tmp/bm-tinyproxy-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
    m_folder = pattern;
    m_port = unusedLoopbackPort();

    const auto config = m_folder / "tinyproxy.conf";
    {
        std::ofstream out(config);
        out << "Port " << m_port << "\nListen 127.0.0.1\nAllow 127.0.0.1\n"
            << "Timeout 30\nMaxClients 20\nLogLevel Info\n";
        // Never run the proxy with root's rights.
        if (geteuid() == 0) out << "User nobody\nGroup nogroup\n";
    }
    const std::string logPath = (m_folder / "tinyproxy.log").string();
    const std::string configPath = config.string();

    m_pid = fork();
    if (m_pid < 0) throw std::runtime_error("cannot start tinyproxy");
    if (m_pid == 0) {
        // In the child, a log that cannot be opened leaves stdout and stderr as inherited; the
        // proxy still starts.
        const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        execl("/usr/bin/tinyproxy", "tinyproxy", "-d", "-c", configPath.c_str(),
              static_cast<char*>(nullptr));
        // Reached only if exec fails. _exit leaves at once without running the copied parent's
        // atexit handlers or flushing its stdio buffers.
        _exit(127);
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!accepts(m_port)) {
        // A zero wait reaps an already dead child without blocking the poll.
        const bool gone = exited(m_pid, {});
        if (gone || std::chrono::steady_clock::now() > deadline) {
            // Once the child is reaped its pid is cleared, so stop() sends no signal to a pid that
            // may already be reused.
            if (gone) m_pid = -1;
            // The log is read before stop(), because stop() removes the folder that holds it.
            const std::string why = log();
            stop();
            throw std::runtime_error("tinyproxy did not start: " + why);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TinyproxyProcess::~TinyproxyProcess() {
    stop();
}

std::string TinyproxyProcess::log() const {
    std::ifstream in(m_folder / "tinyproxy.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void TinyproxyProcess::stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        // SIGTERM first, with 5 s to exit; only then SIGKILL, followed by a blocking waitpid so
        // that no zombie is left behind.
        if (!exited(m_pid, std::chrono::seconds(5))) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing, which matters when stop() runs
    // from the destructor.
    std::filesystem::remove_all(m_folder, ignored);
}

}  // namespace bm::test
