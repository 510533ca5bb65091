#pragma once

#include <QString>
#include <functional>
#include <string_view>
#include <vector>

#include "settings/ini_setting.h"
#include "settings/ini_settings.h"

class QGridLayout;
class QLineEdit;
class QWidget;

namespace bm {

// The Settings dialog's controls for the rows of the settings table, one a
// setting, built over the settings in force: they hold the dialog's edits
// until OK hands them on or Cancel drops them.
class SettingControls {
public:
    // A setting of the table and the control that edits it.
    struct Row {
        const IniSetting* setting;
        QWidget* control;
    };
    // Answers the Browse button beside the box of a file or a folder.
    using Browse = std::function<void(QLineEdit& box, const IniSetting& setting)>;

    SettingControls(QWidget& parent, const IniSettings& given, Browse browse);

    // The controls of every setting of section, in the table's order, on a
    // new grid: caption, entry and allowed range in three columns.
    QGridLayout* addSection(std::string_view section);
    // Greys out each control whose flag is cleared, as long as the dialog lasts.
    void followFlags();

    // The settings given, with the controls' values.
    IniSettings settings() const;
    const std::vector<Row>& rows() const { return m_rows; }
    // The control of setting; nullptr when it has none.
    QWidget* control(const IniSetting& setting) const;

    // "1 to 32".
    static QString rangeText(const NumberSetting& range);

private:
    QWidget* addControl(QGridLayout& grid, const IniSetting& setting);
    // The setting's caption on a new row, over columns; returns the row.
    int addCaption(QGridLayout& grid, const IniSetting& setting, int columns);
    QWidget* addNumber(QGridLayout& grid, const IniSetting& setting, const WholeNumberKind& number);
    QWidget* addFlag(QGridLayout& grid, const IniSetting& setting, const FlagKind& flag);
    QWidget* addChoice(QGridLayout& grid, const IniSetting& setting, const ChoiceKind& choice);
    QWidget* addFile(QGridLayout& grid, const IniSetting& setting, const FileKind& file);
    QWidget* addText(QGridLayout& grid, const IniSetting& setting, const TextKind& text);
    // The box on a row of its own over the grid, with Browse beside it.
    void addBrowsedBox(QGridLayout& grid, const IniSetting& setting, QLineEdit& box);

    QWidget& m_parent;
    const IniSettings m_given;
    Browse m_browse;
    std::vector<Row> m_rows;
};

}  // namespace bm
