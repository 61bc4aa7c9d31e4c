/*
 * Builds the console window. A set of helpers in an anonymous namespace creates each control with
 * its object name, place, font and colours taken from a Look, and Form1's Create methods call them
 * panel by panel in design order. The constructor settles the message boxes and creates the one
 * network reader before the controls that share it. It then builds the menus and controls, sizes
 * the window, installs the key preview and the focus gate, and connects the event procedures.
 * Form_Load runs only after all of that. Form_KeyPress turns Enter into the submit that EntryMode
 * chooses, and Esc into a cancel.
 */
#include "form1.h"

#include "qt_dialogs.h"
#include "settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>

namespace {

// Font and colours of a control as the design gives them; no face means the toolkit's default.
struct Look {
    // Every argument has a default, so an empty Look gives MS Sans Serif at 8.25 points, not bold.
    // A default QColor is invalid, and Design reads an invalid colour as leaving the control's
    // colour alone.
    Look(const char *face = nullptr, double points = 0, bool bold = false, QColor back = {}, QColor fore = {})
        : face(face), points(points), bold(bold), back(back), fore(fore)
    {
    }
    // The pointer must outlive the Look; every face used here is a string literal.
    const char *face;
    // Read only when face is set, which is why Colours can pass 0: DesignFont then uses 8.25
    // whatever this holds.
    double points;
    bool bold;
    // The foreground below follows the same rule: an invalid colour means no call to set it.
    QColor back;
    QColor fore;
};

// Colours on the toolkit's default font.
Look Colours(const QColor &back, const QColor &fore = {})
{
    return Look(nullptr, 0, false, back, fore);
}

// Bold and Normal name the bool argument, so each Look initialiser reads as face, size, weight,
// then colours.
constexpr const char *CourierNew = "Courier New";
constexpr const char *Arial = "Arial";
constexpr const char *MsSansSerif = "MS Sans Serif";
constexpr bool Bold = true;
constexpr bool Normal = false;

// The shared looks. ValueLabel sets only a foreground, so its labels keep the background they
// inherit.
const Look EntryBox{CourierNew, 14.25, Bold};
const Look Heading{Arial, 12, Bold};
const Look ValueLabel{CourierNew, 12, Bold, {}, BgrColor(0x808000)};
const Look NetworkBox{Arial, 12, Bold};

QFont DesignFont(const Look &look)
{
    // The faces are plain ASCII names, so the Latin-1 conversion keeps them exact. Example:
    // Heading gives Arial 12 bold, and an empty Look gives MS Sans Serif 8.25, not bold.
    QFont font(QString::fromLatin1(look.face ? look.face : MsSansSerif));
    font.setPointSizeF(look.face ? look.points : 8.25);
    font.setBold(look.bold);
    return font;
}

// Every control gets its own font, so that start-up's change of the window's font does not reach it.
template <typename Control>
Control *Design(Control *control, const char *name, const QRect &place, const Look &look)
{
    // Form_KeyPress compares this name with the focus widget's name to let Enter through in the
    // scratchpad, so the name given must match the member it is stored in.
    control->setObjectName(QLatin1String(name));
    control->setGeometry(place);
    // The font goes on after the geometry and before the colours. Returning the control with the
    // type it was passed lets each caller store it in its member in one line.
    control->setFont(DesignFont(look));
    if (look.back.isValid())
        SetBackColor(control, look.back);
    if (look.fore.isValid())
        SetForeColor(control, look.fore);
    return control;
}

// Label defaults to QLabel. The clickable labels in the entry panel come through here as
// ClickLabel and get the same name, place, font and alignment.
template <typename Label = QLabel>
Label *MakeLabel(QWidget *parent, const char *name, const char *caption, const QRect &place, const Look &look = {})
{
    auto *label = Design(new Label(QString::fromLatin1(caption), parent), name, place, look);
    // Top-left alignment keeps the text at the label's origin, whatever its height, as with the
    // 41-high headings.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Labels show callsigns and points as typed or received: "<b>" is no markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Every button shows the toolkit's button face, flat, as the one whose colour changes does.
QPushButton *MakeButton(QWidget *parent, const char *name, const char *caption, const QRect &place)
{
    // Each button gets the button-face background through Colours and the default font.
    // CreateCommandButtons later replaces that background on cmdViewTransfers.
    return Design(new QPushButton(QString::fromLatin1(caption), parent), name, place,
                  Colours(SystemColor(COLOR_BTNFACE)));
}

QLineEdit *MakeTextBox(QWidget *parent, const char *name, const QRect &place, const Look &look = {})
{
    return Design(new QLineEdit(parent), name, place, look);
}

// A text box of several lines, without scroll bars.
QPlainTextEdit *MakeTextArea(QWidget *parent, const char *name, const QRect &place, const Look &look = {})
{
    auto *box = Design(new QPlainTextEdit(parent), name, place, look);
    // With both bars off, a long text is still reachable, because the box scrolls to follow the
    // cursor.
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return box;
}

// List chooses the list class. ListbyTime, ListInBound and List1Alpha ask for SortedListBox, and
// the other lists take QListWidget.
template <typename List = QListWidget>
List *MakeList(QWidget *parent, const char *name, const QRect &place, const Look &look = {})
{
    return Design(new List(parent), name, place, look);
}

// A frame is opaque: without a colour of its own it shows the toolkit's button face.
QGroupBox *MakeFrame(QWidget *parent, const char *name, const char *caption, const QRect &place, Look look = {})
{
    // The Look is taken by value, so this default fills only the local copy. Example: frameNetwork
    // passes no Look and gets the button face, while Frame1 passes its own colour, which stays.
    if (!look.back.isValid())
        look.back = SystemColor(COLOR_BTNFACE);
    return Design(new QGroupBox(QString::fromLatin1(caption), parent), name, place, look);
}

ShapeControl *MakeShape(QWidget *parent, const char *name, const QRect &place)
{
    // An empty Look means the default font and no colours. shpNetworkStatus has its fill set
    // afterwards by its caller.
    return Design(new ShapeControl(parent), name, place, {});
}

LineControl *MakeLine(QWidget *parent, const char *name, QPoint from, QPoint to, const QColor &color, int width)
{
    // Lines skip Design: their place comes from the two end points, colour and width go to the
    // constructor, and no font is set.
    auto *line = new LineControl(parent, from, to, color, width);
    line->setObjectName(QLatin1String(name));
    return line;
}

// Never seen: the control hides itself when the window shows it.
ctl_AsyncDownload *MakeDownloadControl(QNetworkAccessManager *reader, QWidget *parent, const char *name)
{
    // Only an object name is set, with no place, font or colour. Every download control gets the
    // same shared reader.
    auto *control = new ctl_AsyncDownload(reader, parent);
    control->setObjectName(QLatin1String(name));
    return control;
}

QAction *MakeAction(QAction *action, const char *name)
{
    // addAction has already put the action in its menu or on the bar, so this only gives it a
    // name, as every control gets one.
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

// EndProgram defaults to quitting the application. It is a public member, so it can be replaced
// before the close question runs. The random source is moved in, not copied.
Form1::Form1(Dialogs *dialogs, RandomSource random, QWidget *parent)
    : QMainWindow(parent), Boxes(dialogs), Random(std::move(random)), EndProgram([] { QCoreApplication::quit(); })
{
    // A null dialogs argument gets a QtDialogs held by m_ownDialogs, which lives as long as the
    // window, and Boxes then points into it. A non-null argument is used as given.
    if (!Boxes) {
        m_ownDialogs = std::make_unique<QtDialogs>(this);
        Boxes = m_ownDialogs.get();
    }
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(" Vardel Oceanic Air Traffic System"));
    setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    // The window's font is what DesignFont gives an empty Look: MS Sans Serif 8.25.
    setFont(DesignFont({}));
    auto *client = new QWidget(this);
    // Gaps between the panels show this button-face colour set on the client widget.
    SetBackColor(client, SystemColor(COLOR_BTNFACE));
    setCentralWidget(client);
    // This must run before CreateWindowControls, which hands Reader to every download control.
    // Reader has no initialiser, so if it were created later they would all receive an unset
    // pointer.
    Reader = new QNetworkAccessManager(this);
    CreateMenus();
    CreateWindowControls();
    // The height adds the menu bar's size hint, so the client area stays 593 high under the menu;
    // the width is 970.
    resize(970, 593 + menuBar()->sizeHint().height());
    // The preview passes each key's code by reference. When Form_KeyPress sets it to 0 the key
    // stops there, as with Enter and Esc.
    new KeyPreview(this, [this](int &keyAscii) { Form_KeyPress(keyAscii); });
    // Installed on the application, the filter sees the events of every widget, not only those of
    // this window's children.
    qApp->installEventFilter(this); // the focus gate
    // Connecting needs every control pointer to be set, so this follows CreateWindowControls.
    ConnectEventProcedures();
    // Runs last, with every control built and every procedure connected.
    Form_Load();
}

// Each control's events to the procedure that handles them.
void Form1::ConnectEventProcedures()
{
    // Buttons connect on clicked. The lists connect on double-click, except ListInBound, which
    // answers a single click.
    connect(cmdList, &QPushButton::clicked, this, &Form1::cmdList_Click);
    connect(cmdNew, &QPushButton::clicked, this, &Form1::cmdNew_Click);
    connect(cmdNewFlightPlan, &QPushButton::clicked, this, &Form1::cmdNewFlightPlan_Click);
    connect(cmdCancelNewFlightPlan, &QPushButton::clicked, this, &Form1::cmdCancelNewFlightPlan_Click);
    connect(cmdPositionReport, &QPushButton::clicked, this, &Form1::cmdPositionReport_Click);
    connect(lblWPT1, &ClickLabel::clicked, this, &Form1::lblWPT1_Click);
    connect(lblWPT1Z, &ClickLabel::clicked, this, &Form1::lblWPT1Z_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &Form1::cmdDelete_Click);
    connect(cmdViewDelete, &QPushButton::clicked, this, &Form1::cmdViewDelete_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    connect(cmdViewAlpha, &QPushButton::clicked, this, &Form1::cmdViewAlpha_Click);
    connect(cmdViewTransfers, &QPushButton::clicked, this, &Form1::cmdViewTransfers_Click);
    connect(List1, &QListWidget::itemDoubleClicked, this, &Form1::List1_DblClick);
    connect(List1Alpha, &QListWidget::itemDoubleClicked, this, &Form1::List1Alpha_DblClick);
    connect(listTransfers, &QListWidget::itemDoubleClicked, this, &Form1::listTransfers_DblClick);
    connect(ListbyTime, &QListWidget::itemDoubleClicked, this, &Form1::ListbyTime_DblClick);
    connect(ListInBound, &QListWidget::itemClicked, this, &Form1::ListInBound_Click);
    connect(mnuFileSaveSession, &QAction::triggered, this, &Form1::mnuFileSaveSession_Click);
    connect(cmdImportCSV, &QPushButton::clicked, this, &Form1::cmdImportCSV_Click);
    // The search, feedback, network and track-message procedures are connected by these three
    // calls.
    ConnectSearchAndFeedback();
    ConnectNetworkProcedures();
    ConnectNatProcedures();
}

void Form1::CreateMenus()
{
    // The menu bar gets the same default design font as the window.
    menuBar()->setFont(DesignFont({}));
    mnuFile = menuBar()->addMenu(QStringLiteral("File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileSaveSession = MakeAction(mnuFile->addAction(QStringLiteral("Save Session")), "mnuFileSaveSession");
    mnuNATS = menuBar()->addMenu(QStringLiteral("NATS"));
    mnuNATS->setObjectName(QStringLiteral("mnuNATS"));
    mnuNATSDownload = MakeAction(mnuNATS->addAction(QStringLiteral("Download")), "mnuNATSDownload");
    // Download and Plot FDD are check items. Plot FDD and View Text start disabled.
    mnuNATSDownload->setCheckable(true);
    mnuNATSFDDDisplay = MakeAction(mnuNATS->addAction(QStringLiteral("Plot FDD")), "mnuNATSFDDDisplay");
    mnuNATSFDDDisplay->setCheckable(true);
    mnuNATSFDDDisplay->setEnabled(false);
    mnuNATSView = MakeAction(mnuNATS->addAction(QStringLiteral("View Text")), "mnuNATSView");
    mnuNATSView->setEnabled(false);
    // The "|" caption and Beta Report are actions placed on the bar itself, not menus, so a single
    // click triggers them with no drop-down.
    mnu_div1 = MakeAction(menuBar()->addAction(QStringLiteral("|")), "mnu_div1");
    mnuDidovBeta = MakeAction(menuBar()->addAction(QStringLiteral("Beta Report")), "mnuDidovBeta");
}

// In design order: a later control lies over an earlier one.
void Form1::CreateWindowControls()
{
    QWidget *client = centralWidget();
    // txtNATS is made first, so every later control placed over it covers it.
    txtNATS = MakeTextArea(client, "txtNATS", {832, 128, 289, 145}, {"Courier", 15, Bold});
    pbxHidden = new PictureBox(client);
    pbxHidden->setObjectName(QStringLiteral("pbxHidden"));
    // pbxHidden is hidden at once and gets no place or font here.
    pbxHidden->hide();
    FrameCmds = MakeFrame(client, "FrameCmds", "", {744, 0, 217, 89}, Colours(SystemColor(COLOR_ACTIVEBORDER)));
    CreateCommandButtons();
    adlBetaReport = MakeDownloadControl(Reader, client, "adlBetaReport");
    frameBetaTesters = MakeFrame(client, "frameBetaTesters", "", {856, 632, 513, 273});
    CreateFeedbackPanel();
    adlSearch = MakeDownloadControl(Reader, client, "adlSearch");
    CreateChart();
    adlHandoff = MakeDownloadControl(Reader, client, "adlHandoff");
    frameHandoff = MakeFrame(client, "frameHandoff", "HANDOFF", {376, 104, 217, 281}, Colours(BgrColor(0x0080FF)));
    CreateHandoffPanel();
    frameNetwork = MakeFrame(client, "frameNetwork", "NETWORK", {856, 688, 217, 473});
    CreateNetworkPanel();
    adlPingServer = MakeDownloadControl(Reader, client, "adlPingServer");
    ListbyTime = MakeList<SortedListBox>(client, "ListbyTime", {744, 96, 217, 260},
                                         {CourierNew, 9.75, Normal, BgrColor(0xE0E0E0), BgrColor(0x000000)});
    // Several time-list lines can be selected at once.
    ListbyTime->setSelectionMode(QAbstractItemView::MultiSelection);
    ListbyTime->setUniformItemSizes(true); // one-line texts, refilled every 5 seconds
    txt_scratchpad = MakeTextArea(client, "txt_scratchpad", {744, 480, 217, 97},
                                  {CourierNew, 8.25, Normal, SystemColor(COLOR_DESKTOP), SystemColor(COLOR_WINDOW)});
    // The heading ends with a line break, so typing starts on the second line.
    txt_scratchpad->setPlainText(QStringLiteral("SCRATCHPAD\n"));
    ListInBound = MakeList<SortedListBox>(client, "ListInBound", {744, 360, 217, 114},
                                          {CourierNew, 9.75, Normal, BgrColor(0x404000), SystemColor(COLOR_WINDOW)});
    ListInBound->setUniformItemSizes(true);
    adlNAT = MakeDownloadControl(Reader, client, "adlNAT");
    listHistory = MakeList(client, "listHistory", {0, 504, 721, 74},
                           {CourierNew, 12, Normal, SystemColor(COLOR_MENUTEXT), BgrColor(0x00FF00)});
    listHistory->setUniformItemSizes(true); // one-line texts; keeps a long history cheap to lay out
    // Frame2 is made before Frame1, whose area overlaps it from the top left. Frame1 therefore
    // lies over the part of Frame2 they share.
    Frame2 = MakeFrame(client, "Frame2", "Frame2", {48, 296, 721, 497},
                       Colours(BgrColor(0xC0C0C0), SystemColor(COLOR_WINDOWTEXT)));
    CreateListPanel();
    // Timer1 gets only its interval and its procedure here. It does not run until something starts
    // it.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    Frame1 = MakeFrame(client, "Frame1", "", {0, 0, 721, 497}, Colours(SystemColor(COLOR_APPWORKSPACE)));
    CreateEntryPanel();
    cmdImportCSV = MakeButton(client, "cmdImportCSV", "CSV", {968, 8, 49, 33});
    // TimerServer starts running now with a one-second period, unlike Timer1.
    TimerServer = new QTimer(this);
    TimerServer->start(1000);
}

void Form1::CreateCommandButtons()
{
    // Two rows of four buttons, 56 pixels apart: NEW, FLL, AAL and TQL above; SIM, FDD, NET and
    // DEL below.
    cmdNew = MakeButton(FrameCmds, "cmdNew", "NEW", {0, 8, 49, 33});
    cmdList = MakeButton(FrameCmds, "cmdList", "FLL", {56, 8, 49, 33});
    cmdViewAlpha = MakeButton(FrameCmds, "cmdViewAlpha", "AAL", {112, 8, 49, 33});
    cmdViewTransfers = MakeButton(FrameCmds, "cmdViewTransfers", "TQL", {168, 8, 49, 33});
    // Set after MakeButton, so this replaces the button face that MakeButton gave.
    SetBackColor(cmdViewTransfers, SystemColor(COLOR_ACTIVEBORDER));
    Command4 = MakeButton(FrameCmds, "Command4", "SIM", {0, 48, 49, 33});
    cmdMap = MakeButton(FrameCmds, "cmdMap", "FDD", {56, 48, 49, 33});
    cmdNetwork = MakeButton(FrameCmds, "cmdNetwork", "NET", {112, 48, 49, 33});
    cmdDelete = MakeButton(FrameCmds, "cmdDelete", "DEL", {168, 48, 49, 33});
}

void Form1::CreateEntryPanel()
{
    QWidget *f = Frame1;
    // The lines are in the panel's coordinates: three thin rules across it, and Line4 at twice
    // their width.
    Line1 = MakeLine(f, "Line1", {24, 56}, {696, 56}, SystemColor(COLOR_WINDOWTEXT), 1);
    Line2 = MakeLine(f, "Line2", {24, 280}, {696, 280}, SystemColor(COLOR_WINDOWTEXT), 1);
    Line3 = MakeLine(f, "Line3", {24, 440}, {376, 440}, SystemColor(COLOR_WINDOWTEXT), 1);
    Line4 = MakeLine(f, "Line4", {144, 208}, {432, 208}, BgrColor(0x00FFFF), 2);
    // Background and foreground of the REPORTING and ESTIMATING bars.
    const Look sectionBar{Arial, 12, Bold, BgrColor(0x404040), SystemColor(COLOR_HIGHLIGHTTEXT)};
    lblFrame1 = MakeLabel(f, "lblFrame1", " NEW / OCEANIC ", {24, 16, 240, 31},
                          {CourierNew, 20.25, Bold, BgrColor(0x000000), SystemColor(COLOR_HIGHLIGHTTEXT)});
    lbl_tmizulu1 = MakeLabel(f, "lbl_tmizulu1", "TMI355 1639Z", {392, 8, 305, 41},
                             {CourierNew, 24, Bold, {}, SystemColor(COLOR_HIGHLIGHT)});
    Label11 = MakeLabel(f, "Label11", "REPORTING", {24, 64, 409, 25}, sectionBar);
    Label17 = MakeLabel(f, "Label17", "ESTIMATING", {440, 64, 257, 25}, sectionBar);
    Label1 = MakeLabel(f, "Label1", "FLIGHT NUM", {24, 96, 113, 41}, Heading);
    Label13 = MakeLabel(f, "Label13", "WPT1", {144, 96, 81, 41}, Heading);
    Label12 = MakeLabel(f, "Label12", "WPT1 Z", {232, 96, 81, 41}, Heading);
    Label4 = MakeLabel(f, "Label4", "FL", {320, 96, 49, 41}, Heading);
    Label5 = MakeLabel(f, "Label5", "Mach", {384, 96, 49, 41}, Heading);
    Label15 = MakeLabel(f, "Label15", "WPT2", {440, 96, 81, 41}, Heading);
    Label14 = MakeLabel(f, "Label14", "EST2 Z", {528, 96, 81, 41}, Heading);
    Label16 = MakeLabel(f, "Label16", "NEXT", {616, 96, 81, 41}, Heading);
    // Each entry box takes the colour of the section bar above it: reporting for WPT1 through
    // Mach, estimating for WPT2 and EST2. txtWPT3 has a colour of its own.
    const Look reporting{CourierNew, 14.25, Bold, BgrColor(0x00FFFF)};
    const Look estimating{CourierNew, 14.25, Bold, BgrColor(0xFFFF80)};
    txtFlightnum = MakeTextBox(f, "txtFlightnum", {24, 120, 113, 33}, EntryBox);
    txtWPT1 = MakeTextBox(f, "txtWPT1", {144, 120, 81, 33}, reporting);
    txtWPT1Z = MakeTextBox(f, "txtWPT1Z", {232, 120, 81, 33}, reporting);
    txtFL = MakeTextBox(f, "txtFL", {320, 120, 49, 33}, reporting);
    txtMach = MakeTextBox(f, "txtMach", {384, 120, 49, 33}, reporting);
    txtWPT2 = MakeTextBox(f, "txtWPT2", {440, 120, 81, 33}, estimating);
    txtWPT2Z = MakeTextBox(f, "txtWPT2Z", {528, 120, 81, 33}, estimating);
    txtWPT3 = MakeTextBox(f, "txtWPT3", {616, 120, 81, 33}, {CourierNew, 14.25, Bold, BgrColor(0xFF80FF)});
    // The "^" labels under the boxes show values. The first two are ClickLabels, so their clicks
    // reach lblWPT1_Click and lblWPT1Z_Click.
    lblWPT1 = MakeLabel<ClickLabel>(f, "lblWPT1", "^", {144, 160, 81, 41}, ValueLabel);
    lblWPT1Z = MakeLabel<ClickLabel>(f, "lblWPT1Z", "^", {232, 160, 81, 41}, ValueLabel);
    lblWPT1Z->setToolTip(QStringLiteral("Click here to prefill position report"));
    lblFL = MakeLabel(f, "lblFL", "^", {320, 160, 49, 41}, ValueLabel);
    lblMach = MakeLabel(f, "lblMach", "^", {384, 160, 49, 41}, ValueLabel);
    lblMach->setToolTip(QStringLiteral("Estimate mach with Txxx"));
    lblWPT2 = MakeLabel(f, "lblWPT2", "^", {440, 160, 81, 41}, ValueLabel);
    lblWPT2Z = MakeLabel(f, "lblWPT2Z", "^", {528, 160, 81, 41}, ValueLabel);
    lblWPT3 = MakeLabel(f, "lblWPT3", "^", {616, 160, 81, 41}, ValueLabel);
    Shape2 = MakeShape(f, "Shape2", {32, 176, 89, 73});
    // opt1West and opt1East are the only radio buttons in Frame1, so checking one unchecks the
    // other.
    opt1West = Design(new QRadioButton(QStringLiteral("WEST"), f), "opt1West", {48, 184, 57, 25},
                      Colours(SystemColor(COLOR_INACTIVEBORDER)));
    opt1East = Design(new QRadioButton(QStringLiteral("EAST"), f), "opt1East", {48, 216, 57, 25},
                      Colours(SystemColor(COLOR_INACTIVEBORDER)));
    chkInbound = Design(new QCheckBox(QStringLiteral("INBOUND"), f), "chkInbound", {144, 216, 289, 25},
                        Colours(BgrColor(0x808080), BgrColor(0x00FFFF)));
    chkInbound->setToolTip(QStringLiteral("Check this control for NAT Entries"));
    cmdCancelNewFlightPlan = MakeButton(f, "cmdCancelNewFlightPlan", "CANCEL", {544, 232, 65, 33});
    cmdNewFlightPlan = MakeButton(f, "cmdNewFlightPlan", "OK", {632, 232, 65, 33});
    // Made after cmdNewFlightPlan at the same place, so where both are visible the position
    // report's OK lies on top.
    cmdPositionReport = MakeButton(f, "cmdPositionReport", "OK", {632, 232, 65, 33});
    Label9 = MakeLabel(f, "Label9", "OCEANIC FLIGHT PLAN ROUTE", {24, 288, 401, 41}, Heading);
    lblHandoffData = MakeLabel<ClickLabel>(f, "lblHandoffData", "", {440, 288, 257, 41}, {CourierNew, 8.25, Normal});
    txtFplan = MakeTextArea(f, "txtFplan", {24, 312, 673, 49}, {CourierNew, 12, Bold});
    Label3 = MakeLabel(f, "Label3", "TRK", {24, 368, 49, 41}, Heading);
    Label19 = MakeLabel(f, "Label19", "SELCAL", {88, 368, 81, 41}, Heading);
    Label2 = MakeLabel(f, "Label2", "DEST", {176, 368, 113, 41}, Heading);
    Label7 = MakeLabel(f, "Label7", "EQPT", {296, 368, 81, 41}, Heading);
    Label10 = MakeLabel(f, "Label10", "NOTES", {408, 368, 193, 41}, Heading);
    txtTrack = MakeTextBox(f, "txtTrack", {24, 392, 49, 33}, EntryBox);
    txtSELCAL = MakeTextBox(f, "txtSELCAL", {88, 392, 81, 33}, EntryBox);
    txtOrigDest = MakeTextBox(f, "txtOrigDest", {176, 392, 113, 33}, EntryBox);
    txtEQPT = MakeTextBox(f, "txtEQPT", {296, 392, 81, 33}, EntryBox);
    txtNotes = MakeTextArea(f, "txtNotes", {408, 392, 289, 97}, {CourierNew, 12, Bold});
    cmdCallsignQuery = MakeButton(f, "cmdCallsignQuery", "Search", {104, 448, 65, 33});
    cmdCallsignQuery->setToolTip(QStringLiteral("Search for callsign on VATSI"));
    cmdHandoff = MakeButton(f, "cmdHandoff", "Handoff", {176, 448, 65, 33});
    cmdHandoff->setToolTip(QStringLiteral("Transfer flight data to another controller"));
    cmdViewDelete = MakeButton(f, "cmdViewDelete", "DELETE", {312, 448, 65, 33});
    lblSequence = MakeLabel(f, "lblSequence", "0", {24, 456, 41, 25}, {"Terminus", 12, Bold, {}, BgrColor(0x004040)});
}

void Form1::CreateListPanel()
{
    // The column headings for the list lines below, spaced as a single line of text.
    lblListHeaders = MakeLabel(Frame2, "lblListHeaders", "FLIGHT    WAYPT  ZULU  FLVL  MACH  FLAGS  NOTES",
                               {8, 8, 709, 25},
                               {"ZUD Terminal", 12, Bold, SystemColor(COLOR_DESKTOP), SystemColor(COLOR_WINDOWTEXT)});
    // listTransfers, List1Alpha and List1 share one place. List1, made last, lies on top.
    listTransfers = MakeList(Frame2, "listTransfers", {8, 32, 681, 436}, {CourierNew, 12, Bold, BgrColor(0xE0E0E0)});
    const Look flightList{CourierNew, 12, Bold, BgrColor(0x808080)};
    List1Alpha = MakeList<SortedListBox>(Frame2, "List1Alpha", {8, 32, 681, 436}, flightList);
    List1 = MakeList(Frame2, "List1", {8, 32, 681, 436}, flightList);
}

void Form1::CreateNetworkPanel()
{
    QWidget *f = frameNetwork;
    // Settings are read once for this panel, to prefill the server text and the default password.
    const Settings settings = LoadSettings();
    Label22 = MakeLabel(f, "Label22", "SERVER", {16, 24, 89, 33});
    txtNetworkServer = MakeTextBox(f, "txtNetworkServer", {16, 40, 185, 27}, NetworkBox);
    txtNetworkServer->setText(settings.InitialServerText);
    Label8 = MakeLabel(f, "Label8", "NAME", {16, 72, 89, 33});
    txtNetworkName = MakeTextBox(f, "txtNetworkName", {16, 88, 185, 27}, NetworkBox);
    Label21 = MakeLabel(f, "Label21", "PASSWORD", {16, 120, 89, 33});
    txtNetworkPassword = MakeTextBox(f, "txtNetworkPassword", {16, 136, 185, 27}, {Arial, 24, Bold});
    txtNetworkPassword->setEchoMode(QLineEdit::Password);
    // Sets the character shown in place of each typed one.
    txtNetworkPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    txtNetworkPassword->setText(settings.DefaultPassword);
    Label18 = MakeLabel(f, "Label18", "FACILITY", {16, 168, 89, 33});
    listNetworkFacility = MakeList(f, "listNetworkFacility", {16, 184, 185, 23}, NetworkBox);
    // The three facilities, listed in this order.
    listNetworkFacility->addItems(
        {QStringLiteral("VARDEL"), QStringLiteral("SHANWICK"), QStringLiteral("SANTA MARIA")});
    Label20 = MakeLabel(f, "Label20", "ID/TRACK", {16, 216, 89, 33});
    listNetworkTrack = MakeList(f, "listNetworkTrack", {16, 232, 185, 23}, NetworkBox);
    Label23 = MakeLabel(f, "Label23", "SERVER AUTH", {16, 264, 89, 33});
    lblPing = MakeLabel(f, "lblPing", "0", {168, 264, 33, 25}, Colours({}, SystemColor(COLOR_APPWORKSPACE)));
    txtNetworkAuth = MakeTextBox(f, "txtNetworkAuth", {16, 280, 185, 27}, NetworkBox);
    shpNetworkStatus = MakeShape(f, "shpNetworkStatus", {16, 328, 97, 25});
    shpNetworkStatus->SetFillColor(BgrColor(0x0000FF));
    // Made after shpNetworkStatus at the same place, so the facility text lies over the coloured
    // shape.
    lblNetworkFACID = MakeLabel(f, "lblNetworkFACID", "...", {16, 328, 97, 25});
    cmdNetworkConnect = MakeButton(f, "cmdNetworkConnect", "Connect", {120, 328, 81, 25});
    txtNetworkData = MakeTextArea(f, "txtNetworkData", {16, 368, 193, 89},
                                  {CourierNew, 9, Normal, {}, SystemColor(COLOR_DESKTOP)});
}

void Form1::CreateHandoffPanel()
{
    QWidget *f = frameHandoff;
    lblHandoff = MakeLabel(f, "lblHandoff", ". . .", {16, 24, 185, 33},
                           {MsSansSerif, 12, Bold, SystemColor(COLOR_WINDOW), SystemColor(COLOR_WINDOWTEXT)});
    listHandoff = MakeList(f, "listHandoff", {16, 72, 185, 148},
                           {MsSansSerif, 9.75, Bold, BgrColor(0xC0C000), SystemColor(COLOR_WINDOW)});
    cmdHandoffCancel = MakeButton(f, "cmdHandoffCancel", "CANCEL", {16, 240, 89, 33});
    cmdHandoffOK = MakeButton(f, "cmdHandoffOK", "HANDOFF", {112, 240, 89, 33});
    cmdHandoffOK->setToolTip(QStringLiteral("Select a controller then click this button"));
}

void Form1::CreateFeedbackPanel()
{
    QWidget *f = frameBetaTesters;
    Label6 = MakeLabel(f, "Label6", "Use this form to enter your comments, suggestions and bug reports.",
                       {16, 32, 481, 17}, {MsSansSerif, 9.75, Bold});
    txtBetaReport = MakeTextArea(f, "txtBetaReport", {16, 56, 481, 153});
    // Shape1 is made before the two buttons inside its area, so they lie over it.
    Shape1 = MakeShape(f, "Shape1", {16, 216, 481, 49});
    cmdBetaReportCancel = MakeButton(f, "cmdBetaReportCancel", "Cancel", {32, 224, 81, 33});
    cmdBetaReportSend = MakeButton(f, "cmdBetaReportSend", "Send", {408, 224, 81, 33});
}

void Form1::CreateChart()
{
    const Look chartFont{"ZUD Terminal", 8.25, Normal};
    // The chart sits on the central widget, not in a frame, and uses the same face as its data
    // tags.
    picPlot = Design(new PictureBox(centralWidget()), "picPlot", {976, 328, 701, 422}, chartFont);
    // The design's one data tag is a child of picPlot, so its position is measured in the chart's
    // coordinates.
    CachedLabel *first = Design(new CachedLabel(QStringLiteral("Datatag"), picPlot), "DataTag", {608, 464, 38, 13},
                               {chartFont.face, chartFont.points, Normal, BgrColor(0x000000), BgrColor(0x00FF00)});
    first->setTextFormat(Qt::PlainText); // a callsign is no markup
    DataTag.SetFirst(first);
    // picPlot gets the address of PlotLayer's image, a member of this window, before the chart
    // bitmap is loaded.
    picPlot->SetImage(&PlotLayer.Image());
    LoadChartBitmap();
    // The mouse procedures are connected last, once the picture and its first tag exist.
    ConnectChartEvents();
}

// Enter and Esc stop here, except Enter in the scratchpad, which takes the line break.
void Form1::Form_KeyPress(int &keyAscii)
{
    // 13 is Enter's code. The focus widget is read only to decide whether the key itself passes
    // on.
    if (keyAscii == 13) {
        const QWidget *focus = QApplication::focusWidget();
        // Example: Enter in txtFlightnum is zeroed, while Enter in txt_scratchpad keeps its code.
        // A null focus widget also zeroes it.
        if (!focus || focus->objectName() != QLatin1String("txt_scratchpad"))
            keyAscii = 0;
        // EntryMode picks the submit, even for Enter in the scratchpad. With neither mode set,
        // Enter does nothing more.
        if (EntryMode == EntryModeNew)
            cmdNewFlightPlan_Click();
        if (EntryMode == EntryModeEdit)
            cmdPositionReport_Click();
    } else if (keyAscii == 27) {
        // Esc is always swallowed, whatever has the focus, and it cancels the entry.
        keyAscii = 0;
        cmdCancelNewFlightPlan_Click();
    }
}
