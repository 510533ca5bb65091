#pragma once

#include <QMainWindow>
#include <memory>

#include "ui/dialog_services.h"
#include "ui/main_window_actions.h"
#include "ui/main_window_form.h"
#include "ui/window_messages.h"

class QLabel;

namespace bm {

class AppState;
class Controller;
class LogPanel;

// The program's window, a view of the application state: the book's
// settings, the run's sites and articles, the status line and the log
// panel. What the user types or clicks goes to the controller; what the
// window shows comes from the state's signals. It remembers its size, its
// place and whether the log panel is open.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    // The window's own file: its size, place and panels.
    static constexpr const char* kLayoutFileName = "window.ini";

    MainWindow(Controller& controller, DialogServices& dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    const MainWindowForm& form() const { return m_form; }
    const MainWindowActions& actions() const { return *m_actions; }
    LogPanel& logPanel() const { return *m_logPanel; }
    QLabel* statusLine() const { return m_statusLine; }
    UserMessages& messages() { return m_messages; }

    void showAbout();
    void pickMyNews();
    void editSettings();
    void browseOutputFile();
    void browsePaperback();
    void importOpml();
    void exportOpml();
    void openBook();
    void openOutputFolder();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void connectForm();
    void connectActions();
    void connectLists();
    void connectState();
    void showOptions();
    void showControlStates();
    void showProgress();
    void showStatus();
    void showLastBook();
    void updateCaption();
    void restoreLayout();
    void saveLayout() const;
    QString layoutFile() const;

    Controller& m_controller;
    AppState& m_state;
    DialogServices& m_dialogs;
    WindowMessages m_messages;
    QWidget* m_central;
    MainWindowForm m_form;
    std::unique_ptr<MainWindowActions> m_actions;
    LogPanel* m_logPanel = nullptr;
    QLabel* m_statusLine = nullptr;
    // The shared state of the Browse buttons' file dialog.
    FileDialogState m_fileDialog;
    bool m_stopAsked = false;
};

}  // namespace bm
