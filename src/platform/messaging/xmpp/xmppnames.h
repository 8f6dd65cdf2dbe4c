#pragma once

#include <QLoggingCategory>

// The XML namespaces the XMPP session speaks, and its log, shared by its source files.

inline constexpr char kPayloadNs[] = "urn:zhitu:chat:1";
inline constexpr char kReceiptsNs[] = "urn:xmpp:receipts";
inline constexpr char kMarkersNs[] = "urn:xmpp:chat-markers:0";
inline constexpr char kPingNs[] = "urn:xmpp:ping";
inline constexpr char kMucNs[] = "http://jabber.org/protocol/muc";
inline constexpr char kMucUserNs[] = "http://jabber.org/protocol/muc#user";
inline constexpr char kRosterNs[] = "jabber:iq:roster";
inline constexpr char kBlockingNs[] = "urn:xmpp:blocking";

Q_DECLARE_LOGGING_CATEGORY(lcXmpp)
