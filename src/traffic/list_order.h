#pragma once
#include <QString>
#include <QStringList>

// The order of the sorted list boxes: without regard to case, so a blank and a
// hyphen come before digits and digits before letters; equal lines keep their order.
bool ListBoxLess(const QString &left, const QString &right);
void SortLikeListBox(QStringList &lines);
