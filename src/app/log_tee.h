#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>

namespace bm {

// An output stream that writes through to another (standard output) and
// hands each whole line to a callback: the log reaches both cron's mail and
// the window's log panel.
class LogTee final : public std::streambuf {
public:
    using LineHandler = std::function<void(const std::string&)>;

    LogTee(std::ostream& out, LineHandler line) : m_out(out), m_line(std::move(line)) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    void take(char c);

    std::ostream& m_out;
    LineHandler m_line;
    std::string m_pending;
};

}  // namespace bm
