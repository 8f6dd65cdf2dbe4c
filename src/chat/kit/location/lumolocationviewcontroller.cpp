/*
 * Runs the location screen in one of two modes, chosen by m_isSendLocation, which is true by
 * default; the coordinate constructor and the latitude/longitude setters switch it off.
 * viewDidLoad reads the mode once. View mode shows the stored coordinate at once through
 * removeToLocation. Send mode adds a disabled send button and calls startLocation, which connects
 * to the LocationSource and lets the authorization status decide whether position updates start or
 * everything is cleared. Each valid position is named by its coordinates and goes through
 * removeToLocation, which enables sending. sendLocation hands the place to the delegate and pops
 * the screen.
 */
#include "chat/kit/location/lumolocationviewcontroller.h"

#include "chat/kit/base/uiviewcontroller_hud.h"
#include "chat/kit/kitresources.h"
#include "chat/kit/location/locationpanel.h"
#include "chat/kit/views/kitbutton.h"
#include "platform/services/locationsource.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/navigationcontroller.h"

#include <QVBoxLayout>

namespace {

const QSize kBackButtonSize(44, 44);
const QSize kSendButtonSize(60, 44);

QColor sendTitleColor()
{
    return QColor(32, 134, 158);
}

} // namespace

LumoLocationViewController::LumoLocationViewController(QWidget *parent)
    : LumoViewController(parent)
{ }

LumoLocationViewController::LumoLocationViewController(
    const GeoCoordinate &coordinate, QWidget *parent)
    : LumoViewController(parent)
    , m_isSendLocation(false)
    , m_coordinate(coordinate)
{ }

// m_locationSource is a QPointer, so a source that has already been destroyed is skipped here.
LumoLocationViewController::~LumoLocationViewController()
{
    if (m_locationSource)
        m_locationSource->stopUpdatingLocation();
}

void LumoLocationViewController::setLatitude(double latitude)
{
    // The mode is read only in viewDidLoad, so these setters change the layout only when they are
    // called before the view loads.
    m_isSendLocation = false;
    m_coordinate.setLatitude(latitude);
}

void LumoLocationViewController::setLongitude(double longitude)
{
    m_isSendLocation = false;
    m_coordinate.setLongitude(longitude);
}

void LumoLocationViewController::setLocationSource(LocationSource *source)
{
    m_locationSource = source;
}

void LumoLocationViewController::viewDidLoad()
{
    LumoViewController::viewDidLoad();
    setTitle(kitText("location.messageType"));

    auto *back = new KitButton;
    back->resize(kBackButtonSize);
    back->setImage(kitImage(QStringLiteral("LumoUIResource.bundle/back")));
    // The navigation controller is looked up on each click, so a screen that is not on a stack
    // ignores the back button.
    connect(back, &KitButton::clicked, this, [this] {
        if (NavigationController *navigation = navigationController())
            navigation->popViewController(true);
    });
    navigationItem()->setLeftBarButtonItem(BarButtonItem::withCustomView(back, this));

    m_mapView = new LocationPanel(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_mapView);

    if (m_isSendLocation) {
        auto *send = new KitButton;
        send->resize(kSendButtonSize);
        send->setText(kitText("send"));
        send->setTitleColor(sendTitleColor());
        // The pressed and released handlers use the button itself as context, so these connections
        // go away together with the button.
        connect(send, &KitButton::pressed, send, [send] { send->setTitleColor(Qt::white); });
        connect(
            send, &KitButton::released, send, [send] { send->setTitleColor(sendTitleColor()); });
        connect(send, &KitButton::clicked, this, &LumoLocationViewController::sendLocation);
        // The button stays disabled until the first valid position reaches removeToLocation.
        send->setEnabled(false);
        // m_sendButton must be set before startLocation, which dereferences it unconditionally.
        m_sendButton = send;
        navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(send, this));
        startLocation();
    } else {
        // In view mode the address set through the "address" property is written under the pin.
        removeToLocation(m_coordinate);
    }
}

void LumoLocationViewController::startLocation()
{
    // A source given through setLocationSource is used as it is. Only when none was given is a
    // QtLocationSource created, with this screen as its parent.
    if (!m_locationSource)
        m_locationSource = new QtLocationSource(this);
    // Qt::UniqueConnection keeps a repeated startLocation from connecting each handler twice.
    connect(m_locationSource, &LocationSource::locationUpdated, this,
        &LumoLocationViewController::positionUpdated, Qt::UniqueConnection);
    connect(m_locationSource, &LocationSource::failed, this,
        &LumoLocationViewController::locationFailed, Qt::UniqueConnection);
    connect(m_locationSource, &LocationSource::authorizationChanged, this,
        &LumoLocationViewController::authorizationChanged, Qt::UniqueConnection);
    m_sendButton->setEnabled(false);
    showHudInView(this, this, kitText("location.ongoning"));
    const auto status = m_locationSource->authorizationStatus();
    // In this case the answer arrives later through the authorizationChanged signal, and the HUD
    // stays up until then.
    if (status == LocationSource::Authorization::NotDetermined) {
        // The position starts with the learner's yes, not before.
        if (m_locationSource->canRequestAuthorization())
            m_locationSource->requestAuthorization();
        return;
    }
    // A status that is already known takes the same path the signal would take.
    authorizationChanged(status);
}

void LumoLocationViewController::authorizationChanged(LocationSource::Authorization status)
{
    if (status == LocationSource::Authorization::Authorized) {
        m_locationSource->startUpdatingLocation();
        return;
    }
    if (status == LocationSource::Authorization::NotDetermined)
        return;
    // Refused: nothing of the position stays on screen, and nothing can be sent.
    m_locationSource->stopUpdatingLocation();
    hideHud(this);
    // The coordinate goes back to a default GeoCoordinate, which sendLocation tests with isValid
    // before sending in send mode.
    m_coordinate = GeoCoordinate();
    m_addressString.clear();
    m_mapView->clearPlace();
    m_sendButton->setEnabled(false);
}

// A failure only hides the HUD; the place already shown and the send button's state stay as they
// were.
void LumoLocationViewController::locationFailed()
{
    hideHud(this);
}

void LumoLocationViewController::positionUpdated(const GeoCoordinate &coordinate)
{
    // Positions still queued after a refusal are dropped, so a cleared screen stays clear.
    if (m_locationSource->authorizationStatus() != LocationSource::Authorization::Authorized)
        return;
    // An out-of-range or non-finite position is ignored, and the panel keeps the last valid place.
    if (!LocationPanel::isValidCoordinate(coordinate.latitude(), coordinate.longitude()))
        return;
    // No geocoder on this system: the place is named by its coordinates.
    m_addressString
        = LocationPanel::describeCoordinate(coordinate.latitude(), coordinate.longitude());
    removeToLocation(coordinate);
}

void LumoLocationViewController::removeToLocation(const GeoCoordinate &coordinate)
{
    hideHud(this);
    m_coordinate = coordinate;
    if (m_sendButton)
        m_sendButton->setEnabled(true);
    // In send mode the address is only the coordinate text, so the panel gets an empty address and
    // shows the coordinates just once.
    m_mapView->showPlace(coordinate.latitude(), coordinate.longitude(),
        m_isSendLocation ? QString() : m_addressString);
}

void LumoLocationViewController::sendLocation()
{
    // View mode sends without this check.
    if (m_isSendLocation && !m_coordinate.isValid())
        return; // no place yet, or the position was refused
    // Without a delegate nothing is sent, but the screen still pops.
    if (m_delegate)
        m_delegate->sendLocationLatitude(
            m_coordinate.latitude(), m_coordinate.longitude(), m_addressString);
    if (NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}
