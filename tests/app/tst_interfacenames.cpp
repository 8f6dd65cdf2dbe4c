// Every screen identifier, segue and cell reuse identifier of the table (interfacenames.h) that
// is marked built resolves as the app registers its screens, and none resolves unmarked.
#include "interfacenames.h"
#include "wiring.h"

#include "platform/ui/navigationcontroller.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/viewcontroller.h"
#include "support/testdatadir.h"

#include <QTest>

#include <QSet>

#include <memory>

using namespace Qt::StringLiterals;

class TestInterfaceNames final : public QObject
{
    Q_OBJECT

private slots:
    // The registry is filled once, before any row runs. Without this, every screen and segue row
    // would report that its name is not registered.
    void initTestCase() { registerScreens(); }

    void namesResolve_data()
    {
        QTest::addColumn<int>("row");
        const std::vector<InterfaceName> names = interfaceNames();
        for (size_t i = 0; i < names.size(); ++i) {
            const InterfaceName &n = names[i];
            // Segue rows are labelled source/name, e.g.
            // QDSettingViewController/NeedLoginPushSegue, because the bare name repeats across
            // sources. Other rows have an empty source and use the name alone.
            const QString label = n.source.isEmpty() ? n.name : n.source + u'/' + n.name;
            // Only the index goes into the column. namesResolve rebuilds the table and picks the
            // same row by this position.
            QTest::newRow(qPrintable(label)) << int(i);
        }
    }

    void namesResolve()
    {
        QFETCH(int, row);
        const InterfaceName n = interfaceNames().at(size_t(row));
        // Gives each row its own data folder for as long as resolve runs, so screens it
        // instantiates read fresh settings and cache.
        TestDataDir data;
        const QString why = resolve(n);
        if (n.built)
            QVERIFY2(why.isEmpty(), qPrintable(why));
        else
            QVERIFY2(!why.isEmpty(), "it resolves now: mark its row built in interfacenames.h");
    }

    void tableHasNoDuplicates()
    {
        QSet<QString> seen;
        for (const InterfaceName &n : interfaceNames()) {
            // For a segue, detail leaving QDTrainViewController gives the key
            // 1QDTrainViewController/detail. A screen row, with its empty source, gives a key such
            // as 0/QDIndexViewController.
            const QString key = QString::number(n.kind) + n.source + u'/' + n.name;
            QVERIFY2(!seen.contains(key), qPrintable(n.name));
            seen.insert(key);
        }
    }

private:
    // Why `n` does not resolve; empty when it does.
    static QString resolve(const InterfaceName &n)
    {
        switch (n.kind) {
        case InterfaceName::Screen:
            return resolveScreen(n.name);
        case InterfaceName::Segue: {
            // The route is looked up by the class the segue leaves together with the segue's name.
            const auto route = ScreenRegistry::route(n.source, n.name);
            if (!route)
                return u"no route "_s + n.name + u" leaves "_s + n.source;
            // An empty destination skips this comparison.
            if (!n.destination.isEmpty() && route->destination != n.destination)
                return u"the route leads to "_s + route->destination;
            return resolveScreen(route->destination);
        }
        case InterfaceName::Reuse:
            if (!n.cellIdentifier)
                return u"no cell class uses it yet"_s;
            // On a mismatch the callable runs again to build the message, constructing a new
            // temporary cell for the rows that make one.
            if (n.cellIdentifier() != n.name)
                return u"the cell class uses "_s + n.cellIdentifier();
            return {};
        }
        // Reached only when the kind holds a value outside the three enumerators, since each case
        // returns.
        return u"unknown kind"_s;
    }

    // A registered identifier that makes a screen: of the class it names, or for a "..._nav"
    // identifier a navigation controller holding a first screen.
    static QString resolveScreen(const QString &identifier)
    {
        if (!ScreenRegistry::contains(identifier))
            return identifier + u" is not registered"_s;
        // The unique_ptr owns the instantiated screen and deletes it on every return path.
        std::unique_ptr<ViewController> screen(ScreenRegistry::instantiate(identifier));
        if (!screen)
            return identifier + u" makes no screen"_s;
        // A _nav identifier is checked by its type and its top screen, never by its class name.
        if (identifier.endsWith(u"_nav")) {
            auto *navigation = qobject_cast<NavigationController *>(screen.get());
            if (!navigation || !navigation->topViewController())
                return identifier + u" makes no navigation controller with a first screen"_s;
            return {};
        }
        // Only identifiers starting with QD must make a class of exactly that name, e.g.
        // QDTopicViewControler. Others, such as user_center or LumoLocationViewController, only
        // need to make a screen.
        if (identifier.startsWith(u"QD") && screen->className() != identifier)
            return identifier + u" makes a "_s + screen->className();
        return {};
    }
};

QTEST_MAIN(TestInterfaceNames)
#include "tst_interfacenames.moc"
