#pragma once

#include "platform/services/reachability.h"

#include <QObject>

#include <chrono>
#include <functional>

// Asks the network monitor before a chapter download starts or resumes, for the screens that
// start them (the course screen, the download list). Each question takes the monitor's first
// determined answer after it:
// - Wi-Fi, or a medium the system does not name: the download goes at once;
// - mobile data: at once when the learner allowed downloads over mobile data
//   ("kAllowMobileNetworkDownload"), else after the learner answers "确定" to the question,
//   which allows them from then on (an answer the disk cannot store starts nothing and says so);
// - no network: "无可用网络" and nothing starts.
// An undetermined answer is no answer: the question waits for the next one, and after
// kUndeterminedWait it is taken as mobile data (the careful guess for the learner's data plan).
class DownloadNetworkGate final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadNetworkGate)
public:
    static constexpr std::chrono::seconds kUndeterminedWait {3};

    // `screen` carries the question and outlives nothing it asked.
    explicit DownloadNetworkGate(QObject *screen);
    ~DownloadNetworkGate() override;

    // Runs `go` once the network allows the download (see above). A new question replaces one
    // still waiting for the monitor.
    void ask(std::function<void()> go);
    // A question still waiting for the monitor ends without an answer (its screen is covered).
    void cancel();
    bool isWaiting() const { return m_waiting; }

    static bool allowsMobileNetworkDownload();

private:
    void answer(quint64 question, Reachability::Status status);

    std::function<void()> m_go;
    bool m_waiting = false;
    quint64 m_question = 0;
};
