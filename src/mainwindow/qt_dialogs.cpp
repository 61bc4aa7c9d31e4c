#include "qt_dialogs.h"

#include "shown_text.h"

#include <QMessageBox>

MsgAnswer QtDialogs::Show(const QString &text, MsgButtons buttons, const QString &title, MsgIcon icon)
{
    const QMessageBox::Icon shown = icon == MsgIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon;
    // Every box goes through here, and many show text from outside: a box shows what fits at once.
    QMessageBox box(shown, title, CutText(text, MaxBoxCharacters), QMessageBox::NoButton, m_parent);
    box.setTextFormat(Qt::PlainText); // the texts carry callsigns and file names, never markup
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
    }
}
