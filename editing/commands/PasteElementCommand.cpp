/*
 * Pastes by having the base command add an element of the source's name and type, which Fill then
 * gives its content.
 */
#include "PasteElementCommand.h"

#include "ElementCopy.h"

// The base is initialised before mSource, so source is still set when its name and type are read.
PasteElementCommand::PasteElementCommand(EditorDocument& document, ElementPtr layer,
    ElementPtr source, std::int32_t position, std::int64_t dx, std::int64_t dy)
    : AddElementCommand(
        document, std::move(layer), source->strName, source->ElementType(), position)
    , mSource(std::move(source))
    , mDx(dx)
    , mDy(dy)
{
    setText(QStringLiteral("Paste ") + Label(*mSource));
}

void PasteElementCommand::Fill(clsElement& copy)
{
    CopyContent(*mSource, copy);
    // Comes after the copy, which brings the x and y to shift.
    OffsetCopy(copy, mDx, mDy);
}
