#include "form1.h"

Form1::Form1(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral(" Vardel Oceanic Air Traffic System"));
    resize(970, 593);
}
