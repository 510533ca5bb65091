#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "article/article.h"

namespace bm {

// Builds the runs of one line of text from the pieces a walk over the tree
// meets: text (blanks collapsed, a no-break space as a blank), line breaks
// and spans of emphasis, strong, code and links, which nest. A span still
// open when the runs are taken closes there and opens again, empty, for
// the runs that follow (a link around two paragraphs links both).
class RunBuilder {
public:
    void appendText(std::string_view text);
    // Text as written, blanks and "\n" kept (preformatted text).
    void appendVerbatim(std::string_view text);
    void appendLineBreak();
    // A blank between what came and what comes, unless one is there.
    void appendSpace();
    void openSpan(InlineKind kind, std::string address);
    void closeSpan();
    int openSpans() const { return static_cast<int>(m_open.size()); }

    // Whether any visible character came since the runs were last taken.
    bool hasText() const { return m_characters > 0; }
    // Whether the last thing that came is a line break.
    bool endsWithLineBreak() const { return m_lastWasBreak; }
    // Drops the line break at the end, if any.
    void dropTrailingLineBreak();
    // The runs so far, with no break at either end; starts afresh.
    Runs take();

private:
    Runs& target();
    void appendCharacter(char c, std::size_t rest);

    struct OpenSpan {
        InlineKind kind;
        std::string address;
        Runs children;
    };
    Runs m_runs;
    std::vector<OpenSpan> m_open;
    bool m_pendingSpace = false;
    bool m_lastWasBreak = false;
    std::size_t m_characters = 0;
};

// The plain text of runs: line breaks as "\r".
void appendPlain(const Runs& runs, std::string& out);

// Whether runs hold any text.
bool hasText(const Runs& runs);

}  // namespace bm
