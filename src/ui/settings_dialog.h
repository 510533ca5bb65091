#pragma once

#include <QDialog>

#include "settings/ini_setting.h"
#include "settings/ini_settings.h"
#include "ui/setting_controls.h"

class QLayout;
class QLineEdit;
class QTabWidget;

namespace bm {

class Controller;
class DialogServices;

// "Settings": everything of brindlemark.ini, a page for each section of the
// settings table ([Harvest], [Images], [Book], [Delivery]) with one control
// per setting, in the table's order, over the settings in force. Each number
// is entered in a box that takes only its allowed values, with the range
// written beside it. OK hands the values to the controller, which writes the
// file whole; a value that is not complete, a file that cannot be read, mail
// settings a mailing would refuse, or a failed write is shown in a message
// box and the dialog stays open on that setting. Cancel changes nothing.
// The Delivery page also takes the mail server's password for the keyring.
class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    SettingsDialog(Controller& controller, DialogServices& dialogs, QWidget* parent = nullptr);

    // The settings as the controls hold them.
    IniSettings settings() const;

    void accept() override;

private:
    void buildPages();
    QWidget* addPage(const char* section);
    QLayout* buttonRow();
    bool numbersComplete();
    bool filesReadable();
    bool mailSettingsSound();
    // A message about the setting's control, shown on its page with the focus in it.
    void refuse(QWidget& control, const QString& message);
    void browse(QLineEdit& box, const IniSetting& setting);
    void browseFile(QLineEdit& box, const FileKind& file);
    void browseFolder(QLineEdit& box, const TextKind& folder);

    Controller& m_controller;
    DialogServices& m_dialogs;
    SettingControls m_controls;
    QTabWidget* m_pages;
};

}  // namespace bm
