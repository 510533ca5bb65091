#include "text/date_tokens.h"

#include <cstdlib>

namespace bm {
namespace {

void replaceFirst(std::string& text, std::string_view token, const std::string& replacement) {
    const std::size_t pos = text.find(token);
    if (pos != std::string::npos) text.replace(pos, token.size(), replacement);
}

// Decimal, with zeros in front up to width digits.
std::string padded(int value, std::size_t width) {
    std::string digits = std::to_string(value);
    if (value >= 0 && digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

}  // namespace

std::string fillDate(std::string_view text, const CivilDate& date) {
    std::string filled(text);
    // The order matters: "YYYY" goes before "YY" so a full year is never read as
    // two short ones, and digits never form a token for the later steps.
    replaceFirst(filled, "YYYY", std::to_string(date.year));
    replaceFirst(filled, "MM", padded(date.month, 2));
    replaceFirst(filled, "DD", padded(date.day, 2));
    replaceFirst(filled, "YY", std::to_string(std::abs(date.year % 100)));
    return filled;
}

std::string monthDayYear(const CivilDate& date) {
    return padded(date.month, 2) + "-" + padded(date.day, 2) + "-" + padded(date.year, 4);
}

}  // namespace bm
