#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

class NavigationController;

// The router of the app's own links, "qdweb://...?viewId=ID&type=TYPE": "course" opens the
// micro-course ID, "bbs" the topic ID of the board. It fetches the item first (the progress
// indicator shows meanwhile) and pushes its screen on the window's root navigation controller
// only when the item came with an id; a failed request opens nothing and says nothing. Every
// other URL, type or missing type does nothing. It keeps no state: two links make two requests.
class LinkRouter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LinkRouter)
public:
    static constexpr char kScheme[] = "qdweb";

    struct Link
    {
        QString viewId;
        QString type;
    };

    explicit LinkRouter(QObject *parent = nullptr);
    ~LinkRouter() override;

    void open(const QUrl &url);

    // The link's "viewId" and "type", fully decoded, the first of a repeated key winning;
    // nullopt when the scheme is not "qdweb" (QUrl holds schemes in lower case, as URL schemes
    // are case-insensitive, so "QDWEB://" is the same link).
    static std::optional<Link> parse(const QUrl &url);
    // The value of the first item named `name`, or a null text.
    static QString valueForKey(const QString &name, const QList<QPair<QString, QString>> &items);

private:
    void openCourse(const QString &viewId);
    void openTopic(const QString &viewId);
    static NavigationController *rootNavigation();
};
