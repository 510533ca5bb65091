#pragma once

#include <string>
#include <string_view>

namespace bm {

// A fetched page's bytes as UTF-8, read the way a browser reads them. The
// character set is, in this order of trust:
//   1. a byte-order mark (UTF-8, UTF-16LE, UTF-16BE), which is dropped;
//      browsers let it win over the header, as it cannot be there by chance;
//   2. the charset parameter of contentType (the Content-Type header, may be
//      empty);
//   3. the page's own word: the encoding of an XML declaration, else a
//      <meta charset> or <meta http-equiv="Content-Type"> found by a
//      browser's prescan of the page's head (up to <body>, at most 32 KB).
//      The page's word is not taken when the bytes are valid UTF-8 holding
//      non-ASCII characters: such pages were re-saved as UTF-8 with the old
//      declaration left in, as no text in another set passes for UTF-8;
//   4. UTF-8 when the bytes are valid UTF-8;
//   5. windows-1252.
// Labels are read as browsers read them (iso-8859-1 and us-ascii mean
// windows-1252, gb2312 means GBK, shift_jis means windows-31j, ...); a label
// not known, or one glibc's iconv cannot convert, passes to the next rule.
// Bytes invalid in the chosen set become U+FFFD. Valid UTF-8 read as UTF-8
// comes back byte for byte. Never throws; time linear in the input.
std::string decodeToUtf8(std::string_view bytes, std::string_view contentType);
// decodeToUtf8, taking the bytes: a page that is UTF-8 already comes back in
// the same buffer, so a large page is never held twice.
std::string takeAsUtf8(std::string&& bytes, std::string_view contentType);

// Whether bytes are UTF-8 as Unicode allows it (no overlong forms, no
// surrogates, nothing past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// bytes with each invalid UTF-8 sequence replaced by U+FFFD, as a browser
// reads a page declared UTF-8; valid UTF-8 unchanged.
std::string validUtf8(std::string_view bytes);

}  // namespace bm
