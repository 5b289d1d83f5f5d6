// A camera's picture and lens settings, through its V4L2 device node. They can be changed while it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace mirvale {

enum class CameraControl { Brightness, WhiteBalance, Exposure, Focus };

class CCameraControls {
public:
    struct Range {
        std::int32_t minimum = 0;
        std::int32_t maximum = 0;
        std::int32_t step = 0;
    };

    struct Setting {
        std::int32_t value = 0;
        bool automatic = false;
    };

    // Puts one V4L2 request to the driver; false when it is refused.
    using Driver = std::function<bool(unsigned long request, void* argument)>;

    // A node that cannot be opened behaves as a camera without controls.
    explicit CCameraControls(const std::string& path);
    explicit CCameraControls(Driver driver) : m_driver(std::move(driver)) {}

    std::optional<Range> GetRange(CameraControl control) const;
    std::optional<Setting> Get(CameraControl control) const;
    // An automatic setting's value is not used.
    bool Set(CameraControl control, Setting setting) const;

private:
    std::optional<std::int32_t> Read(std::uint32_t id) const;
    bool Write(std::uint32_t id, std::int32_t value) const;

    Driver m_driver;
};

}  // namespace mirvale
