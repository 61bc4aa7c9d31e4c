#pragma once
#include "chart_layer.h"
#include "ctl_async_download.h"
#include "data_tag.h"
#include "dialogs.h"
#include "flight_table.h"
#include "handoff.h"
#include "nat_track.h"
#include "random_source.h"
#include "repeated_lines.h"
#include "session_file.h"
#include "settings.h"
#include "service_reply.h"
#include "service_request.h"
#include "vb_toolkit.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QMap>
#include <QMultiHash>
#include <QPointer>
#include <QSet>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QNetworkAccessManager;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class ReplyNotes;
struct EntryBoxes;

// The flight a list line shows, as the line was filled; none for a fixed line.
FlightId LineFlight(const QListWidgetItem *line);

// What Enter submits: a new clearance, a position report for the open flight, or nothing.
inline const QString EntryModeNew = QStringLiteral("new");
inline const QString EntryModeEdit = QStringLiteral("edit");

// The console's one window: its controls, its run-time state and its event procedures.
class Form1 : public QMainWindow
{
    Q_OBJECT

public:
    // Builds the controls and runs Form_Load. Without dialogs the window shows
    // its own message boxes; without a random source it seeds one from the clock.
    explicit Form1(Dialogs *dialogs = nullptr, RandomSource random = {}, QWidget *parent = nullptr);
    ~Form1() override;

    // Start-up and close.
    void Form_Load();
    void Form_QueryUnload(int &cancel, int unloadMode);
    void Form_KeyPress(int &keyAscii);
    // Appends a line to the history list and, when asked, selects it so that it shows.
    void AddHistoryLine(const QString &line, bool showNewest = true);
    // Appends several lines at once and selects the one at shownLine (by
    // default the newest; -1 selects none), as adding them one by one would.
    void AddHistoryLines(const QStringList &lines, qsizetype shownLine = LastLine);
    static constexpr qsizetype LastLine = std::numeric_limits<qsizetype>::max();

    // The main tick and the layout it ends with.
    void Timer1_Timer();
    void LayoutWindow();

    // Empties a slot of the table and parks its chart label.
    void ClearFlightSlot(int slot);

    // Procedures of the entry panel, the lists and the files.
    void cmdList_Click();
    void cmdNew_Click();
    void cmdNewFlightPlan_Click();
    void cmdCancelNewFlightPlan_Click();
    void cmdPositionReport_Click();
    // Opens the flight for view and a position report, while its slot still
    // holds it; a line or label shown before the slot changed opens nothing and says so.
    void OpenFlightRecord(const FlightId &flight);
    void lblWPT1_Click();
    void lblWPT1Z_Click();
    void cmdDelete_Click();
    void cmdViewDelete_Click();
    void Command4_Click();
    void cmdViewAlpha_Click();
    void cmdViewTransfers_Click();
    void BuildTimeList();
    void BuildInboundList();
    void List1_DblClick();
    void List1Alpha_DblClick();
    void listTransfers_DblClick();
    void ListbyTime_DblClick();
    void ListInBound_Click();
    void UpdatePresentPositions();
    void CheckEstimateConflicts();
    void SaveSession();
    void mnuFileSaveSession_Click();
    void LoadPreviousSession();
    void cmdImportCSV_Click();

    // Callsign search and feedback report.
    void cmdCallsignQuery_Click();
    void adlSearch_Finished(const AsyncReadRecord &x);
    void mnuDidovBeta_Click();
    void cmdBetaReportSend_Click();
    void cmdBetaReportCancel_Click();
    void adlBetaReport_Finished(const AsyncReadRecord &x);

    // The network panel, the service's replies and the handoffs.
    void cmdNetwork_Click();
    void cmdNetworkConnect_Click();
    void TimerServer_Timer();
    QString BuildUfds() const;
    void adlPingServer_Progress(float percent, const AsyncReadRecord &x);
    void adlPingServer_Finished(const AsyncReadRecord &x);
    void cmdHandoff_Click();
    void cmdHandoffCancel_Click();
    void cmdHandoffOK_Click();
    void adlHandoff_Finished(const AsyncReadRecord &x);
    void ReceiveHandoff(const QString &line);
    void lblHandoffData_Click();
    void AcceptPendingTransfers();

    // Message boxes, random draws, how the program ends after the close question,
    // and how the session and CSV files are read and kept aside.
    Dialogs *Boxes;
    RandomSource Random;
    std::function<void()> EndProgram;
    FileReader ReadFile = ReadFilePieces;
    FileKeeper KeepFileAside = KeepAside;

    // Run-time state.
    FlightTable Flights;
    QString EntryMode;
    int16_t CurIndex = 0;
    // The flight open in the entry panel and its callsign as opened: the
    // panel's report, accept and handoff land on it alone, while its slot
    // still holds it. None after NEW, CANCEL or its deletion.
    FlightId OpenFlight;
    QString OpenedCallsign;
    int32_t SelectedTag = 0;
    bool TagDragging = false;
    int16_t LastTagLeft = 0;
    int16_t LastTagTop = 0;
    bool Connected = false;
    QDateTime ConnectTime;
    QString HandoffSnapshot;
    QString MyFacilityId;
    std::array<QString, ListEntries> AtcList;
    QString LastHandoffMsg;
    bool NatLoaded = false;
    std::array<QString, 101> NatTrackLines;
    // The drawn elements 0 to 99 of NatTrackLines, resolved once when the message arrived.
    QList<NatTrack> NatTracks;
    QDateTime NatMenuTime;
    // Where every request to the web service goes; read once at start-up.
    const QString ServiceBaseUrl = LoadSettings().ServiceBaseUrl;
    int32_t ReplyCount = 0;
    QDateTime LastPing;
    bool LastPingSet = false;
    // Where the track message page is fetched from: a host or a whole URL.
    QString NatPageHost = LoadSettings().NatPageHost;

    // Menus.
    QMenu *mnuFile;
    QAction *mnuFileSaveSession;
    QMenu *mnuNATS;
    QAction *mnuNATSDownload;
    QAction *mnuNATSFDDDisplay;
    QAction *mnuNATSView;
    QAction *mnu_div1;
    QAction *mnuDidovBeta;

    // Controls on the window.
    QPlainTextEdit *txtNATS;
    PictureBox *pbxHidden;
    QGroupBox *FrameCmds;
    QGroupBox *frameBetaTesters;
    PictureBox *picPlot;
    QGroupBox *frameHandoff;
    QGroupBox *frameNetwork;
    SortedListBox *ListbyTime;
    QPlainTextEdit *txt_scratchpad;
    SortedListBox *ListInBound;
    QListWidget *listHistory;
    QGroupBox *Frame2;
    QTimer *Timer1;
    QGroupBox *Frame1;
    QPushButton *cmdImportCSV;
    QTimer *TimerServer;

    // The web reads, one control per kind of request, all on the window's one reader.
    QNetworkAccessManager *Reader;
    ctl_AsyncDownload *adlBetaReport;
    ctl_AsyncDownload *adlSearch;
    ctl_AsyncDownload *adlHandoff;
    ctl_AsyncDownload *adlPingServer;
    ctl_AsyncDownload *adlNAT;

    // FrameCmds.
    QPushButton *cmdNew;
    QPushButton *cmdList;
    QPushButton *cmdViewAlpha;
    QPushButton *cmdViewTransfers;
    QPushButton *Command4;
    QPushButton *cmdMap;
    QPushButton *cmdNetwork;
    QPushButton *cmdDelete;

    // Frame1, the entry panel.
    LineControl *Line1;
    LineControl *Line2;
    LineControl *Line3;
    LineControl *Line4;
    QLabel *lblFrame1;
    QLabel *lbl_tmizulu1;
    QLabel *Label11;
    QLabel *Label17;
    QLabel *Label1;
    QLabel *Label13;
    QLabel *Label12;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label15;
    QLabel *Label14;
    QLabel *Label16;
    QLineEdit *txtFlightnum;
    QLineEdit *txtWPT1;
    QLineEdit *txtWPT1Z;
    QLineEdit *txtFL;
    QLineEdit *txtMach;
    QLineEdit *txtWPT2;
    QLineEdit *txtWPT2Z;
    QLineEdit *txtWPT3;
    ClickLabel *lblWPT1;
    ClickLabel *lblWPT1Z;
    QLabel *lblFL;
    QLabel *lblMach;
    QLabel *lblWPT2;
    QLabel *lblWPT2Z;
    QLabel *lblWPT3;
    ShapeControl *Shape2;
    QRadioButton *opt1West;
    QRadioButton *opt1East;
    QCheckBox *chkInbound;
    QPushButton *cmdCancelNewFlightPlan;
    QPushButton *cmdNewFlightPlan;
    QPushButton *cmdPositionReport;
    QLabel *Label9;
    ClickLabel *lblHandoffData;
    QPlainTextEdit *txtFplan;
    QLabel *Label3;
    QLabel *Label19;
    QLabel *Label2;
    QLabel *Label7;
    QLabel *Label10;
    QLineEdit *txtTrack;
    QLineEdit *txtSELCAL;
    QLineEdit *txtOrigDest;
    QLineEdit *txtEQPT;
    QPlainTextEdit *txtNotes;
    QPushButton *cmdCallsignQuery;
    QPushButton *cmdHandoff;
    QPushButton *cmdViewDelete;
    QLabel *lblSequence;

    // Frame2, the list panel.
    QLabel *lblListHeaders;
    QListWidget *listTransfers;
    SortedListBox *List1Alpha;
    QListWidget *List1;

    // frameNetwork.
    QLabel *Label22;
    QLineEdit *txtNetworkServer;
    QLabel *Label8;
    QLineEdit *txtNetworkName;
    QLabel *Label21;
    QLineEdit *txtNetworkPassword;
    QLabel *Label18;
    QListWidget *listNetworkFacility;
    QLabel *Label20;
    QListWidget *listNetworkTrack;
    QLabel *Label23;
    QLabel *lblPing;
    QLineEdit *txtNetworkAuth;
    ShapeControl *shpNetworkStatus;
    QLabel *lblNetworkFACID;
    QPushButton *cmdNetworkConnect;
    QPlainTextEdit *txtNetworkData;

    // frameHandoff.
    QLabel *lblHandoff;
    QListWidget *listHandoff;
    QPushButton *cmdHandoffCancel;
    QPushButton *cmdHandoffOK;

    // frameBetaTesters.
    QLabel *Label6;
    QPlainTextEdit *txtBetaReport;
    ShapeControl *Shape1;
    QPushButton *cmdBetaReportCancel;
    QPushButton *cmdBetaReportSend;

    // The chart's labels, element i belonging to slot i, and the flight each showed when last drawn.
    LabelArray DataTag;
    std::array<FlightId, FlightSlots> TagFlight;
    // What picPlot shows: the stretched chart bitmap and what is drawn over it.
    ChartLayer PlotLayer;

    // The track message: its fetch, its menu items, its text and its tracks on the chart.
    void StartNatDownload();
    void adlNAT_Finished(const AsyncReadRecord &x);
    void mnuNATSDownload_Click();
    void mnuNATSFDDDisplay_Click();
    void mnuNATSView_Click();
    // Draws the day's tracks on PlotLayer, under the flights.
    void PlotNatTracks();

    // The chart: its redraw and its mouse procedures.
    void RedrawPlot();
    void cmdMap_Click();
    void PlotFlight(int slot);
    void DataTag_MouseDown(int index, int button, int shift, double x, double y);
    void DataTag_MouseUp(int index, int button, int shift, double x, double y);
    void DataTag_DblClick(int index);
    void picPlot_MouseDown(int button, int shift, double x, double y);
    void picPlot_MouseUp(int button, int shift, double x, double y);
    void picPlot_MouseMove(int button, int shift, double x, double y);

protected:
    void closeEvent(QCloseEvent *event) override;
    // The focus gate: the focus never stays where the controller cannot see it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // SaveSession that tells the close whether the session file was written.
    bool TrySaveSession();
    // Reads the session or CSV file; a failure is told and the file kept from the next save.
    // Gives what identified the file read, none when the read failed.
    std::optional<FileIdentity> ReadInputFile(const QString &path, const PieceSink &sink, const QString &historyLead,
                                              const QString &boxLead);
    QString SetAside(const QString &path);
    void KeepUntilSaved(const QString &path, const QString &leftOut, const FileIdentity &read);
    QMap<QString, QString> ReasonsToKeep() const;
    void NoteWritten(const QString &path, const WrittenFile &written, const QMap<QString, QString> &reasons);
    bool InView(const QWidget *control) const;
    void ShowListView(QListWidget *view);
    void ShowNewestHistoryLine();
    void ShowAlertColours();
    void RearmNatDownload(const QDateTime &local);
    EntryBoxes ReadEntryBoxes() const;
    void ConnectEventProcedures();
    void ConnectSearchAndFeedback();
    void ConnectNatProcedures();
    void PlotNatTrack(const NatTrack &track);
    void CreateMenus();
    void CreateWindowControls();
    void CreateCommandButtons();
    void CreateEntryPanel();
    void CreateListPanel();
    void CreateNetworkPanel();
    void CreateHandoffPanel();
    void CreateFeedbackPanel();
    void CreateChart();
    void LoadChartBitmap();
    void ConnectChartEvents();
    void ShowPlotLayer();
    void SetStartupFonts();
    void CreateChartLabels();

    void ConnectNetworkProcedures();
    void SendToClientService(const QString &url, const ServiceLogon &logon);
    void EndLogon();
    bool OfCurrentLogon(const QString &url) const;
    bool CarryOutServiceReply(const ServiceReply &reply, const QSet<QString> &myIds, ReplyNotes &notes);
    void TakeHandoffs(const ServiceReply &reply, const QSet<QString> &myIds, ReplyNotes &notes);
    void TakeHandoffLine(QByteArrayView line, const QSet<QString> &myIds, const QString &zuluStamp, HeldSlots &held,
                         RepeatedLines &repeated, ReplyNotes &notes);
    LineReport TakeHandoff(const QStringList &fields, const QSet<QString> &myIds, const QString &zuluStamp,
                           HeldSlots &held, ReplyNotes &notes);
    void TakeAuth(const ReplyCommand &auth, ReplyNotes &notes);
    void TakeList(const ReplyCommand &list, ReplyNotes &notes);
    void WriteNotes(const ReplyNotes &notes);
    void CountReply();
    void LockLogonInputs(bool locked);
    QString PanelFacilityId() const;
    ServiceLogon PanelLogon() const;

    // Raised at every Connect, Disconnect, KILL and one-hour limit: only the
    // answer to a request sent within the current log-on may change its state.
    int32_t LogonGeneration = 0;
    // A request to clientservice.php not yet answered: the fcid it sent (an id
    // a HANDOFF line may be addressed to) and the log-on it was sent within.
    struct PendingRequest {
        QString FacilityId;
        int32_t Generation = -1;
    };
    PendingByUrl<PendingRequest> PendingRequests;
    // The fcid of every request since the last log-on.
    QSet<QString> FacilityIdsSinceLogOn;
    // Handoffs sent and not yet answered, so that an answer marks the flight it was for.
    PendingSends SentHandoffs;
    // Searches asked and not yet answered: the callsign asked and the flight
    // open in the entry panel then (none in a new entry), which the reply's
    // prefill is for.
    struct SearchAsked {
        QString Callsign;
        FlightId Flight;
    };
    PendingByUrl<SearchAsked> SearchesAsked;
    bool RefusedWhileUnanswered(const FlightId &flight, const QString &callsign, const QString &target);
    bool RefusedWhileLoggedOff();
    // True while the slot of the open flight still holds it; otherwise the
    // action is told once in the history as not done, and the open flight ends.
    bool OpenFlightHeld(const QString &action);
    // The open flight ends: Enter reports nothing, the handoff panel closes.
    void EndOpenFlight();
    void TellFlightChanged(const QString &action, const QString &since);
    // Copies: the open flight and the slot they may come from are cleared.
    void DeleteFlight(FlightId flight, QString callsign, const QString &chosen);

    std::unique_ptr<Dialogs> m_ownDialogs;
    // Files the next save keeps aside before it writes over them, by path: files
    // read in part (what was left out, for the history, and what identified the
    // file read, which tells a file changed on disk since) and files that could
    // not be read nor moved aside then (nothing read).
    struct FileToKeep {
        QString why;
        std::optional<FileIdentity> read;
    };
    QMap<QString, FileToKeep> m_keepAside;
    // The control that last lost the focus; the gate sees whether it hid.
    QPointer<QWidget> m_focusLeft;
    // Label texts as the window's font measures them.
    LabelMeasure TagMeasure;
};
