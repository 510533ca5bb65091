/*
 * Builds the About dialog by hand: a window fixed at 400 by 284 pixels whose icon, labels and OK
 * button sit at fixed pixel rectangles rather than in a layout, each given an object name. Its
 * texts come from program-wide helpers (legal notice, contact address, web page, data folder)
 * joined with fixed sentences, and OK closes the dialog through accept().
 */
#include "about_box.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "app/program_version.h"
#include "net/update_check.h"
#include "settings/data_folder.h"

namespace bm {

namespace {

// Each label is plain text, so a caption or folder path holding markup characters is shown as
// written; word wrap lets a longer notice break inside its fixed rectangle instead of running past
// it.
QLabel* placeLabel(QWidget* parent, const char* name, const QString& text, QRect where) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(where);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QString contactText() {
    return QStringLiteral("Write about this program to %1. Its web page is %2.")
        .arg(QString::fromStdString(supportEmailAddress()),
             QString::fromStdString(updateWebPageUrl()));
}

QString converterNote() {
    return QStringLiteral(
        "This program hands its book to Paperback 2.0, a freeware converter by another "
        "author, which you obtain from that author and install yourself. This program is "
        "not affiliated with Paperback or its author.");
}

}  // namespace

FrmAbout::FrmAbout(const QIcon& icon, const QString& mainCaption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(QStringLiteral("About ZARN"));
    setFixedSize(400, 284);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("iconLabel"));
    image->setGeometry(12, 12, 48, 48);
    image->setPixmap(icon.pixmap(48, 48));

    // The caption takes a bold copy of the label's own font, so it keeps the dialog's family and
    // size.
    QLabel* title = placeLabel(this, "captionLabel", mainCaption, {72, 12, 316, 22});
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    placeLabel(this, "legalNoticeLabel", QString::fromStdString(legalNotice()), {72, 36, 316, 34});
    placeLabel(this, "freeNoticeLabel", tr("This program is free, and you may pass it on freely."),
               {12, 76, 376, 20});
    placeLabel(this, "contactLabel", contactText(), {12, 100, 376, 36});
    placeLabel(this, "converterNoteLabel", converterNote(), {12, 140, 376, 64});
    placeLabel(this, "dataFolderLabel",
               tr("Settings and catalogue: %1").arg(QString::fromStdString(dataFolder())),
               {12, 208, 376, 34});

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setGeometry(300, 246, 88, 28);
    // As the default button, OK also answers Enter.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace bm
