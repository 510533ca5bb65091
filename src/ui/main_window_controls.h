#pragma once

class QCheckBox;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QWidget;

namespace bm {

// The main window's controls, made in the window and laid out: three columns
// over the two lists, the status line with the progress bar beside it along
// the bottom. The boxes and lists take what the window gains; the buttons keep
// their size. The window owns the controls; this only names them.
struct MainWindowControls {
    explicit MainWindowControls(QWidget& window);

    QListWidget* sectionsList = nullptr;
    QLineEdit* bookTitleEdit = nullptr;
    QCheckBox* showErrorDialogsBox = nullptr;
    QCheckBox* closeAfterCycleBox = nullptr;
    QPushButton* saveOptionsButton = nullptr;
    QPushButton* settingsButton = nullptr;
    QLineEdit* outputFileEdit = nullptr;
    QPushButton* browseOutputButton = nullptr;
    QLineEdit* converterEdit = nullptr;
    QPushButton* browseConverterButton = nullptr;
    QCheckBox* proxyBox = nullptr;
    QLineEdit* proxyEdit = nullptr;
    QPushButton* startButton = nullptr;
    QPushButton* stopButton = nullptr;
    QPushButton* pickMyNewsButton = nullptr;
    QPushButton* checkForUpdateButton = nullptr;
    QPushButton* aboutButton = nullptr;
    QListWidget* documentsList = nullptr;
    QLabel* statusLine = nullptr;
    QProgressBar* progressBar = nullptr;
    // Settings kept with the window but never shown.
    QCheckBox* newton20OnlyBox = nullptr;
    QCheckBox* includeReaderBox = nullptr;
    QLineEdit* signatureEdit = nullptr;

private:
    void arrange();
    QLayout* leftColumn();
    QLayout* middleColumn();
    QLayout* rightColumn();
    void placeLists(QGridLayout& grid, int row);
    QLayout* statusRow();
    void buildHiddenControls();
    void setTabOrderOfControls();

    QWidget& m_window;
};

}  // namespace bm
