#pragma once

#include <QString>
#include <QUrl>

class QWidget;

namespace bm {

enum class MessageIcon { Information, Exclamation, Critical };

// The main window's one shared file dialog: what one Browse button sets and
// the other does not stays in force for the other.
struct FileDialogState {
    enum Option {
        Explorer = 1,
        PathMustExist = 2,
        FileMustExist = 4,
        HideReadOnly = 8,
        OverwritePrompt = 16,
    };
    QString title;
    QString filter;      // "Newton Packages|*.pkg"
    QString defaultExt;  // ".pkg"
    QString fileName;    // the last full path chosen, or the start name
    int options = 0;
};

// Message boxes, file dialogs and the desktop's viewers; tests substitute
// pre-answered ones so that no test blocks on a modal box or starts a viewer.
class DialogServices {
public:
    virtual ~DialogServices() = default;
    // Modal, one OK button, caption "Brindlemark".
    virtual void message(QWidget* parent, const QString& text, MessageIcon icon) = 0;
    // Show the save or open dialog; return the chosen full path, or an empty
    // text when cancelled. On a choice, state.fileName becomes that path.
    virtual QString saveFile(QWidget* parent, FileDialogState& state) = 0;
    virtual QString openFile(QWidget* parent, FileDialogState& state) = 0;
    // Show the folder dialog (state.title; state.fileName: the folder it
    // starts in, and then the one chosen); return the chosen folder, or an
    // empty text when cancelled.
    virtual QString openFolder(QWidget* parent, FileDialogState& state) = 0;
    // Hands an address (a web page, a book, a folder) to the desktop's
    // browser or file manager; returns at once.
    virtual void openUrl(const QUrl& url) = 0;
};

}  // namespace bm
