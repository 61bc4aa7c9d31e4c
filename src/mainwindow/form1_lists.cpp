#include "form1.h"

#include "list_rows.h"
#include "mod_DME.h"
#include "mod_TimeZulu.h"

#include <QGroupBox>
#include <QItemSelection>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace {

// Refills a list in one go and puts the controller's scroll position back at
// once, clamped to the new lines, rather than leaving it to the deferred layout.
void RefillKeepingScroll(SortedListBox *list, const QStringList &lines)
{
    const int scrolled = list->verticalScrollBar()->value();
    list->SetItems(lines);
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

// Opens the flight named by word n of the list's current line; nothing without a current line.
void OpenFlightOfCurrentLine(Form1 &form, const QListWidget *list, int16_t word)
{
    if (list->currentRow() < 0)
        return;
    form.OpenFlightRecord(GetField(list->currentItem()->text(), word, QStringLiteral(" ")));
}

} // namespace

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
    List1->clear();
    List1->addItems(MainListLines(Flights));
}

void Form1::cmdViewAlpha_Click()
{
    ShowListView(List1Alpha);
    List1Alpha->SetItems(AlphaListLines(Flights));
}

void Form1::cmdViewTransfers_Click()
{
    ShowListView(listTransfers);
    listTransfers->clear();
    listTransfers->addItems(TransfersLines(Flights));
}

// The lines whose time has come are all selected; the refill leaves no current line.
void Form1::BuildTimeList()
{
    const QStringList lines = TimeListLines(Flights); // already in the list box's order
    RefillKeepingScroll(ListbyTime, lines);
    SelectLines(ListbyTime, DueTimeLines(lines, ZuluTime()));
}

void Form1::BuildInboundList()
{
    RefillKeepingScroll(ListInBound, InboundListLines(Flights));
}

void Form1::List1_DblClick()
{
    OpenFlightOfCurrentLine(*this, List1, 1);
}

void Form1::List1Alpha_DblClick()
{
    OpenFlightOfCurrentLine(*this, List1Alpha, 1);
}

void Form1::listTransfers_DblClick()
{
    OpenFlightOfCurrentLine(*this, listTransfers, 1);
}

void Form1::ListbyTime_DblClick()
{
    OpenFlightOfCurrentLine(*this, ListbyTime, 2);
}

void Form1::ListInBound_Click()
{
    OpenFlightOfCurrentLine(*this, ListInBound, 4);
}
