#pragma once

#include <string>

#include "settings/options.h"
#include "ui/dialog_services.h"

class QWidget;

namespace bm {

// "Browse" beside the output file: the save dialog "Save Package As...", for
// Newton packages or EPUB books. On a choice whose file name (with
// extension) has at most 12 characters, or that ends in ".epub", sets
// outputFile to the path, outputFolder to its folder with the trailing "/"
// and outputName to the file name, and returns true. A longer name shows
// "The filename may not be longer than 8 characters."; cancelling changes
// nothing. dialog is the window's one shared file dialog state.
bool browseOutputFile(DialogServices& services, QWidget* parent, FileDialogState& dialog,
                      Options& options);

// "Browse" beside the converter: the open dialog "Locate Paperback". On a
// choice sets paperbackPath and returns true; cancelling changes nothing.
bool browsePaperback(DialogServices& services, QWidget* parent, FileDialogState& dialog,
                     Options& options);

}  // namespace bm
