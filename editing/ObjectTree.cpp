#include "ObjectTree.h"

#include "render/Cp1252.h"

#include <algorithm>

ObjectTree::ObjectTree(TreeView& view, clsOvrinInterface& document)
    : mView(view)
    , mDocument(document)
{
}

QString ObjectTree::ElementText(const clsElement& element)
{
    return TextFromBytes(element.ElementType()) + QLatin1Char(':') + TextFromBytes(element.strName);
}

QString ObjectTree::PropertyText(const clsProperty& property)
{
    if (property.IsNoValue())
        return TextFromBytes(property.Key());
    return TextFromBytes(property.Key()) + QLatin1Char('=') + TextFromBytes(property.value);
}

int ObjectTree::ElementTypeImage(std::string_view type)
{
    struct Row {
        std::string_view type;
        int image;
    };
    static constexpr Row kImages[] = {
        { "LAYER", 8 },
        { "TEXT", 9 },
        { "LIST", 10 },
        { "TEMPLATE", 11 },
        { "ELEMENT_TEMPLATE", 12 },
        { "BUTTON", 13 },
        { "CHECKBOX", 14 },
        { "SPRITE", 15 },
        { "INPUTTEXT", 17 },
        { "SCRIPT", 20 },
        { "STATE", 21 },
        { "USELAYER", 22 },
    };
    for (const Row& r : kImages)
        if (r.type == type)
            return r.image;
    return 16;
}

void ObjectTree::ElementTypeIcon(TreeView::Node* node, const clsElement& element)
{
    mView.SetNodeImage(node, ElementTypeImage(element.ElementType()));
}

namespace {

std::size_t CountNodes(const clsElements& list)
{
    std::size_t n = 0;
    for (const ElementPtr& e : list) {
        n += 1 + static_cast<std::size_t>(e->Properties.Count());
        if (e->HasSubElements())
            n += CountNodes(e->SubElements());
    }
    return n;
}

} // namespace

void ObjectTree::FillObjectTree(bool layersOnly)
{
    mView.setUpdatesEnabled(false);
    mView.hide();
    mView.ClearNodes();
    mFilling = true;
    mPendingRoots.clear();
    mView.ReserveKeys(CountNodes(mDocument.Layers()) + CountNodes(mDocument.Templates()));
    if (!layersOnly) {
        if (mDocument.Headers().Count() > 0) {
            TreeView::Node* headers = mView.AddDetached({}, QStringLiteral("HEADERS"));
            mPendingRoots.append(headers);
            mExpanded.clear();
            for (const ElementPtr& e : mDocument.Headers())
                AddElementNode(headers, *e, {});
        }
        for (const ElementPtr& t : mDocument.Templates()) {
            if (t->bExternal)
                continue;
            mExpanded.assign(1, t.get()); // a chain back to the root template stops there
            AddElementNode(nullptr, *t, "T" + t->IDKey);
        }
    }
    for (const ElementPtr& e : mDocument.Layers()) {
        const std::string& type = e->ElementType();
        std::string key;
        if (type == "STATE")
            key = "S" + e->IDKey;
        else if (type == "LAYER" || !layersOnly)
            key = "L" + e->IDKey;
        else
            continue;
        mExpanded.clear();
        AddElementNode(nullptr, *e, key);
    }
    mFilling = false;
    mView.AddRoots(mPendingRoots);
    mPendingRoots.clear();
    mView.show();
    mView.setUpdatesEnabled(true);
}

TreeView::Node* ObjectTree::AddElementNode(
    TreeView::Node* parent, clsElement& element, std::string_view key)
{
    TreeView::Node* node = nullptr;
    if (!parent && mFilling) {
        node = mView.AddDetached(key, ElementText(element));
        mPendingRoots.append(node);
    } else {
        node = mView.Add(parent, key, ElementText(element));
    }
    ElementTypeIcon(node, element);
    if (element.NodeKey.empty())
        element.NodeKey = std::string(key);
    for (const PropertyPtr& p : element.Properties)
        ShowPropertyNode(node, *p, nullptr);
    if (!element.HasSubElements())
        return node;
    const char kind = key.empty() ? '\0' : key.front();
    for (const ElementPtr& sub : element.SubElements()) {
        std::string subKey;
        if (kind == 'L' || (kind == 'S' && sub->IsUseLayer()))
            subKey = std::string(1, kind == 'L' ? 'E' : 'U') + sub->IDKey + "|" + std::string(key);
        AddElementNode(node, *sub, subKey);
        if (!subKey.empty())
            sub->NodeKey = subKey;
    }
    return node;
}

TreeView::Node* ObjectTree::ShowPropertyNode(
    TreeView::Node* parent, clsProperty& property, TreeView::Node* propertyNode)
{
    const bool refresh = propertyNode != nullptr;
    if (propertyNode) {
        if (TreeView::Node* child = TreeView::NodeFirstChild(propertyNode))
            mView.Remove(child);
    } else {
        const std::string parentKey = TreeView::NodeKey(parent);
        if (parentKey.empty()) {
            propertyNode = mView.Add(parent, {}, QString());
        } else {
            const std::string key = "P" + property.IDKey() + "|" + parentKey;
            propertyNode = mView.Add(parent, key, QString());
            property.NodeKey = key;
        }
    }
    TreeView::SetNodeText(propertyNode, PropertyText(property));
    if (property.IsNoValue())
        return propertyNode;

    const std::string_view key = property.Key();
    ElementPtr definition;
    if (key == "template")
        definition = mDocument.Templates().ItemExist(property.value);
    else if (key == "fonttype")
        definition = mDocument.Fonts().ItemExist(property.value);
    if (!definition)
        return propertyNode;
    if (refresh)
        mExpanded.clear();
    if (std::find(mExpanded.begin(), mExpanded.end(), definition.get()) != mExpanded.end()) {
        // Already shown under this root: the repeat is a leaf.
        TreeView::Node* leaf = mView.Add(propertyNode, {}, ElementText(*definition));
        ElementTypeIcon(leaf, *definition);
        return propertyNode;
    }
    mExpanded.push_back(definition.get());
    AddElementNode(propertyNode, *definition, {});
    return propertyNode;
}
