#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "settings/ini_setting.h"
#include "settings/ini_settings.h"

class QGridLayout;
class QLayout;
class QLineEdit;

namespace bm {

class Controller;
class DialogServices;

// "Settings": everything of brindlemark.ini, one control per setting of the
// table, in its order, over the settings in force. Each number is entered in
// a box that takes only its allowed values, with the range written beside
// it. OK hands the values to the controller, which writes the file whole;
// a value that is not complete, a file that cannot be read or a failed
// write is shown in a message box and the dialog stays open. Cancel
// changes nothing.
class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    SettingsDialog(Controller& controller, DialogServices& dialogs, QWidget* parent = nullptr);

    // The settings as the controls hold them.
    IniSettings settings() const;

    void accept() override;

private:
    // A setting of the table and the control that edits it.
    struct Row {
        const IniSetting* setting;
        QWidget* control;
    };

    void buildControls();
    QWidget* addControl(QGridLayout& grid, const IniSetting& setting);
    // The setting's caption on a new row, over columns; returns the row.
    int addCaption(QGridLayout& grid, const IniSetting& setting, int columns);
    QWidget* addNumber(QGridLayout& grid, const IniSetting& setting, const WholeNumberKind& number);
    QWidget* addFlag(QGridLayout& grid, const IniSetting& setting, const FlagKind& flag);
    QWidget* addChoice(QGridLayout& grid, const IniSetting& setting, const ChoiceKind& choice);
    QWidget* addFile(QGridLayout& grid, const IniSetting& setting, const FileKind& file);
    QWidget* addText(QGridLayout& grid, const IniSetting& setting, const TextKind& text);
    void followFlags();
    QLayout* buttonRow();
    bool numbersComplete();
    bool filesReadable();
    void browseFile(QLineEdit& box, const FileKind& file);

    Controller& m_controller;
    IniSettings m_given;
    DialogServices& m_dialogs;
    std::vector<Row> m_rows;
};

}  // namespace bm
