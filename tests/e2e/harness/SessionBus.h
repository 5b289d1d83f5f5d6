// A desktop's session bus, with the two services that a phone looks for there: the screen saver, and the accessibility
// registry at which every program offers its windows to a screen reader.
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>

#include <map>
#include <set>

#include "tests/support/ChildProcess.h"

namespace mirvale::test {

class CSessionBus final : private QDBusVirtualObject {
public:
    explicit CSessionBus(bool screenReader);
    ~CSessionBus() override;

    const std::string& Address() const { return m_strAddress; }
    const QDBusConnection& Connection() const { return m_connection; }

    // The bus name under which a process describes its windows; empty until it has registered.
    QString AccessibleName(int pid) const;
    bool IsScreenSaverInhibited() const { return !m_setCookie.empty(); }

private:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& call, const QDBusConnection& connection) override;
    QDBusMessage Answer(const QDBusMessage& call);

    bool m_bScreenReader;
    CTempFolder m_folder;
    std::string m_strAddress;
    std::unique_ptr<CChildProcess> m_daemon;
    QDBusConnection m_connection{QString()};
    std::map<int, QString> m_mapAccessibleName;
    std::set<unsigned> m_setCookie;
    unsigned m_nLastCookie = 0;
};

}  // namespace mirvale::test
