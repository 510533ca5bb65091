/*
 * Shows every setting of brindlemark.ini as a tabbed modal dialog and hands the edited values to
 * the controller when OK passes its checks. The constructor gives SettingControls a copy of the
 * controller's settings and a Browse callback, then buildPages adds one tab per table section and
 * the OK/Cancel row. accept runs the checks in a fixed order: numbers, files, mail settings, then
 * the controller's save. The first refusal switches to the offending control's tab, shows a
 * message and returns without closing. Browse opens a file or folder dialog through DialogServices
 * and writes the choice into the box.
 */
#include "ui/settings_dialog.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/controller.h"
#include "net/mail_plan.h"
#include "settings/ini_setting_table.h"
#include "ui/dialog_services.h"
#include "ui/mail_password_box.h"
#include "ui/widget_naming.h"

namespace bm {

namespace {

constexpr int kButtonWidth = 80;
constexpr const char* kDeliverySection = "Delivery";

QPushButton* dialogButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = named(new QPushButton(caption, parent), name);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// The sections of the table in the order it first names them.
std::vector<const char*> tableSections() {
    std::vector<const char*> sections;
    for (const IniSetting& setting : iniSettingTable()) {
        // Compares text, not pointers, since two entries may name the same section through
        // different pointers.
        const auto same = [&](const char* s) { return std::strcmp(s, setting.section) == 0; };
        if (std::none_of(sections.begin(), sections.end(), same))
            sections.push_back(setting.section);
    }
    return sections;
}

// "deliveryPage" for "Delivery".
QString pageName(const char* section) {
    QString name = QLatin1String(section) + QLatin1String("Page");
    // "Delivery" becomes "deliveryPage".
    name[0] = name[0].toLower();
    return name;
}

}  // namespace

SettingsDialog::SettingsDialog(Controller& controller, DialogServices& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_controller(controller),
      m_dialogs(dialogs),
      m_controls(*this, controller.state().iniSettings(),
                 [this](QLineEdit& box, const IniSetting& setting) { browse(box, setting); }),
      m_pages(named(new QTabWidget(this), QStringLiteral("settingsPages"))) {
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowTitle(tr("Settings"));
    setModal(true);
    buildPages();
}

void SettingsDialog::buildPages() {
    for (const char* section : tableSections()) m_pages->addTab(addPage(section), tr(section));
    // Runs after every page is built, so each flag's check box is already in the rows when its
    // dependents look it up.
    m_controls.followFlags();

    auto* form = new QVBoxLayout(this);
    form->addWidget(m_pages);
    auto* line = named(new QFrame(this), QStringLiteral("separatorLine"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    form->addWidget(line);
    form->addLayout(buttonRow());
}

QWidget* SettingsDialog::addPage(const char* section) {
    auto* page = named(new QWidget(m_pages), pageName(section));
    auto* form = new QVBoxLayout(page);
    // The layout takes its controls onto the page.
    form->addLayout(m_controls.addSection(section));
    if (std::strcmp(section, kDeliverySection) == 0)
        form->addWidget(new MailPasswordBox(
            m_controller, m_dialogs, [this] { return settings().delivery; }, page));
    form->addStretch();
    return page;
}

QLayout* SettingsDialog::buttonRow() {
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* ok = dialogButton(this, QStringLiteral("okButton"), tr("OK"));
    QPushButton* cancel = dialogButton(this, QStringLiteral("cancelButton"), tr("Cancel"));
    // Both buttons take the widest of 80 and their two size hints, so they stay equal even when a
    // translated caption is longer.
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
    return m_controls.settings();
}

void SettingsDialog::accept() {
    // Checks short-circuit in this order, so only the first problem is reported. A failed save
    // also keeps the dialog open.
    if (!numbersComplete() || !filesReadable() || !mailSettingsSound() ||
        !m_controller.saveIniSettings(settings()))
        return;
    QDialog::accept();
}

void SettingsDialog::refuse(QWidget& control, const QString& message) {
    for (int page = 0; page < m_pages->count(); ++page)
        if (m_pages->widget(page)->isAncestorOf(&control)) m_pages->setCurrentIndex(page);
    m_dialogs.message(this, message, MessageIcon::Exclamation);
    control.setFocus(Qt::OtherFocusReason);
}

bool SettingsDialog::numbersComplete() {
    // A box keeps its last whole value while its text is half typed ("" or
    // below the range); OK must not quietly write that older value.
    for (const SettingControls::Row& row : m_controls.rows()) {
        const auto* number = std::get_if<WholeNumberKind>(&row.setting->kind);
        if (!number || qobject_cast<QSpinBox*>(row.control)->hasAcceptableInput()) continue;
        QString caption = tr(row.setting->caption);
        // For a caption "Connections:" and range 1 to 32 this gives "Connections takes a whole
        // number from 1 to 32."
        caption.chop(1);  // the colon
        refuse(*row.control, tr("%1 takes a whole number from %2.")
                                 .arg(caption, SettingControls::rangeText(number->range)));
        return false;
    }
    return true;
}

bool SettingsDialog::filesReadable() {
    // Every use of a file that is not there would fail.
    for (const SettingControls::Row& row : m_controls.rows()) {
        const auto* file = std::get_if<FileKind>(&row.setting->kind);
        if (!file) continue;
        const QString path = qobject_cast<QLineEdit*>(row.control)->text();
        // The path is checked as typed, untrimmed, just as settings() stores it.
        if (usableFile(path.toStdString())) continue;
        refuse(*row.control, tr(file->unreadableMessage).arg(path));
        return false;
    }
    return true;
}

bool SettingsDialog::mailSettingsSound() {
    // Caught here, not by the morning's mailing.
    const auto problem = mailSettingProblem(settings().delivery);
    if (!problem) return true;
    // Maps the problem's key back to its Delivery control so the focus lands on the value at
    // fault.
    const IniSetting* setting = findIniSetting(kDeliverySection, problem->key);
    QWidget* control = setting ? m_controls.control(*setting) : nullptr;
    if (!control) control = m_pages;
    refuse(*control, qs(problem->description) + QLatin1Char('.'));
    return false;
}

void SettingsDialog::browse(QLineEdit& box, const IniSetting& setting) {
    // Only file settings and text settings with a folder title get a Browse button, so one of
    // these two branches runs.
    if (const auto* file = std::get_if<FileKind>(&setting.kind)) browseFile(box, *file);
    if (const auto* text = std::get_if<TextKind>(&setting.kind)) browseFolder(box, *text);
}

void SettingsDialog::browseFile(QLineEdit& box, const FileKind& file) {
    FileDialogState dialog;
    dialog.title = tr(file.browseTitle);
    dialog.filter = QLatin1String(file.browseFilter);
    dialog.fileName = box.text();
    dialog.options = FileDialogState::Explorer | FileDialogState::FileMustExist |
                     FileDialogState::PathMustExist | FileDialogState::HideReadOnly;
    const QString path = m_dialogs.openFile(this, dialog);
    // A cancelled dialog returns an empty path, which leaves the box unchanged.
    if (!path.isEmpty()) box.setText(path);
}

void SettingsDialog::browseFolder(QLineEdit& box, const TextKind& folder) {
    FileDialogState dialog;
    dialog.title = tr(folder.folderTitle);
    // An empty box starts the dialog in the home folder; with the Qt dialogs, a path that is gone
    // starts in its nearest existing parent.
    dialog.fileName = box.text().isEmpty() ? QDir::homePath() : box.text();
    dialog.options = FileDialogState::PathMustExist;
    const QString path = m_dialogs.openFolder(this, dialog);
    if (!path.isEmpty()) box.setText(path);
}

}  // namespace bm
