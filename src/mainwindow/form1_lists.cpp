#include "form1.h"

#include "list_rows.h"
#include "mod_DME.h"
#include "mod_TimeZulu.h"

#include <QGroupBox>
#include <QItemSelection>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace {

// Each line carries the flight it shows. The lines come in the list's own order.
void GiveLinesTheirFlights(QListWidget *list, const ListedLines &lines)
{
    for (int row = 0; row < list->count(); ++row) {
        if (lines[row].Flight.slot >= 0)
            list->item(row)->setData(Qt::UserRole, QVariant::fromValue(lines[row].Flight));
    }
}

void FillLines(QListWidget *list, const ListedLines &lines)
{
    list->clear();
    list->addItems(LineTexts(lines));
    GiveLinesTheirFlights(list, lines);
}

// A sorted list refilled in one go; its lines come in its order already.
void FillLines(SortedListBox *list, const ListedLines &lines)
{
    list->SetItems(LineTexts(lines));
    GiveLinesTheirFlights(list, lines);
}

// Refills a list and puts the controller's scroll position back at once,
// clamped to the new lines, rather than leaving it to the deferred layout.
void RefillKeepingScroll(SortedListBox *list, const ListedLines &lines)
{
    const int scrolled = list->verticalScrollBar()->value();
    FillLines(list, lines);
    list->doItemsLayout();
    list->verticalScrollBar()->setValue(scrolled);
}

// Selects the given lines in one step; the current line stays as it is.
void SelectLines(QListWidget *list, const QList<int> &rows)
{
    QItemSelection selection;
    for (const int row : rows) {
        const QModelIndex line = list->model()->index(row, 0);
        selection.select(line, line);
    }
    list->selectionModel()->select(selection, QItemSelectionModel::Select);
}

// Opens the flight of the list's current line; nothing without a current line.
void OpenFlightOfCurrentLine(Form1 &form, const QListWidget *list)
{
    if (list->currentRow() < 0)
        return;
    form.OpenFlightRecord(LineFlight(list->currentItem()));
}

} // namespace

FlightId LineFlight(const QListWidgetItem *line)
{
    return line->data(Qt::UserRole).value<FlightId>();
}

// The three views of the list panel are exclusive: showing one hides the
// other two, the entry panel, the chart and the track text.
void Form1::ShowListView(QListWidget *view)
{
    Frame1->hide();
    Frame2->show();
    Frame2->raise();
    for (QListWidget *list : {static_cast<QListWidget *>(List1), static_cast<QListWidget *>(List1Alpha), listTransfers}) {
        if (list != view)
            list->hide();
    }
    view->show();
    picPlot->hide();
    txtNATS->hide();
}

void Form1::cmdList_Click()
{
    ShowListView(List1);
    FillLines(List1, MainListLines(Flights));
}

void Form1::cmdViewAlpha_Click()
{
    ShowListView(List1Alpha);
    FillLines(List1Alpha, AlphaListLines(Flights));
}

void Form1::cmdViewTransfers_Click()
{
    ShowListView(listTransfers);
    FillLines(listTransfers, TransfersLines(Flights));
}

// The lines whose time has come are all selected; the refill leaves no current line.
void Form1::BuildTimeList()
{
    const ListedLines lines = TimeListLines(Flights);
    RefillKeepingScroll(ListbyTime, lines);
    SelectLines(ListbyTime, DueTimeLines(LineTexts(lines), ZuluTime()));
}

void Form1::BuildInboundList()
{
    RefillKeepingScroll(ListInBound, InboundListLines(Flights));
}

void Form1::List1_DblClick()
{
    OpenFlightOfCurrentLine(*this, List1);
}

void Form1::List1Alpha_DblClick()
{
    OpenFlightOfCurrentLine(*this, List1Alpha);
}

void Form1::listTransfers_DblClick()
{
    OpenFlightOfCurrentLine(*this, listTransfers);
}

void Form1::ListbyTime_DblClick()
{
    OpenFlightOfCurrentLine(*this, ListbyTime);
}

void Form1::ListInBound_Click()
{
    OpenFlightOfCurrentLine(*this, ListInBound);
}
