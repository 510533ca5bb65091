#pragma once

#include <optional>
#include <string_view>

// What a header or a page says of the character set its bytes are in, read
// as browsers read it. Each gives the name glibc's iconv knows the set by.
namespace bm {

// The set a label names ("latin1", "shift_jis", ...), in a browser's mapping:
// several legacy sets mean the Windows superset pages really use. Nothing for
// a label not known.
std::optional<std::string_view> charsetOfLabel(std::string_view label);

// The value of the charset parameter in a Content-Type header; empty when
// there is none.
std::string_view contentTypeCharset(std::string_view contentType);

// A browser's prescan of the page's head (at most 32 KB) for the first <meta>
// that names a known set. It reads tags as tags, so a charset in a comment
// or a script is not taken. UTF-16 named by a page means UTF-8: the bytes
// it is written in read as ASCII.
std::optional<std::string_view> prescanMetaCharset(std::string_view page);

// The known set the encoding of an XML declaration at the very start names.
std::optional<std::string_view> xmlDeclarationCharset(std::string_view page);

}  // namespace bm
