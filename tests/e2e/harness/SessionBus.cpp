/*
 * Runs a private dbus-daemon and answers on it for the screen saver and the accessibility
 * services. The constructor starts the daemon, connects to it and claims the service names; from
 * then on Qt hands the calls at or below /org to handleMessage, and Answer chooses the reply by
 * the method name alone. Inhibit and UnInhibit keep the set of cookies in force, and Embed notes
 * which bus name belongs to which process.
 */
#include "tests/e2e/harness/SessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include "tests/e2e/harness/Await.h"

namespace mirvale::test {
namespace {

// It names no folder of services, so the bus starts none of those that are installed.
constexpr const char* CONFIGURATION = R"(<busconfig>
  <type>session</type>
  <listen>%s</listen>
  <policy context="default"><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/></policy>
  <limit name="max_replies_per_connection">50000</limit>
</busconfig>)";

constexpr const char* SERVICES[] = {"org.a11y.Bus", "org.a11y.atspi.Registry", "org.freedesktop.ScreenSaver"};

}  // namespace

// The address is made from the folder, so m_folder has to stay declared before m_strAddress.
CSessionBus::CSessionBus(bool screenReader)
    : m_bScreenReader(screenReader), m_strAddress("unix:path=" + (m_folder.Get() / "bus").string()) {
    const Path configuration = m_folder.Get() / "bus.conf";
    PutFile(configuration, Format(CONFIGURATION, m_strAddress.c_str()));
    m_daemon = std::make_unique<CChildProcess>(
        "dbus-daemon", std::vector<std::string>{"--nofork", "--print-address", "--config-file", configuration});
    // The daemon prints its address once it listens; a connection tried earlier could fail.
    Require("the session bus", [this] { return m_daemon->Output().find(m_strAddress) != std::string::npos; });

    // Qt keeps its connections under names that hold for the whole process. The address serves as
    // that name too, as it differs from bus to bus.
    m_connection = QDBusConnection::connectToBus(m_strAddress.c_str(), m_strAddress.c_str());
    // The object is in place before the names are claimed, so whoever finds a service also gets
    // its answers.
    m_connection.registerVirtualObject("/org", this, QDBusConnection::SubPath);
    for (const char* service : SERVICES) m_connection.registerService(service);
}

CSessionBus::~CSessionBus() {
    m_connection.unregisterObject("/org");
    QDBusConnection::disconnectFromBus(m_connection.name());
}

QString CSessionBus::AccessibleName(int pid) const {
    const auto found = m_mapAccessibleName.find(pid);
    return found == m_mapAccessibleName.end() ? QString() : found->second;
}

bool CSessionBus::handleMessage(const QDBusMessage& call, const QDBusConnection& connection) {
    return call.type() == QDBusMessage::MethodCallMessage && connection.send(Answer(call));
}

QDBusMessage CSessionBus::Answer(const QDBusMessage& call) {
    const QString method = call.member();
    // Whether accessibility is on, and on which bus.
    if (method == "Get") return call.createReply(QVariant::fromValue(QDBusVariant(m_bScreenReader)));
    if (method == "GetAddress") return call.createReply(m_strAddress.c_str());

    // Cookies count up from 1. An UnInhibit whose cookie is not in the set gets the error at the
    // end.
    if (method == "Inhibit") return call.createReply(*m_setCookie.insert(++m_nLastCookie).first);
    if (method == "UnInhibit" && m_setCookie.erase(call.arguments().value(0).toUInt())) return call.createReply();

    // There is no return here: the name is noted, and the call is then refused like an unknown
    // one.
    if (method == "Embed") {
        m_mapAccessibleName[static_cast<int>(m_connection.interface()->servicePid(call.service()))] = call.service();
    }
    // Refused the rest, a program sends no events and does not pass its keys through the registry.
    return call.createErrorReply(QDBusError::NotSupported, method);
}

}  // namespace mirvale::test
