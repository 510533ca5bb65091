#pragma once

#include <string>

namespace bm {

// A message the catalogue logic asks the window to show in a message box.
struct Notice {
    enum class Icon { Information, Exclamation, Critical };
    std::string text;
    Icon icon = Icon::Information;
    friend bool operator==(const Notice&, const Notice&) = default;
};

}  // namespace bm
