#pragma once
// Moves an element: its x and y become the given values, and those of the two it did not have
// are added. Repeated nudges of one element within a second are one step.

#include "EditCommand.h"

#include <chrono>

class MoveElementCommand : public EditCommand {
public:
    enum class Kind { Drag, Nudge };

    MoveElementCommand(EditorDocument& document, ElementPtr element, std::int64_t x, std::int64_t y,
        Kind kind = Kind::Drag);

    // False when the element's first x and y already hold these values.
    static bool WouldChange(const clsElement& element, std::int64_t x, std::int64_t y);

    ElementPtr Subject() const override { return mElement; }
    int id() const override { return mKind == Kind::Nudge ? kNudgeId : -1; }
    bool mergeWith(const QUndoCommand* other) override;

protected:
    void Apply() override;
    void Revert() override;
    std::string SelectionAfterRedo() const override { return mElement->NodeKey; }
    std::string SelectionAfterUndo() const override { return mElement->NodeKey; }

private:
    static constexpr int kNudgeId = 1;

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
    std::chrono::steady_clock::time_point mWhen;
};
