#pragma once

#include <QDialog>
#include <QList>
#include <string>

#include "settings/harvest_settings.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLayout;
class QLineEdit;
class QSpinBox;

namespace bm {

class DialogServices;

// "Settings": everything of brindlemark.ini. Each number is entered in a box
// that takes only its allowed values, with the range written beside it. OK
// writes the file whole and closes; a value that is not complete, a
// certificates file that cannot be read or a failed write is shown in a
// message box and the dialog stays open. Cancel changes nothing.
class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    // path is brindlemark.ini in the data folder.
    SettingsDialog(const HarvestSettings& settings, DialogServices& dialogs, std::string path,
                   QWidget* parent = nullptr);

    // The settings as the controls hold them.
    HarvestSettings settings() const;

    void accept() override;

private:
    struct NumberBox {
        QSpinBox* box;
        QString caption;
        NumberSetting setting;
    };

    void buildControls(const HarvestSettings& settings);
    QSpinBox* addNumber(QGridLayout& grid, const char* name, const QString& caption,
                        const NumberSetting& setting, int value);
    QLayout* caFileRow(const std::string& caFile);
    QLayout* buttonRow();
    bool numbersComplete();
    bool caFileReadable();
    bool written(const HarvestSettings& settings);
    void browseCaFile();

    DialogServices& m_dialogs;
    std::string m_path;
    QList<NumberBox> m_numbers;
    QSpinBox* m_connections = nullptr;
    QSpinBox* m_buildAttempts = nullptr;
    QSpinBox* m_stallSeconds = nullptr;
    QSpinBox* m_oldestArticleDays = nullptr;
    QComboBox* m_unmarkedPages = nullptr;
    QCheckBox* m_history = nullptr;
    QSpinBox* m_historyDays = nullptr;
    QLineEdit* m_caFile = nullptr;
};

}  // namespace bm
