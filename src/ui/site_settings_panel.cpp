/*
 * Lays out one field per entry of siteSettingTable in a two-column grid: a caption, then a combo
 * box for flags and choices or a line edit otherwise, with a hidden refusal label beneath.
 * showSite fills the fields from the controller's catalogue draft while m_showing is set, so the
 * change signals connected in addField do not write back. An edited field goes through take, which
 * parses "key=text" and then either shows the Failure's reason beside the field or hands the
 * updated settings to Controller::setSiteSettings. valuesTaken checks every field with
 * siteValueRefusal before a caller accepts.
 */
#include "ui/site_settings_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/controller.h"
#include "text/failure.h"
#include "ui/widget_naming.h"

namespace bm {

namespace {

QString panelName(const SiteSettingKey& key, const char* part) {
    return QLatin1String(key.controlName) + QLatin1String(part);
}

QString globalText(const std::string& value) {
    return QObject::tr("(global: %1)").arg(value.empty() ? QObject::tr("none") : qs(value));
}

}  // namespace

SiteSettingsPanel::SiteSettingsPanel(Controller& controller, QWidget* parent)
    : QGroupBox(tr("Settings of the selected site (empty: the global value)"), parent),
      m_controller(controller) {
    setObjectName(QStringLiteral("siteSettingsPanel"));
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    const auto& table = siteSettingTable();
    for (std::size_t i = 0; i < table.size(); ++i) addField(table[i], static_cast<int>(i));
    // Columns 1 and 4 hold the entries of the two halves, with captions at 0 and 3, so only the
    // entries widen.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    // Starts with no site, which leaves the panel disabled until showSite gets a name.
    showSite({});
}

void SiteSettingsPanel::addField(const SiteSettingKey& key, int index) {
    auto* grid = static_cast<QGridLayout*>(layout());
    // Two columns of fields, each a caption and an entry over the reason of a refusal.
    const int half = static_cast<int>((siteSettingTable().size() + 1) / 2);
    // Each field takes two grid rows, entry then refusal. With 5 keys, half is 3: indexes 0-2 land
    // on rows 0, 2 and 4 of columns 0-1, and indexes 3-4 on rows 0 and 2 of columns 3-4.
    const int row = (index % half) * 2;
    const int column = (index / half) * 3;
    Field field{&key};
    auto* caption = named(new QLabel(tr(key.caption), this), panelName(key, "Label"));
    grid->addWidget(caption, row, column);
    QWidget* entry = nullptr;
    if (key.kind == SiteValueKind::Flag || key.kind == SiteValueKind::Choice) {
        field.box = named(new QComboBox(this), panelName(key, "Box"));
        // Item 0 stands for the global value: showSite sets its text, and fieldText reads it as
        // empty.
        field.box->addItem(QString());
        for (const char* word : key.words) field.box->addItem(QLatin1String(word));
        entry = field.box;
    } else {
        field.edit = named(new QLineEdit(this), panelName(key, "Edit"));
        entry = field.edit;
    }
    caption->setBuddy(entry);
    grid->addWidget(entry, row, column + 1);
    field.problem = named(new QLabel(this), panelName(key, "Problem"));
    field.problem->setWordWrap(true);
    field.problem->setStyleSheet(QStringLiteral("color: #b00000"));
    field.problem->hide();
    grid->addWidget(field.problem, row + 1, column, 1, 2);
    m_fields.push_back(field);
    // The lambdas keep the index, not the Field or a pointer to it, because a later push_back may
    // reallocate m_fields.
    const std::size_t at = m_fields.size() - 1;
    if (field.box)
        connect(field.box, &QComboBox::currentIndexChanged, this, [this, at] {
            // Changes made by showSite are ignored, so showing a site never writes to the draft.
            if (!m_showing) take(m_fields[at]);
        });
    else
        connect(field.edit, &QLineEdit::editingFinished, this, [this, at] {
            if (!m_showing) take(m_fields[at]);
        });
}

void SiteSettingsPanel::showSite(const std::string& name) {
    m_site = name;
    const SiteCatalogue* draft = m_controller.state().catalogueDraft();
    const SiteSettings settings = draft ? siteSettingsOf(*draft, name) : SiteSettings{};
    const IniSettings& global = m_controller.state().iniSettings();
    m_showing = true;
    for (Field& field : m_fields) {
        const auto value = field.key->stored(settings);
        const QString shown = value ? qs(*value) : QString();
        if (field.box) {
            field.box->setItemText(0, globalText(field.key->global(global)));
            // A stored value that is none of the box's words gives -1 and falls back to the global
            // item.
            const int at = value ? field.box->findText(shown) : 0;
            field.box->setCurrentIndex(at < 0 ? 0 : at);
        } else {
            field.edit->setText(shown);
            field.edit->setPlaceholderText(globalText(field.key->global(global)));
        }
        field.problem->hide();
        field.problem->clear();
    }
    m_showing = false;
    setEnabled(!name.empty() && draft);
}

QString SiteSettingsPanel::fieldText(const Field& field) const {
    // Index 0 (global) and -1 (empty box) both give "", the global value.
    if (field.box) return field.box->currentIndex() <= 0 ? QString() : field.box->currentText();
    return field.edit->text();
}

void SiteSettingsPanel::take(Field& field) {
    const SiteCatalogue* draft = m_controller.state().catalogueDraft();
    // Without a site or a draft nothing is parsed, so no refusal shows either.
    if (m_site.empty() || !draft) return;
    SiteAssignment assignment;
    try {
        // Checked as --site NAME --set checks it; a cookie file's path made absolute.
        assignment =
            parseSiteAssignment(std::string(field.key->key) + "=" + fieldText(field).toStdString());
    } catch (const Failure& failure) {
        // On a Failure the draft is left as it was, so the refused value stays out of it.
        refuse(field, failure.description());
        return;
    }
    field.problem->hide();
    field.problem->clear();
    // Read again from the draft each time, so values that other fields have taken since showSite
    // are kept.
    SiteSettings settings = siteSettingsOf(*draft, m_site);
    assignSiteValue(assignment, settings);
    // Only edits are rewritten: with the value as stored after assignSiteValue, or cleared when
    // none is stored.
    if (field.edit) field.edit->setText(qs(field.key->stored(settings).value_or("")));
    m_controller.setSiteSettings(m_site, settings);
}

void SiteSettingsPanel::refuse(Field& field, const std::string& sentence) {
    field.problem->setText(qs(sentence));
    field.problem->show();
}

bool SiteSettingsPanel::valuesTaken() {
    for (Field& field : m_fields) {
        // Without a site every field is skipped, and the result is true.
        if (m_site.empty() || !siteValueRefusal(*field.key, fieldText(field).toStdString()))
            continue;
        // The first refused field goes through the same parse and refusal path as an edit. That
        // field then gets the focus, and the scan stops.
        take(field);
        (field.edit ? static_cast<QWidget*>(field.edit) : field.box)->setFocus();
        return false;
    }
    return true;
}

}  // namespace bm
