#pragma once

#include "kit/widgets/sxasynactionbutton.h"

#include <functional>

// A countdown in the title: "3\"", "2\"", "1\"", "0\"" at one-second steps (from Clock), then
// the kept title again and the completion with true; stopSetDelayTitle() ends it early with
// false. The completion runs once. Starting and ending a countdown fade the new title in.
class SXDelayButton : public SXAsynActionButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SXDelayButton)
public:
    using Complete = std::function<void(bool ranOut)>;

    explicit SXDelayButton(QWidget *parent = nullptr);
    ~SXDelayButton() override;

    void setDelay(int seconds, const QString &title, Complete complete);
    void stopSetDelayTitle();
    bool isDelaying() const { return m_delaying; }

private:
    void timeGoes();
    void applyTitle();
    void scheduleTick();

    QString m_keptTitle;
    int m_secondsLeft = 0;
    Complete m_complete;
    quint64 m_timerGeneration = 0; // a tick of an older countdown finds another number
    bool m_timerRunning = false;
    bool m_delaying = false;
};
