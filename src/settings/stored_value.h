#pragma once

#include <optional>
#include <string>

namespace bm {

// A text as one value of a settings file: written as it stands, or between
// double quotes when it holds a comma or begins or ends with a blank, so that
// it reads back whole with ValueReader and with any other reader of the layout.
// Call only for texts that storable() accepts.
std::string storedText(const std::string& text);

// A check state as the file has always held it: " 1 ", " 0 ", "-1 ".
std::string storedNumber(int number);

// Why a text cannot be a value of a settings file ("a double quote",
// "a line break"), or nothing when it can.
std::optional<std::string> unstorableReason(const std::string& text);

}  // namespace bm
