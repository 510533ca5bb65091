#pragma once

#include <QDialog>

class QIcon;

namespace bm {

// frmAbout: the program's icon, the main window's caption, the legal notice,
// how to reach the maker and a note on the converter. Built anew each time
// it is shown; OK closes it.
class FrmAbout : public QDialog {
    Q_OBJECT

public:
    FrmAbout(const QIcon& icon, const QString& mainCaption, QWidget* parent = nullptr);
};

}  // namespace bm
