#include "EditCommand.h"

#include "render/Cp1252.h"

QString EditCommand::Label(const clsElement& element)
{
    return TextFromBytes(element.ElementType()) + QLatin1Char(':') + TextFromBytes(element.strName);
}
