// Cameras that GStreamer's device monitor finds as it finds USB cameras, with whatever caps the test gives them.
#pragma once

#include <string>

struct _GstDevice;  // NOLINT(bugprone-reserved-identifier)

namespace mirvale::test {

// Plugged in for as long as it lives. A list that was made before the first of them does not see any.
class CTestCamera {
public:
    // `source` describes the pipeline that delivers its pictures.
    CTestCamera(const std::string& name, const std::string& caps, const std::string& source,
                const std::string& node = {});
    CTestCamera(const CTestCamera&) = delete;
    CTestCamera& operator=(const CTestCamera&) = delete;
    ~CTestCamera();

private:
    _GstDevice* m_pDevice;
};

}  // namespace mirvale::test
