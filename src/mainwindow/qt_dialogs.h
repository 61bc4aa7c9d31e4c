#pragma once
#include "dialogs.h"

class QWidget;

// Message boxes shown with QMessageBox over the given parent.
class QtDialogs : public Dialogs
{
public:
    explicit QtDialogs(QWidget *parent) : m_parent(parent) {}
    MsgAnswer Show(const QString &text, MsgButtons buttons, const QString &title,
                   MsgIcon icon = MsgIcon::None) override;

private:
    QWidget *m_parent;
};
