/*
 * A stream buffer with no buffer of its own: each character goes straight to the wrapped stream
 * and into a pending line, which reaches the callback at each newline.
 */
#include "app/log_tee.h"

namespace bm {

LogTee::int_type LogTee::overflow(int_type c) {
    // EOF carries no character; not_eof reports success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    m_out.put(ch);
    take(ch);
    return c;
}

std::streamsize LogTee::xsputn(const char* text, std::streamsize count) {
    m_out.write(text, count);
    for (std::streamsize i = 0; i < count; ++i) take(text[i]);
    return count;
}

int LogTee::sync() {
    m_out.flush();
    return 0;
}

void LogTee::take(char c) {
    if (c != '\n') {
        m_pending += c;
        return;
    }
    // The newline itself is not passed on; text after the last newline stays pending.
    if (m_line) m_line(m_pending);
    m_pending.clear();
}

}  // namespace bm
