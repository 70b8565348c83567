#pragma once
// The keyboard as a finger on the joystick. Players without a touch screen expect W A S D and the
// arrow keys to move; a pointer source turns held direction keys into a drag: a press at the rest
// point, the pointer held at rest + unit direction x reach, a release when the last key lifts.
// Opposite keys cancel to a centred stick that is still held: no drag ends until every key is up.
// A real press always wins over the keys; the source decides when to hand over.
#include <glm/glm.hpp>

#include <optional>
#include <string_view>

namespace br {

class KeyboardStick {
public:
    enum class Direction : unsigned char { Up, Down, Left, Right };

    /// "W" "A" "S" "D" (either case) and "Up" "Down" "Left" "Right"; nothing for anything else.
    static std::optional<Direction> FromName(std::string_view name);

    void Set(Direction direction, bool down);
    void Clear() { up_ = down_ = left_ = right_ = false; }
    bool any() const { return up_ || down_ || left_ || right_; }
    /// Where the emulated finger is on a screen of `screen` pixels.
    glm::vec2 Position(glm::vec2 screen) const;

    glm::vec2 rest{0.5f, 0.3f}; ///< where emulated drags start, as fractions of the screen size
    float reach = 0.2f;         ///< how far they reach, as a fraction of the screen width

private:
    bool up_ = false, down_ = false, left_ = false, right_ = false;
};

} // namespace br
