#pragma once

#include <string>

namespace bm {

// A check box state: 0 not ticked, 1 ticked, 2 greyed.
using CheckState = int;

// The user's settings, as the main window's controls hold them.
struct Options {
    std::string bookTitle = "DD.MM.YYYY";  // Text2
    CheckState newton20Only = 1;           // Check1, hidden, stored only
    CheckState includeReader = 1;          // Check2, hidden, stored only
    CheckState closeAfterCycle = 1;        // Check3
    CheckState showErrorDialogs = 0;       // Check4
    CheckState useProxy = 0;               // Check5
    std::string proxyServer;               // Text3
    std::string outputFile;                // Text4
    std::string paperbackPath;             // Text6
    std::string outputFolder;              // beside Text4, ends in "/"
    std::string outputName;                // file name, may hold date tokens
    std::string signature = "ZARN";        // Text5, hidden, not stored

    friend bool operator==(const Options&, const Options&) = default;
};

}  // namespace bm
