/*
 * Maps the console's design conventions onto Qt widgets. Colours written 0xBBGGRR or given as
 * system indexes become QColor values and are written to the palette role each kind of widget
 * paints with. A back colour also switches push buttons and group boxes to flat drawing through a
 * style sheet or a proxy style. Mouse and key events are reduced to button, shift and key codes,
 * and label arrays forward each element's signals with its index. Small painted widgets draw
 * lines, rectangles, cached texts and pictures.
 */
#include "vb_toolkit.h"

#include "list_order.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <qdrawutil.h>
#include <algorithm>

// Example: 0x8080FF gives red 0xFF, green 0x80, blue 0x80, the light red of a pending handoff;
// 0x00FF00 gives pure green.
QColor BgrColor(uint32_t bgr)
{
    const auto channel = [bgr](int shift) { return static_cast<int>((bgr >> shift) & 0xFF); };
    return QColor(channel(0), channel(8), channel(16));
}

QColor SystemColor(int index)
{
    // These are fixed RGB values, not read from the running system; an unlisted index such as 2
    // returns an invalid QColor.
    switch (index) {
    case COLOR_DESKTOP: return QColor(58, 110, 165);
    case COLOR_WINDOW: return QColor(255, 255, 255);
    case COLOR_MENUTEXT: return QColor(0, 0, 0);
    case COLOR_WINDOWTEXT: return QColor(0, 0, 0);
    case COLOR_ACTIVEBORDER: return QColor(212, 208, 200);
    case COLOR_INACTIVEBORDER: return QColor(212, 208, 200);
    case COLOR_APPWORKSPACE: return QColor(128, 128, 128);
    case COLOR_HIGHLIGHT: return QColor(10, 36, 106);
    case COLOR_HIGHLIGHTTEXT: return QColor(255, 255, 255);
    case COLOR_BTNFACE: return QColor(212, 208, 200);
    default: return {};
    }
}

namespace {

enum class ColorPart { Back, Fore };

QPalette::ColorRole RoleOf(const QWidget *control, ColorPart part)
{
    // Example: list widgets and plain text edits, both scroll areas, and line edits take Base and
    // Text; a push button or a label takes its own background and foreground role.
    if (qobject_cast<const QAbstractScrollArea *>(control) || qobject_cast<const QLineEdit *>(control))
        return part == ColorPart::Back ? QPalette::Base : QPalette::Text;
    // Each widget paints its surface in a role of its own (a check box uses Button).
    return part == ColorPart::Back ? control->backgroundRole() : control->foregroundRole();
}

// The style paints a push button's face as a gradient of its palette colour;
// a style sheet paints it in the colour itself, flat, in a raised edge of
// lighter and darker shades that sinks while the button is pressed.
void PaintFaceFlat(QPushButton *button, const QColor &face)
{
    // face.name() writes the colour as #rrggbb for both background and border; this replaces any
    // style sheet the button had.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 2px outset %1; }"
                                         " QPushButton:pressed { border-style: inset; }")
                              .arg(face.name()));
}

// The style draws a frame's outline over a shade of its surface; here the
// outline alone, an etched rectangle as the toolkit's frames have.
class FlatFrameStyle : public QProxyStyle
{
public:
    // The base is a new instance of the application style's kind, and QProxyStyle takes ownership
    // of it.
    FlatFrameStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        // Drawn sunken, qDrawShadeRect gives the etched outline and fills nothing; every other
        // element goes to the base style.
        if (element == PE_FrameGroupBox)
            qDrawShadeRect(painter, option->rect, option->palette, true);
        else
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

void ShowSurfaceFlat(QWidget *control, const QColor &back)
{
    if (auto *button = qobject_cast<QPushButton *>(control))
        PaintFaceFlat(button, back);
    else if (auto *frame = qobject_cast<QGroupBox *>(control);
             frame && !dynamic_cast<const FlatFrameStyle *>(frame->style())) {
        auto *style = new FlatFrameStyle;
        style->setParent(frame); // a widget does not own its style
        frame->setStyle(style);
    }
}

void SetColor(QWidget *control, ColorPart part, const QColor &color)
{
    const QPalette::ColorRole role = RoleOf(control, part);
    // fills is true for a back colour on a surface such as a label or group box, and false for
    // fields (Base) and push buttons, whose face comes from the style sheet.
    const bool fills = part == ColorPart::Back && role != QPalette::Base && !qobject_cast<QPushButton *>(control);
    // A palette set again costs a polish and a repaint, every tick for the alert colours.
    if (control->palette().color(role) == color && control->testAttribute(Qt::WA_SetPalette) &&
        (!fills || control->autoFillBackground()))
        return;
    // Only a back colour turns push buttons and group boxes flat; a fore colour leaves their
    // drawing alone.
    if (part == ColorPart::Back)
        ShowSurfaceFlat(control, color);
    QPalette palette = control->palette();
    palette.setColor(role, color);
    control->setPalette(palette);
    // Other surfaces are flat once filled.
    if (fills)
        control->setAutoFillBackground(true);
}

} // namespace

void SetBackColor(QWidget *control, const QColor &color)
{
    SetColor(control, ColorPart::Back, color);
}

QColor BackColor(const QWidget *control)
{
    return control->palette().color(RoleOf(control, ColorPart::Back));
}

void SetForeColor(QWidget *control, const QColor &color)
{
    SetColor(control, ColorPart::Fore, color);
}

QColor ForeColor(const QWidget *control)
{
    return control->palette().color(RoleOf(control, ColorPart::Fore));
}

namespace {

int ShiftState(Qt::KeyboardModifiers modifiers)
{
    // Example: Ctrl with Alt gives 2 | 4 = 6; Meta and other modifiers are dropped.
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) | (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) |
           (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

// Qt numbers the left, right and middle buttons 1, 2 and 4 as well.
constexpr int ButtonBits = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;

} // namespace

MouseArgs PressArgs(const QMouseEvent *event)
{
    // button() is the one button that caused the press or release; a button other than left, right
    // or middle yields 0.
    return {static_cast<int>(event->button()) & ButtonBits, ShiftState(event->modifiers()), event->position().x(),
            event->position().y()};
}

MouseArgs MoveArgs(const QMouseEvent *event)
{
    // buttons() holds every button down during the move, so a move with none held gives 0 and left
    // with right gives 3.
    return {static_cast<int>(event->buttons()) & ButtonBits, ShiftState(event->modifiers()), event->position().x(),
            event->position().y()};
}

void SetOptionValue(QRadioButton *option, bool value)
{
    if (value) {
        option->setChecked(true);
        return;
    }
    option->setAutoExclusive(false); // an exclusive group never lets its checked option go
    option->setChecked(false);
    // Exclusivity returns at once, so the user's clicks still switch the group's options.
    option->setAutoExclusive(true);
}

QString TypedText(const QPlainTextEdit *box)
{
    QString text = box->document()->toRawText();
    // Example: "A", a break and "B" yield "A\nB" whether the break is stored as a paragraph or a
    // line separator.
    for (QChar &character : text) {
        if (character == QChar::ParagraphSeparator || character == QChar::LineSeparator)
            character = QLatin1Char('\n');
    }
    return text;
}

void InstallConsoleFonts(const QString &fontFile)
{
    const QString mono = QStringLiteral("Liberation Mono");
    const QString sans = QStringLiteral("Liberation Sans");
    QFont::insertSubstitution(QStringLiteral("Courier New"), mono);
    QFont::insertSubstitution(QStringLiteral("Courier"), mono);
    QFont::insertSubstitution(QStringLiteral("Arial"), sans);
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), sans);

    QStringList fixedPitch;
    // addApplicationFont returns -1 when the file cannot be loaded; the list then holds Liberation
    // Mono alone.
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id >= 0)
        fixedPitch = QFontDatabase::applicationFontFamilies(id);
    fixedPitch.append(mono);
    for (const QString &name : {QStringLiteral("ZUD Terminal"), QStringLiteral("Terminus")}) {
        // Removing first keeps a second call from appending the families again behind the old
        // ones; the file's families come first, Liberation Mono last.
        QFont::removeSubstitutions(name);
        QFont::insertSubstitutions(name, fixedPitch);
    }
}

void SortedListBox::AddItem(const QString &line)
{
    // Binary search for the first line that orders after the new one: low moves past every line
    // the new one is not less than, so the line goes after any equal lines. Four lines take at
    // most three comparisons.
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (!ListBoxLess(line, item(middle)->text()))
            low = middle + 1;
        else
            high = middle;
    }
    insertItem(low, line);
}

void SortedListBox::SetItems(const QStringList &lines)
{
    // Sorts a copy, then clears and adds all lines in one call instead of inserting each through
    // AddItem.
    QStringList sorted = lines;
    SortLikeListBox(sorted);
    clear();
    addItems(sorted);
}

void ClickLabel::SetCaption(const QString &caption)
{
    setText(caption);
    if (AutoSize)
        adjustSize();
}

// The label takes its mouse events: passed on, they would reach its container as well.
void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit mouseDown(PressArgs(event));
}

void ClickLabel::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    emit mouseMove(MoveArgs(event));
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // A click needs a left release inside the label, so a drag that ends outside is no click;
    // mouseUp follows either way, after clicked.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    emit mouseUp(PressArgs(event));
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent *)
{
    emit doubleClicked();
}

void CachedLabel::paintEvent(QPaintEvent *)
{
    const QColor color = palette().color(foregroundRole());
    const qreal ratio = devicePixelRatioF();
    // The image is rebuilt only when the pixel size, text, text colour or font changed since the
    // last paint; otherwise the kept image is drawn as it is. Example: at a ratio of 2, a 40x12
    // label keeps an 80x24 image.
    if (m_drawn.size() != size() * ratio || m_drawnText != text() || m_drawnColor != color || m_drawnFont != font()) {
        m_drawn = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        m_drawn.setDevicePixelRatio(ratio);
        m_drawn.fill(Qt::transparent);
        QPainter painter(&m_drawn);
        painter.setFont(font());
        painter.setPen(color);
        painter.drawText(rect(), static_cast<int>(alignment()), text());
        m_drawnText = text();
        m_drawnColor = color;
        m_drawnFont = font();
    }
    QPainter(this).drawImage(0, 0, m_drawn);
}

void LabelArray::SetFirst(CachedLabel *element0)
{
    // assign drops any elements kept before; Load copies element 0 from here, so SetFirst must run
    // first.
    m_elements.assign(1, element0);
    Connect(element0);
}

CachedLabel *LabelArray::Load()
{
    const CachedLabel *first = m_elements.front();
    // The copy is created in element 0's parent widget, which owns and deletes it.
    auto *element = new CachedLabel(first->parentWidget());
    element->setObjectName(first->objectName());
    element->setFont(first->font());
    element->setPalette(first->palette());
    element->setTextFormat(first->textFormat());
    element->setAutoFillBackground(first->autoFillBackground());
    element->setAlignment(first->alignment());
    element->setGeometry(first->geometry());
    element->setText(first->text());
    element->AutoSize = first->AutoSize;
    element->hide();
    Connect(element);
    // Connect runs before push_back and captures Count() as the index, so the first Load reports
    // index 1, the second 2.
    m_elements.push_back(element);
    return element;
}

void LabelArray::Connect(CachedLabel *element)
{
    const int index = Count();
    connect(element, &ClickLabel::doubleClicked, this, [this, index] { emit DblClick(index); });
    connect(element, &ClickLabel::mouseDown, this, [this, index](const MouseArgs &args) { emit MouseDown(index, args); });
    connect(element, &ClickLabel::mouseMove, this, [this, index](const MouseArgs &args) { emit MouseMove(index, args); });
    connect(element, &ClickLabel::mouseUp, this, [this, index](const MouseArgs &args) { emit MouseUp(index, args); });
}

KeyPreview::KeyPreview(QWidget *window, Handler handler)
    : QObject(window), m_window(window), m_handler(std::move(handler))
{
    // Installed on the application, the filter sees key presses for every object. Parented to the
    // window, this object is deleted with it, and the destructor removes the filter.
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // A key ignored by its control travels on to the parents: preview it once, at the control with the focus.
    QWidget *focus = QApplication::focusWidget();
    const auto *target = qobject_cast<QWidget *>(watched);
    // Example: Enter in a focused line edit is previewed there; the same event passed on to the
    // edit's group box goes through untouched, since that box is not the focus widget.
    if (!target || target != (focus ? focus : m_window) || target->window() != m_window)
        return false;
    int keyAscii = 0;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: keyAscii = 13; break;
    case Qt::Key_Escape: keyAscii = 27; break;
    default: return false;
    }
    // The handler gets the code by reference; if it sets 0, returning true consumes the key,
    // otherwise the control receives it as usual.
    m_handler(keyAscii);
    return keyAscii == 0;
}

LineControl::LineControl(QWidget *parent, QPoint from, QPoint to, const QColor &color, int width)
    : QWidget(parent), m_color(color), m_width(width)
{
    // Widened by the pen width on every side so a thick line is not clipped. Example: (10,10) to
    // (50,30) with width 2 gives the box (8,8) to (52,32), and the line runs from (2,2) to (42,22)
    // inside it.
    const QRect box = QRect(from, to).normalized().adjusted(-width, -width, width, width);
    setGeometry(box);
    m_from = from - box.topLeft();
    m_to = to - box.topLeft();
    // Clicks pass through the line to the widgets under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(m_color, m_width));
    painter.drawLine(m_from, m_to);
}

ShapeControl::ShapeControl(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeControl::SetFillColor(const QColor &color)
{
    m_fill = color;
    update();
}

void ShapeControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(SystemColor(COLOR_WINDOWTEXT));
    // An invalid fill, as before any SetFillColor, leaves the outline alone.
    painter.setBrush(m_fill.isValid() ? QBrush(m_fill) : Qt::NoBrush);
    // Shrinking by one pixel keeps the right and bottom edges of the one-pixel outline inside the
    // widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PictureBox::SetPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void PictureBox::SetImage(const QImage *image)
{
    // Only the pointer is kept, so the owner's image must stay alive while the box may paint.
    m_image = image;
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Only the exposed part of the image is copied, at the same position; a null or missing image
    // falls back to the picture.
    if (m_image && !m_image->isNull())
        painter.drawImage(event->rect(), *m_image, event->rect());
    else if (!m_picture.isNull())
        painter.drawPixmap(0, 0, m_picture);
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    emit mouseDown(PressArgs(event));
}

void PictureBox::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMove(MoveArgs(event));
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    emit mouseUp(PressArgs(event));
}
