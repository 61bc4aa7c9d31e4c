#pragma once
#include <QMainWindow>

// The console's one window.
class Form1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);
};
