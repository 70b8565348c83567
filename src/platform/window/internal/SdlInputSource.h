#pragma once
// The pointer from SDL events: the left mouse button or the first finger on a touch screen is
// the primary pointer (a second finger is ignored until the first lifts). Positions are drawable
// pixels with the origin at the bottom-left, as the game reads them.
//
// Escape (and a phone's back button) is the back key: counted per poll, held or repeated once.
//
// W A S D and the arrow keys steer too (KeyboardStick) while no real press is held; a real press
// takes over from the keys at once.
#include "platform/input/InputSource.h"
#include "platform/input/KeyboardStick.h"

#include <cstdint>

union SDL_Event;

namespace br {

class SdlInputSource final : public InputSource {
public:
    /// Tells the source the window's size in window units and in drawable pixels (they differ
    /// on high-density screens); call it on start and on every resize.
    void SetScreen(glm::ivec2 windowSize, glm::ivec2 drawableSize);
    /// Feeds one SDL event. Returns true when the event was about the pointer, keys or focus.
    bool HandleEvent(const SDL_Event& event);

    void Poll(double unscaledTime, PointerPoll& out) override;
    glm::vec2 screenSize() const override { return glm::vec2(drawable_); }
    void SetCursorVisible(bool visible) override;

    /// The keys' emulated drag: where it rests and how far it reaches.
    KeyboardStick keyboard;

    bool keyboardSteering() const { return source_ == Source::Keys; }

private:
    enum class Source : std::uint8_t { None, Mouse, Touch, Keys };
    void Press(Source source, glm::vec2 at);
    void Release();
    void UpdateKeys();
    glm::vec2 FromWindow(int x, int y) const;

    glm::ivec2 window_{1280, 720};
    glm::ivec2 drawable_{1280, 720};
    glm::vec2 position_{0.0f};
    std::int64_t finger_ = -1;
    Source source_ = Source::None;
    int presses_ = 0, releases_ = 0, backs_ = 0;
    bool focused_ = true;
};

} // namespace br
