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

class DialogServices;

// "Settings": everything of brindlemark.ini, one control per setting of the
// table, in its order. Each number is entered in a box that takes only its
// allowed values, with the range written beside it. OK writes the file whole
// and closes; a value that is not complete, a file that cannot be read or a
// failed write is shown in a message box and the dialog stays open. Cancel
// changes nothing.
class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    // path is brindlemark.ini in the data folder.
    SettingsDialog(const IniSettings& settings, DialogServices& dialogs, std::string path,
                   QWidget* parent = nullptr);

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
    bool written(const IniSettings& settings);
    void browseFile(QLineEdit& box, const FileKind& file);

    IniSettings m_given;
    DialogServices& m_dialogs;
    std::string m_path;
    std::vector<Row> m_rows;
};

}  // namespace bm
