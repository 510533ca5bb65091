#pragma once

#include <QGroupBox>
#include <string>
#include <vector>

#include "settings/site_setting_table.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace bm {

class Controller;

// The selected site's own settings in "My News Settings": one field a key,
// empty (or "(global: VALUE)") where the site takes the global value. Each
// value is checked as it is entered; a refused one says why beside its field
// and stays out of the draft. The draft takes the others at once; the
// dialog's OK writes them, its Cancel drops them.
class SiteSettingsPanel final : public QGroupBox {
    Q_OBJECT

public:
    SiteSettingsPanel(Controller& controller, QWidget* parent);

    // Shows the site's settings from the draft; none: the panel is greyed out.
    void showSite(const std::string& name);
    const std::string& site() const { return m_site; }
    // Whether every field holds a value its key takes; else the first field
    // that does not gets the focus.
    bool valuesTaken();

private:
    struct Field {
        const SiteSettingKey* key;
        QLineEdit* edit = nullptr;  // numbers, patterns, files
        QComboBox* box = nullptr;   // flags and choices
        QLabel* problem = nullptr;  // why a value was refused
    };

    void addField(const SiteSettingKey& key, int row);
    void take(Field& field);
    void refuse(Field& field, const std::string& sentence);
    // The field's text as the key takes it; "" for the global value.
    QString fieldText(const Field& field) const;

    Controller& m_controller;
    std::string m_site;
    std::vector<Field> m_fields;
    bool m_showing = false;
};

}  // namespace bm
