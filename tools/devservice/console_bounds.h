#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "shown_text.h"

// What a console can send and take, from the console's own limits: the
// service refuses what no console sends and keeps its replies well inside
// what a console reads.

// A facility id: a console's LIST reader leaves out ids longer than a shown name.
inline constexpr qsizetype MaxIdCharacters = MaxShownNameCharacters;

// An id stored or relayed must keep to one field of one reply line and be one
// a console can send and list: a line break in it would put a line of its own,
// a KILL say, into every console's reply, and a "|" at either end would join
// the separator beside it and shift every id after it in the LIST line.
bool AcceptableId(const QString &id);

// The longest handoff message a console sends: its two ids, and the flight's
// record with every field at what the flight table holds.
qsizetype MaxHandoffCharacters();

// The fields of a handoff message a console can send ("HANDOFF", acceptable
// sender and target ids, 21 fields at least, no line break), or none. The
// length is looked at before the message is split.
QStringList HandoffFieldsOf(const QString &message);

// The largest request a console sends, as bytes on the wire: a keep-alive
// with 1,000 flights at their field limits, every byte percent-encoded.
qint64 LargestRequestBytes();

// What one reply to a console may carry: well under the 16 MiB a console reads.
qsizetype ReplyBudgetBytes();
