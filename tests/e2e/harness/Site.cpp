/*
 * Adds phones to a site, starts them together and saves what they show and log. Phones have to be
 * added before StartPhones, which launches whatever is in the list by then.
 */
#include "tests/e2e/harness/Site.h"

#include <stdexcept>

namespace mirvale::test {

CPhone& CSite::AddPhone(const Person& person, const DesktopOptions& desktop, Listed listed) {
    // A std::list does not move its elements, so this reference and the pointers in m_listListed
    // stay valid as more phones are added.
    CPhone& phone = m_listPhone.emplace_back(person, m_folder / person.user, m_gateway, m_sound, desktop);
    if (listed == Listed::No) return phone;
    // The newcomer is not in the list yet, so it does not get into its own book. A third listed
    // phone gets two entries, and each of the first two gets one more.
    for (const CPhone* other : m_listListed) {
        other->Profile().AddToBook(person);
        phone.Profile().AddToBook(other->Who());
    }
    m_listListed.push_back(&phone);
    return phone;
}

void CSite::StartPhones() {
    for (CPhone& phone : m_listPhone) phone.Launch();
    // Waiting is a second loop so that the phones start up side by side, not one after the other.
    for (CPhone& phone : m_listPhone) {
        if (!phone.GoesOnline()) throw std::runtime_error(std::string(phone.Who().user) + " did not go online");
    }
}

void CSite::SaveEvidence(const Path& folder) {
    for (CPhone& phone : m_listPhone) {
        const std::string name = folder / phone.Who().user;
        PutFile(name + ".txt", phone.Desktop().Describe() + '\n' + phone.Profile().Log() + '\n' + phone.Output());
        phone.Desktop().Screenshot().save((name + ".png").c_str());
    }
}

}  // namespace mirvale::test
