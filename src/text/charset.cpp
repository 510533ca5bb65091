#include "text/charset.h"

namespace bm {

std::string decodeToUtf8(std::string_view bytes, std::string_view /*contentType*/) {
    return std::string(bytes);
}

}  // namespace bm
