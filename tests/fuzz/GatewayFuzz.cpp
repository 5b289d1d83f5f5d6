// The gateway's three ports, with two users logged in. Each piece of the input is one event, chosen by its first byte.
#include "MirvaleGateway/services/ControlService.h"
#include "MirvaleGateway/services/Discovery.h"
#include "MirvaleGateway/services/NewsService.h"
#include "tests/MirvaleGateway/ClientRecords.h"
#include "tests/MirvaleGateway/FakeNetwork.h"
#include "tests/fuzz/frame/Fuzz.h"
#include "tests/support/ManualClock.h"

namespace mirvale::test {
namespace {

constexpr Text PASSWORD = "secret";
// This account exists, but its owner is never logged in by the site, so a record that names it as
// the sender must be forged.
constexpr Text VICTIM = "hanako@home";

// No record can spell the victim's password, which is not UTF-8.
const Accounts& SiteAccounts() {
    // Static, so that the passwords are hashed once and not for every input.
    static const Accounts accounts{{"taro@home", {"太郎", CPasswordHash(PASSWORD, 1)}},
                                   {"jiro@home", {"Sato, Jiro", CPasswordHash(PASSWORD, 1)}},
                                   {std::string(VICTIM), {"花子", CPasswordHash("\xFF", 1)}}};
    return accounts;
}

class CSite {
public:
    CSite() {
        // Only the first two phones log in. The third stays connected without a login, so the
        // input can also speak as a stranger.
        m_network.Feed(m_phones[0], ConnectRequest("gw", "taro@home", PASSWORD));
        m_network.Feed(m_phones[1], ConnectRequest("gw", "jiro@home", PASSWORD));
        m_network.FinishPasswordChecks();
    }

    void Happen(CByteReader event) {
        // One byte holds both choices: the remainder by 3 is the phone, and the quotient modulo 7
        // is the event. 10 gives phone 1 and 10 / 3 = 3, FINISH_LOGINS.
        const std::uint8_t choice = event.U8();
        // A reference, because Reconnect puts a new id in its place.
        ConnectionId& phone = m_phones[choice % m_phones.size()];
        switch (choice / m_phones.size() % EVENT_COUNT) {
        case SEND: return m_network.Feed(phone, event.TakeRest());
        case READ: return CheckRecords(m_network.Read(phone));
        case RECONNECT: return Reconnect(phone);
        case FINISH_LOGINS: return m_network.FinishPasswordChecks();
        case WAIT: return Wait(Millis(1s) * event.U8());
        case ASK_NEWS: return m_network.Feed(m_newsReader, event.TakeRest());
        default: AnswerDiscovery({event.TakeRest(), {"192.0.2.1", 50000}, "192.0.2.2"}, PORT_CONTROL);
        }
    }

    void CheckWhatIsUnread() {
        for (const ConnectionId phone : m_phones) CheckRecords(m_network.Read(phone));
    }

private:
    enum Event { SEND, READ, RECONNECT, FINISH_LOGINS, WAIT, ASK_NEWS, SEND_DATAGRAM, EVENT_COUNT };

    static void CheckRecords(ByteView received) {
        CRecordCutter cutter;
        cutter.Append(received);
        while (cutter.Held() > 0) {
            const CRecordCutter::Cut cut = cutter.Next();
            // Bytes left over that make no whole record fail here too, since the loop runs until
            // the cutter is empty.
            Require(cut.header && cut.status == CRecordCutter::Status::Record, "a phone is sent whole records only");
            const std::uint8_t command = cut.header.value_or(T_HEADER()).command;
            // These two are exempt from the sender check. For any other command the first string
            // of the body is taken as the sender.
            if (command == CMD_CONNECT || command == CMD_USER_SEARCH) continue;
            const std::string sender = CRecordReader(cut.body).String();
            Require(SiteAccounts().contains(sender) && sender != VICTIM, "nobody speaks in another's name");
        }
    }

    void Reconnect(ConnectionId& phone) {
        m_network.Close(phone);
        // The closing is reported before the new connection is made. That one starts without a
        // login.
        m_network.ReportClosed();
        phone = m_network.Connect(m_control);
    }

    void Wait(Millis duration) {
        // The clock moves first, so that both services see the new time in their ticks;
        // connections they close are reported afterwards.
        m_clock.Advance(duration);
        m_control.OnTick();
        m_news.OnTick();
        m_network.ReportClosed();
    }

    // The order of the members matters: the services take the clock and the network, and the
    // connections below are made to the services.
    CManualClock m_clock;
    CFakeNetwork m_network;
    CControlService m_control{m_network, m_network, m_clock, SiteAccounts, {.relayHost = "192.0.2.3"}};
    CNewsService m_news{m_network, m_clock};
    std::array<ConnectionId, 3> m_phones{m_network.Connect(m_control), m_network.Connect(m_control),
                                         m_network.Connect(m_control)};
    ConnectionId m_newsReader = m_network.Connect(m_news);
};

}  // namespace

void FuzzOne(ByteView input) {
    CSite site;
    for (const Bytes& event : Pieces(input)) site.Happen(CByteReader(event));
    // Records that no READ event has fetched are checked at the end.
    site.CheckWhatIsUnread();
}

}  // namespace mirvale::test
