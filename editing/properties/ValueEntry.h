#pragma once
// Storing a text the user typed as a property's value: one undoable step, quoted the way the
// property's old value was so that the file reads it back as typed, or refused with the reason.

#include "document/clsOvrinInterface.h"

#include <QString>

#include <string>

class EditorDialogs;
class EditorDocument;

// False (after saying why) when the value is refused or no raw value can carry the text; true
// also when the text is what is stored already (no step).
bool StoreTypedValue(EditorDocument& document, EditorDialogs& dialogs, const ElementPtr& owner,
    const PropertyPtr& property, const std::string& text, const QString& title);

// Asks for a property's new value with the input box ("Enter new Value", preset to what is
// stored) and stores it. False when cancelled, emptied or refused.
bool EditValueInBox(EditorDocument& document, EditorDialogs& dialogs, const ElementPtr& owner,
    const PropertyPtr& property, const QString& title);
