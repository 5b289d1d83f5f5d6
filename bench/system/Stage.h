// A site whose phones run as a user's would: no screen reader is on, passwords are hashed at full strength, and nothing
// asks a phone anything while it is measured. They are worked by mouse, keyboard and remote control alone.
// Taro's phone is the one that is measured. Whatever does not come about throws.
#pragma once

#include <chrono>
#include <functional>

#include "tests/e2e/harness/Site.h"

namespace mirvale::bench {

using test::CPhone;

class CStopwatch {
public:
    double Milliseconds() const;
    // Looks about once a millisecond, and gives the time at which `done` first held.
    double Until(const std::string& what, const std::function<bool()>& done) const;

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// Lets the phones run on.
void Pass(Millis time);

// Shown, and with more than one colour across its middle.
bool IsPainted(const test::CDesktop& desktop, Text title);

class CStage {
public:
    // The phones are not started yet.
    explicit CStage(std::size_t phones);
    // After a failure it leaves screenshots and logs in bench-evidence/, beside the program folder.
    ~CStage();

    CPhone& Taro() { return Phone(0); }
    CPhone& Phone(std::size_t number) { return *std::next(m_site.Phones().begin(), number); }
    test::CTestGateway& Gateway() { return m_site.Gateway(); }

    // Returns when they are online and have come to rest.
    void StartPhones();

    // In Taro's main window.
    void Choose(std::size_t number);
    void Press(MenuButton button);

    // Each returns when Taro and the other hear and see each other.
    void Call(std::size_t number);
    void Invite(std::size_t number);
    // By Taro's remote control; returns when both are back at rest.
    void HangUp(std::size_t number);

    // Of a program on Taro's desktop. It shares pages with that desktop and the sound server, and with nothing else.
    static double Megabytes(int pid);
    // In percent of one core.
    double TarosCpuLoad(Millis period);

private:
    void LetAnswer(CPhone& other);

    test::CTempFolder m_folder;
    test::CSite m_site{m_folder.Get()};
};

}  // namespace mirvale::bench
