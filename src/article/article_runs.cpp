#include "article/article_runs.h"

#include "text/ascii.h"

namespace bm {

namespace {

bool isLineBreak(const Inline& run) {
    return run.kind == InlineKind::lineBreak;
}

// Takes line breaks off the end of runs, also from inside a last span; a
// span left empty goes too.
void trimTrailingBreaks(Runs& runs) {
    while (!runs.empty()) {
        Inline& last = runs.back();
        if (isLineBreak(last)) {
            runs.pop_back();
            continue;
        }
        if (last.kind == InlineKind::text) return;
        trimTrailingBreaks(last.children());
        if (!last.children().empty()) return;
        runs.pop_back();
    }
}

void trimLeadingBreaks(Runs& runs) {
    std::size_t leading = 0;
    while (leading < runs.size() && isLineBreak(runs[leading])) ++leading;
    runs.erase(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(leading));
    if (!runs.empty() && runs.front().kind != InlineKind::text &&
        runs.front().kind != InlineKind::lineBreak)
        trimLeadingBreaks(runs.front().children());
}

// A blank at the very end of the runs (one a closing span left) goes.
void trimTrailingBlank(Runs& runs) {
    if (runs.empty()) return;
    Inline& last = runs.back();
    if (last.kind == InlineKind::text) {
        while (!last.text.empty() &&
               (last.text.back() == ' ' || last.text.back() == '\n' || last.text.back() == '\t'))
            last.text.pop_back();
        if (last.text.empty()) runs.pop_back();
    } else if (last.kind != InlineKind::lineBreak) {
        trimTrailingBlank(last.children());
        if (last.children().empty()) runs.pop_back();
    }
}

}  // namespace

Runs& RunBuilder::target() {
    return m_open.empty() ? m_runs : m_open.back().children;
}

// The text grows by what is left of the piece at once, not by doubling: a
// paragraph of 130 bytes takes 131, not 240.
void RunBuilder::appendCharacter(char c, std::size_t rest) {
    Runs& runs = target();
    if (runs.empty() || runs.back().kind != InlineKind::text) runs.emplace_back();
    std::string& text = runs.back().text;
    if (text.size() + 2 > text.capacity()) text.reserve(text.size() + rest + 1);
    if (m_pendingSpace) text += ' ';
    m_pendingSpace = false;
    m_lastWasBreak = false;
    text += c;
    ++m_characters;
}

// A no-break space collapses with the blanks around it: in a book it only
// spaces words, and a paragraph of nothing else ("<p>&nbsp;</p>") is none.
void RunBuilder::appendText(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
            appendSpace();
            ++i;
        } else if (ascii::isBlank(c)) {
            appendSpace();
        } else {
            appendCharacter(c, text.size() - i);
        }
    }
}

// Lines stay in one text, "\n" apart: a listing of a thousand lines is one
// run, not two thousand.
void RunBuilder::appendVerbatim(std::string_view text) {
    for (const char c : text) {
        if (c == '\r') continue;
        // Nothing blank opens the text.
        if (m_characters == 0 && (c == ' ' || c == '\t' || c == '\n')) continue;
        Runs& runs = target();
        if (runs.empty() || runs.back().kind != InlineKind::text) runs.emplace_back();
        runs.back().text += c;
        m_lastWasBreak = false;
        ++m_characters;
    }
}

void RunBuilder::appendSpace() {
    if (m_characters > 0 && !m_lastWasBreak) m_pendingSpace = true;
}

void RunBuilder::appendLineBreak() {
    m_pendingSpace = false;
    if (m_characters == 0) return;
    target().emplace_back(InlineKind::lineBreak);
    m_lastWasBreak = true;
}

void RunBuilder::dropTrailingLineBreak() {
    if (!m_lastWasBreak) return;
    Runs& runs = target();
    if (!runs.empty() && isLineBreak(runs.back())) runs.pop_back();
    m_lastWasBreak = false;
}

void RunBuilder::openSpan(InlineKind kind, std::string address) {
    // A blank before a span stands outside it.
    if (m_pendingSpace) {
        Runs& runs = target();
        if (runs.empty() || runs.back().kind != InlineKind::text) runs.emplace_back();
        runs.back().text += ' ';
        m_pendingSpace = false;
    }
    m_open.push_back({kind, std::move(address), {}});
}

void RunBuilder::closeSpan() {
    if (m_open.empty()) return;
    OpenSpan span = std::move(m_open.back());
    m_open.pop_back();
    if (span.children.empty()) return;
    target().emplace_back(span.kind, std::move(span.children), std::move(span.address));
}

Runs RunBuilder::take() {
    std::vector<std::pair<InlineKind, std::string>> reopen;
    for (const OpenSpan& span : m_open) reopen.emplace_back(span.kind, span.address);
    while (!m_open.empty()) closeSpan();
    Runs runs = std::move(m_runs);
    m_runs.clear();
    for (auto& [kind, address] : reopen) m_open.push_back({kind, std::move(address), {}});
    m_pendingSpace = false;
    m_lastWasBreak = false;
    m_characters = 0;
    trimTrailingBreaks(runs);
    trimLeadingBreaks(runs);
    trimTrailingBlank(runs);
    return runs;
}

void appendPlain(const Runs& runs, std::string& out) {
    for (const Inline& run : runs) {
        switch (run.kind) {
            case InlineKind::text:
                out += run.text;
                break;
            case InlineKind::lineBreak:
                out += '\r';
                break;
            default:
                appendPlain(run.children(), out);
        }
    }
}

bool hasText(const Runs& runs) {
    for (const Inline& run : runs) {
        if (run.kind == InlineKind::text && !run.text.empty()) return true;
        if (hasText(run.children())) return true;
    }
    return false;
}

}  // namespace bm
