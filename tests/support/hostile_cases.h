#pragma once
#include "form1.h"
#include "test_http_server.h"

#include <QList>
#include <QString>
#include <functional>

// One hostile or huge input, as a server (or a page) sends it to the console.
struct HostileCase {
    QString name;
    // Sends the input on its way: sets the server's answer and starts the
    // window's request, or hands the read to the window's procedure.
    std::function<void(Form1 &, TestHttpServer &)> start;
    // The input has been handled.
    std::function<bool(Form1 &)> done;
    // Empty when the window ended as it should (capped, refused, told, nothing
    // held before lost), else what went wrong.
    std::function<QString(Form1 &)> fault;
    QString outcome; // what holding means, in a few words
    int boxes = 0;   // message boxes the window shows for it
    // Makes the input and puts it in place before start, unmeasured: a body of
    // megabytes is built only for the case that sends it.
    std::function<void(Form1 &, TestHttpServer &)> prepare = [](Form1 &, TestHttpServer &) {};
};

// How long a read may take in all, how long its headers may take, and how
// slowly the dripping page drips: the benchmark keeps the console's 120 s,
// 10 s and a byte a second, the window test shortens them.
struct HostileTiming {
    int wholeReadDeadlineMs = 120'000;
    int dripMs = 1000;
    int headerTimeoutMs = 10'000;
};

// Where the service's scripts lie on the test server; VARDEL_SERVICE_URL names
// it before the window is made.
inline const QString HostileServicePath = QStringLiteral("/Vardel/cgi-php/");

// What every case starts from: a message of two track lines stored and one
// flight held; track fetches go to the test server.
void PrepareForHostileInput(Form1 &form, TestHttpServer &server, const HostileTiming &timing);

QList<HostileCase> HostileCases(const HostileTiming &timing);
