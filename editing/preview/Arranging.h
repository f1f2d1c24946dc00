#pragma once
// Lining up the selected elements of a layer: their drawn boxes aligned to the current one's
// edge or centre, or spread with equal gaps between the first and the last. Each is one step;
// an element without x or y gets them, as a drag gives them.

#include <memory>

class EditCommand;
class EditorDocument;
class ViewStates;

enum class Alignment { Left, HorizontalCentre, Right, Top, VerticalCentre, Bottom };
enum class Distribution { Horizontal, Vertical };

// None when fewer than two elements are selected or nothing would move. Elements the view states
// lock are not moved.
std::unique_ptr<EditCommand> AlignSelected(
    EditorDocument& document, Alignment alignment, const ViewStates* states = nullptr);
// None when fewer than three elements are selected or nothing would move.
std::unique_ptr<EditCommand> DistributeSelected(
    EditorDocument& document, Distribution distribution, const ViewStates* states = nullptr);
