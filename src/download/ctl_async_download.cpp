/*
 * A fixed 64-pixel widget wrapping an AsyncDownload: it forwards the reads' Progress and Finished
 * signals and repaints with the pending-read count whenever that set changes. Outside design mode
 * it hides itself each time it is shown.
 */
#include "ctl_async_download.h"

#include <QPainter>

namespace {
constexpr int FaceSize = 64; // 960 twips at 15 twips a pixel
}

ctl_AsyncDownload::ctl_AsyncDownload(QNetworkAccessManager *reader, QWidget *parent)
    : QWidget(parent), m_reads(new AsyncDownload(reader, this))
{
    setFixedSize(FaceSize, FaceSize);
    connect(m_reads, &AsyncDownload::Progress, this, &ctl_AsyncDownload::Progress);
    connect(m_reads, &AsyncDownload::Finished, this, &ctl_AsyncDownload::Finished);
    connect(m_reads, &AsyncDownload::CurrentDownloadsChanged, this, qOverload<>(&QWidget::update));
}

void ctl_AsyncDownload::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!InDesignMode())
        hide();
}

// ShowDownloadCount: the number of pending reads at the top-left corner.
void ctl_AsyncDownload::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Erasing first keeps an old, longer count from showing through.
    painter.eraseRect(rect());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, QString::number(m_reads->CurrentDownloads().size()));
}
