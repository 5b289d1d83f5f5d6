#include "tests/e2e/harness/Wall.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace mirvale::test {
namespace {

constexpr int GRID = 4;
// What JPEG and the conversions make of a plain colour.
constexpr int TOLERANCE = 24;
// In points of the grid: half of the smallest pane, and a part of the ball in it.
constexpr int SMALLEST_WALL = 160 * 120 / 2 / (GRID * GRID);
constexpr int SMALLEST_MOVE = 8;
// A single picture that is being drawn, or uncovered, could pass for one or two.
constexpr int FEWEST_MOVES = 3;

bool IsAlike(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) <=
           TOLERANCE;
}

}  // namespace

CWall::CWall(const QImage& screenshot, std::uint32_t colour) {
    for (int y = 0; y < screenshot.height(); y += GRID) {
        for (int x = 0; x < screenshot.width(); x += GRID) m_isWall.push_back(IsAlike(screenshot.pixel(x, y), colour));
    }
}

bool CWall::IsVisible() const {
    return std::ranges::count(m_isWall, true) >= SMALLEST_WALL;
}

bool CWall::DiffersFrom(const CWall& other) const {
    if (m_isWall.size() != other.m_isWall.size()) return false;
    return std::inner_product(m_isWall.begin(), m_isWall.end(), other.m_isWall.begin(), 0, std::plus(),
                              std::not_equal_to()) >= SMALLEST_MOVE;
}

void CSight::Look(const QImage& screenshot) {
    if (HasSeenMotion()) return;
    CWall wall(screenshot, m_colour);
    if (!wall.IsVisible()) return;
    if (m_last && wall.DiffersFrom(*m_last)) ++m_nMoves;
    m_last = std::move(wall);
}

bool CSight::HasSeenMotion() const {
    return m_nMoves >= FEWEST_MOVES;
}

}  // namespace mirvale::test
