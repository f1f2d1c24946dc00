#pragma once
// A container, element, template or font definition: its type, name, attributes, children and
// where it was drawn last.

#include "KeyedCollection.h"
#include "clsProperties.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class clsElement;
using ElementPtr = std::shared_ptr<clsElement>;

template <> struct CollectionKeyTraits<clsElement>;

class clsElements;

class clsElement {
public:
    clsElement();
    ~clsElement();
    clsElement(const clsElement&) = delete;
    clsElement& operator=(const clsElement&) = delete;

    clsProperties Properties;
    // Read from a reference file, not from the file being edited: never written on save.
    bool bExternal = false;
    // Drawn mark of the layer composition, reused by the preview's hit test.
    bool bDraw = false;
    // Where the last drawing put the element's parts, in preview pixels.
    std::int32_t X = 0;
    std::int32_t y = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    // Where the element itself was placed in its last drawing: the base of a move.
    std::int32_t XProperty = 0;
    std::int32_t YProperty = 0;
    std::string NodeKey;
    // The key under which the element is stored in its collection.
    std::string IDKey;

    // The children, created empty when first asked for.
    clsElements& SubElements();
    const clsElements& SubElements() const;
    bool HasSubElements() const;

    // The tag word, always stored in upper case.
    const std::string& ElementType() const { return mElementType; }
    void SetElementType(std::string_view type);

    std::string strName;

    bool IsTemplate() const { return mElementType == "TEMPLATE"; }
    bool IsUseLayer() const { return mElementType == "USELAYER"; }
    bool IsList() const { return mElementType == "LIST"; }
    bool IsSprite() const { return mElementType == "SPRITE"; }
    bool IsText() const { return mElementType == "TEXT"; }
    bool IsSlider() const { return mElementType == "SLIDER"; }

private:
    std::unique_ptr<clsElements> mSubElements;
    std::string mElementType;
};

template <> struct CollectionKeyTraits<clsElement> {
    static const std::string& Key(const clsElement& e) { return e.IDKey; }
    static void SetKey(clsElement& e, std::string key) { e.IDKey = std::move(key); }
};
