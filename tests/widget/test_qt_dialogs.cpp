/*
 * Tests QtDialogs::Show against a real QMessageBox by queueing a zero-delay timer before each
 * call. The timer fires inside the box's modal event loop, reads back what the box shows and
 * clicks its default button so Show can return. The first test checks, for each button set, that
 * markup is shown literally, the title is kept and the default button maps to the expected answer.
 * The second checks that an oversized message is shortened before it is displayed.
 */
#include "qt_dialogs.h"
#include "shown_text.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Lets the button-set and answer enums be stored in QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(MsgButtons)
Q_DECLARE_METATYPE(MsgAnswer)

// The program's message boxes: texts shown as they stand, answers as clicked.
class TestQtDialogs : public QObject
{
    Q_OBJECT

private slots:
    void boxShowsTextAsTyped_data();
    void boxShowsTextAsTyped();
    void hugeTextIsCut();
};

void TestQtDialogs::boxShowsTextAsTyped_data()
{
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<MsgAnswer>("defaultAnswer");
    QTest::newRow("OK") << MsgButtons::Ok << MsgAnswer::Ok;
    QTest::newRow("OK, Cancel") << MsgButtons::OkCancel << MsgAnswer::Ok;
    QTest::newRow("Yes, No") << MsgButtons::YesNo << MsgAnswer::Yes;
    QTest::newRow("Yes, No, Cancel") << MsgButtons::YesNoCancel << MsgAnswer::Yes;
}

void TestQtDialogs::boxShowsTextAsTyped()
{
    QFETCH(MsgButtons, buttons);
    QFETCH(MsgAnswer, defaultAnswer);
    const QString text = QStringLiteral("Delete <b>ab</b>?");
    Qt::TextFormat format = Qt::AutoText;
    QString shownText;
    QString shownTitle;
    // Runs once the box is up (its event loop runs the timer); it answers with
    // the default button, as Enter would.
    QTimer::singleShot(0, this, [&] {
        QMessageBox *box = nullptr;
        // Takes the first QMessageBox among all top-level windows and ignores any later ones.
        for (QWidget *window : QApplication::topLevelWidgets())
            box = box ? box : qobject_cast<QMessageBox *>(window);
        QVERIFY(box);
        format = box->textFormat();
        shownText = box->text();
        shownTitle = box->windowTitle();
        box->defaultButton()->click();
    });

    QtDialogs dialogs(nullptr);
    const MsgAnswer answer = dialogs.Show(text, buttons, QStringLiteral("DELETE"));

    // PlainText keeps the <b> tags visible as typed, where AutoText could render them as bold.
    QVERIFY(format == Qt::PlainText);
    QCOMPARE(shownText, text);
    QCOMPARE(shownTitle, QStringLiteral("DELETE"));
    QVERIFY(answer == defaultAnswer);
}

// A server's 10 MB message would hold the window while the box lays it out.
void TestQtDialogs::hugeTextIsCut()
{
    const QString text = QStringLiteral("ERROR ") + QString(10'000'000, QLatin1Char('E'));
    QString shownText;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        shownText = box->text();
        box->defaultButton()->click();
    });

    QtDialogs(nullptr).Show(text, MsgButtons::Ok, QStringLiteral("ERROR"));

    // The text is 6 + 10,000,000 = 10,000,006 characters; the box holds exactly MaxBoxCharacters,
    // keeps the original start, and ends with an ellipsis (U+2026).
    QCOMPARE(shownText.size(), MaxBoxCharacters);
    QVERIFY(shownText.startsWith(QStringLiteral("ERROR EEE")));
    QVERIFY(shownText.endsWith(QChar(0x2026)));
}

QTEST_MAIN(TestQtDialogs)
#include "test_qt_dialogs.moc"
