#pragma once

#include <QGroupBox>
#include <functional>

#include "settings/delivery_settings.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace bm {

class Controller;
class DialogServices;

// The mail server's password, typed to go into the desktop's keyring and
// nowhere else: a box that shows no characters and is wiped once its
// password is handed on, "Store in Keyring", "Forget", and one line with
// the keyring's answer, which comes without the dialog waiting for it.
// The password is kept under the login and the server as the dialog shows
// them, so that a mailing by the settings OK writes finds it.
class MailPasswordBox : public QGroupBox {
    Q_OBJECT

public:
    // typed gives the [Delivery] settings as the dialog holds them now.
    MailPasswordBox(Controller& controller, DialogServices& dialogs,
                    std::function<DeliverySettings()> typed, QWidget* parent);

private:
    void store();
    void forget();
    // The login and server the password goes under, typed and sound; else
    // false, after a message.
    bool keyTyped(const DeliverySettings& settings);
    // The keyring's answer, and the buttons while it is asked.
    void showKeyring();

    Controller& m_controller;
    DialogServices& m_dialogs;
    std::function<DeliverySettings()> m_typed;
    QLineEdit* m_password;
    QPushButton* m_store;
    QPushButton* m_forget;
    QLabel* m_report;
};

}  // namespace bm
