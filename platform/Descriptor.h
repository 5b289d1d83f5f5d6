// The owner of one file descriptor, for the platform layer's own use.
#pragma once

#include <utility>

namespace mirvale {

class CDescriptor {
public:
    CDescriptor() = default;
    explicit CDescriptor(int descriptor) : m_nDescriptor(descriptor) {}
    CDescriptor(CDescriptor&& other) noexcept : m_nDescriptor(std::exchange(other.m_nDescriptor, -1)) {}
    CDescriptor& operator=(CDescriptor other) noexcept {
        std::swap(m_nDescriptor, other.m_nDescriptor);
        return *this;
    }
    ~CDescriptor();

    int Get() const { return m_nDescriptor; }
    explicit operator bool() const { return m_nDescriptor >= 0; }

private:
    int m_nDescriptor = -1;
};

}  // namespace mirvale
