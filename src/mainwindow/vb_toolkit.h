#pragma once
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <QPixmap>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QPlainTextEdit;
class QMouseEvent;
class QRadioButton;

// What the console's window design takes from its toolkit and Qt lacks:
// colours written 0xBBGGRR, system colours by index, case-insensitive sorted
// lists, key preview at window level, label arrays, lines, shapes and pictures.

// A colour written 0xBBGGRR (red in the low byte).
QColor BgrColor(uint32_t bgr);

// Windows system colour indexes used by the design.
enum SystemColorIndex {
    COLOR_DESKTOP = 1,
    COLOR_WINDOW = 5,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
};

// The classic Windows scheme's value of a system colour; invalid for other indexes.
QColor SystemColor(int index);

// Back and text colour of a control: the button face of a push button, the
// field of a text or list box, the surface of anything else.
void SetBackColor(QWidget *control, const QColor &color);
QColor BackColor(const QWidget *control);
void SetForeColor(QWidget *control, const QColor &color);
QColor ForeColor(const QWidget *control);

// A mouse event as the window's procedures take it: the button (1 left,
// 2 right, 4 middle; for a move, the buttons held down), the shift state
// (1 Shift, 2 Ctrl, 4 Alt) and the position in the control's pixels.
struct MouseArgs {
    int Button;
    int Shift;
    double X;
    double Y;
};
MouseArgs PressArgs(const QMouseEvent *event);
MouseArgs MoveArgs(const QMouseEvent *event);

// Sets or clears an option button; unlike Qt, all options of a group may be clear.
void SetOptionValue(QRadioButton *option, bool value);

// The text of a multi-line box as typed: line breaks as LF, and, unlike
// toPlainText, a no-break space kept as it is.
QString TypedText(const QPlainTextEdit *box);

// Registers the fixed-pitch font file as "ZUD Terminal" (also standing in for
// "Terminus") and maps the design's other faces to metric-compatible free
// fonts. A missing file leaves "ZUD Terminal" on a stand-in fixed-pitch face.
void InstallConsoleFonts(const QString &fontFile);

// A list box that keeps its lines in ascending order, compared without regard to case.
class SortedListBox : public QListWidget
{
    Q_OBJECT

public:
    using QListWidget::QListWidget;
    // Inserts the line after every line that does not order after it.
    void AddItem(const QString &line);
    // Replaces all lines in one go, in the order AddItem would give them.
    void SetItems(const QStringList &lines);
};

// A label that reports clicks, presses, moves with a button held and
// releases; with AutoSize it fits itself to its caption. The second press of
// a double-click is reported as the double-click alone.
class ClickLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;
    void SetCaption(const QString &caption);
    bool AutoSize = false;

signals:
    void clicked();
    void doubleClicked();
    void mouseDown(const MouseArgs &args);
    void mouseMove(const MouseArgs &args);
    void mouseUp(const MouseArgs &args);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// A label that keeps its text drawn in an image between paints: a repaint of
// a thousand labels would otherwise lay out a thousand texts.
class CachedLabel : public ClickLabel
{
    Q_OBJECT

public:
    using ClickLabel::ClickLabel;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_drawn;
    QString m_drawnText;
    QColor m_drawnColor;
    QFont m_drawnFont;
};

// A control array of labels: element 0 comes from the design, Load adds the
// next element as a hidden copy of element 0 in the same container.
class LabelArray : public QObject
{
    Q_OBJECT

public:
    void SetFirst(CachedLabel *element0);
    CachedLabel *Load();
    CachedLabel *operator()(int index) const { return m_elements.at(static_cast<size_t>(index)); }
    int Count() const { return static_cast<int>(m_elements.size()); }

signals:
    void DblClick(int index);
    void MouseDown(int index, const MouseArgs &args);
    void MouseMove(int index, const MouseArgs &args);
    void MouseUp(int index, const MouseArgs &args);

private:
    void Connect(CachedLabel *element);
    std::vector<CachedLabel *> m_elements;
};

// Window-level key preview: Enter (13) and Esc (27) typed in any control of the
// window reach the handler first; a handler that sets the code to 0 swallows the key.
class KeyPreview : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(int &keyAscii)>;
    KeyPreview(QWidget *window, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    Handler m_handler;
};

// A straight line between two points of its container.
class LineControl : public QWidget
{
    Q_OBJECT

public:
    LineControl(QWidget *parent, QPoint from, QPoint to, const QColor &color, int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_from;
    QPoint m_to;
    QColor m_color;
    int m_width;
};

// A rectangle outline, optionally filled with a solid colour.
class ShapeControl : public QWidget
{
    Q_OBJECT

public:
    explicit ShapeControl(QWidget *parent);
    void SetFillColor(const QColor &color);
    QColor FillColor() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};

// A picture box: shows its picture at its top-left corner, under what it
// contains; once something was drawn on it, that image instead. Reports
// presses, moves with a button held and releases on its own ground.
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    const QPixmap &Picture() const { return m_picture; }
    void SetPicture(const QPixmap &picture);
    // The lasting image of what is drawn on the box, kept by its owner, who
    // calls update() after drawing; shown from now on in place of the picture.
    void SetImage(const QImage *image);

signals:
    void mouseDown(const MouseArgs &args);
    void mouseMove(const MouseArgs &args);
    void mouseUp(const MouseArgs &args);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
    const QImage *m_image = nullptr;
};
