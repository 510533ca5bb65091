#pragma once

#include <QWidget>
#include <optional>

#include "dialog_services.h"
#include "engine/cycle_observer.h"
#include "main_window_controls.h"
#include "parse_list_box.h"
#include "settings/options.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace bm {

class Transfer;

// The program's window. It holds the settings in its controls, "Sections
// left to download" and "Documents left to download", and the status line,
// and follows a running cycle as its observer, with a progress bar beside
// the status line while the documents are fetched. Buttons that need more
// than the window (Start, Stop, "Pick My News", "Check for Update", "Save
// Options", "Settings...", the Browse buttons) are signalled to whoever runs
// the program. The boxes and lists grow with the window; the buttons keep
// their size.
class FrmMain : public QWidget, public CycleObserver {
    Q_OBJECT

public:
    FrmMain(Transfer& transfer, DialogServices& dialogs, QWidget* parent = nullptr);
    ~FrmMain() override;

    // The settings record as the controls hold it, and back. While a cycle
    // runs the boxes show dated texts; the record keeps their templates.
    Options options() const;
    void setOptions(const Options& options);
    void setOutputFolder(const std::string& folder) { m_outputFolder = folder; }
    void setOutputName(const std::string& name) { m_outputName = name; }
    bool showErrorDialogs() const;
    bool closeAfterCycle() const;
    // For this run only, as an unattended start wants it.
    void setUnattendedChoices();

    // The proxy toggle: hands the proxy box and the access mode to the
    // transfer, or takes the proxy away, as the proxy box is ticked.
    void applyProxy();
    // The caption for the window's present state.
    void updateCaption();
    // Drops the entry selected in "Sections left to download" (nothing when
    // none is selected).
    void removeSelectedSection();
    // Shows the About box modally; it is built anew each time.
    void showAbout();

    ParseList& toParse() { return m_toParse; }
    int documentCount() const;
    std::string documentAt(int index) const;

    std::string status() const;
    void setStatus(const std::string& text);
    // Modal, one OK button, caption "Brindlemark"; returns when closed.
    void messageBox(const std::string& text, MessageIcon icon);

    // Locks what must not change while a cycle runs (Start shows Stop).
    void beginCycle();
    bool cycleRunning() const { return m_running; }
    // Locks what must not change while the update check fetches.
    void setUpdateCheckRunning(bool running);

    // CycleObserver
    void errorReported(const std::string& reportText) override;
    void startRefused(const std::string& message, const std::string& status) override;
    void cycleRefused(const std::string& message) override;
    void cycleRunning(const std::string& datedTitle, const std::string& datedOutputFile) override;
    void statusChanged(const std::string& text) override { setStatus(text); }
    void sectionsChanged(const std::vector<QueueEntry>& left) override;
    void documentsAdded(const std::vector<std::string>& addresses) override;
    void documentDone() override;
    // Shows done of total on the progress bar while a cycle runs.
    void progressChanged(int done, int total) override;
    void cycleFinished(CycleResult result) override;

    // The controls, by what they are.
    QLineEdit* bookTitleEdit() const { return m_ui.bookTitleEdit; }
    QLineEdit* outputFileEdit() const { return m_ui.outputFileEdit; }
    QLineEdit* converterEdit() const { return m_ui.converterEdit; }
    QLineEdit* proxyEdit() const { return m_ui.proxyEdit; }
    QCheckBox* proxyBox() const { return m_ui.proxyBox; }
    QCheckBox* closeAfterCycleBox() const { return m_ui.closeAfterCycleBox; }
    QCheckBox* showErrorDialogsBox() const { return m_ui.showErrorDialogsBox; }
    QPushButton* startButton() const { return m_ui.startButton; }
    QPushButton* stopButton() const { return m_ui.stopButton; }
    QPushButton* settingsButton() const { return m_ui.settingsButton; }
    QProgressBar* progressBar() const { return m_ui.progressBar; }
    QListWidget* sectionsList() const { return m_ui.sectionsList; }
    QListWidget* documentsList() const { return m_ui.documentsList; }

signals:
    void startClicked();
    void stopClicked();
    void pickMyNewsClicked();
    void checkForUpdateClicked();
    void saveOptionsClicked();
    void settingsClicked();
    void browseOutputClicked();
    void browsePaperbackClicked();
    // A double click on a site of a running cycle's "Sections left to
    // download": the cycle is to leave it out.
    void sectionDropRequested(int index);
    // The cycle has finished and the window is idle again.
    void cycleEnded(CycleResult result);
    // The user closed the window; the program is to end.
    void closed();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectControls();
    void setCycleControlsEnabled(bool enabled);
    void setBox(QLineEdit* box, const std::string& text);

    Transfer& m_transfer;
    DialogServices& m_dialogs;

    // Made before toParse, which shows the sections list.
    MainWindowControls m_ui;

    ParseListBox m_toParse;
    std::string m_outputFolder;
    std::string m_outputName;
    bool m_running = false;
    bool m_unattended = false;
    // The boxes' own texts while a cycle shows the dated ones.
    std::optional<std::string> m_titleTemplate;
    std::optional<std::string> m_outputTemplate;
};

}  // namespace bm
