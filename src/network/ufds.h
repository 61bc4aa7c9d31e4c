#pragma once
#include "flight_table.h"

#include <QString>

// The upload of the keep-alive: one record per own or accepted flight.

// Fields 1 to 16 of the record order joined by "||", then "::". A field can
// carry neither separator: "||" and "::" shrink to one character, line breaks
// become blanks, and a "|" or ":" that would join the next separator goes.
QString UfdsRecord(const FlightRecord &flight);

// The records of slots 0 to 999 in use in state 0 or 2, in slot order.
QString BuildUfds(const FlightTable &table);
