#include "form1.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPlainTextEdit>

// One rule for the keyboard focus: it never stays on a control the controller
// cannot see. When a control hides with the focus (or a panel hides with the
// focus inside), the toolkit passes the focus to the next control of the tab
// order, which may lie at the window's edge (the CSV button, whose Space
// would re-import the file) or under another panel; the scratchpad takes it
// instead, as it does when the focus would come by a key or by the program to
// a control out of view (see InView). A click puts the focus where the
// controller sees it and is left alone.
bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    auto *control = qobject_cast<QWidget *>(watched);
    if (!control || control->window() != this)
        return false;
    if (event->type() == QEvent::FocusOut) {
        m_focusLeft = control;
        return false;
    }
    const bool fellFromHidden = m_focusLeft && !m_focusLeft->isVisible();
    m_focusLeft = nullptr;
    if (control == txt_scratchpad || static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
        return false;
    if (!fellFromHidden && InView(control))
        return false;
    txt_scratchpad->setFocus();
    return true;
}

// Where the controller can see it and click it: shown, its centre inside the
// client area and not covered there by another control. A control may stand a
// little past the edge (the history list, by the layout's arithmetic) and still
// be seen; one whose centre lies past it (the CSV button at the design size)
// shows no more than a sliver. Controls outside the client area (the menu bar)
// are not judged.
bool Form1::InView(const QWidget *control) const
{
    const QWidget *client = centralWidget();
    if (!client->isAncestorOf(control))
        return true;
    if (!control->isVisible())
        return false;
    const QPoint centre = control->mapTo(client, control->rect().center());
    if (!client->rect().contains(centre))
        return false;
    const QWidget *top = client->childAt(centre);
    return top == control || control->isAncestorOf(top);
}
