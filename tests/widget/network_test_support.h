#pragma once
#include "async_download.h"
#include "form1.h"
#include "form1_test_support.h"

#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <memory>

// A clock the test moves by hand; local time is UTC - 5 hours.
class ManualClock
{
public:
    explicit ManualClock(const QDateTime &start) : m_now(std::make_shared<QDateTime>(start)) {}
    LocalClock Reader() const
    {
        return [now = m_now] { return *now; };
    }
    QDateTime Now() const { return *m_now; }
    void Set(const QDateTime &time) { *m_now = time; }
    void Advance(qint64 seconds) { *m_now = m_now->addSecs(seconds); }

private:
    std::shared_ptr<QDateTime> m_now;
};

// A read that ended with the whole body.
inline AsyncReadRecord CompleteRead(const QString &url, const QByteArray &body)
{
    AsyncReadRecord x;
    x.PropertyName = url;
    x.StatusCode = AsyncStatusComplete;
    x.Status = QStringLiteral("200 OK");
    x.Value = body;
    x.BytesRead = static_cast<int32_t>(body.size());
    x.BytesMax = x.BytesRead;
    return x;
}

// A read that ended without it.
inline AsyncReadRecord FailedRead(const QString &url, const QString &status)
{
    AsyncReadRecord x;
    x.PropertyName = url;
    x.StatusCode = AsyncStatusFailed;
    x.Status = status;
    return x;
}

// The window with both timers stopped: the tests run the ticks themselves.
inline void StopTimers(Form1 &form)
{
    form.Timer1->stop();
    form.TimerServer->stop();
}

// A console with its timers stopped and its network panel filled in for a
// log-on (name, password, the facility of the track row), its clock ticked once
// so that the panel takes them: Connect is the test's next step.
inline std::unique_ptr<Form1> ConsoleReadyToConnect(Dialogs &dialogs, const QString &user, const QString &password,
                                                    int trackRow)
{
    auto form = NewForm(dialogs, [] { return 0.5; }, [] {});
    StopTimers(*form);
    form->txtNetworkName->setText(user);
    form->txtNetworkPassword->setText(password);
    form->listNetworkTrack->setCurrentRow(trackRow);
    form->TimerServer_Timer();
    return form;
}

// The newest request of a download control, its read cancelled so that only
// the test answers it.
inline QString TakeRequest(ctl_AsyncDownload *control)
{
    const QString url = control->CurrentDownloads().value(control->CurrentDownloads().size() - 1);
    control->CancelDownload(url);
    return url;
}

// The service URL that windows made meanwhile read at start-up.
class ServiceUrlSetting
{
public:
    explicit ServiceUrlSetting(const QString &url) { qputenv("VARDEL_SERVICE_URL", url.toUtf8()); }
    ~ServiceUrlSetting() { qunsetenv("VARDEL_SERVICE_URL"); }
    ServiceUrlSetting(const ServiceUrlSetting &) = delete;
    ServiceUrlSetting &operator=(const ServiceUrlSetting &) = delete;
};
