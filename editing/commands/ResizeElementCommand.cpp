/*
 * Turns a drag's values into a list of set and add steps, applied in order and reverted backwards.
 * The steps are chosen in the constructor from the element as it then stands, so it must not
 * change before the first run.
 */
#include "ResizeElementCommand.h"

#include "AddPropertyCommand.h"
#include "SetPropertyValueCommand.h"

ResizeElementCommand::ResizeElementCommand(
    EditorDocument& document, ElementPtr element, const std::vector<Value>& values)
    : EditCommand(document)
    , mElement(std::move(element))
{
    for (const Value& v : values) {
        std::string raw = std::to_string(v.value);
        if (const PropertyPtr own = mElement->Properties.PropertyExist(v.name)) {
            // If w is already "100" and h goes from "50" to "60", only h gets a step; with no
            // steps at all, Changes is false.
            if (own->value != raw)
                mSteps.push_back(std::make_unique<SetPropertyValueCommand>(
                    document, mElement, own, std::move(raw)));
        } else {
            mSteps.push_back(
                std::make_unique<AddPropertyCommand>(document, mElement, v.name, std::move(raw)));
        }
    }
    setText(QStringLiteral("Resize ") + Label(*mElement));
}

void ResizeElementCommand::Apply()
{
    for (const auto& step : mSteps)
        ApplyStep(*step);
}

void ResizeElementCommand::Revert()
{
    // In the reverse order, so that added properties leave from the end.
    for (auto it = mSteps.rbegin(); it != mSteps.rend(); ++it)
        RevertStep(**it);
}
