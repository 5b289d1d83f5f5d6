// Where in a screenshot the wall behind a person is. The ball in front of it changes that from picture to picture.
#pragma once

#include <QImage>

#include <cstdint>
#include <optional>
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

// Follows one person's wall through a series of screenshots.
class CSight {
public:
    explicit CSight(std::uint32_t colour) : m_colour(colour) {}

    void Look(const QImage& screenshot);
    bool HasSeenMotion() const;

private:
    std::uint32_t m_colour;
    std::optional<CWall> m_last;
    int m_nMoves = 0;
};

}  // namespace mirvale::test
