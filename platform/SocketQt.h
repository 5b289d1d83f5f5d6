// Between the sockets and Qt Network; for their sources only.
#pragma once

#include <QAbstractSocket>
#include <QHostAddress>

#include "platform/Socket.h"

namespace mirvale {

// Null unless `host` is an IPv4 address.
QHostAddress ParseAddress(Text host);
// Null when there is no such endpoint to bind to.
QHostAddress BindAddress(const Endpoint& local);

Endpoint ToEndpoint(const QHostAddress& address, int port);
int ToErrno(QAbstractSocket::SocketError error);

}  // namespace mirvale
