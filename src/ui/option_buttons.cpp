#include "ui/option_buttons.h"

#include <QList>

#include "engine/build_phase.h"

namespace bm {

namespace {

QString fileTitle(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

bool browseOutputFile(DialogServices& services, QWidget* parent, FileDialogState& dialog,
                      Options& options) {
    // The start name stays what the shared dialog last held.
    dialog.title = QStringLiteral("Save Package As...");
    dialog.defaultExt = QStringLiteral(".pkg");
    dialog.filter = QStringLiteral("Newton Packages|*.pkg|EPUB Books|*.epub");
    dialog.options = FileDialogState::Explorer | FileDialogState::PathMustExist |
                     FileDialogState::HideReadOnly | FileDialogState::OverwritePrompt;
    const QString path = services.saveFile(parent, dialog);
    const QString title = fileTitle(path);
    if (title.isEmpty()) return false;
    // 8 characters and ".pkg": the converter's limit, which an EPUB has not.
    if (!isEpubPath(title.toStdString()) && title.toUcs4().size() > 12) {
        services.message(parent,
                         QStringLiteral("The filename may not be longer than 8 characters."),
                         MessageIcon::Information);
        return false;
    }
    options.outputFile = path.toStdString();
    options.outputFolder = path.left(path.size() - title.size()).toStdString();
    options.outputName = title.toStdString();
    return true;
}

bool browsePaperback(DialogServices& services, QWidget* parent, FileDialogState& dialog,
                     Options& options) {
    // The default extension is left as the save dialog set it.
    dialog.fileName.clear();
    dialog.title = QStringLiteral("Locate Paperback");
    // Programs here carry no ".exe"; a "*.exe" pattern would hide every converter.
    dialog.filter = QStringLiteral("Executable Files|*");
    dialog.options = FileDialogState::Explorer | FileDialogState::FileMustExist |
                     FileDialogState::PathMustExist | FileDialogState::HideReadOnly;
    const QString path = services.openFile(parent, dialog);
    if (fileTitle(path).isEmpty()) return false;
    options.paperbackPath = path.toStdString();
    return true;
}

}  // namespace bm
