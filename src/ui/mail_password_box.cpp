/*
 * A group box that hands a typed mail password to the controller for the keyring, or asks it to
 * forget the stored one. Login and server come from m_typed, a callback giving the delivery
 * settings as they stand, so the key matches what is typed even before any save. Both actions
 * first check that key with keyTyped, which warns through the dialog services when it is
 * incomplete. The report label and the buttons follow the state's keyring report and busy flag,
 * refreshed on each keystroke and on keyringChanged.
 */
#include "ui/mail_password_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/controller.h"
#include "net/password_result.h"
#include "net/smtp_server_address.h"
#include "text/failure.h"
#include "ui/dialog_services.h"
#include "ui/widget_naming.h"

namespace bm {

MailPasswordBox::MailPasswordBox(Controller& controller, DialogServices& dialogs,
                                 std::function<DeliverySettings()> typed, QWidget* parent)
    : QGroupBox(tr("Mail server password, kept in the desktop's keyring"), parent),
      m_controller(controller),
      m_dialogs(dialogs),
      m_typed(std::move(typed)),
      m_password(named(new QLineEdit(this), QStringLiteral("smtpPasswordEdit"))),
      m_store(named(new QPushButton(tr("Store in Keyring"), this),
                    QStringLiteral("storePasswordButton"))),
      m_forget(named(new QPushButton(tr("Forget"), this), QStringLiteral("forgetPasswordButton"))),
      m_report(named(new QLabel(this), QStringLiteral("keyringReportLabel"))) {
    setObjectName(QStringLiteral("mailPasswordBox"));
    m_password->setEchoMode(QLineEdit::Password);
    m_report->setWordWrap(true);
    auto* line = new QHBoxLayout;
    line->addWidget(named(new QLabel(tr("Password:"), this), QStringLiteral("smtpPasswordLabel")));
    line->addWidget(m_password, 1);
    line->addWidget(m_store);
    line->addWidget(m_forget);
    auto* form = new QVBoxLayout(this);
    form->addLayout(line);
    form->addWidget(m_report);
    connect(m_store, &QPushButton::clicked, this, &MailPasswordBox::store);
    connect(m_forget, &QPushButton::clicked, this, &MailPasswordBox::forget);
    // Typing refreshes the buttons, so Store is enabled only while the box holds text.
    connect(m_password, &QLineEdit::textChanged, this, &MailPasswordBox::showKeyring);
    connect(&controller.state(), &AppState::keyringChanged, this, &MailPasswordBox::showKeyring);
    // Run once here so the first look matches the state before any signal arrives.
    showKeyring();
}

void MailPasswordBox::store() {
    const DeliverySettings settings = m_typed();
    // An empty box ends silently; an incomplete key ends after keyTyped has shown why.
    if (m_password->text().isEmpty() || !keyTyped(settings)) return;
    std::string password = m_password->text().toStdString();
    // The box lets it go before the keyring has answered: nothing waits on
    // it, and nothing keeps it longer than the handing on.
    m_password->setText(QString());
    m_controller.storeMailPassword(settings.smtpUser, settings.smtpServer, password);
    wipePassword(password);
}

void MailPasswordBox::forget() {
    const DeliverySettings settings = m_typed();
    // Forgetting needs only the key, not a typed password.
    if (keyTyped(settings)) m_controller.forgetMailPassword(settings.smtpUser, settings.smtpServer);
}

bool MailPasswordBox::keyTyped(const DeliverySettings& settings) {
    QString problem;
    // The login is checked before the server, so with both missing only the login message shows.
    if (settings.smtpUser.empty())
        problem =
            tr("Type the mail server login first: the keyring keeps the password under the "
               "login and the server.");
    else {
        try {
            // Called only to check the server text; its result is dropped, and a Failure's
            // description, with a full stop added, becomes the message.
            parseSmtpServer(settings.smtpServer, settings.smtpSecurity);
        } catch (const Failure& failure) {
            problem = qs(failure.description()) + QLatin1Char('.');
        }
    }
    if (problem.isEmpty()) return true;
    // Warnings go to the top-level window, not this box.
    m_dialogs.message(window(), problem, MessageIcon::Exclamation);
    return false;
}

void MailPasswordBox::showKeyring() {
    const AppState& state = m_controller.state();
    m_report->setText(qs(state.keyringReport()));
    // Store needs an idle keyring and a typed password; Forget needs only an idle keyring.
    m_store->setEnabled(!state.keyringBusy() && !m_password->text().isEmpty());
    m_forget->setEnabled(!state.keyringBusy());
}

}  // namespace bm
