#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

// The shared network reachability monitor. It holds one status handler at a time (setting one
// replaces the last); once monitoring starts it reports the current status and then every
// change, on the main thread.
class Reachability : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Reachability)
public:
    enum class Status {
        Unknown = -1, // not determined yet
        NotReachable = 0,
        ReachableViaWWAN = 1, // mobile data
        ReachableViaWiFi = 2, // Wi-Fi, or a wired network
        ReachableViaOther = 3, // reachable over a medium the system does not name
    };
    Q_ENUM(Status)
    using Handler = std::function<void(Status)>;

    using QObject::QObject;

    virtual Status status() const = 0;
    bool isReachable() const { return status() > Status::NotReachable; }
    bool isViaWWAN() const { return status() == Status::ReachableViaWWAN; }
    bool isViaWiFi() const { return status() == Status::ReachableViaWiFi; }

    // The one handler, bound to `context` (dropped with it).
    void setStatusHandler(QObject *context, Handler handler);
    // Reports the current status soon after (never inside this call), then every change.
    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const { return m_monitoring; }

signals:
    void statusChanged(Reachability::Status status);

protected:
    // Implementations call this on every change of status().
    void notifyStatus();

private:
    void deliver();

    QPointer<QObject> m_context;
    bool m_hasContext = false;
    Handler m_handler;
    bool m_monitoring = false;
    quint64 m_startGeneration = 0;
};

// Reachability from QNetworkInformation where a backend loads (NetworkManager, GLib). Without
// a backend the network is taken as reachable over an unnamed medium: the app then tries its
// requests and reports their own errors, rather than refusing to go online on a guess.
class NetworkInformationReachability final : public Reachability
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkInformationReachability)
public:
    explicit NetworkInformationReachability(QObject *parent = nullptr);

    Status status() const override;
    bool hasBackend() const { return m_hasBackend; }

    // The status that a backend's reachability and transport medium give (both as the
    // QNetworkInformation enum values).
    static Status statusFor(int reachability, int transportMedium);

private:
    bool m_hasBackend = false;
};
