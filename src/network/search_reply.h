#pragma once
#include <QByteArray>
#include <QString>

// What the search script's reply puts into the entry panel. A reply of fewer
// than 10 "::"-separated fields means the callsign was not found. Only fields 0
// to 9 are split out, and each is cut to what a box shows before it is split
// or read as a number.
struct SearchReply {
    bool Found = false;
    QString Fplan;     // field 8
    QString OrigDest;  // field 6
    QString Eqpt;      // field 3, refined by the number of its "/" parts
    QString Notes;     // field 7
    QString FL;        // field 5, feet as hundreds, written as a decimal number; empty when not finite
    QString Location;  // field 9 without blanks at either end
    bool Cut = false;  // a field for the entry panel was longer than its box shows
};

SearchReply ParseSearchReply(const QByteArray &body);

// A location that is only the reply's final line break says nothing.
bool ShowsLocation(const SearchReply &reply);
