/*
 * Tests the widget toolkit that gives Qt controls the console's behaviours. It covers colours
 * packed as BGR integers and the palette roles they go to, list boxes sorted without regard to
 * case, option buttons that can all be clear, label arrays cloned from element zero, and labels
 * that cache their drawn text. It also covers key preview at window level, mouse arguments coded
 * as integers and font-name substitution. Data-driven cases pair each test with a _data function
 * whose rows QFETCH reads back.
 */
#include "vb_toolkit.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

class TestVbToolkit : public QObject
{
    Q_OBJECT

private slots:
    void bgrColor_data();
    void bgrColor();
    void colorsGoToTheControlsOwnRole();
    void sortedListIgnoresCase_data();
    void sortedListIgnoresCase();
    void optionsCanAllBeClear();
    void labelArrayCopiesElementZero();
    void cachedLabelRepaintsChangedColour();
    void mouseArguments_data();
    void mouseArguments();
    void keyPreview_data();
    void keyPreview();
    void consoleFonts_data();
    void consoleFonts();
};

// The low byte is red, the middle byte green and the high byte blue; for example 0x0080FF gives
// red 0xFF=255, green 0x80=128 and blue 0, which is orange.
void TestVbToolkit::bgrColor_data()
{
    QTest::addColumn<uint>("bgr");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("red") << 0x0000FFu << QColor(255, 0, 0);
    QTest::newRow("light red") << 0x8080FFu << QColor(255, 128, 128);
    QTest::newRow("yellow") << 0x00FFFFu << QColor(255, 255, 0);
    QTest::newRow("dark teal") << 0x404000u << QColor(0, 64, 64);
    QTest::newRow("orange") << 0x0080FFu << QColor(255, 128, 0);
}

void TestVbToolkit::bgrColor()
{
    QFETCH(uint, bgr);
    QFETCH(QColor, expected);
    QCOMPARE(BgrColor(bgr), expected);
}

void TestVbToolkit::colorsGoToTheControlsOwnRole()
{
    QWidget frame;
    auto *button = new QPushButton(&frame);
    auto *box = new QLineEdit(&frame);
    // The system application-workspace colour comes back as grey 128,128,128, as the first
    // comparison shows.
    SetBackColor(&frame, SystemColor(COLOR_APPWORKSPACE));
    SetBackColor(button, BgrColor(0x8080FF));
    SetForeColor(box, BgrColor(0x00FF00));
    QCOMPARE(BackColor(&frame), QColor(128, 128, 128));
    // Setting a back colour turns on autoFillBackground, since without it a plain widget would not
    // paint the colour.
    QVERIFY(frame.autoFillBackground());
    QCOMPARE(BackColor(button), QColor(255, 128, 128));
    // The fore colour of an edit box goes to the Text role rather than WindowText.
    QCOMPARE(box->palette().color(QPalette::Text), QColor(0, 255, 0));
    // the frame's colour is its surface, not the field of the box inside it
    QCOMPARE(BackColor(box), QPalette().color(QPalette::Base));
}

void TestVbToolkit::sortedListIgnoresCase_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("case ignored") << QStringList{"dal2", "BAW1", "aal9", "Ccc"}
                                  << QStringList{"aal9", "BAW1", "Ccc", "dal2"};
    // Blank sorts before hyphen, hyphen before digits and digits before letters, so "BAW1    "
    // comes before "BAW12   " because its blank meets the '2'.
    QTest::newRow("blank and hyphen before digits before letters")
        << QStringList{"A", "1", "-", " x", "BAW1    ", "BAW12   "}
        << QStringList{" x", "-", "1", "A", "BAW1    ", "BAW12   "};
    // Lines that differ only in case compare equal and keep the order they were added in.
    QTest::newRow("equal lines keep their order")
        << QStringList{"abc", "ABC", "Abc"} << QStringList{"abc", "ABC", "Abc"};
}

void TestVbToolkit::sortedListIgnoresCase()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, expected);
    // The same result is required whether lines are added one at a time or all at once with
    // SetItems, which also drops the earlier "replaced" line.
    SortedListBox oneByOne;
    for (const QString &line : added)
        oneByOne.AddItem(line);
    SortedListBox inOneGo;
    inOneGo.AddItem(QStringLiteral("replaced"));
    inOneGo.SetItems(added);
    for (const SortedListBox *list : {&oneByOne, &inOneGo}) {
        QStringList lines;
        for (int i = 0; i < list->count(); ++i)
            lines.append(list->item(i)->text());
        QCOMPARE(lines, expected);
    }
}

void TestVbToolkit::optionsCanAllBeClear()
{
    QWidget panel;
    auto *west = new QRadioButton(&panel);
    auto *east = new QRadioButton(&panel);
    // Checking east clears west, and clearing east then leaves the two buttons both unchecked.
    SetOptionValue(west, true);
    SetOptionValue(east, true);
    QVERIFY(!west->isChecked());
    SetOptionValue(east, false);
    QVERIFY(!west->isChecked() && !east->isChecked());
}

void TestVbToolkit::labelArrayCopiesElementZero()
{
    QWidget chart;
    auto *first = new CachedLabel(QStringLiteral("Datatag"), &chart);
    first->setGeometry(608, 464, 38, 13);
    first->setFont(QFont(QStringLiteral("Liberation Mono"), 8));
    SetForeColor(first, BgrColor(0x00FF00));
    LabelArray tags;
    tags.SetFirst(first);
    // Load makes element 1 from element zero: same parent, geometry, font and fore colour, but
    // hidden.
    ClickLabel *second = tags.Load();
    QCOMPARE(tags.Count(), 2);
    QCOMPARE(tags(1), second);
    QCOMPARE(second->parentWidget(), &chart);
    QVERIFY(second->isHidden());
    QCOMPARE(second->geometry(), first->geometry());
    QCOMPARE(second->font(), first->font());
    QCOMPARE(second->palette().color(QPalette::WindowText), QColor(0, 255, 0));

    // The second press of a double-click is the double-click alone: the label is pressed once.
    QSignalSpy doubleClicks(&tags, &LabelArray::DblClick);
    QSignalSpy presses(&tags, &LabelArray::MouseDown);
    QTest::mouseClick(second, Qt::LeftButton);
    QTest::mouseDClick(second, Qt::LeftButton);
    QCOMPARE(doubleClicks.size(), 1);
    // Both signals carry the element's index, 1 here, as their first argument.
    QCOMPARE(doubleClicks.at(0).at(0).toInt(), 1);
    QCOMPARE(presses.size(), 1);
    QCOMPARE(presses.at(0).at(0).toInt(), 1);

    // With AutoSize set, changing the caption resizes the label to its size hint, which covers the
    // two CRLF-separated lines.
    second->AutoSize = true;
    second->SetCaption(QStringLiteral("BAW123\r\n350<M82"));
    QCOMPARE(second->size(), second->sizeHint());
}

void TestVbToolkit::keyPreview_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("swallow");
    QTest::addColumn<int>("previewedAs");
    QTest::addColumn<int>("reachesControl");
    // Return and keypad Enter both reach the callback as 13 and Escape as 27; a letter is not
    // passed to the callback at all. A key that is not swallowed types one character into the box.
    QTest::newRow("Enter swallowed") << int(Qt::Key_Return) << true << 13 << 0;
    QTest::newRow("keypad Enter passed on") << int(Qt::Key_Enter) << false << 13 << 1;
    QTest::newRow("Esc swallowed") << int(Qt::Key_Escape) << true << 27 << 0;
    QTest::newRow("letter not previewed") << int(Qt::Key_A) << true << 0 << 1;
}

void TestVbToolkit::keyPreview()
{
    QFETCH(int, key);
    QFETCH(bool, swallow);
    QFETCH(int, previewedAs);
    QFETCH(int, reachesControl);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *inner = new QWidget(&window);
    layout->addWidget(inner);
    auto *box = new QPlainTextEdit(inner);
    int previewed = 0;
    int calls = 0;
    // The callback receives the key code by reference; setting it to 0 keeps the key from reaching
    // the control.
    new KeyPreview(&window, [&](int &keyAscii) {
        previewed = keyAscii;
        ++calls;
        if (swallow)
            keyAscii = 0;
    });
    window.show();
    // The box sits inside an inner widget, so the preview has to catch keys aimed at a grandchild
    // of the window.
    QApplication::setActiveWindow(&window);
    box->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), box);

    // A second window of the same program is not previewed.
    QWidget other;
    QPlainTextEdit otherBox(&other);
    QTest::keyClick(&otherBox, Qt::Key_Escape);
    QCOMPARE(calls, 0);

    QTest::keyClick(box, Qt::Key(key));
    QCOMPARE(previewed, previewedAs);
    QCOMPARE(calls, previewedAs ? 1 : 0); // once, though the key travels on to the parents
    QCOMPARE(box->toPlainText().size(), reachesControl);
}

void TestVbToolkit::consoleFonts_data()
{
    QTest::addColumn<QString>("fontFile");
    QTest::addColumn<QString>("fixedFace");
    QTest::newRow("font file beside the program")
        << QStringLiteral(VARDEL_FONT_FILE) << QStringLiteral("DejaVu Sans Mono");
    QTest::newRow("font file missing") << QStringLiteral("/nonexistent/zud.ttf") << QStringLiteral("Liberation Mono");
}

void TestVbToolkit::consoleFonts()
{
    QFETCH(QString, fontFile);
    QFETCH(QString, fixedFace);
    InstallConsoleFonts(fontFile);
    // Both terminal face names resolve to the same fixed-pitch face: DejaVu Sans Mono when the
    // font file loads, and Liberation Mono when it is missing.
    for (const char *face : {"ZUD Terminal", "Terminus"}) {
        const QFontInfo info(QFont(QString::fromLatin1(face), 12));
        QCOMPARE(info.family(), fixedFace);
        QVERIFY(info.fixedPitch());
    }
    // Courier New maps to Liberation Mono, while Arial and MS Sans Serif map to Liberation Sans,
    // whichever font file was given.
    QCOMPARE(QFontInfo(QFont(QStringLiteral("Courier New"))).family(), QStringLiteral("Liberation Mono"));
    QCOMPARE(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family(), QStringLiteral("Liberation Sans"));
}

namespace {

// Renders the widget into an image and checks its pixels for an exact colour match, returning at
// the first one found; a 100x60 chart means at most 6000 pixels.
bool Shows(QWidget &widget, const QColor &color)
{
    const QImage shot = widget.grab().toImage();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == color)
                return true;
    return false;
}

} // namespace

// The label keeps its drawn text between paints; a change of text or colour must not show the old one.
void TestVbToolkit::cachedLabelRepaintsChangedColour()
{
    QWidget chart;
    chart.resize(100, 60);
    // A black background keeps green and red text pixels from being confused with the surface.
    SetBackColor(&chart, Qt::black);
    auto *label = new CachedLabel(QStringLiteral("BAW123"), &chart);
    label->setFont(QFont(QStringLiteral("Liberation Mono"), 12));
    label->AutoSize = true;
    label->SetCaption(QStringLiteral("BAW123"));
    SetForeColor(label, Qt::green);
    QVERIFY(Shows(chart, Qt::green));
    SetForeColor(label, Qt::red);
    QVERIFY(Shows(chart, Qt::red));
    // No green may remain, so the cached drawing must be redrawn on a colour change, not only
    // painted over.
    QVERIFY(!Shows(chart, Qt::green));
    label->SetCaption(QString());
    // With an empty caption, no red is left from the earlier text.
    QVERIFY(!Shows(chart, Qt::red));
}

void TestVbToolkit::mouseArguments_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("expectedButton");
    QTest::addColumn<int>("expectedShift");
    QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers() << 1 << 0;
    // The shift value is a sum of bits, so Shift 1 plus Alt 4 gives 5, and Ctrl alone gives 2.
    QTest::newRow("right with Ctrl") << Qt::RightButton << Qt::KeyboardModifiers(Qt::ControlModifier) << 2 << 2;
    QTest::newRow("middle with Shift and Alt")
        << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::AltModifier) << 4 << 5;
}

// Buttons 1 left, 2 right, 4 middle; shift bits 1 Shift, 2 Ctrl, 4 Alt; positions in the box's pixels.
void TestVbToolkit::mouseArguments()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, expectedButton);
    QFETCH(int, expectedShift);
    PictureBox box;
    box.resize(100, 60);
    QList<MouseArgs> downs;
    QList<MouseArgs> moves;
    connect(&box, &PictureBox::mouseDown, &box, [&](const MouseArgs &args) { downs.append(args); });
    connect(&box, &PictureBox::mouseMove, &box, [&](const MouseArgs &args) { moves.append(args); });
    // Only a press is sent, with no release, so the button still counts as held when the move
    // arrives.
    QTest::mousePress(&box, button, modifiers, QPoint(5, 6));
    // The move is built by hand so that its buttons set holds the pressed button while its own
    // button is NoButton.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 20), box.mapToGlobal(QPointF(40, 20)), Qt::NoButton,
                     Qt::MouseButtons(button), modifiers);
    QApplication::sendEvent(&box, &move);
    QCOMPARE(downs.size(), 1);
    QCOMPARE(downs[0].Button, expectedButton);
    QCOMPARE(downs[0].Shift, expectedShift);
    QCOMPARE(QPointF(downs[0].X, downs[0].Y), QPointF(5, 6));
    QCOMPARE(moves.size(), 1);
    QCOMPARE(moves[0].Button, expectedButton); // the buttons held down
    QCOMPARE(QPointF(moves[0].X, moves[0].Y), QPointF(40, 20));
}

QTEST_MAIN(TestVbToolkit)
#include "test_vb_toolkit.moc"
