/*
 * Builds one Qt control per row of the settings table for a section, fills each from a copy of the
 * settings in force, and reads them all back into a new settings value. addSection walks the table
 * and sends each matching setting through addControl, which picks a builder by the setting's kind.
 * Every control is recorded in m_rows with a pointer to its table entry. control(), followFlags()
 * and settings() all work from that list, so followFlags only links controls whose sections have
 * already been added. The Browse buttons only forward to the callback given at construction.
 */
#include "ui/setting_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "settings/ini_setting_table.h"
#include "settings/overloaded.h"
#include "ui/widget_naming.h"

namespace bm {

namespace {

constexpr int kSettingPathMinWidth = 200;

// The object name of a setting's control: its controlName and what it is.
QString settingControlName(const IniSetting& setting, const char* part) {
    // For a setting whose controlName is "caFile", part "Box" gives "caFileBox".
    return QLatin1String(setting.controlName) + QLatin1String(part);
}

// "browseCaFileButton" for "caFile".
QString browseButtonName(const IniSetting& setting) {
    QString name = QLatin1String(setting.controlName);
    // Upper-cases only the first letter so it joins "browse" in camel case.
    name[0] = name[0].toUpper();
    return QLatin1String("browse") + name + QLatin1String("Button");
}

}  // namespace

SettingControls::SettingControls(QWidget& parent, const IniSettings& given, Browse browse)
    : m_parent(parent), m_given(given), m_browse(std::move(browse)) {}

QString SettingControls::rangeText(const NumberSetting& range) {
    return QObject::tr("%1 to %2").arg(range.minimum).arg(range.maximum);
}

QGridLayout* SettingControls::addSection(std::string_view section) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // The row keeps the address of the table entry, and control() later matches on that address,
    // so the table's entries must stay where they are while the rows live.
    for (const IniSetting& setting : iniSettingTable())
        if (section == setting.section) m_rows.push_back({&setting, addControl(*grid, setting)});
    // Only the third column stretches, so captions and entries keep their natural widths and the
    // range text or a spanning entry takes the spare width.
    grid->setColumnStretch(2, 1);
    return grid;
}

QWidget* SettingControls::addControl(QGridLayout& grid, const IniSetting& setting) {
    return std::visit(
        Overloaded{[&](const WholeNumberKind& number) { return addNumber(grid, setting, number); },
                   [&](const FlagKind& flag) { return addFlag(grid, setting, flag); },
                   [&](const ChoiceKind& choice) { return addChoice(grid, setting, choice); },
                   [&](const FileKind& file) { return addFile(grid, setting, file); },
                   [&](const TextKind& text) { return addText(grid, setting, text); }},
        setting.kind);
}

int SettingControls::addCaption(QGridLayout& grid, const IniSetting& setting, int columns) {
    const int row = grid.rowCount();
    // Returns the caption's own row so a caller can put its entry beside it; with three columns
    // the entry must go on a later row instead.
    grid.addWidget(named(new QLabel(QObject::tr(setting.caption), &m_parent),
                         settingControlName(setting, "Label")),
                   row, 0, 1, columns);
    return row;
}

QWidget* SettingControls::addNumber(QGridLayout& grid, const IniSetting& setting,
                                    const WholeNumberKind& number) {
    // One row: caption in column 0, spin box in column 1, range text in column 2.
    const int row = addCaption(grid, setting, 1);
    auto* box = named(new QSpinBox(&m_parent), settingControlName(setting, "Box"));
    box->setRange(number.range.minimum, number.range.maximum);
    box->setValue(number.field.in(m_given));
    box->setAlignment(Qt::AlignRight);
    grid.addWidget(box, row, 1);
    grid.addWidget(named(new QLabel(rangeText(number.range), &m_parent),
                         settingControlName(setting, "RangeLabel")),
                   row, 2);
    return box;
}

QWidget* SettingControls::addFlag(QGridLayout& grid, const IniSetting& setting,
                                  const FlagKind& flag) {
    // The check box carries the caption itself, so it gets no separate label and fills all three
    // columns.
    auto* box = named(new QCheckBox(QObject::tr(setting.caption), &m_parent),
                      settingControlName(setting, "Box"));
    box->setChecked(flag.field.in(m_given));
    grid.addWidget(box, grid.rowCount(), 0, 1, 3);
    return box;
}

QWidget* SettingControls::addChoice(QGridLayout& grid, const IniSetting& setting,
                                    const ChoiceKind& choice) {
    const int row = addCaption(grid, setting, 1);
    auto* box = named(new QComboBox(&m_parent), settingControlName(setting, "Box"));
    // Items are added in the table's order, so an option's position in choice.options is its combo
    // index; this is the index choose() is given back in settings().
    for (const ChoiceOption& option : choice.options) box->addItem(QObject::tr(option.caption));
    box->setCurrentIndex(static_cast<int>(choice.chosen(m_given)));
    grid.addWidget(box, row, 1, 1, 2, Qt::AlignLeft);
    return box;
}

QWidget* SettingControls::addFile(QGridLayout& grid, const IniSetting& setting,
                                  const FileKind& file) {
    // A file takes two rows: the caption across the grid, then the box with Browse under it.
    addCaption(grid, setting, 3);
    auto* box = named(new QLineEdit(qs(file.field.in(m_given)), &m_parent),
                      settingControlName(setting, "Edit"));
    box->setPlaceholderText(QObject::tr(file.emptyMeaning));
    addBrowsedBox(grid, setting, *box);
    return box;
}

QWidget* SettingControls::addText(QGridLayout& grid, const IniSetting& setting,
                                  const TextKind& text) {
    auto* box = named(new QLineEdit(qs(text.field.in(m_given)), &m_parent),
                      settingControlName(setting, "Edit"));
    box->setPlaceholderText(QObject::tr(text.emptyMeaning));
    // Only a text setting with a folder title gets a Browse button and the two-row layout; any
    // other text box sits beside its caption in columns 1 and 2.
    if (text.folderTitle) {
        addCaption(grid, setting, 3);
        addBrowsedBox(grid, setting, *box);
        return box;
    }
    grid.addWidget(box, addCaption(grid, setting, 1), 1, 1, 2);
    return box;
}

void SettingControls::addBrowsedBox(QGridLayout& grid, const IniSetting& setting, QLineEdit& box) {
    box.setMinimumWidth(kSettingPathMinWidth);
    auto* browse =
        named(new QPushButton(QObject::tr("Browse"), &m_parent), browseButtonName(setting));
    browse->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Matching the box's height keeps the fixed-size button level with the box.
    browse->setFixedHeight(box.sizeHint().height());
    // With the box as context, the connection goes when the box is destroyed; setting refers to
    // the table entry, not to a copy.
    QObject::connect(browse, &QPushButton::clicked, &box,
                     [this, &box, &setting] { m_browse(box, setting); });
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(&box);
    line->addWidget(browse);
    // Placed on a fresh row after the caption, spanning all three columns.
    grid.addLayout(line, grid.rowCount(), 0, 1, 3);
}

void SettingControls::followFlags() {
    for (const Row& row : m_rows) {
        if (!row.setting->needsFlag) continue;
        // The flag is looked up in the same section as the dependent setting; a missing flag, or a
        // flag whose control is not a check box, leaves the control always enabled.
        const IniSetting* flag = findIniSetting(row.setting->section, row.setting->needsFlag);
        auto* box = flag ? qobject_cast<QCheckBox*>(control(*flag)) : nullptr;
        if (!box) continue;
        // Sets the starting state now, since toggled fires only on later changes.
        row.control->setEnabled(box->isChecked());
        QObject::connect(box, &QCheckBox::toggled, row.control, &QWidget::setEnabled);
    }
}

QWidget* SettingControls::control(const IniSetting& setting) const {
    // A linear search by table address; a setting from a section never added gives nullptr.
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [&](const Row& row) { return row.setting == &setting; });
    return found != m_rows.end() ? found->control : nullptr;
}

IniSettings SettingControls::settings() const {
    // Starting from the given copy keeps every field that has no control on the rows.
    IniSettings s = m_given;
    for (const Row& row : m_rows) {
        std::visit(
            Overloaded{
                [&](const WholeNumberKind& number) {
                    // Each cast matches the widget addControl built for that kind, so it cannot
                    // come back null for a row made here.
                    number.field.of(s) = qobject_cast<QSpinBox*>(row.control)->value();
                },
                [&](const FlagKind& flag) {
                    flag.field.of(s) = qobject_cast<QCheckBox*>(row.control)->isChecked();
                },
                [&](const ChoiceKind& choice) {
                    const int index = qobject_cast<QComboBox*>(row.control)->currentIndex();
                    choice.choose(s, static_cast<std::size_t>(index));
                },
                [&](const FileKind& file) {
                    file.field.of(s) = qobject_cast<QLineEdit*>(row.control)->text().toStdString();
                },
                [&](const TextKind& text) {
                    // Text is trimmed but a file path is kept exactly as typed.
                    text.field.of(s) =
                        qobject_cast<QLineEdit*>(row.control)->text().trimmed().toStdString();
                }},
            row.setting->kind);
    }
    return s;
}

}  // namespace bm
