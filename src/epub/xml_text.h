#pragma once

#include <string>
#include <string_view>

namespace bm::epub {

// Text as XML 1.0 takes it. Invalid UTF-8 becomes U+FFFD (one for each
// maximal invalid run, as browsers decode). Dropped: the C0 controls XML
// forbids (all but tab, line feed and carriage return), DEL and the C1
// controls (in a news page they only ever come from a wrong decoding), and
// the noncharacters (U+FDD0..U+FDEF, U+xxFFFE, U+xxFFFF).
std::string cleanText(std::string_view bytes);

// Text with each run of blanks (space, tab, CR, LF) made one space, and
// none at either end.
std::string collapseBlanks(std::string_view text);
// The same into out (its old content replaced), whose storage is reused.
void collapseBlanks(std::string_view text, std::string& out);

// Clean text with each run of blanks (space, tab, CR, LF) made one space,
// and none at either end: for titles and labels.
std::string singleLine(std::string_view bytes);

// Appends clean text with &, <, >, " and ' as references, so the result
// fits both element content and attribute values.
void appendEscaped(std::string& out, std::string_view cleanText);

std::string escaped(std::string_view cleanText);

}  // namespace bm::epub
