#pragma once

class QAction;
class QMainWindow;
class QToolBar;

namespace bm {

// The main window's commands as actions, in its menu bar and its tool bar,
// each with its keyboard shortcut. The window owns them; this only names
// them.
struct MainWindowActions {
    // The Settings action's icon, from the program's resources.
    static constexpr const char* kSettingsIcon = ":/brindlemark/settings.png";

    explicit MainWindowActions(QMainWindow& window);

    QAction* start = nullptr;
    QAction* stop = nullptr;
    QAction* openBook = nullptr;
    QAction* openOutputFolder = nullptr;
    QAction* importOpml = nullptr;
    QAction* exportOpml = nullptr;
    QAction* saveOptions = nullptr;
    QAction* quit = nullptr;
    QAction* pickMyNews = nullptr;
    QAction* settings = nullptr;
    QAction* checkForUpdate = nullptr;
    QAction* about = nullptr;
    QToolBar* toolBar = nullptr;

private:
    void makeActions();
    void fillMenus();
    void fillToolBar();

    QMainWindow& m_window;
};

}  // namespace bm
