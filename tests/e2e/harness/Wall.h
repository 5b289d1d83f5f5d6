// Where in a screenshot the wall behind a person is. The ball in front of it changes that from picture to picture.
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace mirvale::test {

class CWall {
public:
    CWall(const QImage& screenshot, std::uint32_t colour);

    bool IsVisible() const;
    bool DiffersFrom(const CWall& other) const;

private:
    std::vector<bool> m_isWall;  // of a grid of points
};

}  // namespace mirvale::test
