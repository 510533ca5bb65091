#pragma once

#include <string>

namespace bm {

// A check box state: 0 not ticked, 1 ticked, 2 greyed.
using CheckState = int;

// The user's settings, as the main window's controls hold them.
struct Options {
    std::string bookTitle = "DD.MM.YYYY";  // "Book Title:"
    CheckState newton20Only = 1;           // hidden, stored only
    CheckState includeReader = 1;          // hidden, stored only
    CheckState closeAfterCycle = 1;        // "Close after cycle"
    CheckState showErrorDialogs = 0;       // "Show error dialogs"
    CheckState useProxy = 0;               // "Proxy:"
    std::string proxyServer;               // the box below "Proxy:"
    std::string outputFile;                // "Output File:"
    std::string paperbackPath;             // "Location of Paperback:"
    std::string outputFolder;              // beside the output file, ends in "/"
    std::string outputName;                // file name, may hold date tokens
    std::string signature = "ZARN";        // hidden, not stored

    friend bool operator==(const Options&, const Options&) = default;
};

}  // namespace bm
