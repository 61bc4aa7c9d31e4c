/*
 * Builds the keep-alive upload. BuildUfds walks slots 0 to UsableSlots-1, and UfdsRecord turns
 * each listed flight's fields 1 to 16 into fields with no separator in them, joined by "||" and
 * ended by "::".
 */
#include "ufds.h"

#include <QStringList>

namespace {

QString UfdsField(const QString &value)
{
    QString text = WritableField(value);
    // Repeats until none is left, because one pass over ":::" still leaves "::".
    while (text.contains(QStringLiteral("::")))
        text.replace(QStringLiteral("::"), QStringLiteral(":"));
    return text;
}

} // namespace

QString UfdsRecord(const FlightRecord &flight)
{
    QStringList fields;
    for (int position = 1; position <= 16; ++position)
        fields.append(UfdsField(RecordField(flight, position)));
    QString record = fields.join(QStringLiteral("||"));
    if (record.endsWith(QLatin1Char(':'))) // it would join the "::" after it
        record.chop(1);
    return record + QStringLiteral("::");
}

QString BuildUfds(const FlightTable &table)
{
    QString ufds;
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (IsListed(table[slot]))
            ufds += UfdsRecord(table[slot]);
    }
    return ufds;
}
