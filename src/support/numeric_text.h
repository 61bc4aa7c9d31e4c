#pragma once
#include <QString>

// Numeric value of a text: the number it begins with (leading blanks skipped),
// 0 when it begins with none. Never fails.
double NumericValue(const QString &text);

// The same number, but infinite where it is too large for a double, where
// NumericValue gives 0: for a reader that must tell such a value from none.
double LeadingNumber(const QString &text);

// Reading a whole text as a number: blanks around it allowed, nothing else.
// Returns false (and leaves *value alone) when the text is not a number.
bool ReadAsNumber(const QString &text, double *value);

// Round to the nearest whole number, a half to the even neighbour.
double RoundHalfEven(double value);
