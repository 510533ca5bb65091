#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "standin_options.h"

// The stand-in converter's window. The typed script lands in a chain of
// fields: title, subtitle, author and notes, each left with Tab; Enter on
// "Build" opens the package path, and Enter there writes the package.
class StandinWindow : public QWidget {
    Q_OBJECT
public:
    StandinWindow(const StandinOptions& options, int firstScript, QWidget* parent = nullptr);

    static constexpr const char* kTitle = "Paperback for Windows 2.0 (stand-in)";

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void openPackagePath();
    void finishScript();
    bool writePackage(const QString& path, QString& error) const;
    void log(const QString& line) const;

    StandinOptions m_options;
    int m_script;
    QLineEdit* m_title;
    QLineEdit* m_subtitle;
    QLineEdit* m_author;
    QLineEdit* m_notes;
    QPushButton* m_build;
    QLineEdit* m_packagePath;
    QLabel* m_status;
};
