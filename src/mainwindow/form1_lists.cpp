#include "form1.h"

#include "list_rows.h"

#include <QGroupBox>
#include <QPlainTextEdit>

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
