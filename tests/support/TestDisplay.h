// An X server of the test's own. It needs no application object, so it can be started before one.
#pragma once

#include <string>

namespace mirvale::test {

class CTestDisplay {
public:
    // Throws when Xvfb does not start.
    explicit CTestDisplay(int width = 1920, int height = 1200);
    CTestDisplay(const CTestDisplay&) = delete;
    CTestDisplay& operator=(const CTestDisplay&) = delete;
    ~CTestDisplay();

    // The value for DISPLAY.
    const std::string& Name() const { return m_strName; }
    int Pid() const { return m_nPid; }

private:
    int m_nPid = -1;
    std::string m_strName = ":";
};

}  // namespace mirvale::test
