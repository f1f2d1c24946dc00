#pragma once

#include <QString>

#include <cstdint>

// One entry of a choice list: the value a cell stores when it is chosen, and the text shown.
class ComboItem {
public:
    QString Key;
    QString strText;
    // Position in the drop-down editor, written by the grid each time it fills the editor.
    std::int32_t ComboListIndex = 0;
};
