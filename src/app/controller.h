#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/start_mode.h"
#include "app/user_messages.h"
#include "engine/build_phase.h"
#include "engine/clock.h"
#include "engine/cycle_run.h"
#include "engine/status_log.h"
#include "net/mail_keyring.h"
#include "net/transfer.h"

namespace bm {

class CycleFeed;
class ErrorPolicy;
class LogTee;
class SingleInstance;
class SiteDiscovery;
class SiteTest;
struct UpdateVerdict;

// What the controller works with, apart from its state; the program's entry
// gives the real parts, tests fakes at the seams.
struct ControllerParts {
    Transfer& transfer;
    Clock& clock;
    // The build phase's roads.
    BuildPhase& converterRoad;
    BuildPhase* epubRoad = nullptr;
    // Hands the settings of brindlemark.ini that concern fetching to the
    // transfer; nothing when not set.
    std::function<void(const HarvestSettings&)> applyHarvestSettings;
    // Where the log goes (standard output when not set).
    std::ostream* log = nullptr;
    // How a cycle mails its book ([Delivery] MailTo); none: it cannot.
    MailSenderFactory mailSenders = {};
    // Where the Settings dialog keeps the mail server's password; none: no
    // keyring answers.
    MailKeyring* keyring = nullptr;
};

// The program's controller: it alone changes the application state. It
// owns start-up and the single instance, Start and Stop and the cycle, the
// settings ("Save Options", "Settings..."), the catalogue's edits ("My News
// Settings"), the update check and the program's end. The window and the
// dialogs call it; messages go through the UserMessages it is given (the
// log when unattended).
class Controller final : public QObject {
    Q_OBJECT

public:
    // The lock file in the data folder that tells a second instance.
    static constexpr const char* kLockFileName = "brindlemark.lock";

    explicit Controller(ControllerParts parts, QObject* parent = nullptr);
    ~Controller() override;

    AppState& state() { return *m_state; }
    const AppState& state() const { return *m_state; }
    // The window's message boxes; without them, the log.
    void setMessages(UserMessages* messages) { m_windowMessages = messages; }

    // The start-up sequence: the single instance, then the files (news.txt,
    // user.txt, options.dat or the greeting, brindlemark.ini); unattended,
    // the cycle begins. False when another instance runs and this one, not
    // unattended, is to end at once: then nothing was read.
    bool startUp(StartMode mode);

    bool ended() const { return m_ended; }
    int exitStatus() const { return m_exitStatus; }
    std::optional<CycleResult> lastCycleResult() const { return m_lastResult; }
    bool cycleRunning() const;
    const CycleRun* cycle() const { return m_run.get(); }

    // The settings of the window, as typed or ticked.
    void setBookTitle(const std::string& title);
    // The book's path as typed (or chosen with Browse), date tokens and all.
    void setOutputFile(const std::string& path);
    void setConverterPath(const std::string& path);
    void setProxyServer(const std::string& hostPort);
    // The proxy toggle: hands the proxy server to the transfer, or takes it away.
    void setUseProxy(bool use);
    void setShowErrorDialogs(bool show);
    void setCloseAfterCycle(bool close);
    // "Save Options": writes the settings the window shows to options.dat.
    bool saveOptions();
    // "Settings..." accepted: writes brindlemark.ini; the program and the
    // transfer take the values written.
    bool saveIniSettings(const IniSettings& settings);
    // "Store in Keyring" and "Forget" of the Settings dialog: the password of
    // user at server (as SmtpUser and SmtpServer hold them) goes to the
    // keyring alone, never to a file or the log. The answer comes into the
    // state without the dialog waiting for it; one asked while another is
    // under way is not started. The caller wipes its copy of the password.
    void storeMailPassword(const std::string& user, const std::string& server,
                           const std::string& password);
    void forgetMailPassword(const std::string& user, const std::string& server);

    void startCycle();
    void stopCycle();
    // Leaves the site out of the next run, or out of the run under way.
    void dropSite(const std::string& name);
    void checkForUpdate();

    // "My News Settings": its edits go to a draft that OK writes and Cancel
    // (or closing) throws away.
    void beginCatalogueEdit();
    bool addSite(const SiteEntry& site);
    bool changeSite(const std::string& name, const SiteEntry& site);
    bool removeSite(const std::string& name);
    // The site's own settings in the draft (brindlemark.ini's section of it).
    bool setSiteSettings(const std::string& name, const SiteSettings& settings);
    bool queueSite(const std::string& name);
    bool unqueueSite(const std::string& name);
    bool moveQueued(const std::string& name, std::size_t index);
    bool acceptCatalogueEdit();
    void cancelCatalogueEdit();
    // Sites of an OPML file join the catalogue (news.txt is written); the
    // outcome is said in a message.
    bool importOpml(const std::string& path);
    // "Test Site": the site's index now, and its first articles; the report
    // comes into the state without the dialog waiting for it.
    void testSite(const SiteEntry& site);
    bool exportOpml(const std::string& path);
    // "Find": what a cycle could read at the address typed; the proposals
    // come into the state without the dialog waiting for them. One under way
    // gives way to the new one.
    void discoverSite(const std::string& address);
    // The dialog closed: a discovery under way ends, its fetches with it, and
    // the last proposals go.
    void cancelDiscovery();

    // The program was told to end by a signal (signalName: "SIGTERM"): a
    // running cycle takes its stop path and finish at once, then the
    // program ends with status 1.
    void stopBySignal(const std::string& signalName);
    // The window was closed: a running cycle is abandoned; the program ends.
    void windowClosed();

signals:
    // The program has been told to end, with this exit status.
    void endRequested(int status);

private:
    UserMessages& messages();
    void show(const Notice& notice);
    void show(const std::vector<Notice>& notices);
    void loadCatalogue(ErrorPolicy& policy);
    void restoreOptions(ErrorPolicy& policy);
    void loadIniSettings();
    void tell(const std::vector<std::string>& problems);
    void changeOptions(const std::function<void(Options&)>& change);
    void applyProxy();
    bool showErrorDialogs() const;
    bool closeAfterCycle() const;
    CycleInputs cycleInputs(ErrorPolicy& policy) const;
    void cycleEnded(CycleResult result);
    void updateCheckAnswered(const UpdateVerdict& verdict);
    // Starts a keyring job: busy says so, then the answer or done.
    void askKeyring(const char* busy, const char* done,
                    const std::function<void(MailKeyring&, MailKeyring::Done)>& job);
    bool editDraft(const std::function<std::vector<Notice>(class CatalogueEditor&)>& edit);
    void endProgram(int status);
    std::string dataFile(const char* name) const;

    ControllerParts m_parts;
    std::unique_ptr<AppState> m_state;
    // The log goes to standard output and the log panel.
    std::unique_ptr<LogTee> m_logTee;
    std::unique_ptr<std::ostream> m_logStream;
    std::unique_ptr<StatusLog> m_log;
    std::unique_ptr<ConsoleMessages> m_console;
    UserMessages* m_windowMessages = nullptr;
    std::unique_ptr<CycleFeed> m_feed;
    std::unique_ptr<ObserverPair> m_observer;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<CycleRun> m_run;
    std::optional<Transfer::FetchId> m_updateFetch;
    std::unique_ptr<SiteTest> m_siteTest;
    std::unique_ptr<SiteDiscovery> m_discovery;

    bool m_ended = false;
    int m_exitStatus = 0;
    std::optional<CycleResult> m_lastResult;
};

}  // namespace bm
