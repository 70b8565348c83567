/*
 * Turns key names into directions, keeps one flag per direction, and derives a pointer position
 * from the flags on request.
 */
#include "platform/input/KeyboardStick.h"

#include <cctype>

namespace br {

std::optional<KeyboardStick::Direction> KeyboardStick::FromName(std::string_view name) {
    if (name.size() == 1) {
        // toupper is undefined for negative values, which a plain char can hold, hence the cast.
        switch (std::toupper(static_cast<unsigned char>(name[0]))) {
        case 'W': return Direction::Up;
        case 'S': return Direction::Down;
        case 'A': return Direction::Left;
        case 'D': return Direction::Right;
        default: return std::nullopt;
        }
    }
    if (name == "Up") return Direction::Up;
    if (name == "Down") return Direction::Down;
    if (name == "Left") return Direction::Left;
    if (name == "Right") return Direction::Right;
    return std::nullopt;
}

void KeyboardStick::Set(Direction direction, bool down) {
    switch (direction) {
    case Direction::Up: up_ = down; break;
    case Direction::Down: down_ = down; break;
    case Direction::Left: left_ = down; break;
    case Direction::Right: right_ = down; break;
    }
}

glm::vec2 KeyboardStick::Position(glm::vec2 screen) const {
    const glm::vec2 dir{(right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f), (up_ ? 1.0f : 0.0f) - (down_ ? 1.0f : 0.0f)};
    const glm::vec2 at = rest * screen;
    // A zero direction must not reach normalize, which would divide by zero. On a 1080 x 1920
    // screen with the default rest and reach, Right gives (540 + 216, 576); Up with Right adds
    // about 152.7 on each axis.
    return dir == glm::vec2(0.0f) ? at : at + glm::normalize(dir) * (reach * screen.x);
}

} // namespace br
