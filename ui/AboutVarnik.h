#pragma once
// The About box: the program's icon on a narrow panel at the left and, beside it, the
// program's name, version and date, the contacts, what the program does and a literature
// reference, one line each in a read-only text box. No button: the frame's close button
// closes it.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QWidget;

namespace varnik::ui {

class TAboutVarnik : public QDialog {
    Q_OBJECT

public:
    explicit TAboutVarnik(QWidget* owner);

    // The text box's lines, in order.
    static QStringList Lines();

private:
    QWidget* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
};

} // namespace varnik::ui
