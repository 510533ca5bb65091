#pragma once

#include <string>

namespace bm {

// The user's settings, as options.dat keeps them. The check boxes are
// yes-or-no; the file keeps them as 0 and 1.
struct Options {
    std::string bookTitle = "DD.MM.YYYY";  // "Book Title:"
    bool newton20Only = true;              // hidden, stored only
    bool includeReader = true;             // hidden, stored only
    bool closeAfterCycle = true;           // "Close after cycle"
    bool showErrorDialogs = false;         // "Show error dialogs"
    bool useProxy = false;                 // "Proxy:"
    std::string proxyServer;               // the box below "Proxy:"
    // "Output File:" as typed: the book's path, date tokens filled when a
    // cycle runs.
    std::string outputFile;
    std::string paperbackPath;  // "Location of Paperback:"
    // Lines 10 and 11 of options.dat, written from outputFile: its folder
    // (ending in "/") and its file name.
    std::string outputFolder;
    std::string outputName;
    std::string signature = "ZARN";  // hidden, not stored

    friend bool operator==(const Options&, const Options&) = default;
};

}  // namespace bm
