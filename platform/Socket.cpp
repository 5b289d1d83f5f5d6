/*
 * Turns names and textual addresses into IPv4 ones and Qt's types into the plain endpoints and
 * errno values that the sockets report. ParseAddress() is the gate: ResolveHost() and
 * BindAddress() both go through it, and whatever it rejects comes back null. No state is kept
 * between calls.
 */
#include "platform/Socket.h"

#include <QHostInfo>
#include <QNetworkInterface>

#include <cerrno>

#include "platform/SocketQt.h"

namespace mirvale {
namespace {

std::optional<std::string> FirstIpv4(const QList<QHostAddress>& addresses) {
    for (const QHostAddress& address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) return address.toString().toStdString();
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ResolveHost(Text host, CClock& clock) {
    if (host.empty()) return std::nullopt;
    if (const QHostAddress address = ParseAddress(host); !address.isNull()) return FirstIpv4({address});

    std::optional<QHostInfo> answer;
    // Declared after `answer`, so it is destroyed first, and the callback can never write to an
    // `answer` that is gone.
    QObject waiting;  // An answer that comes too late finds it gone.
    QHostInfo::lookupHost(QString::fromUtf8(host), &waiting, [&answer](const QHostInfo& info) { answer = info; });
    clock.WaitUntil([&answer] { return answer.has_value(); }, CONNECT_LIMIT);
    // Empty after the time limit, and also when the look-up failed or found only IPv6 addresses.
    return answer ? FirstIpv4(answer->addresses()) : std::nullopt;
}

std::vector<std::string> PrimaryAddresses() {
    std::vector<std::string> primaries;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp)) continue;
        QList<QHostAddress> addresses;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) addresses.append(entry.ip());
        if (const std::optional<std::string> primary = FirstIpv4(addresses)) primaries.push_back(*primary);
    }
    return primaries;
}

QHostAddress ParseAddress(Text host) {
    // Qt parses IPv6 text too, so ::1 has to be turned into null by the check below.
    const QHostAddress address(QString::fromUtf8(host));
    return address.protocol() == QAbstractSocket::IPv4Protocol ? address : QHostAddress();
}

QHostAddress BindAddress(const Endpoint& local) {
    if (!IsPort(local.port)) return {};
    return local.host.empty() ? QHostAddress(QHostAddress::AnyIPv4) : ParseAddress(local.host);
}

Endpoint ToEndpoint(const QHostAddress& address, int port) {
    return {address.toString().toStdString(), port};
}

int ToErrno(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return ECONNREFUSED;
    case QAbstractSocket::RemoteHostClosedError: return ECONNRESET;
    case QAbstractSocket::HostNotFoundError: return EHOSTUNREACH;
    case QAbstractSocket::SocketAccessError: return EACCES;
    case QAbstractSocket::SocketResourceError: return EMFILE;
    case QAbstractSocket::SocketTimeoutError: return ETIMEDOUT;
    case QAbstractSocket::DatagramTooLargeError: return EMSGSIZE;
    case QAbstractSocket::NetworkError: return ENETUNREACH;
    case QAbstractSocket::AddressInUseError: return EADDRINUSE;
    case QAbstractSocket::SocketAddressNotAvailableError: return EADDRNOTAVAIL;
    case QAbstractSocket::UnsupportedSocketOperationError: return EOPNOTSUPP;
    // CDatagramSocket::Receive() takes EAGAIN as nothing left to read and ECONNREFUSED as
    // harmless; any other value closes its socket.
    case QAbstractSocket::TemporaryError: return EAGAIN;
    default: return EIO;
    }
}

}  // namespace mirvale
