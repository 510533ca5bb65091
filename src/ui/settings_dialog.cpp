#include "ui/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "text/failure.h"
#include "ui/dialog_services.h"

namespace bm {

namespace {

constexpr int kButtonWidth = 80;
constexpr int kPathMinWidth = 200;

template <class W>
W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* button = named(new QPushButton(caption, parent), QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QString rangeText(const NumberSetting& setting) {
    return QObject::tr("%1 to %2").arg(setting.minimum).arg(setting.maximum);
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

SettingsDialog::SettingsDialog(const HarvestSettings& settings, DialogServices& dialogs,
                               std::string path, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_dialogs(dialogs),
      m_path(std::move(path)) {
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowTitle(tr("Settings"));
    setModal(true);
    buildControls(settings);
}

void SettingsDialog::buildControls(const HarvestSettings& s) {
    // Caption, entry and allowed range in three columns.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    m_connections = addNumber(*grid, "connections", tr("Connections at once:"), kConnectionsSetting,
                              s.connections);
    m_stallSeconds = addNumber(*grid, "stallSeconds", tr("A stalled fetch fails after (seconds):"),
                               kStallSecondsSetting, s.stallSeconds);
    m_oldestArticleDays = addNumber(*grid, "oldestArticleDays", tr("Oldest feed article (days):"),
                                    kOldestArticleDaysSetting, s.oldestArticleDays);

    const int pagesRow = grid->rowCount();
    grid->addWidget(named(new QLabel(tr("A page without text markers gives:"), this),
                          QStringLiteral("unmarkedPagesLabel")),
                    pagesRow, 0);
    m_unmarkedPages = named(new QComboBox(this), QStringLiteral("unmarkedPagesBox"));
    m_unmarkedPages->addItem(tr("Its readable text"), int(UnmarkedPages::Readable));
    m_unmarkedPages->addItem(tr("Its title only"), int(UnmarkedPages::TitleOnly));
    m_unmarkedPages->setCurrentIndex(m_unmarkedPages->findData(int(s.unmarkedPages)));
    grid->addWidget(m_unmarkedPages, pagesRow, 1, 1, 2, Qt::AlignLeft);

    m_history = named(new QCheckBox(tr("Leave out articles an earlier book delivered"), this),
                      QStringLiteral("historyBox"));
    m_history->setChecked(s.history);
    grid->addWidget(m_history, grid->rowCount(), 0, 1, 3);
    m_historyDays = addNumber(*grid, "historyDays", tr("Remember delivered articles (days):"),
                              kHistoryDaysSetting, s.historyDays);
    m_historyDays->setEnabled(s.history);
    connect(m_history, &QCheckBox::toggled, m_historyDays, &QSpinBox::setEnabled);
    m_buildAttempts = addNumber(*grid, "buildAttempts", tr("Converter attempts (unattended):"),
                                kBuildAttemptsSetting, s.buildAttempts);
    grid->setColumnStretch(2, 1);

    auto* form = new QVBoxLayout(this);
    form->addLayout(grid);
    form->addLayout(caFileRow(s.caFile));
    form->addStretch();
    auto* line = named(new QFrame(this), QStringLiteral("separatorLine"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    form->addWidget(line);
    form->addLayout(buttonRow());
}

QSpinBox* SettingsDialog::addNumber(QGridLayout& grid, const char* name, const QString& caption,
                                    const NumberSetting& setting, int value) {
    const QString base = QLatin1String(name);
    const int row = grid.rowCount();
    grid.addWidget(named(new QLabel(caption, this), base + QLatin1String("Label")), row, 0);
    auto* box = named(new QSpinBox(this), base + QLatin1String("Box"));
    box->setRange(setting.minimum, setting.maximum);
    box->setValue(value);
    box->setAlignment(Qt::AlignRight);
    grid.addWidget(box, row, 1);
    grid.addWidget(named(new QLabel(rangeText(setting), this), base + QLatin1String("RangeLabel")),
                   row, 2);
    m_numbers.append({box, caption, setting});
    return box;
}

QLayout* SettingsDialog::caFileRow(const std::string& caFile) {
    auto* row = new QGridLayout;
    row->setHorizontalSpacing(4);
    row->addWidget(named(new QLabel(tr("Certificates to trust (empty: the system's):"), this),
                         QStringLiteral("caFileLabel")),
                   0, 0, 1, 2);
    m_caFile = named(new QLineEdit(qs(caFile), this), QStringLiteral("caFileEdit"));
    m_caFile->setPlaceholderText(tr("The system's certificates"));
    m_caFile->setMinimumWidth(kPathMinWidth);
    row->addWidget(m_caFile, 1, 0);
    QPushButton* browse = button(this, "browseCaFileButton", tr("Browse"));
    browse->setFixedHeight(m_caFile->sizeHint().height());
    row->addWidget(browse, 1, 1);
    connect(browse, &QPushButton::clicked, this, &SettingsDialog::browseCaFile);
    return row;
}

QLayout* SettingsDialog::buttonRow() {
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* ok = button(this, "okButton", tr("OK"));
    QPushButton* cancel = button(this, "cancelButton", tr("Cancel"));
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

HarvestSettings SettingsDialog::settings() const {
    HarvestSettings s;
    s.connections = m_connections->value();
    s.buildAttempts = m_buildAttempts->value();
    s.unmarkedPages = static_cast<UnmarkedPages>(m_unmarkedPages->currentData().toInt());
    s.oldestArticleDays = m_oldestArticleDays->value();
    s.stallSeconds = m_stallSeconds->value();
    s.caFile = m_caFile->text().toStdString();
    s.history = m_history->isChecked();
    s.historyDays = m_historyDays->value();
    return s;
}

void SettingsDialog::accept() {
    if (!numbersComplete() || !caFileReadable() || !written(settings())) return;
    QDialog::accept();
}

bool SettingsDialog::numbersComplete() {
    // A box keeps its last whole value while its text is half typed ("" or
    // below the range); OK must not quietly write that older value.
    for (const NumberBox& number : std::as_const(m_numbers)) {
        if (number.box->hasAcceptableInput()) continue;
        QString caption = number.caption;
        caption.chop(1);  // the colon
        m_dialogs.message(
            this, tr("%1 takes a whole number from %2.").arg(caption, rangeText(number.setting)),
            MessageIcon::Exclamation);
        number.box->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool SettingsDialog::caFileReadable() {
    // Every fetch would fail on a certificates file that is not there.
    const QString path = m_caFile->text();
    const QFileInfo file(path);
    if (path.isEmpty() || (file.isFile() && file.isReadable())) return true;
    m_dialogs.message(this,
                      tr("The certificates file %1 cannot be read. Leave the box empty to trust "
                         "the system's certificates.")
                          .arg(path),
                      MessageIcon::Exclamation);
    m_caFile->setFocus(Qt::OtherFocusReason);
    return false;
}

bool SettingsDialog::written(const HarvestSettings& settings) {
    try {
        saveHarvestSettings(settings, m_path);
        return true;
    } catch (const Failure& failure) {
        m_dialogs.message(this, qs(failure.description()), MessageIcon::Critical);
        return false;
    }
}

void SettingsDialog::browseCaFile() {
    FileDialogState dialog;
    dialog.title = tr("Locate Certificates");
    dialog.filter = QStringLiteral("Certificates|*.pem;*.crt|All Files|*");
    dialog.fileName = m_caFile->text();
    dialog.options = FileDialogState::Explorer | FileDialogState::FileMustExist |
                     FileDialogState::PathMustExist | FileDialogState::HideReadOnly;
    const QString path = m_dialogs.openFile(this, dialog);
    if (!path.isEmpty()) m_caFile->setText(path);
}

}  // namespace bm
