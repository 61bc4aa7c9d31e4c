/*
 * Builds the list of hostile-input cases run against the console window and a loopback HTTP
 * server. Each HostileCase carries a name, a start action, a done predicate polled until it
 * answers true, a fault check that returns an empty string when nothing is wrong, and an outcome
 * tag; some also get a prepare step, set apart from start. PrepareForHostileInput gives the window
 * its baseline: the track page pointed at the server, read deadlines, two stored track lines and a
 * flight in slot 0. Most fault checks end in Lost, which compares against that baseline. Helpers
 * such as RefusedPage, LogOnReply, Search and HundredMegabyteFile shape the cases by kind, and
 * HostileCases gathers them all.
 */
#include "hostile_cases.h"

#include "async_download.h"
#include "csv_layout.h"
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

// Fed to the window as a completed read by PrepareForHostileInput; its two lines must stay equal
// to HeldLines, or every Lost check with tracksKept reports the stored lines changed.
const QByteArray HeldMessage = "A 6020 6030\nB 5020 5030\n";
const QStringList HeldLines{QStringLiteral("A 6020 6030"), QStringLiteral("B 5020 5030")};
// Put in slot 0 by PrepareForHostileInput; Lost reports the held flight gone whenever slot 0 holds
// another callsign.
const QString KeptCallsign = QStringLiteral("BAW1");
// Set as the window's own facility id before a reply is handed over, and used as the target of the
// remarks handoff, so that line is addressed here.
const QString OwnFacility = QStringLiteral("CZQX");
constexpr qint64 MiB = 1024 * 1024;

// Empty entries of NatTrackLines are dropped, so the result can be compared directly with a list
// of the lines a page should have left.
QStringList StoredLines(const Form1 &form)
{
    QStringList lines;
    for (const QString &line : form.NatTrackLines) {
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

// Matches by substring over every history row. Cases require exactly 1 to show that a message was
// told once rather than once per line, so the expected text may be only the stable part of a
// longer row.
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
    // Returns an empty string when nothing is lost. tracksKept is false for cases whose page is
    // meant to replace the stored track lines.
    if (form.Flights[0].Callsign != KeptCallsign)
        return QStringLiteral("the held flight is gone");
    if (tracksKept && StoredLines(form) != HeldLines)
        return QStringLiteral("the stored track lines changed");
    return {};
}

// A track page the server sends; the read must end refused, said once, the stored lines kept.
HostileCase RefusedPage(const QString &name, const TestHttpReply &reply, const QString &why)
{
    // Done once the track reader has no download in progress. The fault check wants exactly one
    // history row carrying the reason, then the flight and the stored lines untouched.
    return {name,
            [reply](Form1 &form, TestHttpServer &server) {
                server.setReply(QStringLiteral("/nat.html"), reply);
                form.StartNatDownload();
            },
            [](Form1 &form) { return form.adlNAT->CurrentDownloads().isEmpty(); },
            [why](Form1 &form) {
                // why is only the start of the reason; the substring match lets the full message
                // go on with sizes or limits.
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
    // Order matters: the click starts a log-on, its id is taken as the last current download, and
    // that download is cancelled so the server never answers it. The body is then handed to the
    // finish handler as a completed read under that same id, so the window treats it as the answer
    // to its current log-on.
    form.cmdNetworkConnect_Click();
    const QString logOn = form.adlPingServer->CurrentDownloads().last();
    form.adlPingServer->CancelDownload(logOn);
    // Set after the click, so the facility id used to address handoffs is this one whatever the
    // log-on click put there.
    form.MyFacilityId = OwnFacility;
    form.adlPingServer_Finished(CompleteRead(logOn, body));
}

// Only callsign, first waypoint, level, Mach and notes are filled; every other field of the record
// keeps its default. The message comes from EGGX.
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

// Fields are joined by "::". The eqpt is at index 3, the altitude at 5, remarks at 7, route at 8
// and location at 9. For example, SearchReplyOf("6020 6030", "RMK", "EGGX") gives
// "0::1::2::B744/H::4::35000::EGLLKJFK::RMK::6020 6030::EGGX" and a line feed.
QByteArray SearchReplyOf(const QByteArray &route, const QByteArray &notes, const QByteArray &location,
                         const QByteArray &eqpt = "B744/H", const QByteArray &altitude = "35000")
{
    return "0::1::2::" + eqpt + "::4::" + altitude + "::EGLLKJFK::" + notes + "::" + route + "::" + location + "\n";
}

// Answers every question Yes, as a controller who loads a file does: Yes, or
// OK where a box asks OK or Cancel.
class AnswerYes : public Dialogs
{
public:
    // Text, title and icon are ignored; only the kind of buttons chooses the answer.
    MsgAnswer Show(const QString &, MsgButtons buttons, const QString &, MsgIcon) override
    {
        return buttons == MsgButtons::OkCancel ? MsgAnswer::Ok : MsgAnswer::Yes;
    }
};

// The window's dialogs are swapped for a local AnswerYes only while action runs. The old pointer
// is put back before yes goes out of scope, so boxes shown later reach the window's own dialogs.
void AnsweringYes(Form1 &form, const std::function<void()> &action)
{
    AnswerYes yes;
    Dialogs *const boxes = std::exchange(form.Boxes, &yes);
    action();
    form.Boxes = boxes;
}

// A search reply, made when the case is prepared; each shows its location in one box.
HostileCase Search(const QString &name, const std::function<QByteArray()> &reply,
                   const std::function<QString(Form1 &)> &fault, const QString &outcome)
{
    // Start clears the entry with New, types BAW2 and runs the callsign query with Yes to any
    // question. It is done once no search download is left.
    HostileCase search{name,
                       [](Form1 &form, TestHttpServer &) {
                           form.cmdNew_Click();
                           form.txtFlightnum->setText(QStringLiteral("BAW2"));
                           AnsweringYes(form, [&form] { form.cmdCallsignQuery_Click(); });
                       },
                       [](Form1 &form) { return form.adlSearch->CurrentDownloads().isEmpty(); }, fault, outcome, 1};
    // The reply function is only called here, so the large body is built when the case is
    // prepared, not when the case list is made. It is served as search.php under the service path.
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
    // Start only clicks connect, and the case is done when no ping download is left. Before the
    // case's own check, the fault check requires the window to be logged on and the network text
    // box to be within MaxTextBoxCharacters.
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
        // A known token in the box lets AUTH cases tell whether the reply replaced it or it was
        // kept.
        form.txtNetworkAuth->setText(QStringLiteral("T1"));
    };
    return logOn;
}

// A HANDOFF line of 21 fields whose fields 4 and 13 are given, from EGGX.
QByteArray RawHandoff(const QByteArray &target, const QByteArray &callsign, const QByteArray &inbound = {})
{
    // Indices are 0-based, so index 3 is field 4 and index 12 is field 13. With no inbound,
    // RawHandoff("Z", "X0") gives "HANDOFF||EGGX||Z||X0" followed by seventeen "||", one per empty
    // field still to come.
    QList<QByteArray> fields(21);
    fields[0] = "HANDOFF";
    fields[1] = "EGGX";
    fields[2] = target;
    fields[3] = callsign;
    fields[12] = inbound;
    return fields.join("||");
}

// Only slots in use count, so a free slot with a leftover state is not counted.
int PendingFlights(const Form1 &form)
{
    int pending = 0;
    for (int slot = 0; slot < UsableSlots; ++slot)
        pending += form.Flights[slot].InUse() && form.Flights[slot].HandoffState == HandoffPending ? 1 : 0;
    return pending;
}

// Writes a file of head, then `count` copies of unit about a MiB at a time,
// then tail, into a fresh resources folder: no buffer of the whole file is
// ever held.
void WriteHugeFile(const QString &path, const QByteArray &head, const QByteArray &unit, qint64 count,
                   const QByteArray &tail)
{
    // The whole folder is removed first, so copies kept aside by earlier cases, such as .unread1
    // files, are gone before the file is written.
    QDir(SessionFolder).removeRecursively();
    QDir().mkpath(SessionFolder);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(head);
    // Units per block of about a MiB, at least one for units larger than a MiB. For unit "N" a
    // block is 1,048,576 bytes; 5,000,000 units are written as four full blocks and then 805,696
    // bytes.
    const qint64 perBlock = std::max<qint64>(1, MiB / unit.size());
    const QByteArray block = unit.repeated(perBlock);
    for (qint64 left = count; left > 0; left -= perBlock)
        file.write(block.first(std::min(left, perBlock) * unit.size()));
    file.write(tail);
}

// The first fields of a session line, each closed by a separator. Bytes written straight after it
// fill the next field, the note, which the checks compare with FieldLimit(16).
const QByteArray SessionLineHead = "DLH2||5020||1234||350||82||5030||1310||5040||W||0||RTE||C||ABCD||EGLLCYYZ||B744||";
// The three lines an export starts with. After them each non-empty line is one row to import.
const QByteArray CsvHeader = "Vardel Oceanic Flight Service Station,,,,,,,,,,\r\n"
                             ",,Reporting,,,,Estimating Next,,Next,               Comments,\r\n"
                             "NAT,Callsign,Present,Z Time,FL,Mach,Waypoint,Z Time,Waypoint,SELCAL,Other Details\r\n";
// Tab-separated pieces of a row up to the note. Whatever follows the last tab is what the checks
// read back as the slot's notes.
const QByteArray CsvRowHead = "C\tDLH2\tABCD\tB744\t\t\t\t5020\t1234\t350\t82\t5030\t1310\t5040\t\t\t";

// Saves, which keeps the file read in part aside, and says whether it was kept with its reason.
QString KeptBySave(Form1 &form, const QString &path, const QString &why)
{
    // The save is what moves a file read in part aside. The expected row is "MESG/ ", the reason,
    // ": ", the path, " kept as " and the path with .unread1, told exactly once.
    form.SaveSession();
    const QString kept = QStringLiteral("MESG/ ") + why + QStringLiteral(": ") + path + QStringLiteral(" kept as ") + path
                       + QStringLiteral(".unread1");
    if (HistoryLinesWith(form, kept) != 1)
        return QStringLiteral("the file read in part is not kept, told once");
    return {};
}

// A note of several MB in the session file (a line before it keeps the held
// flight's slot free) and in the CSV export: each is held cut to its limit, the
// file counted as not read whole and kept from the next save, and the lists and
// ticks after it stay quick.
QList<HostileCase> HugeFileFieldCases()
{
    // The flight must be taken with its note cut to exactly FieldLimit(16) characters, not dropped
    // and not kept whole.
    const auto heldNoteCut = [](const Form1 &form, int slot) -> QString {
        if (form.Flights[slot].Callsign != QLatin1String("DLH2"))
            return QStringLiteral("the flight of the huge note is not taken");
        if (form.Flights[slot].Notes != QString(FieldLimit(16), QLatin1Char('N')))
            return QStringLiteral("the note is not cut to its limit");
        return {};
    };
    QList<HostileCase> cases;
    // Load, three list clicks, one tick and a save all run inside the one measured action. Done
    // answers true at once because each call returns when its work is over.
    cases.append({QStringLiteral("session_file_note_5MB_load_list_tick"),
                  [](Form1 &form, TestHttpServer &) {
                      // The leading empty line keeps slot 0 free, so the DLH2 line goes to slot 1.
                      // The tail closes the note and ends the line, and then adds an empty line.
                      WriteHugeFile(SessionFilePath(), "\r\n" + SessionLineHead, "N", 5'000'000, "||0||||||\r\n\r\n");
                      AnsweringYes(form, [&form] { form.LoadPreviousSession(); });
                      for (int click = 0; click < 3; ++click)
                          form.cmdList_Click();
                      form.Timer1_Timer();
                      // This save puts the file read in part aside as .unread1, which the check
                      // below looks for.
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
    // The save after a load of 100 MB keeps that file aside and tells whether it
    // changed since it was read from its identity, never reading it again.
    HostileCase saveAfterHugeLoad{QStringLiteral("save_after_100MB_session_load"),
                                  [](Form1 &form, TestHttpServer &) { form.SaveSession(); },
                                  [](Form1 &) { return true; },
                                  [heldNoteCut](Form1 &form) {
                                      if (const QString fault = heldNoteCut(form, 1); !fault.isEmpty())
                                          return fault;
                                      // The kept copy must still hold the whole 100 MB written in
                                      // prepare, while the new session file must be smaller, which
                                      // shows it was written fresh from the table.
                                      if (QFileInfo(SessionFilePath() + QStringLiteral(".unread1")).size() < 100'000'000)
                                          return QStringLiteral("the file read in part is not kept");
                                      if (QFileInfo(SessionFilePath()).size() >= 100'000'000)
                                          return QStringLiteral("the session is not saved");
                                      return Lost(form, true);
                                  },
                                  QStringLiteral("file_kept,saved")};
    // The 100 MB file is written and loaded in prepare, outside the measured action, so only the
    // save is measured.
    saveAfterHugeLoad.prepare = [](Form1 &form, TestHttpServer &) {
        WriteHugeFile(SessionFilePath(), "\r\n" + SessionLineHead, "N", 100'000'000, "||0||||||\r\n\r\n");
        AnsweringYes(form, [&form] { form.LoadPreviousSession(); });
    };
    cases.append(saveAfterHugeLoad);
    cases.append({QStringLiteral("csv_export_note_20MB_import_list_tick"),
                  [](Form1 &form, TestHttpServer &) {
                      // 20,000,000 N's fill the note column of the one row; the tail ends the row
                      // and adds an empty line.
                      WriteHugeFile(CsvFilePath(), CsvHeader + CsvRowHead, "N", 20'000'000, "\r\n\r\n");
                      AnsweringYes(form, [&form] { form.cmdImportCSV_Click(); });
                      for (int click = 0; click < 3; ++click)
                          form.cmdList_Click();
                      form.Timer1_Timer();
                  },
                  [](Form1 &) { return true; },
                  [heldNoteCut](Form1 &form) {
                      if (const QString fault = heldNoteCut(form, 1); !fault.isEmpty())
                          return fault;
                      // Exactly one history row must count the one row that was cut.
                      if (HistoryLinesWith(form, QStringLiteral("MESG/ 1 CSV row not read whole")) != 1)
                          return QStringLiteral("the cut is not told once");
                      return Lost(form, true);
                  },
                  QStringLiteral("note_cut,told")});
    return cases;
}

// How many copies of unit a file of 100 MB holds between head and tail.
qint64 UnitsIn100MB(const QByteArray &head, const QByteArray &unit, const QByteArray &tail)
{
    // Integer division drops the remainder, so head, units and tail never pass 100,000,000 bytes.
    // With head "\r\n" plus SessionLineHead (83 bytes), tail "||0||||||\r\n\r\n" (13 bytes) and
    // unit "N", this gives 99,999,904 units.
    return (100'000'000 - head.size() - tail.size()) / unit.size();
}

// A file of 100 MB, made unmeasured, loaded or imported with Yes to the question.
HostileCase HundredMegabyteFile(const QString &name, bool csv, const QByteArray &head, const QByteArray &unit,
                                const QByteArray &tail, const std::function<QString(Form1 &)> &fault,
                                const QString &outcome)
{
    // The flag picks both the file written and the reader: the CSV import or the session load.
    // Writing happens in prepare, so only the read is measured.
    HostileCase read{name,
                     [csv](Form1 &form, TestHttpServer &) {
                         AnsweringYes(form, [&form, csv] { csv ? form.cmdImportCSV_Click() : form.LoadPreviousSession(); });
                     },
                     [](Form1 &) { return true; }, fault, outcome};
    read.prepare = [csv, head, unit, tail](Form1 &, TestHttpServer &) {
        WriteHugeFile(csv ? CsvFilePath() : SessionFilePath(), head, unit, UnitsIn100MB(head, unit, tail), tail);
    };
    return read;
}

// Files of 100 MB are read in one pass, a piece at a time: a field is cut as it
// is copied, and the lines, rows or pieces past the table are counted by their
// ends alone. Each line before the file's first keeps the held flight's slot free.
QList<HostileCase> HundredMegabyteFileCases()
{
    // Checks callsign and notes of one slot, then falls through to the Lost check with the stored
    // lines kept.
    const auto slotHolds = [](const Form1 &form, int slot, const QString &callsign, const QString &notes) -> QString {
        if (form.Flights[slot].Callsign != callsign || form.Flights[slot].Notes != notes)
            return QStringLiteral("slot %1 does not hold what the file gives it").arg(slot);
        return Lost(form, true);
    };
    // The form a note of the huge files takes once cut: FieldLimit(16) N's.
    const QString cutNote(FieldLimit(16), QLatin1Char('N'));
    // A complete session line with the short note NOTE, repeated to fill the file.
    const QByteArray line = SessionLineHead + "NOTE||0||||||\r\n";
    QList<HostileCase> cases;
    cases.append(HundredMegabyteFile(
        QStringLiteral("session_file_note_100MB"), false, "\r\n" + SessionLineHead, "N", "||0||||||\r\n\r\n",
        [=](Form1 &form) {
            if (const QString fault = slotHolds(form, 1, QStringLiteral("DLH2"), cutNote); !fault.isEmpty())
                return fault;
            return KeptBySave(form, SessionFilePath(), QStringLiteral("1 session line not read whole at start"));
        },
        QStringLiteral("note_cut,file_kept")));
    // With no head or tail, 100,000,000 bytes hold 50,000,000 CR LF pairs. FirstFreeSlot 1 means
    // slot 0 still holds the kept flight and no empty line took slot 1.
    cases.append(HundredMegabyteFile(
        QStringLiteral("session_file_50M_empty_lines"), false, {}, "\r\n", {},
        [](Form1 &form) {
            if (FirstFreeSlot(form.Flights) != 1)
                return QStringLiteral("a flight taken from empty lines");
            return Lost(form, true);
        },
        QStringLiteral("nothing_taken")));
    cases.append(HundredMegabyteFile(
        QStringLiteral("session_file_1150000_lines_past_the_table"), false, "\r\n", line, {},
        [=](Form1 &form) {
            if (const QString fault = slotHolds(form, UsableSlots - 1, QStringLiteral("DLH2"), QStringLiteral("NOTE"));
                !fault.isEmpty())
                return fault;
            // The leading empty line keeps slot 0, so slots 1 up to UsableSlots - 1 take that many
            // lines. Every line written past them must appear in the one "not loaded" count.
            const qint64 past = UnitsIn100MB("\r\n", line, {}) - (UsableSlots - 1);
            return KeptBySave(form, SessionFilePath(),
                              QStringLiteral("%1 session lines not loaded at start").arg(past));
        },
        QStringLiteral("999_loaded,rest_counted,file_kept")));
    cases.append(HundredMegabyteFile(
        QStringLiteral("csv_export_note_100MB"), true, CsvHeader + CsvRowHead, "N", "\r\n\r\n",
        [=](Form1 &form) {
            if (const QString fault = slotHolds(form, 1, QStringLiteral("DLH2"), cutNote); !fault.isEmpty())
                return fault;
            if (HistoryLinesWith(form, QStringLiteral("MESG/ 1 CSV row not read whole")) != 1)
                return QStringLiteral("the cut is not told once");
            // Only the told cut is checked here; no kept copy is looked for after an import.
            return QString();
        },
        QStringLiteral("note_cut,told")));
    const QByteArray row = CsvRowHead + "NOTE\r\n";
    cases.append(HundredMegabyteFile(
        QStringLiteral("csv_export_1840000_rows"), true, CsvHeader, row, {},
        [=](Form1 &form) {
            if (const QString fault = slotHolds(form, UsableSlots - 1, QStringLiteral("DLH2"), QStringLiteral("NOTE"));
                !fault.isEmpty())
                return fault;
            // The header lines are not rows, so the rows written after it, less the slots filled,
            // are the rows the message must count.
            const qint64 past = UnitsIn100MB(CsvHeader, row, {}) - (UsableSlots - 1);
            if (HistoryLinesWith(form, QStringLiteral("MESG/ %1 CSV rows not imported").arg(past)) != 1)
                return QStringLiteral("the rows past the table are not told once");
            return QString();
        },
        QStringLiteral("999_imported,rest_counted,told")));
    // A tab-separated layout with three leading pieces, each later piece a comma row. The slots
    // filled are counted as UsableSlots - FirstCsvImportPiece, and every piece past them must
    // appear in the one count.
    const QByteArray piece = "\tC,DLH2,,,,,,,,,NOTE";
    cases.append(HundredMegabyteFile(
        QStringLiteral("csv_4700000_position_layout"), true, "h0\th1\th2", piece, "\t",
        [=](Form1 &form) {
            if (const QString fault = slotHolds(form, UsableSlots - 1, QStringLiteral("DLH2"), QStringLiteral("NOTE"));
                !fault.isEmpty())
                return fault;
            const qint64 past = UnitsIn100MB("h0\th1\th2", piece, "\t") - (UsableSlots - FirstCsvImportPiece);
            if (HistoryLinesWith(form, QStringLiteral("MESG/ %1 CSV rows not imported").arg(past)) != 1)
                return QStringLiteral("the pieces past the table are not told once");
            return QString();
        },
        QStringLiteral("997_imported,rest_counted,told")));
    return cases;
}

// Pages whose body ends short of what was sent or announced. Where the toolkit
// cannot tell (chunks after good ones), the page is taken as it passed it on.
QList<HostileCase> CutShortPageCases()
{
    QList<HostileCase> cases;
    const QByteArray tracks = "C 4020 4030\nD 4520 4530\n"; // 0x18 bytes
    // The first chunk is well formed and carries both lines. The next size line "ZZ" is not hex,
    // so the E line never arrives and the page is taken as the toolkit passed it on.
    cases.append(ServedPage(
        QStringLiteral("chunk_malformed_after_good_chunks"),
        TestHttpReply::Chunked("18\r\n" + tracks + "\r\nZZ\r\nE 3020 3030\n\r\n0\r\n\r\n"),
        [](Form1 &form) {
            if (StoredLines(form) != QStringList{QStringLiteral("C 4020 4030"), QStringLiteral("D 4520 4530")})
                return QStringLiteral("not the chunks the toolkit passed on");
            return Lost(form, false);
        },
        QStringLiteral("first_chunk_taken(toolkit_cannot_tell)")));
    // The size announces 5 bytes while 24 follow. The case expects no stored line, and the earlier
    // lines are not required to stay.
    cases.append(ServedPage(
        QStringLiteral("chunk_size_understates_data"), TestHttpReply::Chunked("5\r\n" + tracks + "\r\n0\r\n\r\n"),
        [](Form1 &form) {
            if (!StoredLines(form).isEmpty())
                return QStringLiteral("not the 5 bytes the toolkit passed on");
            return Lost(form, false);
        },
        QStringLiteral("5_bytes_taken(toolkit_cannot_tell)")));

    // 200 lines whose first letters cycle from A to Z, each carrying route words and its own
    // number, so the compressed body is large enough to cut at half.
    QByteArray page;
    for (int line = 0; line < 200; ++line)
        page += QByteArray(1, char('A' + line % 26)) + " ERAKA 6020 6030 6040 MOATT " + QByteArray::number(line) + '\n';
    const QString encoded = QStringLiteral("The body came encoded, which the read did not ask for");
    // Both compressed cases must be refused for the encoding, which the read did not ask for,
    // whether the stream is cut or not.
    cases.append(RefusedPage(QStringLiteral("page_gzip_cut_at_half"), TestHttpReply::Compressed(page, "gzip", true), encoded));
    cases.append(
        RefusedPage(QStringLiteral("page_deflate_cut_at_half"), TestHttpReply::Compressed(page, "deflate", true), encoded));

    // The redirect carries a 2 MiB body of its own. Only the moved page's single line may be
    // stored, so that body must never be taken as tracks.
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
    // The host is set first because the completed read below is given as coming from it.
    form.NatPageHost = server.url(QStringLiteral("/nat.html"));
    form.adlNAT->Reads()->SetWholeReadDeadlineMs(timing.wholeReadDeadlineMs);
    form.adlNAT->Reads()->SetHeaderTimeoutMs(timing.headerTimeoutMs);
    // Stores HeldLines as the track lines that Lost compares against in every case.
    form.adlNAT_Finished(CompleteRead(form.NatPageHost, HeldMessage));
    form.Flights[0].Callsign = KeptCallsign;
}

namespace {

// Replies of the service's script: each read in one pass, keeping only what it uses.
void AppendServiceReplyCases(QList<HostileCase> &cases)
{
    // These replies carry nothing the checks look at beyond the log-on rules of LogOnReply and the
    // held state.
    const auto shownOnly = [](Form1 &form) { return Lost(form, true); };
    // 1,000,000 lines of "|||||" and a line feed make 6 MB; the next two bodies are 16 MiB of LF
    // and 8 Mi CR LF pairs, also 16 MiB.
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
            // RawHandoff gives 21 fields, and 9,979 more "||X" pieces bring each line to 10,000
            // fields. All 500 must still be stored as pending and told once each.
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
    // "AUTH||" is 6 bytes and the line feed 1, so the body is exactly 16 MiB. The token is refused
    // and the box keeps T1.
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
            // The second test checks that no other NEW VERSION row exists, so the one row with the
            // count is the only one.
            if (HistoryLinesWith(form, QStringLiteral("NEW VERSION OF SOFTWARE IS AVAILABLE (1600000 TIMES)")) != 1 ||
                HistoryLinesWith(form, QStringLiteral("NEW VERSION")) != 1)
                return QStringLiteral("not told once with the count");
            return Lost(form, true);
        },
        QStringLiteral("told_once_counted")));
    cases.append({QStringLiteral("3_replies_of_100000_VERSION_lines"),
                  [](Form1 &form, TestHttpServer &) {
                      const QByteArray versions = QByteArray("VERSION||2.0\n").repeated(100'000);
                      // Three separate replies, each told once with its own count of 100,000, so
                      // exactly three rows.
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
            // One row for all 260,000 refusals, with the first five callsigns. The log must hold
            // that same single line.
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
            // Slot 0 holds the kept flight, so only UsableSlots - 1 handoffs can be stored.
            if (PendingFlights(form) != UsableSlots - 1)
                return QStringLiteral("the free slots were not filled");
            // The text stops inside the callsign list and is matched as a substring. F0 to F998
            // fill 999 slots, F999 is the first refused, and 200,000 - 999 = 199,001 refusals are
            // counted.
            const QString told = QStringLiteral("UNABLE HANDOFF F999 FROM EGGX: FLIGHT TABLE FULL (199001 TIMES: F999, F1000");
            if (HistoryLinesWith(form, QStringLiteral("UNABLE HANDOFF")) != 1 || HistoryLinesWith(form, told) != 1)
                return QStringLiteral("not told once with the count and the first callsigns");
            return Lost(form, true);
        },
        QStringLiteral("999_stored,refused,told_once_counted")));
    // Field 13, the inbound flag, holds 15,000,000 nines. The flight must still be stored, with
    // Inbound 0, and the cut told once.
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

    // Lines of one kind, each replacing the one before it: the box is set
    // once, a refusal composed once, the list made of the last line alone.
    cases.append(LogOnReply(
        QStringLiteral("reply_2000000_AUTH_lines"), [] { return QByteArray("AUTH||a\nAUTH||b\n").repeated(1'000'000); },
        [](Form1 &form) {
            if (form.txtNetworkAuth->text() != QStringLiteral("b"))
                return QStringLiteral("the box does not hold the last token");
            if (HistoryLinesWith(form, QStringLiteral("SERVER AUTH not taken")) != 0)
                return QStringLiteral("a token taken was told as refused");
            return Lost(form, true);
        },
        QStringLiteral("last_taken")));
    // Each value is the ESC control character, so every one is refused; the box keeps T1, and one
    // row counts 2,000,000 refusals.
    cases.append(LogOnReply(
        QStringLiteral("reply_2000000_AUTH_values_with_ESC"), [] { return QByteArray("AUTH||\x1B\n").repeated(2'000'000); },
        [](Form1 &form) {
            if (form.txtNetworkAuth->text() != QStringLiteral("T1"))
                return QStringLiteral("the box did not keep its token");
            if (HistoryLinesWith(form, QStringLiteral("SERVER AUTH not taken")) != 1 ||
                HistoryLinesWith(form, QStringLiteral("character (2000000 TIMES)")) != 1)
                return QStringLiteral("not told once with the count");
            return Lost(form, true);
        },
        QStringLiteral("refused,told_once_counted,token_kept")));
    // Ids of one letter, a line's shifted from the one before's.
    constexpr int ListLineCount = 54'000;
    const auto listId = [](int line, int entry) { return QByteArray(1, char('A' + (line + entry) % 26)); };
    cases.append(LogOnReply(
        QStringLiteral("reply_54000_LIST_lines_of_101_ids"),
        [listId] {
            QByteArray reply;
            for (int line = 0; line < ListLineCount; ++line) {
                reply += "LIST||";
                // Each id is followed by "||", so a line ends with a separator before its line
                // feed.
                for (int entry = 0; entry < ListEntries; ++entry)
                    reply += listId(line, entry) + "||";
                reply += '\n';
            }
            return reply;
        },
        [listId](Form1 &form) {
            for (int entry = 0; entry < ListEntries; ++entry) {
                // Every entry must be the last line's id, so no earlier line's ids survive.
                if (form.AtcList[size_t(entry)] != QString::fromLatin1(listId(ListLineCount - 1, entry)))
                    return QStringLiteral("the list is not the last line's");
            }
            return Lost(form, true);
        },
        QStringLiteral("last_line_listed")));
    HostileCase repeats = LogOnReply(
        QStringLiteral("reply_240000_copies_of_a_HANDOFF_line_pending"),
        [] { return QByteArray(RawHandoff(LogOnFacility.toLatin1(), "P1") + '\n').repeated(240'000); },
        [](Form1 &form) {
            // Slot 1 already holds P1, pending from EGGX, so all 240,000 copies must leave that
            // one flight and tell nothing about it.
            if (PendingFlights(form) != 1 || form.Flights[1].Callsign != QStringLiteral("P1"))
                return QStringLiteral("the pending flight is not held alone");
            if (HistoryLinesWith(form, QStringLiteral("P1")) != 0)
                return QStringLiteral("a line taken already was told");
            return Lost(form, true);
        },
        QStringLiteral("taken_already,untold"));
    // The old prepare is captured by value before it is replaced. It sets the reply and the T1
    // token, and then slot 1 is seeded.
    repeats.prepare = [prepare = repeats.prepare](Form1 &form, TestHttpServer &server) {
        prepare(form, server);
        form.Flights[1].Callsign = QStringLiteral("P1");
        form.Flights[1].HandoffState = HandoffPending;
        form.Flights[1].HandoffPeer = QStringLiteral("EGGX");
    };
    cases.append(repeats);

    // Start is left empty here and set below. The check wants the handoff panel to list SHANWICK
    // alone and one row naming the long id, matched by its first letters.
    HostileCase list{QStringLiteral("LIST_id_of_8MiB_then_handoff_panel"), {}, [](Form1 &) { return true; },
                     [](Form1 &form) {
                         if (form.listHandoff->count() != 1 || form.listHandoff->item(0)->text() != QStringLiteral("SHANWICK"))
                             return QStringLiteral("the panel does not offer the real controller alone");
                         if (HistoryLinesWith(form, QStringLiteral("MESG/ LIST id left out: QQQQ")) != 1)
                             return QStringLiteral("the id left out is not told once");
                         return Lost(form, true);
                     },
                     QStringLiteral("left_out,told,panel_opened")};
    // Shared by prepare and start, so the 8 MiB body is built when the case is prepared and only
    // delivered when it starts.
    const auto body = std::make_shared<QByteArray>();
    list.prepare = [body](Form1 &, TestHttpServer &) { *body = "LIST||" + QByteArray(8 * MiB, 'Q') + "||SHANWICK||\n"; };
    list.start = [body](Form1 &form, TestHttpServer &) {
        DeliverServiceReply(form, *body);
        // Opened after the reply, so the panel is built from the list the reply left.
        form.cmdHandoff_Click();
    };
    cases.append(list);
}

// Search replies: split only as far as field 9, each field cut before it is read.
void AppendSearchReplyCases(QList<HostileCase> &cases)
{
    // 8 Mi pairs of "::" make 16 MiB with every field empty. The route box must stay empty and the
    // level box show "0".
    cases.append(Search(
        QStringLiteral("search_reply_of_8Mi_separators"), [] { return QByteArray("::").repeated(8 * MiB); },
        [](Form1 &form) {
            if (!form.txtFplan->toPlainText().isEmpty() || form.txtFL->text() != QStringLiteral("0"))
                return QStringLiteral("the boxes are not filled from the empty fields");
            return Lost(form, true);
        },
        QStringLiteral("found,location_cut")));
    // Equipment of 15 MiB of slashes must be cut to MaxBoxCharacters, with the cut told once.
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
    // An altitude of 15,000,000 digits leaves the level box empty. The equipment box still shows
    // "B744" from "B744/H", so the other fields are read.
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
    // The page is refused as too large whether it announces its 40 MiB length or not.
    const QString tooLarge = QStringLiteral("The body is larger than");
    cases.append(RefusedPage(QStringLiteral("page_40MiB_with_length"),
                             TestHttpReply::Huge("A ERAKA 6020\n", 40 * MiB), tooLarge));
    cases.append(RefusedPage(QStringLiteral("page_40MiB_without_length"),
                             TestHttpReply::Huge("A ERAKA 6020\n", 40 * MiB, Mode::NoLength), tooLarge));
    // Twenty track lines sent slowly at timing.dripMs, so the whole read runs past its deadline.
    TestHttpReply drip = TestHttpReply::Ok(QByteArray("A ERAKA 6020\n").repeated(20), Mode::Drip);
    drip.dripMs = timing.dripMs;
    cases.append(RefusedPage(QStringLiteral("page_dripping"), drip, QStringLiteral("The read did not finish within")));
    const QString malformed = QStringLiteral("The body's chunks are malformed");
    // A size of all F's and a negative size are both taken as malformed chunks.
    cases.append(RefusedPage(QStringLiteral("chunk_size_FFFFFFFFFFFFFFFF"),
                            TestHttpReply::Chunked("FFFFFFFFFFFFFFFF\r\nA ERAKA\r\n0\r\n\r\n"), malformed));
    cases.append(RefusedPage(QStringLiteral("chunk_size_-10"), TestHttpReply::Chunked("-10\r\nA ERAKA\r\n0\r\n\r\n"), malformed));
    // The toolkit keeps a header block whole until it ends.
    const QString headersDue = QStringLiteral("The headers did not end within");
    cases.append(RefusedPage(QStringLiteral("page_endless_header_block"),
                             TestHttpReply::EndlessHead("X-Flood: A ERAKA 6020\r\n"), headersDue));
    cases.append(RefusedPage(QStringLiteral("page_endless_header_line"),
                             TestHttpReply::EndlessHead(QByteArray(1000, 'h')), headersDue));
    // Past its limit the toolkit drops every header field, the encoding among them.
    TestHttpReply dropped = TestHttpReply::Compressed(QByteArray("A ERAKA 6020\n").repeated(100), "gzip", false);
    // One header field past the toolkit's limit makes it drop every field, the encoding among
    // them, so the gzip body must be refused, not stored as text.
    dropped.padFieldsTo(AsyncToolkitHeaderFields + 1);
    cases.append(RefusedPage(QStringLiteral("page_gzip_past_100_header_fields"), dropped,
                             QStringLiteral("The headers held no field, or more than the 100")));
    cases.append(CutShortPageCases());

    // 15 MiB of "A" lines is 7,864,320 lines, the count the message must give, with only the first
    // 101 kept.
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
    // Wraps the start so the track text view is already open when the page arrives.
    cases.last().start = [start = cases.last().start](Form1 &form, TestHttpServer &server) {
        form.mnuNATSView_Click(); // the text is open when the page arrives
        start(form, server);
    };

    // 98 lines, each a letter and 80,000 words "N", so every line is long but all must be stored
    // and resolved.
    QByteArray longLines;
    for (int line = 0; line < 98; ++line)
        longLines += char('A' + line % 26) + QByteArray(" N").repeated(80'000) + '\n';
    cases.append({QStringLiteral("98_lines_of_80000_words_plot_fdd_3_redraws"),
                  [longLines](Form1 &form, TestHttpServer &) {
                      // The display is enabled and checked so that each redraw draws the tracks.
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

    // One waypoint name of 15 MiB. The history must show 63 Q's and an ellipsis, and the logged
    // line must stay within 100 characters.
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
    // The length is given so the bytes after the embedded NUL are kept. CR and NUL must show as
    // "?" in both the history and the log.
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

    // An ERROR line of 10,000,000 bytes must log the window off, with the network text box still
    // cut.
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

    // A status 500 with a 1 MiB reason phrase on handoff.php. The download must end with only the
    // held state to check.
    cases.append({QStringLiteral("reason_phrase_1MiB_handoff_box"),
                  [](Form1 &form, TestHttpServer &server) {
                      server.setReply(HostileServicePath + QStringLiteral("handoff.php"),
                                      TestHttpReply::Status(500, QByteArray(MiB, 'R')));
                      form.adlHandoff->Download(form.ServiceBaseUrl + QStringLiteral("handoff.php?x=1"));
                  },
                  [](Form1 &form) { return form.adlHandoff->CurrentDownloads().isEmpty(); },
                  [](Form1 &form) { return Lost(form, true); }, QStringLiteral("failed,box_cut"), 1});

    // The 1 MiB location must not stop the route from filling its box.
    cases.append(Search(
        QStringLiteral("search_location_1MiB"), [] { return SearchReplyOf("6020 6030", "RMK", QByteArray(MiB, 'L')); },
        [](Form1 &form) {
            if (form.txtFplan->toPlainText() != QStringLiteral("6020 6030"))
                return QStringLiteral("the route is not filled");
            return Lost(form, true);
        },
        QStringLiteral("box_cut")));
    // Route and remarks of 1 MiB each are cut to MaxBoxCharacters, and one row tells both cuts.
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
                      // A handoff addressed to OwnFacility with 256 KiB of remarks, stored and
                      // then opened by its callsign.
                      const QString line = HandoffLine(QStringLiteral("DLH4"), OwnFacility, QString(256 * 1024, QLatin1Char('N')));
                      DeliverServiceReply(form, line.toLatin1() + "\n");
                      OpenCallsign(form, QStringLiteral("DLH4"));
                  },
                  [](Form1 &) { return true; }, [](Form1 &form) { return Lost(form, true); },
                  QStringLiteral("stored,opened")});

    // 10,000 handoffs addressed to ZZZZ, not this facility, so none is for here.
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
    // The file, service reply and search cases come last, after the page and single-reply cases.
    cases.append(HugeFileFieldCases());
    cases.append(HundredMegabyteFileCases());
    AppendServiceReplyCases(cases);
    AppendSearchReplyCases(cases);
    return cases;
}
