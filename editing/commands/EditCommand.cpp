/*
 * Builds an element's label from its type and name.
 */
#include "EditCommand.h"

#include "text/Cp1252Text.h"

QString EditCommand::Label(const clsElement& element)
{
    return TextFromBytes(element.ElementType()) + QLatin1Char(':') + TextFromBytes(element.strName);
}
