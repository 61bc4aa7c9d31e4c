#include "codepage.h"

#include <QList>
#include <array>

namespace {

// Bytes 0x80 to 0x9F; the five the code page leaves undefined read as the C1
// controls of the same number, as the platform reads them, so that they round-trip.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char kUnmappable = '?';

char16_t CharacterOfByte(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

// The byte of a character, or -1 when the code page has none.
int ByteOfCharacter(char32_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<int>(character);
    for (size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == character)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

} // namespace

bool InCodePage(char32_t character)
{
    return ByteOfCharacter(character) >= 0;
}

QByteArray ToCodePage(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // By code point, so that a character beyond the 16-bit range gives one "?", not two.
    for (const char32_t character : text.toUcs4()) {
        const int byte = ByteOfCharacter(character);
        bytes.append(byte < 0 ? kUnmappable : static_cast<char>(byte));
    }
    return bytes;
}

QString FromCodePage(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(CharacterOfByte(static_cast<unsigned char>(bytes[i])));
    return text;
}

QString CodePageUpper(const QString &text)
{
    QString upper = text;
    for (QChar &character : upper) {
        const QChar capital = character.toUpper();
        if (ByteOfCharacter(capital.unicode()) >= 0)
            character = capital;
    }
    return upper;
}
