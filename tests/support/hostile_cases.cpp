#include "hostile_cases.h"

#include "entry_logic.h"
#include "handoff.h"
#include "mod_DME.h"
#include "mod_TimeZulu.h"
#include "network_test_support.h"
#include "session_file.h"
#include "shown_text.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <algorithm>
#include <memory>
#include <utility>

using Mode = TestHttpReply::Mode;

namespace {

const QByteArray HeldMessage = "A 6020 6030\nB 5020 5030\n";
const QStringList HeldLines{QStringLiteral("A 6020 6030"), QStringLiteral("B 5020 5030")};
const QString KeptCallsign = QStringLiteral("BAW1");
const QString OwnFacility = QStringLiteral("CZQX");
constexpr qint64 MiB = 1024 * 1024;

QStringList StoredLines(const Form1 &form)
{
    QStringList lines;
    for (const QString &line : form.NatTrackLines) {
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

int HistoryLinesWith(const Form1 &form, const QString &part)
{
    int count = 0;
    for (int row = 0; row < form.listHistory->count(); ++row)
        count += form.listHistory->item(row)->text().contains(part) ? 1 : 0;
    return count;
}

// Nothing the console held is gone: the flight, and the stored track lines unless a message replaced them.
QString Lost(const Form1 &form, bool tracksKept)
{
    if (form.Flights[0].Callsign != KeptCallsign)
        return QStringLiteral("the held flight is gone");
    if (tracksKept && StoredLines(form) != HeldLines)
        return QStringLiteral("the stored track lines changed");
    return {};
}

// A track page the server sends; the read must end refused, said once, the stored lines kept.
HostileCase RefusedPage(const QString &name, const TestHttpReply &reply, const QString &why)
{
    return {name,
            [reply](Form1 &form, TestHttpServer &server) {
                server.setReply(QStringLiteral("/nat.html"), reply);
                form.StartNatDownload();
            },
            [](Form1 &form) { return form.adlNAT->CurrentDownloads().isEmpty(); },
            [why](Form1 &form) {
                if (HistoryLinesWith(form, QStringLiteral("MESG/ NAT message not read: ") + why) != 1)
                    return QStringLiteral("not told once why the page was refused");
                return Lost(form, true);
            },
            QStringLiteral("refused,told,tracks_kept")};
}

// A page the server sends as it likes; fault() checks what it left.
HostileCase ServedPage(const QString &name, const TestHttpReply &reply, const std::function<QString(Form1 &)> &fault,
                       const QString &outcome)
{
    return {name,
            [reply](Form1 &form, TestHttpServer &server) {
                server.setReply(QStringLiteral("/nat.html"), reply);
                form.StartNatDownload();
            },
            [](Form1 &form) { return form.adlNAT->CurrentDownloads().isEmpty(); }, fault, outcome};
}

// A page that arrives whole.
HostileCase ReadPage(const QString &name, const QByteArray &page, const std::function<QString(Form1 &)> &fault,
                     const QString &outcome)
{
    return ServedPage(name, TestHttpReply::Huge(page, page.size()), fault, outcome);
}

// A reply of the service's keep-alive script, handed to the window as read.
// The answer to a log-on: only a reply to a request of the current log-on is read whole.
void DeliverServiceReply(Form1 &form, const QByteArray &body)
{
    form.cmdNetworkConnect_Click();
    const QString logOn = form.adlPingServer->CurrentDownloads().last();
    form.adlPingServer->CancelDownload(logOn);
    form.MyFacilityId = OwnFacility;
    form.adlPingServer_Finished(CompleteRead(logOn, body));
}

QString HandoffLine(const QString &callsign, const QString &target, const QString &notes)
{
    FlightRecord flight;
    flight.Callsign = callsign;
    flight.Wpt1 = QStringLiteral("6020");
    flight.FL = QStringLiteral("350");
    flight.Mach = QStringLiteral("84");
    flight.Notes = notes;
    return HandoffMessage(QStringLiteral("EGGX"), target, HandoffRecord(flight));
}

QByteArray SearchReplyOf(const QByteArray &route, const QByteArray &notes, const QByteArray &location,
                         const QByteArray &eqpt = "B744/H", const QByteArray &altitude = "35000")
{
    return "0::1::2::" + eqpt + "::4::" + altitude + "::EGLLKJFK::" + notes + "::" + route + "::" + location + "\n";
}

// A search reply, made when the case is prepared; each shows its location in one box.
HostileCase Search(const QString &name, const std::function<QByteArray()> &reply,
                   const std::function<QString(Form1 &)> &fault, const QString &outcome)
{
    HostileCase search{name,
                       [](Form1 &form, TestHttpServer &) {
                           form.txtFlightnum->setText(QStringLiteral("BAW2"));
                           form.adlSearch->Download(form.ServiceBaseUrl + QStringLiteral("search.php?callsign=BAW2"));
                       },
                       [](Form1 &form) { return form.adlSearch->CurrentDownloads().isEmpty(); }, fault, outcome, 1};
    search.prepare = [reply](Form1 &, TestHttpServer &server) {
        server.setReply(HostileServicePath + QStringLiteral("search.php"), TestHttpReply::Ok(reply()));
    };
    return search;
}

// The id the console logs on with: the panel's first facility and track.
const QString LogOnFacility = QStringLiteral("VARDEL NORTH");

// The answer to a log-on, through the loopback server; the box held a token before.
HostileCase LogOnReply(const QString &name, const std::function<QByteArray()> &reply,
                       const std::function<QString(Form1 &)> &fault, const QString &outcome)
{
    HostileCase logOn{name, [](Form1 &form, TestHttpServer &) { form.cmdNetworkConnect_Click(); },
                      [](Form1 &form) { return form.adlPingServer->CurrentDownloads().isEmpty(); },
                      [fault](Form1 &form) {
                          if (!form.Connected)
                              return QStringLiteral("not logged on");
                          if (form.txtNetworkData->toPlainText().size() > MaxTextBoxCharacters)
                              return QStringLiteral("the network text box holds the whole reply");
                          return fault(form);
                      },
                      outcome};
    logOn.prepare = [reply](Form1 &form, TestHttpServer &server) {
        server.setReply(HostileServicePath + QStringLiteral("clientservice.php"), TestHttpReply::Ok(reply()));
        form.txtNetworkAuth->setText(QStringLiteral("T1"));
    };
    return logOn;
}

// A HANDOFF line of 21 fields whose fields 4 and 13 are given, from EGGX.
QByteArray RawHandoff(const QByteArray &target, const QByteArray &callsign, const QByteArray &inbound = {})
{
    QList<QByteArray> fields(21);
    fields[0] = "HANDOFF";
    fields[1] = "EGGX";
    fields[2] = target;
    fields[3] = callsign;
    fields[12] = inbound;
    return fields.join("||");
}

int PendingFlights(const Form1 &form)
{
    int pending = 0;
    for (int slot = 0; slot < UsableSlots; ++slot)
        pending += form.Flights[slot].InUse() && form.Flights[slot].HandoffState == HandoffPending ? 1 : 0;
    return pending;
}

// Answers every question Yes, as a controller who loads the file does.
class AnswerYes : public Dialogs
{
public:
    MsgAnswer Show(const QString &, MsgButtons, const QString &, MsgIcon) override { return MsgAnswer::Yes; }
};

void AnsweringYes(Form1 &form, const std::function<void()> &action)
{
    AnswerYes yes;
    Dialogs *const boxes = std::exchange(form.Boxes, &yes);
    action();
    form.Boxes = boxes;
}

// Writes a file of head, then `size` bytes of "N" a MiB at a time, then tail,
// into a fresh resources folder: no buffer of the whole file is ever held.
void WriteHugeFile(const QString &path, const QByteArray &head, qint64 size, const QByteArray &tail)
{
    QDir(SessionFolder).removeRecursively();
    QDir().mkpath(SessionFolder);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(head);
    const QByteArray block(MiB, 'N');
    for (qint64 left = size; left > 0; left -= block.size())
        file.write(block.first(std::min<qint64>(left, block.size())));
    file.write(tail);
}

// A note of several MB in the session file (a line before it keeps the held
// flight's slot free) and in the CSV export: each is held cut to its limit, the
// file counted as not read whole and kept from the next save, and the lists and
// ticks after it stay quick.
QList<HostileCase> HugeFileFieldCases()
{
    const auto heldNoteCut = [](const Form1 &form, int slot) -> QString {
        if (form.Flights[slot].Callsign != QLatin1String("DLH2"))
            return QStringLiteral("the flight of the huge note is not taken");
        if (form.Flights[slot].Notes != QString(FieldLimit(16), QLatin1Char('N')))
            return QStringLiteral("the note is not cut to its limit");
        return {};
    };
    QList<HostileCase> cases;
    cases.append({QStringLiteral("session_file_note_5MB_load_list_tick"),
                  [](Form1 &form, TestHttpServer &) {
                      WriteHugeFile(SessionFilePath(), "\r\nDLH2||5020||1234||350||82||5030||1310||5040||W||0||RTE||C||"
                                                       "ABCD||EGLLCYYZ||B744||", 5'000'000, "||0||||||\r\n\r\n");
                      AnsweringYes(form, [&form] { form.LoadPreviousSession(); });
                      for (int click = 0; click < 3; ++click)
                          form.cmdList_Click();
                      form.Timer1_Timer();
                      form.SaveSession();
                  },
                  [](Form1 &) { return true; },
                  [heldNoteCut](Form1 &form) {
                      if (const QString fault = heldNoteCut(form, 1); !fault.isEmpty())
                          return fault;
                      if (!QFileInfo::exists(SessionFilePath() + QStringLiteral(".unread1")))
                          return QStringLiteral("the file read in part is not kept");
                      return Lost(form, true);
                  },
                  QStringLiteral("note_cut,file_kept")});
    cases.append({QStringLiteral("csv_export_note_20MB_import_list_tick"),
                  [](Form1 &form, TestHttpServer &) {
                      WriteHugeFile(CsvFilePath(), "Vardel Oceanic Flight Service Station,,,,,,,,,,\r\n"
                                                   ",,Reporting,,,,Estimating Next,,Next,               Comments,\r\n"
                                                   "NAT,Callsign,Present,Z Time,FL,Mach,Waypoint,Z Time,Waypoint,SELCAL,"
                                                   "Other Details\r\nC\tDLH2\tABCD\tB744\t\t\t\t5020\t1234\t350\t82\t"
                                                   "5030\t1310\t5040\t\t\t", 20'000'000, "\r\n\r\n");
                      AnsweringYes(form, [&form] { form.cmdImportCSV_Click(); });
                      for (int click = 0; click < 3; ++click)
                          form.cmdList_Click();
                      form.Timer1_Timer();
                  },
                  [](Form1 &) { return true; },
                  [heldNoteCut](Form1 &form) {
                      if (const QString fault = heldNoteCut(form, 1); !fault.isEmpty())
                          return fault;
                      if (HistoryLinesWith(form, QStringLiteral("MESG/ 1 CSV row not read whole")) != 1)
                          return QStringLiteral("the cut is not told once");
                      return Lost(form, true);
                  },
                  QStringLiteral("note_cut,told")});
    return cases;
}

// Pages whose body ends short of what was sent or announced. Where the toolkit
// cannot tell (chunks after good ones), the page is taken as it passed it on.
QList<HostileCase> CutShortPageCases()
{
    QList<HostileCase> cases;
    const QByteArray tracks = "C 4020 4030\nD 4520 4530\n"; // 0x18 bytes
    cases.append(ServedPage(
        QStringLiteral("chunk_malformed_after_good_chunks"),
        TestHttpReply::Chunked("18\r\n" + tracks + "\r\nZZ\r\nE 3020 3030\n\r\n0\r\n\r\n"),
        [](Form1 &form) {
            if (StoredLines(form) != QStringList{QStringLiteral("C 4020 4030"), QStringLiteral("D 4520 4530")})
                return QStringLiteral("not the chunks the toolkit passed on");
            return Lost(form, false);
        },
        QStringLiteral("first_chunk_taken(toolkit_cannot_tell)")));
    cases.append(ServedPage(
        QStringLiteral("chunk_size_understates_data"), TestHttpReply::Chunked("5\r\n" + tracks + "\r\n0\r\n\r\n"),
        [](Form1 &form) {
            if (!StoredLines(form).isEmpty())
                return QStringLiteral("not the 5 bytes the toolkit passed on");
            return Lost(form, false);
        },
        QStringLiteral("5_bytes_taken(toolkit_cannot_tell)")));

    QByteArray page;
    for (int line = 0; line < 200; ++line)
        page += QByteArray(1, char('A' + line % 26)) + " ERAKA 6020 6030 6040 MOATT " + QByteArray::number(line) + '\n';
    const QString encoded = QStringLiteral("The body came encoded, which the read did not ask for");
    cases.append(RefusedPage(QStringLiteral("page_gzip_cut_at_half"), TestHttpReply::Compressed(page, "gzip", true), encoded));
    cases.append(
        RefusedPage(QStringLiteral("page_deflate_cut_at_half"), TestHttpReply::Compressed(page, "deflate", true), encoded));

    cases.append({QStringLiteral("redirect_with_2MiB_body"),
                  [](Form1 &form, TestHttpServer &server) {
                      TestHttpReply redirect = TestHttpReply::Redirect(server.url(QStringLiteral("/moved.html")));
                      redirect.body = QByteArray(2 * MiB, 'r');
                      server.setReply(QStringLiteral("/nat.html"), redirect);
                      server.setReply(QStringLiteral("/moved.html"), TestHttpReply::Ok("E 3020 3030\n"));
                      form.StartNatDownload();
                  },
                  [](Form1 &form) { return form.adlNAT->CurrentDownloads().isEmpty(); },
                  [](Form1 &form) {
                      if (StoredLines(form) != QStringList{QStringLiteral("E 3020 3030")})
                          return QStringLiteral("the redirect was not followed");
                      return Lost(form, false);
                  },
                  QStringLiteral("followed")});
    return cases;
}

} // namespace

void PrepareForHostileInput(Form1 &form, TestHttpServer &server, const HostileTiming &timing)
{
    form.NatPageHost = server.url(QStringLiteral("/nat.html"));
    form.adlNAT->Reads()->SetWholeReadDeadlineMs(timing.wholeReadDeadlineMs);
    form.adlNAT_Finished(CompleteRead(form.NatPageHost, HeldMessage));
    form.Flights[0].Callsign = KeptCallsign;
}

namespace {

// Replies of the service's script: each read in one pass, keeping only what it uses.
void AppendServiceReplyCases(QList<HostileCase> &cases)
{
    const auto shownOnly = [](Form1 &form) { return Lost(form, true); };
    cases.append(LogOnReply(QStringLiteral("reply_1000000_lines_of_separators"),
                            [] { return QByteArray("|||||\n").repeated(1'000'000); }, shownOnly,
                            QStringLiteral("read,box_cut")));
    cases.append(LogOnReply(QStringLiteral("reply_16MiB_of_LF"), [] { return QByteArray(16 * MiB, '\n'); }, shownOnly,
                            QStringLiteral("read,box_cut")));
    cases.append(LogOnReply(QStringLiteral("reply_8Mi_CR_LF"), [] { return QByteArray("\r\n").repeated(8 * MiB); },
                            shownOnly, QStringLiteral("read,box_cut")));
    cases.append(LogOnReply(
        QStringLiteral("reply_500_HANDOFF_lines_of_10000_fields"),
        [] {
            QByteArray reply;
            const QByteArray extra = QByteArray("||X").repeated(10'000 - 21);
            for (int n = 0; n < 500; ++n)
                reply += RawHandoff(LogOnFacility.toLatin1(), "H" + QByteArray::number(n)) + extra + '\n';
            return reply;
        },
        [](Form1 &form) {
            if (PendingFlights(form) != 500 || HistoryLinesWith(form, QStringLiteral(" received from EGGX")) != 500)
                return QStringLiteral("not every handoff stored");
            return Lost(form, true);
        },
        QStringLiteral("stored,21_fields_read")));
    cases.append(LogOnReply(
        QStringLiteral("reply_AUTH_of_16MiB"), [] { return "AUTH||" + QByteArray(16 * MiB - 7, 'A') + '\n'; },
        [](Form1 &form) {
            if (form.txtNetworkAuth->text() != QStringLiteral("T1"))
                return QStringLiteral("the box did not keep its token");
            if (HistoryLinesWith(form, QStringLiteral("MESG/ SERVER AUTH not taken")) != 1)
                return QStringLiteral("not told once");
            return Lost(form, true);
        },
        QStringLiteral("refused,told,token_kept")));
    cases.append(LogOnReply(
        QStringLiteral("reply_1600000_VERSION_lines"), [] { return QByteArray("VERSION||\n").repeated(1'600'000); },
        [](Form1 &form) {
            if (HistoryLinesWith(form, QStringLiteral("NEW VERSION OF SOFTWARE IS AVAILABLE (1600000 TIMES)")) != 1 ||
                HistoryLinesWith(form, QStringLiteral("NEW VERSION")) != 1)
                return QStringLiteral("not told once with the count");
            return Lost(form, true);
        },
        QStringLiteral("told_once_counted")));
    cases.append({QStringLiteral("3_replies_of_100000_VERSION_lines"),
                  [](Form1 &form, TestHttpServer &) {
                      const QByteArray versions = QByteArray("VERSION||2.0\n").repeated(100'000);
                      for (int reply = 0; reply < 3; ++reply)
                          DeliverServiceReply(form, versions);
                  },
                  [](Form1 &) { return true; },
                  [](Form1 &form) {
                      if (HistoryLinesWith(form, QStringLiteral("NEW VERSION OF SOFTWARE IS AVAILABLE (100000 TIMES)")) != 3)
                          return QStringLiteral("not told once a reply");
                      return Lost(form, true);
                  },
                  QStringLiteral("told_once_a_reply")});
    cases.append(LogOnReply(
        QStringLiteral("reply_260000_misaddressed_HANDOFF_lines"),
        [] {
            QByteArray reply;
            for (int n = 0; n < 260'000; ++n)
                reply += RawHandoff("Z", "X" + QByteArray::number(n)) + '\n';
            return reply;
        },
        [](Form1 &form) {
            const QString told = QStringLiteral("UNABLE HANDOFF X0 FROM EGGX: ADDRESSED TO Z (260000 TIMES: X0, X1, X2, X3, X4)");
            if (HistoryLinesWith(form, QStringLiteral("UNABLE HANDOFF")) != 1 || HistoryLinesWith(form, told) != 1)
                return QStringLiteral("not told once with the count and the first callsigns");
            if (LogLines().filter(QStringLiteral("UNABLE HANDOFF")) != QStringList{told})
                return QStringLiteral("not logged once");
            if (PendingFlights(form) != 0)
                return QStringLiteral("a misaddressed handoff was stored");
            return Lost(form, true);
        },
        QStringLiteral("refused,told_once_counted")));
    // Addressed here: the first fill the table, the rest find it full.
    cases.append(LogOnReply(
        QStringLiteral("reply_200000_HANDOFF_lines_table_full"),
        [] {
            QByteArray reply;
            for (int n = 0; n < 200'000; ++n)
                reply += RawHandoff(LogOnFacility.toLatin1(), "F" + QByteArray::number(n)) + '\n';
            return reply;
        },
        [](Form1 &form) {
            if (PendingFlights(form) != UsableSlots - 1)
                return QStringLiteral("the free slots were not filled");
            const QString told = QStringLiteral("UNABLE HANDOFF F999 FROM EGGX: FLIGHT TABLE FULL (199001 TIMES: F999, F1000");
            if (HistoryLinesWith(form, QStringLiteral("UNABLE HANDOFF")) != 1 || HistoryLinesWith(form, told) != 1)
                return QStringLiteral("not told once with the count and the first callsigns");
            return Lost(form, true);
        },
        QStringLiteral("999_stored,refused,told_once_counted")));
    cases.append(LogOnReply(
        QStringLiteral("handoff_inbound_of_15M_digits"),
        [] { return RawHandoff(LogOnFacility.toLatin1(), "DLH5", QByteArray(15'000'000, '9')) + '\n'; },
        [](Form1 &form) {
            const int slot = FindFirstSlot(form.Flights, QStringLiteral("DLH5"));
            if (slot < 0 || form.Flights[slot].Inbound != 0)
                return QStringLiteral("not stored with no inbound flag");
            if (HistoryLinesWith(form, QStringLiteral("DLH5 received from EGGX with fields cut")) != 1)
                return QStringLiteral("the cut is not told once");
            return Lost(form, true);
        },
        QStringLiteral("stored,cut,told")));

    HostileCase list{QStringLiteral("LIST_id_of_8MiB_then_handoff_panel"), {}, [](Form1 &) { return true; },
                     [](Form1 &form) {
                         if (form.listHandoff->count() != 1 || form.listHandoff->item(0)->text() != QStringLiteral("SHANWICK"))
                             return QStringLiteral("the panel does not offer the real controller alone");
                         if (HistoryLinesWith(form, QStringLiteral("MESG/ LIST id left out: QQQQ")) != 1)
                             return QStringLiteral("the id left out is not told once");
                         return Lost(form, true);
                     },
                     QStringLiteral("left_out,told,panel_opened")};
    const auto body = std::make_shared<QByteArray>();
    list.prepare = [body](Form1 &, TestHttpServer &) { *body = "LIST||" + QByteArray(8 * MiB, 'Q') + "||SHANWICK||\n"; };
    list.start = [body](Form1 &form, TestHttpServer &) {
        DeliverServiceReply(form, *body);
        form.cmdHandoff_Click();
    };
    cases.append(list);
}

// Search replies: split only as far as field 9, each field cut before it is read.
void AppendSearchReplyCases(QList<HostileCase> &cases)
{
    cases.append(Search(
        QStringLiteral("search_reply_of_8Mi_separators"), [] { return QByteArray("::").repeated(8 * MiB); },
        [](Form1 &form) {
            if (!form.txtFplan->toPlainText().isEmpty() || form.txtFL->text() != QStringLiteral("0"))
                return QStringLiteral("the boxes are not filled from the empty fields");
            return Lost(form, true);
        },
        QStringLiteral("found,location_cut")));
    cases.append(Search(
        QStringLiteral("search_type_of_15MiB_of_slashes"),
        [] { return SearchReplyOf("6020 6030", "RMK", "EGGX", QByteArray(15 * MiB, '/')); },
        [](Form1 &form) {
            if (form.txtEQPT->text().size() != MaxBoxCharacters)
                return QStringLiteral("the equipment box is not cut");
            if (HistoryLinesWith(form, QStringLiteral("search reply cut to fit the entry boxes")) != 1)
                return QStringLiteral("the cut is not told once");
            return Lost(form, true);
        },
        QStringLiteral("box_cut,told")));
    cases.append(Search(
        QStringLiteral("search_altitude_of_15M_digits"),
        [] { return SearchReplyOf("6020 6030", "RMK", "EGGX", "B744/H", QByteArray(15'000'000, '9')); },
        [](Form1 &form) {
            if (!form.txtFL->text().isEmpty())
                return QStringLiteral("the level box is not empty");
            if (form.txtEQPT->text() != QStringLiteral("B744"))
                return QStringLiteral("the other boxes are not filled");
            return Lost(form, true);
        },
        QStringLiteral("level_empty")));
}

} // namespace

QList<HostileCase> HostileCases(const HostileTiming &timing)
{
    QList<HostileCase> cases;
    const QString tooLarge = QStringLiteral("The body is larger than");
    cases.append(RefusedPage(QStringLiteral("page_40MiB_with_length"),
                             TestHttpReply::Huge("A ERAKA 6020\n", 40 * MiB), tooLarge));
    cases.append(RefusedPage(QStringLiteral("page_40MiB_without_length"),
                             TestHttpReply::Huge("A ERAKA 6020\n", 40 * MiB, Mode::NoLength), tooLarge));
    TestHttpReply drip = TestHttpReply::Ok(QByteArray("A ERAKA 6020\n").repeated(20), Mode::Drip);
    drip.dripMs = timing.dripMs;
    cases.append(RefusedPage(QStringLiteral("page_dripping"), drip, QStringLiteral("The read did not finish within")));
    const QString malformed = QStringLiteral("The body's chunks are malformed");
    cases.append(RefusedPage(QStringLiteral("chunk_size_FFFFFFFFFFFFFFFF"),
                            TestHttpReply::Chunked("FFFFFFFFFFFFFFFF\r\nA ERAKA\r\n0\r\n\r\n"), malformed));
    cases.append(RefusedPage(QStringLiteral("chunk_size_-10"), TestHttpReply::Chunked("-10\r\nA ERAKA\r\n0\r\n\r\n"), malformed));
    cases.append(CutShortPageCases());

    const QByteArray letters = QByteArray("A\n").repeated(15 * MiB / 2);
    cases.append(ReadPage(
        QStringLiteral("page_15MiB_of_A_lines_view_text"), letters,
        [](Form1 &form) {
            if (StoredLines(form) != QStringList(101, QStringLiteral("A")))
                return QStringLiteral("not the first 101 lines stored");
            if (form.txtNATS->toPlainText() != QStringLiteral("A\n").repeated(101))
                return QStringLiteral("the text does not show the stored lines");
            if (HistoryLinesWith(form, QStringLiteral("MESG/ NAT message of 7864320 track lines, the first 101 kept")) != 1)
                return QStringLiteral("the cut is not told once");
            return Lost(form, false);
        },
        QStringLiteral("101_kept,told")));
    cases.last().start = [start = cases.last().start](Form1 &form, TestHttpServer &server) {
        form.mnuNATSView_Click(); // the text is open when the page arrives
        start(form, server);
    };

    QByteArray longLines;
    for (int line = 0; line < 98; ++line)
        longLines += char('A' + line % 26) + QByteArray(" N").repeated(80'000) + '\n';
    cases.append({QStringLiteral("98_lines_of_80000_words_plot_fdd_3_redraws"),
                  [longLines](Form1 &form, TestHttpServer &) {
                      form.mnuNATSFDDDisplay->setEnabled(true);
                      form.mnuNATSFDDDisplay->setChecked(true);
                      form.adlNAT_Finished(CompleteRead(form.NatPageHost, longLines));
                      for (int redraw = 0; redraw < 3; ++redraw)
                          form.RedrawPlot();
                  },
                  [](Form1 &) { return true; },
                  [](Form1 &form) {
                      if (StoredLines(form).size() != 98 || form.NatTracks.size() != 98)
                          return QStringLiteral("not every line stored and resolved");
                      return Lost(form, false);
                  },
                  QStringLiteral("resolved_once")});

    const QByteArray hugeName = QByteArray(15 * MiB, 'Q');
    cases.append(ReadPage(
        QStringLiteral("unresolved_name_15MiB"), "A 6020 " + hugeName + " 6030\n",
        [](Form1 &form) {
            const QString shown = QString(63, QLatin1Char('Q')) + QChar(0x2026);
            if (HistoryLinesWith(form, QStringLiteral(" UNID WPT ") + shown) != 1)
                return QStringLiteral("the history does not show the name cut");
            if (LogLines().filter(QStringLiteral("Unidentified Waypoint: ")).value(0).size() > 100)
                return QStringLiteral("the log holds the whole name");
            return Lost(form, false);
        },
        QStringLiteral("name_cut_to_64")));
    cases.append(ReadPage(
        QStringLiteral("unresolved_name_with_CR_NUL"), QByteArray("A 6020 AB\rC\0D 6030\n", 20),
        [](Form1 &form) {
            if (HistoryLinesWith(form, QStringLiteral(" UNID WPT AB?C?D")) != 1)
                return QStringLiteral("control characters reach the history");
            const QStringList logged = LogLines().filter(QStringLiteral("Unidentified Waypoint: "));
            if (logged != QStringList{QStringLiteral("Unidentified Waypoint: AB?C?D")})
                return QStringLiteral("control characters reach the log");
            return Lost(form, false);
        },
        QStringLiteral("controls_shown_as_?")));

    const QByteArray refusal = "ERROR||" + QByteArray(10'000'000, 'E') + "\n";
    cases.append({QStringLiteral("service_ERROR_10MB"),
                  [refusal](Form1 &form, TestHttpServer &) { DeliverServiceReply(form, refusal); },
                  [](Form1 &) { return true; },
                  [](Form1 &form) {
                      if (form.Connected)
                          return QStringLiteral("still logged on");
                      if (form.txtNetworkData->toPlainText().size() > MaxTextBoxCharacters)
                          return QStringLiteral("the network text box holds the whole reply");
                      return Lost(form, true);
                  },
                  QStringLiteral("refused,box_cut"), 1});

    cases.append({QStringLiteral("reason_phrase_1MiB_handoff_box"),
                  [](Form1 &form, TestHttpServer &server) {
                      server.setReply(HostileServicePath + QStringLiteral("handoff.php"),
                                      TestHttpReply::Status(500, QByteArray(MiB, 'R')));
                      form.adlHandoff->Download(form.ServiceBaseUrl + QStringLiteral("handoff.php?x=1"));
                  },
                  [](Form1 &form) { return form.adlHandoff->CurrentDownloads().isEmpty(); },
                  [](Form1 &form) { return Lost(form, true); }, QStringLiteral("failed,box_cut"), 1});

    cases.append(Search(
        QStringLiteral("search_location_1MiB"), [] { return SearchReplyOf("6020 6030", "RMK", QByteArray(MiB, 'L')); },
        [](Form1 &form) {
            if (form.txtFplan->toPlainText() != QStringLiteral("6020 6030"))
                return QStringLiteral("the route is not filled");
            return Lost(form, true);
        },
        QStringLiteral("box_cut")));
    cases.append(Search(
        QStringLiteral("search_route_and_remarks_1MiB"),
        [] { return SearchReplyOf(QByteArray(MiB, 'R'), QByteArray(MiB, 'N'), "EGGX"); },
        [](Form1 &form) {
            if (form.txtFplan->toPlainText().size() != MaxBoxCharacters ||
                form.txtNotes->toPlainText().size() != MaxBoxCharacters)
                return QStringLiteral("the boxes are not cut");
            if (HistoryLinesWith(form, QStringLiteral("search reply cut to fit the entry boxes")) != 1)
                return QStringLiteral("the cut is not told once");
            return Lost(form, true);
        },
        QStringLiteral("boxes_cut,told")));

    cases.append({QStringLiteral("handoff_remarks_256KiB_opened"),
                  [](Form1 &form, TestHttpServer &) {
                      const QString line = HandoffLine(QStringLiteral("DLH4"), OwnFacility, QString(256 * 1024, QLatin1Char('N')));
                      DeliverServiceReply(form, line.toLatin1() + "\n");
                      OpenCallsign(form, QStringLiteral("DLH4"));
                  },
                  [](Form1 &) { return true; }, [](Form1 &form) { return Lost(form, true); },
                  QStringLiteral("stored,opened")});

    QByteArray handoffs;
    for (int n = 0; n < 10'000; ++n)
        handoffs += HandoffLine(QStringLiteral("X%1").arg(n), QStringLiteral("ZZZZ"), {}).toLatin1() + '\n';
    cases.append({QStringLiteral("reply_10000_misaddressed_HANDOFF_lines"),
                  [handoffs](Form1 &form, TestHttpServer &) { DeliverServiceReply(form, handoffs); },
                  [](Form1 &) { return true; }, [](Form1 &form) { return Lost(form, true); },
                  QStringLiteral("reported")});
    const QByteArray versions = QByteArray("VERSION||2.0\n").repeated(10'000);
    cases.append({QStringLiteral("reply_10000_VERSION_lines"),
                  [versions](Form1 &form, TestHttpServer &) { DeliverServiceReply(form, versions); },
                  [](Form1 &) { return true; },
                  [](Form1 &form) {
                      if (HistoryLinesWith(form, QStringLiteral("NEW VERSION OF SOFTWARE IS AVAILABLE (10000 TIMES)")) != 1)
                          return QStringLiteral("not told once with the count");
                      return Lost(form, true);
                  },
                  QStringLiteral("told_once_counted")});
    cases.append(HugeFileFieldCases());
    AppendServiceReplyCases(cases);
    AppendSearchReplyCases(cases);
    return cases;
}
