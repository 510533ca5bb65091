#include "ui/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "app/controller.h"
#include "settings/ini_setting_table.h"
#include "settings/overloaded.h"
#include "text/failure.h"
#include "ui/dialog_services.h"
#include "ui/widget_naming.h"

namespace bm {

namespace {

constexpr int kButtonWidth = 80;
constexpr int kSettingsPathMinWidth = 200;

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = named(new QPushButton(caption, parent), name);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QString rangeText(const NumberSetting& range) {
    return QObject::tr("%1 to %2").arg(range.minimum).arg(range.maximum);
}

// The object name of a setting's control: its controlName and what it is.
QString controlName(const IniSetting& setting, const char* part) {
    return QLatin1String(setting.controlName) + QLatin1String(part);
}

// "browseCaFileButton" for "caFile".
QString browseButtonName(const IniSetting& setting) {
    QString name = QLatin1String(setting.controlName);
    name[0] = name[0].toUpper();
    return QLatin1String("browse") + name + QLatin1String("Button");
}

}  // namespace

SettingsDialog::SettingsDialog(Controller& controller, DialogServices& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_controller(controller),
      m_given(controller.state().iniSettings()),
      m_dialogs(dialogs) {
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowTitle(tr("Settings"));
    setModal(true);
    buildControls();
}

void SettingsDialog::buildControls() {
    // Caption, entry and allowed range in three columns.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    for (const IniSetting& setting : iniSettingTable())
        m_rows.push_back({&setting, addControl(*grid, setting)});
    grid->setColumnStretch(2, 1);
    followFlags();

    auto* form = new QVBoxLayout(this);
    form->addLayout(grid);
    form->addStretch();
    auto* line = named(new QFrame(this), QStringLiteral("separatorLine"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    form->addWidget(line);
    form->addLayout(buttonRow());
}

QWidget* SettingsDialog::addControl(QGridLayout& grid, const IniSetting& setting) {
    return std::visit(
        Overloaded{[&](const WholeNumberKind& number) { return addNumber(grid, setting, number); },
                   [&](const FlagKind& flag) { return addFlag(grid, setting, flag); },
                   [&](const ChoiceKind& choice) { return addChoice(grid, setting, choice); },
                   [&](const FileKind& file) { return addFile(grid, setting, file); },
                   [&](const TextKind& text) { return addText(grid, setting, text); }},
        setting.kind);
}

int SettingsDialog::addCaption(QGridLayout& grid, const IniSetting& setting, int columns) {
    const int row = grid.rowCount();
    grid.addWidget(named(new QLabel(tr(setting.caption), this), controlName(setting, "Label")), row,
                   0, 1, columns);
    return row;
}

QWidget* SettingsDialog::addNumber(QGridLayout& grid, const IniSetting& setting,
                                   const WholeNumberKind& number) {
    const int row = addCaption(grid, setting, 1);
    auto* box = named(new QSpinBox(this), controlName(setting, "Box"));
    box->setRange(number.range.minimum, number.range.maximum);
    box->setValue(number.field.in(m_given));
    box->setAlignment(Qt::AlignRight);
    grid.addWidget(box, row, 1);
    grid.addWidget(
        named(new QLabel(rangeText(number.range), this), controlName(setting, "RangeLabel")), row,
        2);
    return box;
}

QWidget* SettingsDialog::addFlag(QGridLayout& grid, const IniSetting& setting,
                                 const FlagKind& flag) {
    auto* box = named(new QCheckBox(tr(setting.caption), this), controlName(setting, "Box"));
    box->setChecked(flag.field.in(m_given));
    grid.addWidget(box, grid.rowCount(), 0, 1, 3);
    return box;
}

QWidget* SettingsDialog::addChoice(QGridLayout& grid, const IniSetting& setting,
                                   const ChoiceKind& choice) {
    const int row = addCaption(grid, setting, 1);
    auto* box = named(new QComboBox(this), controlName(setting, "Box"));
    for (const ChoiceOption& option : choice.options) box->addItem(tr(option.caption));
    box->setCurrentIndex(static_cast<int>(choice.chosen(m_given)));
    grid.addWidget(box, row, 1, 1, 2, Qt::AlignLeft);
    return box;
}

QWidget* SettingsDialog::addFile(QGridLayout& grid, const IniSetting& setting,
                                 const FileKind& file) {
    addCaption(grid, setting, 3);
    auto* box =
        named(new QLineEdit(qs(file.field.in(m_given)), this), controlName(setting, "Edit"));
    box->setPlaceholderText(tr(file.emptyMeaning));
    box->setMinimumWidth(kSettingsPathMinWidth);
    QPushButton* browse = button(this, browseButtonName(setting), tr("Browse"));
    browse->setFixedHeight(box->sizeHint().height());
    connect(browse, &QPushButton::clicked, this, [this, box, &file] { browseFile(*box, file); });
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(box);
    line->addWidget(browse);
    grid.addLayout(line, grid.rowCount(), 0, 1, 3);
    return box;
}

QWidget* SettingsDialog::addText(QGridLayout& grid, const IniSetting& setting,
                                 const TextKind& text) {
    const int row = addCaption(grid, setting, 1);
    auto* box =
        named(new QLineEdit(qs(text.field.in(m_given)), this), controlName(setting, "Edit"));
    box->setPlaceholderText(tr(text.emptyMeaning));
    grid.addWidget(box, row, 1, 1, 2);
    return box;
}

void SettingsDialog::followFlags() {
    for (const Row& row : m_rows) {
        if (!row.setting->needsFlag) continue;
        const IniSetting* flag = findIniSetting(row.setting->section, row.setting->needsFlag);
        const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                        [&](const Row& other) { return other.setting == flag; });
        auto* box = found != m_rows.end() ? qobject_cast<QCheckBox*>(found->control) : nullptr;
        if (!box) continue;
        row.control->setEnabled(box->isChecked());
        connect(box, &QCheckBox::toggled, row.control, &QWidget::setEnabled);
    }
}

QLayout* SettingsDialog::buttonRow() {
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* ok = button(this, QStringLiteral("okButton"), tr("OK"));
    QPushButton* cancel = button(this, QStringLiteral("cancelButton"), tr("Cancel"));
    const int width = std::max({kButtonWidth, ok->sizeHint().width(), cancel->sizeHint().width()});
    for (QPushButton* b : {ok, cancel}) {
        b->setFixedWidth(width);
        row->addWidget(b);
    }
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &SettingsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &SettingsDialog::reject);
    return row;
}

IniSettings SettingsDialog::settings() const {
    IniSettings s = m_given;
    for (const Row& row : m_rows) {
        std::visit(
            Overloaded{
                [&](const WholeNumberKind& number) {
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
                    text.field.of(s) =
                        qobject_cast<QLineEdit*>(row.control)->text().trimmed().toStdString();
                }},
            row.setting->kind);
    }
    return s;
}

void SettingsDialog::accept() {
    if (!numbersComplete() || !filesReadable() || !m_controller.saveIniSettings(settings())) return;
    QDialog::accept();
}

bool SettingsDialog::numbersComplete() {
    // A box keeps its last whole value while its text is half typed ("" or
    // below the range); OK must not quietly write that older value.
    for (const Row& row : m_rows) {
        const auto* number = std::get_if<WholeNumberKind>(&row.setting->kind);
        if (!number || qobject_cast<QSpinBox*>(row.control)->hasAcceptableInput()) continue;
        QString caption = tr(row.setting->caption);
        caption.chop(1);  // the colon
        m_dialogs.message(
            this, tr("%1 takes a whole number from %2.").arg(caption, rangeText(number->range)),
            MessageIcon::Exclamation);
        row.control->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool SettingsDialog::filesReadable() {
    // Every use of a file that is not there would fail.
    for (const Row& row : m_rows) {
        const auto* file = std::get_if<FileKind>(&row.setting->kind);
        if (!file) continue;
        const QString path = qobject_cast<QLineEdit*>(row.control)->text();
        if (usableFile(path.toStdString())) continue;
        m_dialogs.message(this, tr(file->unreadableMessage).arg(path), MessageIcon::Exclamation);
        row.control->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void SettingsDialog::browseFile(QLineEdit& box, const FileKind& file) {
    FileDialogState dialog;
    dialog.title = tr(file.browseTitle);
    dialog.filter = QLatin1String(file.browseFilter);
    dialog.fileName = box.text();
    dialog.options = FileDialogState::Explorer | FileDialogState::FileMustExist |
                     FileDialogState::PathMustExist | FileDialogState::HideReadOnly;
    const QString path = m_dialogs.openFile(this, dialog);
    if (!path.isEmpty()) box.setText(path);
}

}  // namespace bm
