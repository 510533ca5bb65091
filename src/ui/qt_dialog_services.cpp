#include "ui/qt_dialog_services.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

namespace bm {

namespace {

QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case MessageIcon::Critical:
            return QMessageBox::Critical;
        case MessageIcon::Information:
            break;
    }
    return QMessageBox::Information;
}

QString withLineFeeds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString showFileDialog(QWidget* parent, FileDialogState& state, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, state.title);
    dialog.setAcceptMode(mode);
    dialog.setNameFilter(qtNameFilters(state.filter));
    const bool mustExist = (state.options & FileDialogState::FileMustExist) != 0;
    // Qt would add the default extension even to an existing program without
    // one, which could then never be chosen; only the save dialog takes it.
    if (mode == QFileDialog::AcceptSave) {
        QString suffix = state.defaultExt;
        if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
        dialog.setDefaultSuffix(suffix);
        // A name typed without an extension takes the kind of file chosen.
        QObject::connect(
            &dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
                const qsizetype star = filter.indexOf(QStringLiteral("*."));
                if (star < 0) return;
                const qsizetype end =
                    filter.indexOf(QRegularExpression(QStringLiteral("[ )]")), star);
                dialog.setDefaultSuffix(filter.mid(star + 2, end < 0 ? -1 : end - star - 2));
            });
    }
    dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite,
                     (state.options & FileDialogState::OverwritePrompt) == 0);
    // Qt's dialogs offer no read-only check box, and their folder must always
    // exist, so HideReadOnly, PathMustExist and Explorer need nothing more.
    if (!state.fileName.isEmpty()) {
        const QFileInfo start(state.fileName);
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QString chosen = dialog.selectedFiles().value(0);
    if (!chosen.isEmpty()) state.fileName = chosen;
    return chosen;
}

// The folder path names when it exists, else the nearest one above it: a
// reader's folder is not there while the reader is unplugged.
QString existingFolder(const QString& path) {
    QFileInfo folder(path);
    while (!folder.isDir() && !folder.isRoot()) folder.setFile(folder.absolutePath());
    return folder.absoluteFilePath();
}

}  // namespace

void QtDialogServices::message(QWidget* parent, const QString& text, MessageIcon icon) {
    // A dialog's frame: no minimise or maximise button.
    QMessageBox box(qtIcon(icon), QStringLiteral("Brindlemark"), withLineFeeds(text),
                    QMessageBox::Ok, parent,
                    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    box.setObjectName(QStringLiteral("messageBox"));
    box.exec();
}

void QtDialogServices::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

QString QtDialogServices::saveFile(QWidget* parent, FileDialogState& state) {
    return showFileDialog(parent, state, QFileDialog::AcceptSave);
}

QString QtDialogServices::openFile(QWidget* parent, FileDialogState& state) {
    return showFileDialog(parent, state, QFileDialog::AcceptOpen);
}

QString QtDialogServices::openFolder(QWidget* parent, FileDialogState& state) {
    QFileDialog dialog(parent, state.title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (!state.fileName.isEmpty()) dialog.setDirectory(existingFolder(state.fileName));
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QString chosen = dialog.selectedFiles().value(0);
    if (!chosen.isEmpty()) state.fileName = chosen;
    return chosen;
}

QString qtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

}  // namespace bm
