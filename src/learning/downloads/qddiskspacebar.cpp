#include "learning/downloads/qddiskspacebar.h"

#include "platform/core/appdirs.h"
#include "platform/core/softassert.h"
#include "platform/ui/style.h"

#include <QLabel>
#include <QStorageInfo>

_QDDiskSpaceBar::_QDDiskSpaceBar(QWidget *parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
    , m_used(new QWidget(this))
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("_QDDiskSpaceBar { background: #d3d3d3; }"));
    m_used->setStyleSheet(
        QStringLiteral("background: %1").arg(QColor::fromRgbF(0.33f, 0.73f, 0.98f).name()));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setFont(Style::font(Style::kDetailFontSize));
    m_text->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    m_text->raise();
}

void _QDDiskSpaceBar::figure()
{
    const QStorageInfo storage(AppDirs::documentDir());
    if (!storage.isValid() || !storage.isReady() || storage.bytesTotal() <= 0) {
        qCWarning(lcZhitu, "Error Obtaining System Memory Info: Domain = %s, Code = %ld",
            "QStorageInfo", long(storage.isValid() ? 1 : 0));
        figure(0, 0);
        return;
    }
    figure(storage.bytesTotal(), storage.bytesAvailable());
}

void _QDDiskSpaceBar::figure(qint64 totalBytes, qint64 freeBytes)
{
    totalBytes = std::max<qint64>(0, totalBytes);
    freeBytes = std::clamp<qint64>(freeBytes, 0, totalBytes);
    qCInfo(lcZhitu, "Memory Capacity of %llu MiB with %llu MiB Free memory available.",
        quint64(totalBytes) >> 20, quint64(freeBytes) >> 20);
    constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
    const double total = double(totalBytes) / kGiB;
    const double free = double(freeBytes) / kGiB;
    m_progress = totalBytes > 0 ? double(totalBytes - freeBytes) / double(totalBytes) : 0;
    m_text->setText(QStringLiteral("总容量:%1GB/可用空间%2GB")
                        .arg(QString::number(total, 'f', 2), QString::number(free, 'f', 2)));
    resizeEvent(nullptr);
}

void _QDDiskSpaceBar::resizeEvent(QResizeEvent *)
{
    m_text->setGeometry(rect());
    m_used->setGeometry(0, 0, int(width() * m_progress), height());
}
