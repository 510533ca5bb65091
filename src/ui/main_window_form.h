#pragma once

class QCheckBox;
class QLabel;
class QLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTreeView;
class QWidget;

namespace bm {

// The main window's central part, made and laid out: the book's settings on
// the left, the commands on the right, and below them the run's sites beside
// its articles, with the progress bar under them. The boxes and lists take
// what the window gains; the buttons keep their size. The window owns the
// widgets; this only names them.
struct MainWindowForm {
    explicit MainWindowForm(QWidget& central);

    QLineEdit* bookTitleEdit = nullptr;
    QLineEdit* outputFileEdit = nullptr;
    QPushButton* browseOutputButton = nullptr;
    QLineEdit* converterEdit = nullptr;
    QPushButton* browseConverterButton = nullptr;
    QCheckBox* proxyBox = nullptr;
    QLineEdit* proxyEdit = nullptr;
    QCheckBox* showErrorDialogsBox = nullptr;
    QCheckBox* closeAfterCycleBox = nullptr;
    QPushButton* saveOptionsButton = nullptr;
    QPushButton* settingsButton = nullptr;
    QPushButton* startButton = nullptr;
    QPushButton* stopButton = nullptr;
    QPushButton* pickMyNewsButton = nullptr;
    QPushButton* checkForUpdateButton = nullptr;
    QPushButton* aboutButton = nullptr;
    QTreeView* sectionsList = nullptr;
    QTableView* articlesTable = nullptr;
    QProgressBar* progressBar = nullptr;

private:
    QLayout* settingsGrid();
    QLayout* commandColumn();
    QWidget* lists();
    void setTabOrderOfControls();

    QWidget& m_central;
};

}  // namespace bm
