/*
 * Shows the console window and runs the event loop.
 */
#include "file_access.h"
#include "form1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    Form1 window;
    window.show();
    return app.exec();
}
