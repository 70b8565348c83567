#pragma once
// DebugGui: the immediate-mode interface of the developer overlays.
//
// Behaviours subscribe to `Draw` and, each frame, describe what they show by calling the widget
// functions; a Button call returns true in the frame after the player pressed it. The layout is
// done here, the same for every backend: coordinates are pixels with the origin at the TOP-left of
// the screen (as immediate-mode GUIs have it, unlike the pointer), an area stacks its widgets from
// its top edge down at its full width, and a horizontal group shares its row between its widgets.
//
// Backends only present the laid-out frame: the headless one records it for tests, which press
// buttons by label; the windowed one draws it with Dear ImGui and reports clicks. Both answer a
// press in the next frame's Button call, so game code behaves the same under either.
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiTypes.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace br {

class Input;

struct GuiRect {
    float x = 0.0f;      ///< left edge, pixels from the left of the screen
    float y = 0.0f;      ///< top edge, pixels from the top of the screen
    float width = 0.0f;
    float height = 0.0f;
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

struct GuiStyle {
    float fontSize = 13.0f;          ///< pixels [> 0]
    glm::vec4 textColor{1.0f};
    TextAlignment alignment = TextAlignment::Left;
    Ref<Sprite> background;          ///< none: the backend's plain look

    static GuiStyle Label() { return {}; }
    static GuiStyle Button() { return {13.0f, glm::vec4(1.0f), TextAlignment::Center, {}}; }
    static GuiStyle Area() { return {}; }
};

/// Sizes asked of a widget; 0 lets the layout choose (the row's full width, or a height from the
/// font size and the number of lines).
struct GuiOptions {
    float width = 0.0f;
    float height = 0.0f;
};

struct GuiWidget {
    enum class Kind { Area, Label, Button };
    Kind kind = Kind::Label;
    std::string text; ///< empty for areas
    std::string id;   ///< text and its occurrence in the frame: "Close#0"
    GuiRect rect;
    GuiStyle style;
    int area = -1;    ///< index in the frame's widget list of the enclosing area, -1 for none
    bool pressed = false; ///< buttons: the Button call of this frame returned true
};

class DebugGui : public FrameSystem {
public:
    /// True for a backend that draws its widgets itself (Dear ImGui); the frame renderer then
    /// leaves the overlay out of its own interface pass.
    virtual bool drawsItself() const { return false; }
    /// Registers in the drawing phase of `world`. With an Input service the screen size follows it.
    explicit DebugGui(World& world, const Input* input = nullptr);
    ~DebugGui() override;
    DebugGui(const DebugGui&) = delete;
    DebugGui& operator=(const DebugGui&) = delete;

    /// Raised once per frame between BeginFrame and EndFrame; draw from here.
    Event<DebugGui&> Draw;

    void Step(FramePhase phase) override;
    void SetScreenSize(glm::vec2 size) { screenSize_ = size; }
    glm::vec2 screenSize() const { return screenSize_; }

    // The frame, for callers that drive it themselves (tests, tools).
    void BeginFrame();
    void EndFrame();

    // Widgets.
    void BeginArea(const GuiRect& rect, const GuiStyle& style = GuiStyle::Area());
    void EndArea();
    void BeginHorizontal();
    void EndHorizontal();
    void Label(std::string_view text, const GuiStyle& style = GuiStyle::Label(), GuiOptions options = {});
    bool Button(std::string_view text, const GuiStyle& style = GuiStyle::Button(), GuiOptions options = {});

    /// The widgets of the last finished frame, in call order.
    const std::vector<GuiWidget>& lastFrame() const { return presented_; }

protected:
    /// The pointer the overlay follows, or null.
    const Input* input() const { return input_; }
    /// A frame is laid out: show it. Presses found now are passed to QueuePress for the next frame.
    virtual void Present(const std::vector<GuiWidget>& widgets) = 0;
    /// The widget with this id was pressed; its next Button call returns true.
    void QueuePress(const std::string& id);

private:
    struct Container {
        int widget = -1;      ///< the area's widget, -1 for the screen
        GuiRect rect;
        float cursorY = 0.0f; ///< top of the next row
        // Open horizontal group: its first widget and the row's top.
        int rowStart = -1;
        float rowTop = 0.0f;
    };
    GuiWidget& Add(GuiWidget::Kind kind, std::string_view text, const GuiStyle& style, GuiOptions options);
    void CloseRow(Container& c);

    World& world_;
    const Input* input_;
    glm::vec2 screenSize_{0.0f};
    std::vector<GuiWidget> widgets_;
    std::vector<GuiWidget> presented_;
    std::vector<float> fixedWidth_; ///< per widget of the frame: the width asked for, 0 = share
    std::vector<Container> stack_;
    std::vector<std::string> pressesNow_;
    std::vector<std::string> pressesNext_;
    bool inFrame_ = false;
};

} // namespace br
