/*
 * Turns texts and check states into settings-file values and says which texts cannot be stored at
 * all.
 */
#include "settings/stored_value.h"

#include <cstdlib>

#include "text/ascii.h"

namespace bm {

std::string storedText(const std::string& text) {
    const bool needsQuotes =
        text.find(',') != std::string::npos ||
        (!text.empty() && (ascii::isSpaceOrTab(text.front()) || ascii::isSpaceOrTab(text.back())));
    return needsQuotes ? "\"" + text + "\"" : text;
}

std::string storedNumber(int number) {
    const std::string digits = std::to_string(std::abs(static_cast<long>(number)));
    // 5 gives " 5 " and -5 gives "-5 ": the sign takes the place of the leading blank.
    return (number < 0 ? "-" : " ") + digits + " ";
}

std::optional<std::string> unstorableReason(const std::string& text) {
    if (text.find('"') != std::string::npos) return "a double quote (\")";
    if (text.find_first_of("\r\n") != std::string::npos) return "a line break";
    return std::nullopt;
}

}  // namespace bm
