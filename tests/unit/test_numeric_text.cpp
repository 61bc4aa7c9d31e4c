/*
 * Checks three readers of numbers in text against the same rows. NumericValue and LeadingNumber
 * agree on every row except overflow: NumericValue gives 0 there, and LeadingNumber keeps the
 * signed infinity. ReadAsNumber accepts only text that is a single finite number, with blanks
 * allowed around it.
 */
#include "numeric_text.h"

#include <QtTest>

class TestNumericText : public QObject
{
    Q_OBJECT

private slots:
    void numericValue_data();
    void numericValue();
    void readAsNumber_data();
    void readAsNumber();
};

void TestNumericText::numericValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("leading"); // LeadingNumber
    QTest::newRow("plain") << "350" << 350.0 << 350.0;
    QTest::newRow("leading blanks") << "  82" << 82.0 << 82.0;
    QTest::newRow("trailing letters") << "5Z" << 5.0 << 5.0;
    // Text that begins with a letter reads as 0 rather than skipping ahead to the digits.
    QTest::newRow("letter first") << "F350" << 0.0 << 0.0;
    QTest::newRow("empty") << "" << 0.0 << 0.0;
    QTest::newRow("fraction") << ".5" << 0.5 << 0.5;
    QTest::newRow("negative") << "-12.25x" << -12.25 << -12.25;
    QTest::newRow("exponent") << "1E308" << 1e308 << 1e308;
    // A trailing E with no digits after it is dropped, and the mantissa is kept.
    QTest::newRow("exponent without digits") << "3E" << 3.0 << 3.0;
    QTest::newRow("sign alone") << "-" << 0.0 << 0.0;
    // 1E999 is past the double range, so the two readers part here; the underflow row below gives
    // 0 for both.
    QTest::newRow("overflow") << "1E999" << 0.0 << qInf();
    QTest::newRow("negative overflow") << "-1E999" << 0.0 << -qInf();
    QTest::newRow("underflow") << "1E-999" << 0.0 << 0.0;
}

void TestNumericText::numericValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(double, leading);
    QCOMPARE(NumericValue(text), value);
    QCOMPARE(LeadingNumber(text), leading);
}

void TestNumericText::readAsNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("time") << "1230" << true << 1230.0;
    QTest::newRow("blanks around") << " 350 " << true << 350.0;
    QTest::newRow("letter after") << "1230Z" << false << 0.0;
    QTest::newRow("letter inside") << "35O" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks only") << "   " << false << 0.0;
    QTest::newRow("signed fraction") << "-2.5" << true << -2.5;
    QTest::newRow("infinite") << "1E999" << false << 0.0;
}

void TestNumericText::readAsNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // Rows that fail expect read to still hold the 0.0 it is set to here.
    double read = 0.0;
    QCOMPARE(ReadAsNumber(text, &read), ok);
    QCOMPARE(read, value);
}

QTEST_APPLESS_MAIN(TestNumericText)
#include "test_numeric_text.moc"
