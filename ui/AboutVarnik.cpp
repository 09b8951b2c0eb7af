/*
 * Builds the About box completely in its constructor, so a caller has only to create and show it.
 * The text comes from the static Lines(), which can be read without creating the dialog and is
 * joined into one block for the read-only text box. The icon sits on a fixed-width panel at the
 * left, and the text box takes the remaining width.
 */
#include "ui/AboutVarnik.h"

#include "ui/Fonts.h"
#include "ui/ProgramIcon.h"
#include "ui/ScreenFit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace varnik::ui {

namespace {

// Left, top, width and height, handed to PlaceOnScreen at the end of the constructor.
constexpr QRect DesignedPlace(416, 99, 435, 550);
constexpr int PanelWidth = 40;
// The icon is 32 x 32 in a 33 x 33 frame.
constexpr QRect IconFrame(4, 96, 33, 33);
constexpr int IconSize = 32;

} // namespace

// Each entry becomes one line of the text box, and an empty string gives the blank line between
// two blocks.
QStringList TAboutVarnik::Lines() {
    return {
        QStringLiteral("Program Varnik, Version 1.1"),
        QStringLiteral("November 24, 2005"),
        QString(),
        QStringLiteral("The Varnik project"),
        QStringLiteral("Observer Agreement Laboratory"),
        QStringLiteral("1 Example Street"),
        QStringLiteral("Example City 00000"),
        QStringLiteral("E-mail: varnik@example.org"),
        QString(),
        QStringLiteral("Varnik user support"),
        QStringLiteral("2 Example Avenue"),
        QStringLiteral("Example Town 00001"),
        QStringLiteral("E-mail: support@varnik.example.org"),
        QString(),
        QStringLiteral("Program Varnik aligns two event sequences"),
        QStringLiteral("and provides an alignment kappa."),
        QString(),
        QStringLiteral("Sankoff, D., & Kruskal, J. B. (1983). Time warps,"),
        QStringLiteral("string edits, and macromolecules. Addison-Wesley."),
        QStringLiteral("Cohen, J. (1960). A coefficient of agreement for"),
        QStringLiteral("nominal scales. Educ. Psychol. Meas., 20, 37-46."),
    };
}

TAboutVarnik::TAboutVarnik(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("AboutVarnik"));
    setWindowTitle(QStringLiteral("About Varnik"));
    // setWindowFlags replaces the whole set, so Qt::Dialog has to be named again beside the two
    // button hints.
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(PanelFont());

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(PanelWidth);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Panel1 has no layout, so the label is placed by hand. Its frame ends at 4 + 33 = 37, within
    // the panel's width of 40.
    Image1->setGeometry(IconFrame);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(ProgramIcon().pixmap(IconSize, IconSize));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The window-face colour rather than a text field's white.
    QPalette face = Memo1->palette();
    // Base is the role a text box paints its background with. The palette is a copy, so it has to
    // be set back on the widget.
    face.setColor(QPalette::Base, face.color(QPalette::Window));
    Memo1->setPalette(face);
    Memo1->setPlainText(Lines().join(QLatin1Char('\n')));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(Panel1);
    row->addWidget(Memo1);

    PlaceOnScreen(*this, DesignedPlace);
}

} // namespace varnik::ui
