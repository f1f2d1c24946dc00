#pragma once
// Moves an element: its x and y become the given values, and those of the two it did not have
// are added. A burst of nudges of one element is one step.

#include "EditCommand.h"

#include <cstdint>

// When two nudge keys belong to one burst. Key times are those the key events carry, in
// milliseconds of the window system's clock (0 for a key made up by a program), so that keys
// queued behind a slow redraw keep their spacing and a test sets the times it needs.
struct NudgeBurst {
    // Longer than the delay before a held key repeats on the usual desktops (X: 660 ms, Windows:
    // 250 ms to 1 s), so that holding a key is one step from its first press on.
    static constexpr std::uint64_t kAutoRepeatMs = 1000;

    static bool Follows(std::uint64_t previousKeyMs, std::uint64_t keyMs)
    {
        return keyMs >= previousKeyMs && keyMs - previousKeyMs <= kAutoRepeatMs;
    }
};

class MoveElementCommand : public EditCommand {
public:
    enum class Kind { Drag, Nudge };

    // `keyTime`: for a nudge, when its key was pressed (see NudgeBurst).
    MoveElementCommand(EditorDocument& document, ElementPtr element, std::int64_t x, std::int64_t y,
        Kind kind = Kind::Drag, std::uint64_t keyTime = 0);

    // False when the element's first x and y already hold these values.
    static bool WouldChange(const clsElement& element, std::int64_t x, std::int64_t y);

    ElementPtr Subject() const override { return mElement; }
    int id() const override { return mKind == Kind::Nudge ? kNudgeId : -1; }
    bool mergeWith(const QUndoCommand* other) override;
    // Whether the next nudge belongs to this one's burst.
    bool CanMerge(const MoveElementCommand& next) const;
    static constexpr int kNudgeId = 1;

protected:
    void Apply() override;
    void Revert() override;
    std::string SelectionAfterRedo() const override { return mElement->NodeKey; }
    std::string SelectionAfterUndo() const override { return mElement->NodeKey; }

private:
    struct Coordinate {
        std::string name;
        std::string newRaw;
        PropertyPtr property; // null until found or added
        std::string oldRaw;
        bool added = false;
        std::int32_t position = 0; // where an added one stands
    };
    void ApplyOne(Coordinate& c);
    void RevertOne(Coordinate& c);

    ElementPtr mElement;
    Kind mKind;
    Coordinate mX;
    Coordinate mY;
    std::uint64_t mKeyTime;
    // Pushed where undone steps stood: they came between this and the nudge before.
    bool mReplacedUndone = false;
};
