#include "platform/desktop/ScreenSaver.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <utility>

namespace mirvale {
namespace {

QDBusMessage Call(const char* method, const QVariantList& arguments) {
    constexpr const char* SERVICE = "org.freedesktop.ScreenSaver";
    QDBusMessage call = QDBusMessage::createMethodCall(SERVICE, "/org/freedesktop/ScreenSaver", SERVICE, method);
    call.setArguments(arguments);
    call.setAutoStartService(false);
    return call;
}

}  // namespace

CScreenSaver::CScreenSaver(std::string application, std::string reason)
    : m_strApplication(std::move(application)), m_strReason(std::move(reason)) {}

CScreenSaver::~CScreenSaver() {
    Release();
}

void CScreenSaver::Inhibit(bool inhibit) {
    m_bWanted = inhibit;
    if (!inhibit) return Release();
    if (!m_cookie && !m_bAsking) Request();
}

void CScreenSaver::Request() {
    m_bAsking = true;
    m_request = std::make_unique<QDBusPendingCallWatcher>(
        QDBusConnection::sessionBus().asyncCall(Call("Inhibit", {m_strApplication.c_str(), m_strReason.c_str()})));
    QObject::connect(m_request.get(), &QDBusPendingCallWatcher::finished, [this] { OnAnswer(); });
    // Without a bus the call has failed already, and nothing more is heard of it.
    if (m_request->isError()) m_bAsking = false;
}

void CScreenSaver::OnAnswer() {
    m_bAsking = false;
    const QDBusPendingReply<std::uint32_t> answer = *m_request;
    if (answer.isValid()) m_cookie = answer.value();
    if (!m_bWanted) Release();
}

void CScreenSaver::Release() {
    if (const auto cookie = std::exchange(m_cookie, std::nullopt)) {
        QDBusConnection::sessionBus().send(Call("UnInhibit", {*cookie}));
    }
}

}  // namespace mirvale
