#pragma once

#include "ui/dialog_services.h"

namespace bm {

// Message boxes and file dialogs on Qt Widgets.
class QtDialogServices final : public DialogServices {
public:
    // QMessageBox with caption "Brindlemark", one OK button and the icon;
    // carriage returns in text break lines.
    void message(QWidget* parent, const QString& text, MessageIcon icon) override;
    QString saveFile(QWidget* parent, FileDialogState& state) override;
    QString openFile(QWidget* parent, FileDialogState& state) override;
    // Starts in the nearest folder of state.fileName that exists.
    QString openFolder(QWidget* parent, FileDialogState& state) override;
    void openUrl(const QUrl& url) override;
};

// "Newton Packages|*.pkg" -> "Newton Packages (*.pkg)"; several entries are
// joined by ";;", and ";" between patterns becomes a blank.
QString qtNameFilters(const QString& filter);

}  // namespace bm
