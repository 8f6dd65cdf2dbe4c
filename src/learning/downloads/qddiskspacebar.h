#pragma once

#include <QWidget>

class QLabel;

// The storage bar at the bottom of the downloads page: the used part of the device's storage
// in blue over a light grey bar, and "总容量:…GB/可用空间…GB" across it.
class _QDDiskSpaceBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_QDDiskSpaceBar)
public:
    static constexpr int kHeight = 20;

    explicit _QDDiskSpaceBar(QWidget *parent = nullptr);

    double progress() const { return m_progress; }
    QLabel *textLabel() const { return m_text; }
    QWidget *progressView() const { return m_used; }

    // Reads the storage of the documents folder again. `totalBytes`/`freeBytes` given (tests)
    // replace what the file system says; an unreadable file system counts both as 0.
    void figure();
    void figure(qint64 totalBytes, qint64 freeBytes);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    double m_progress = 0;
    QLabel *m_text;
    QWidget *m_used;
};
