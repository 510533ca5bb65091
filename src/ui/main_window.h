#pragma once

#include <QWidget>
#include <memory>

#include "engine/desk.h"
#include "parse_list_box.h"
#include "settings/options.h"

class QLabel;
class QListWidget;

namespace bm {

class DialogServices;
class Transfer;

// frmMain: the program's window. It holds the settings in its controls, the
// lists toParse and toDownload, the status line and allStop, and is the
// cycle's Desk. Buttons that need more than the window (Start, Stop, "Pick
// My News", "Check for Update", "Save Options", the Browse buttons) are
// signalled to whoever runs the program.
class FrmMain : public QWidget, public Desk {
    Q_OBJECT

public:
    FrmMain(Transfer& transfer, DialogServices& dialogs, QWidget* parent = nullptr);
    ~FrmMain() override;

    // The settings record as the controls hold it, and back.
    Options options() const;
    void setOptions(const Options& options);
    void setOutputFolder(const std::string& folder) { m_outputFolder = folder; }
    void setOutputName(const std::string& name) { m_outputName = name; }

    // The proxy toggle: hands Text3 and the access mode to the transfer
    // component, or takes the proxy away, as Check5 says.
    void applyProxy();
    // The status line for a state notification of the transfer component.
    void showTransferState(int state);
    // The caption for the window's present state.
    void updateCaption();
    // Drops the entry selected in toParse (nothing when none is selected).
    void removeSelectedSection();
    // Shows the About box modally; it is built anew each time.
    void showAbout();

    // Whether a cycle's finish asked the program to end.
    bool endRequested() const { return m_endRequested; }
    void clearEndRequest() { m_endRequested = false; }

    // Desk
    std::string text(std::string_view control) const override;
    void setText(std::string_view control, const std::string& text) override;
    CheckState checked(std::string_view control) const override;
    void setChecked(std::string_view control, CheckState state) override;
    void setEnabled(std::string_view control, bool enabled) override;
    void setVisible(std::string_view control, bool visible) override;
    void setFocus(std::string_view control) override;
    std::string outputFolder() const override { return m_outputFolder; }
    std::string outputName() const override { return m_outputName; }
    ParseList& toParse() override { return m_toParse; }
    int toDownloadCount() const override;
    std::string toDownloadItem(int index) const override;
    void toDownloadAdd(const std::string& address) override;
    void toDownloadRemove(int index) override;
    void toDownloadClear() override;
    std::string status() const override;
    void setStatus(const std::string& text) override;
    void messageBox(const std::string& text, MessageIcon icon) override;
    void yield() override;
    void endProgram() override { m_endRequested = true; }
    bool allStop() const override { return m_allStop; }
    void setAllStop(bool stop) override { m_allStop = stop; }

    // Keep QWidget's own overloads visible beside the Desk ones.
    using QWidget::setEnabled;
    using QWidget::setFocus;
    using QWidget::setVisible;

signals:
    void startClicked();
    void stopClicked();
    void pickMyNewsClicked();
    void checkForUpdateClicked();
    void saveOptionsClicked();
    void browseOutputClicked();
    void browsePaperbackClicked();
    // The user closed the window; the program is to end at once.
    void closed();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectControls();
    QWidget* control(std::string_view name) const;
    QListWidget* toDownloadList() const;

    Transfer& m_transfer;
    DialogServices& m_dialogs;
    QListWidget* m_toParseList = nullptr;
    QLabel* m_status = nullptr;
    ParseListBox m_toParse;
    std::string m_outputFolder;
    std::string m_outputName;
    bool m_allStop = false;
    bool m_endRequested = false;
};

}  // namespace bm
