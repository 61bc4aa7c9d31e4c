#pragma once
#include "async_download.h"

#include <QWidget>

// The download control a window carries: the reads of AsyncDownload behind a
// face of a fixed 960 twips square that hides itself when shown and prints the
// number of pending reads.
class ctl_AsyncDownload : public QWidget
{
    Q_OBJECT

public:
    ctl_AsyncDownload(QNetworkAccessManager *reader, QWidget *parent = nullptr);

    bool Download(const QString &xurl) { return m_reads->Download(xurl); }
    void CancelDownload(const QString &xurl) { m_reads->CancelDownload(xurl); }
    QStringList CurrentDownloads() const { return m_reads->CurrentDownloads(); }
    AsyncDownload *Reads() const { return m_reads; }

signals:
    void Progress(float percent, const AsyncReadRecord &x);
    void Finished(const AsyncReadRecord &x);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool InDesignMode() const { return false; }

    AsyncDownload *m_reads;
};
