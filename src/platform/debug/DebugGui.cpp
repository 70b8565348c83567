/*
 * Builds a list of positioned widgets each frame and hands it to the backend's Present. BeginFrame
 * puts a screen-sized container at the bottom of a stack, Add places each widget against the
 * container on top, and EndFrame closes the rest and publishes the list. Outside a row a widget's
 * rectangle is settled at once; inside one it waits for CloseRow, which must know every member to
 * share the width. Presses pass through two lists: QueuePress fills one, and BeginFrame swaps it
 * into the one Button reads.
 */
#include "platform/debug/DebugGui.h"

#include "platform/input/Input.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace br {

namespace {
constexpr float kPadding = 3.0f; ///< above and below a line of text, pixels

// Counts newlines, so empty text still takes one line. With a 13 pixel font a line is round(16.25)
// = 16 pixels, so two lines need 2 * 16 + 2 * 3 = 38.
float AutoHeight(std::string_view text, float fontSize) {
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    return static_cast<float>(lines) * std::round(fontSize * 1.25f) + 2.0f * kPadding;
}
} // namespace

DebugGui::DebugGui(World& world, const Input* input) : world_(world), input_(input) {
    world_.AddSystem(FramePhase::Render, *this);
    widgets_.reserve(64);
    presented_.reserve(64);
}

DebugGui::~DebugGui() { world_.RemoveSystem(FramePhase::Render, *this); }

void DebugGui::Step(FramePhase phase) {
    if (phase != FramePhase::Render) return;
    if (input_) screenSize_ = input_->screenSize();
    BeginFrame();
    Draw.Raise(*this);
    EndFrame();
}

void DebugGui::BeginFrame() {
    assert(!inFrame_ && "DebugGui::BeginFrame twice");
    inFrame_ = true;
    widgets_.clear();
    fixedWidth_.clear();
    stack_.clear();
    stack_.push_back({-1, {0.0f, 0.0f, screenSize_.x, screenSize_.y}, 0.0f, -1, 0.0f});
    // Swapping before the Draw callbacks run means a press queued during this frame waits for the
    // next one.
    pressesNow_.swap(pressesNext_);
    pressesNext_.clear();
}

void DebugGui::EndFrame() {
    assert(inFrame_ && "DebugGui::EndFrame without BeginFrame");
    // An area left open is a caller's mistake; close it so the next frame starts clean.
    assert(stack_.size() == 1 && stack_.back().rowStart < 0 && "DebugGui: an area or group was left open");
    while (!stack_.empty()) {
        CloseRow(stack_.back());
        stack_.pop_back();
    }
    inFrame_ = false;
    // Presses for widgets that are no longer shown go nowhere.
    pressesNow_.clear();
    // Swapped before Present, so lastFrame() already returns this frame while the backend handles
    // it.
    presented_.swap(widgets_);
    Present(presented_);
}

void DebugGui::QueuePress(const std::string& id) { pressesNext_.push_back(id); }

GuiWidget& DebugGui::Add(GuiWidget::Kind kind, std::string_view text, const GuiStyle& style, GuiOptions options) {
    assert(inFrame_ && "DebugGui widgets are drawn between BeginFrame and EndFrame");
    Container& c = stack_.back();
    // Equal texts of one kind are told apart by call order: two "Close" buttons become "Close#0"
    // and "Close#1".
    int occurrence = 0;
    for (const GuiWidget& w : widgets_)
        if (w.kind == kind && w.text == text) ++occurrence;

    GuiWidget w;
    w.kind = kind;
    w.text = std::string(text);
    w.id = w.text + "#" + std::to_string(occurrence);
    w.style = style;
    w.area = c.widget;
    const float height = options.height > 0.0f ? options.height : AutoHeight(text, style.fontSize);
    const float width = options.width > 0.0f ? options.width : c.rect.width;
    if (c.rowStart >= 0) {
        // Placed when the row closes; remember only what was asked.
        w.rect = {c.rect.x, c.rowTop, options.width, height};
    } else {
        w.rect = {c.rect.x, c.cursorY, width, height};
        c.cursorY += height;
    }
    widgets_.push_back(std::move(w));
    // Must grow in step with widgets_, because CloseRow reads both with the same index.
    fixedWidth_.push_back(options.width);
    return widgets_.back();
}

void DebugGui::BeginArea(const GuiRect& rect, const GuiStyle& style) {
    GuiWidget& w = Add(GuiWidget::Kind::Area, {}, style, {rect.width, rect.height});
    w.rect = rect;
    // An area does not take room in its parent: it is placed where it is told.
    Container& parent = stack_.back();
    if (parent.rowStart < 0) parent.cursorY -= rect.height;
    // The push may move the containers, so `parent` must not be used after it.
    stack_.push_back({static_cast<int>(widgets_.size()) - 1, rect, rect.y, -1, 0.0f});
}

void DebugGui::EndArea() {
    assert(stack_.size() > 1 && "DebugGui::EndArea without BeginArea");
    // The bottom entry is the screen container, which Add relies on finding.
    if (stack_.size() <= 1) return;
    CloseRow(stack_.back());
    stack_.pop_back();
}

void DebugGui::BeginHorizontal() {
    Container& c = stack_.back();
    assert(c.rowStart < 0 && "DebugGui: horizontal groups do not nest");
    if (c.rowStart >= 0) return;
    c.rowStart = static_cast<int>(widgets_.size());
    c.rowTop = c.cursorY;
}

void DebugGui::EndHorizontal() { CloseRow(stack_.back()); }

// Works in two passes: the first sums fixed widths and finds the tallest widget, the second places
// widgets left to right. In a 400 pixel row with one width of 100 and two unset, each unset widget
// gets (400 - 100) / 2 = 150.
void DebugGui::CloseRow(Container& c) {
    if (c.rowStart < 0) return;
    const auto begin = static_cast<std::size_t>(c.rowStart);
    float fixed = 0.0f;
    float rowHeight = 0.0f;
    int shared = 0;
    for (std::size_t i = begin; i < widgets_.size(); ++i) {
        if (widgets_[i].area != c.widget) continue; // inside a nested area
        if (fixedWidth_[i] > 0.0f) fixed += fixedWidth_[i];
        else ++shared;
        rowHeight = std::max(rowHeight, widgets_[i].rect.height);
    }
    // Fixed widths that overfill the row leave the sharing widgets zero width, not a negative one.
    const float share = shared > 0 ? std::max(0.0f, c.rect.width - fixed) / static_cast<float>(shared) : 0.0f;
    float x = c.rect.x;
    for (std::size_t i = begin; i < widgets_.size(); ++i) {
        if (widgets_[i].area != c.widget || widgets_[i].kind == GuiWidget::Kind::Area) continue;
        GuiRect& r = widgets_[i].rect;
        r.x = x;
        r.y = c.rowTop;
        r.width = fixedWidth_[i] > 0.0f ? fixedWidth_[i] : share;
        x += r.width;
    }
    c.cursorY = c.rowTop + rowHeight;
    c.rowStart = -1;
}

void DebugGui::Label(std::string_view text, const GuiStyle& style, GuiOptions options) {
    Add(GuiWidget::Kind::Label, text, style, options);
}

bool DebugGui::Button(std::string_view text, const GuiStyle& style, GuiOptions options) {
    GuiWidget& w = Add(GuiWidget::Kind::Button, text, style, options);
    auto it = std::find(pressesNow_.begin(), pressesNow_.end(), w.id);
    if (it == pressesNow_.end()) return false;
    // Erasing the entry uses the press up, so it is answered once.
    pressesNow_.erase(it);
    w.pressed = true;
    return true;
}

} // namespace br
