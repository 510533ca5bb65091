#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/build_phase.h"
#include "engine/clock.h"
#include "net/transfer.h"
#include "ui/dialog_services.h"

namespace bm::test {

struct ShownMessage {
    QString text;
    MessageIcon icon;
};

// Message boxes are recorded and return at once; file dialogs give the
// answers queued for them (cancel when none is left).
class FakeDialogs : public DialogServices {
public:
    void message(QWidget* parent, const QString& text, MessageIcon icon) override;
    QString saveFile(QWidget* parent, FileDialogState& state) override;
    QString openFile(QWidget* parent, FileDialogState& state) override;

    std::vector<ShownMessage> messages;
    // Runs while the message is "shown", before it returns.
    std::function<void(const ShownMessage&)> onMessage;
    QStringList saveAnswers;
    QStringList openAnswers;
};

// Pages by address; an address without a page fails as a 404 would.
class FakeTransfer : public Transfer {
public:
    void setRequestUrl(const std::string& url) override { m_requestUrl = url; }
    std::string requestUrl() const override { return m_requestUrl; }
    std::string fetchText(const std::string& url) override;
    std::string hostName() const override { return host; }
    std::string effectiveUrl() const override { return m_lastUrl; }
    void setProxyName(const std::string& hostPort) override { m_proxyName = hostPort; }
    std::string proxyName() const override { return m_proxyName; }
    void setAccessMode(int mode) override { m_accessMode = mode; }
    int accessMode() const override { return m_accessMode; }

    // Sends a state notification as a real fetch would.
    void sendState(int state) { notifyState(state); }

    std::map<std::string, std::string> pages;
    // Runs at the start of every fetch, with the address.
    std::function<void(const std::string&)> onFetch;
    std::string host = "news.example";
    std::vector<std::string> fetched;

private:
    std::string m_requestUrl;
    std::string m_lastUrl;
    std::string m_proxyName;
    int m_accessMode = DefaultAccess;
};

// The package is always built at once.
class FakeBuilder : public BuildPhase {
public:
    BuildOutcome buildPackage() override {
        ++builds;
        return BuildOutcome::Built;
    }
    void reportSuccess(double) override {}
    int builds = 0;
};

class FixedClock : public Clock {
public:
    CivilDate today() const override { return {2024, 3, 9}; }
    double monotonicSeconds() const override { return 100.0; }
};

}  // namespace bm::test
