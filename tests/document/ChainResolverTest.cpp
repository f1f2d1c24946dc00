// The three ways of asking the one lookup along chains of definitions give the same answers:
// one name of one element, every name of an element at once, a few names of many elements.
#include "HostileFiles.h"

#include "document/ChainResolver.h"
#include "document/TemplateReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Every name of an element at once, as each name asked alone.
TEST(ChainResolver, ResolvedValuesAnswersAsEachNameAskedAlone)
{
    // Real skin files supply ordinary references; the text added below supplies the broken ones.
    // Everything is read before the elements are collected, because the list holds raw pointers
    // into the document.
    clsOvrinInterface doc;
    const std::string ui = std::string(OVRIN8_EXAMPLES) + "/skin/800_480/ui/";
    ASSERT_TRUE(ReadTemplateFile(doc, ui + "templates_800_480.ui", true));
    ASSERT_TRUE(ReadTemplateFile(doc, ui + "../main_scheme.ui", true));
    ASSERT_TRUE(ReadTemplateFile(doc, ui + "main_800_480.ui", false));
    // A cycle and a reference to nothing, too.
    ReadTemplateText(doc,
        "<template c1 template=c2 a=1>\n<template c2 template=c1 b=2>\n"
        "<layer cyc>\n<text t template=c1 template=none fonttype=base_font>\n</layer>\n",
        false);
    std::vector<std::string> names = { "nothing", "template", "fonttype" };
    std::vector<const clsElement*> elements;
    for (const clsElements* list : { &doc.Layers(), &doc.Templates(), &doc.Fonts() })
        for (const ElementPtr& e : *list) {
            elements.push_back(e.get());
            for (const ElementPtr& s : e->SubElements())
                elements.push_back(s.get());
        }
    // Every key found on an element is asked of all elements, so most questions must be answered
    // through a chain or with nothing. Repeated keys are kept and merely repeat the comparison.
    for (const clsElement* e : elements)
        for (const PropertyPtr& p : e->Properties)
            names.emplace_back(p->Key());
    for (const clsElement* e : elements) {
        // One object per element answers all names, while GetElementValue walks the chains anew
        // for each.
        const ResolvedValues values(doc, *e);
        for (const std::string& n : names)
            ASSERT_EQ(values.Value(n), doc.GetElementValue(n, *e)) << e->IDKey << " " << n;
    }
}

TEST(ChainResolver, ResolvedValuesAnswersAsEachNameAskedAloneOnCutChainsAndLongCycles)
{
    // Chains of 999 to 1001 definitions, cycles longer and shorter than the limit, a template
    // chain before and after a font chain; shared chains resolved once or per element.
    std::string text = TemplateChainText(1001, 1, true);
    // A ring of 1300 templates, the last one pointing back to c0. The single size in it sits at
    // c700: starting at c0 it is the 701st definition, from c500 the 201st and from c699 the 2nd,
    // so the distance to the value varies with the entry point.
    for (int i = 0; i < 1300; ++i)
        text += "<template c" + std::to_string(i) + " template=c" + std::to_string((i + 1) % 1300)
            + (i == 700 ? " size=7" : "") + ">\n";
    // A ring of five, which comes back to its start long before the limit on length.
    for (int i = 0; i < 5; ++i)
        text += "<template s" + std::to_string(i) + " template=s" + std::to_string((i + 1) % 5)
            + ">\n";
    text += "<layer more>\n<text a template=c0 template=t0>\n<text b fonttype=f0 template=c3>\n"
            "<text c template=s2 template=t2 color=#00FF00>\n<text d template=t1 size=1>\n"
            "<text e template=c500 template=t999>\n</layer>\n";
    clsOvrinInterface doc;
    ReadTemplateText(doc, text, false);
    std::vector<const clsElement*> elements;
    for (const char* layer : { "main", "more" })
        for (const ElementPtr& e : doc.Layers().ItemExist(layer)->SubElements())
            elements.push_back(e.get());
    // Templates are asked as elements too, so that lookups also start in the middle of a chain or
    // ring.
    for (const char* t : { "t0", "t1", "c0", "c699", "s0" })
        elements.push_back(doc.Templates().ItemExist(t).get());
    ResolvedChains shared;
    // Null makes each object resolve its chains itself; the shared object carries results from one
    // element to the next. Both must agree with the plain lookup. The cast gives the braced list a
    // single element type, which a bare nullptr would prevent.
    for (ResolvedChains* chains : { static_cast<ResolvedChains*>(nullptr), &shared }) {
        for (const clsElement* e : elements) {
            for (const char* n : { "color", "size", "template", "x", "text" }) {
                // Built anew for each name, so that CutMet afterwards speaks of this one question
                // and not of an earlier name.
                const ResolvedValues values(doc, *e, chains);
                ChainCut cut;
                ASSERT_EQ(values.Value(n), doc.GetElementValue(n, *e, &cut))
                    << e->IDKey << " " << n;
                const ChainCut* met = values.CutMet();
                // A null pointer stands for no cut. When chains are shared, a cut found for an
                // earlier element has to be reported again for this one, with the same kind and
                // name.
                ASSERT_EQ(met != nullptr, cut.bCut) << e->IDKey << " " << n;
                if (met) {
                    EXPECT_EQ(met->bFont, cut.bFont) << e->IDKey << " " << n;
                    EXPECT_EQ(met->strName, cut.strName) << e->IDKey << " " << n;
                }
            }
        }
    }
}

// Many elements asked name by name, each answer found once for all, as one element asked alone.
TEST(ChainResolver, ManyValuesAnswersAsOneElementAskedAlone)
{
    clsOvrinInterface doc;
    const std::string ui = std::string(OVRIN8_EXAMPLES) + "/skin/800_480/ui/";
    ASSERT_TRUE(ReadTemplateFile(doc, ui + "templates_800_480.ui", true));
    ASSERT_TRUE(ReadTemplateFile(doc, ui + "main_800_480.ui", false));
    std::string text = TemplateChainText(1001, 2, true);
    for (int i = 0; i < 1300; ++i)
        text += "<template c" + std::to_string(i) + " template=c" + std::to_string((i + 1) % 1300)
            + (i == 700 ? " size=7" : "") + ">\n";
    // Adds small special cases: self refers to its own name in capitals, u refers to a template
    // called nothing, and g enters the same chain at two places.
    text += "<template self template=SELF color=1>\n<template u template=nothing>\n"
            "<layer more>\n<text a template=c0 template=t0>\n<text b fonttype=f0 template=c3>\n"
            "<text c template=c2 template=t2 color=#00FF00>\n<text d template=t1 size=1>\n"
            "<text e template=c500 template=t999>\n<text f template=u template=self>\n"
            "<text g template=t0 template=t1>\n</layer>\n";
    ReadTemplateText(doc, text, false);
    std::vector<std::string> names = { "color", "size", "template", "fonttype", "nothing" };
    std::vector<const clsElement*> elements;
    for (const clsElements* list : { &doc.Layers(), &doc.Templates(), &doc.Fonts() }) {
        int n = 0;
        for (const ElementPtr& e : *list) {
            // Takes all layers but just every 17th template and font, at 0, 17, 34 and so on,
            // which keeps the number of comparisons down. Their sub-elements are all included.
            if (n++ % 17 == 0 || list == &doc.Layers())
                elements.push_back(e.get());
            for (const ElementPtr& s : e->SubElements())
                elements.push_back(s.get());
        }
    }
    for (const ElementPtr& l : doc.Layers())
        for (const ElementPtr& e : l->SubElements())
            for (const PropertyPtr& p : e->Properties)
                if (std::find(names.begin(), names.end(), p->Key()) == names.end())
                    names.emplace_back(p->Key());
    // Filled once by the plain lookup, with the element as first index and the name as second, and
    // compared with both passes below.
    std::vector<std::vector<std::string>> expected;
    for (const clsElement* e : elements) {
        expected.emplace_back();
        for (const std::string& n : names)
            expected.back().push_back(doc.GetElementValue(n, *e));
    }
    // Elements in two orders, so that answers found for one element serve the next either way.
    for (bool reversed : { false, true }) {
        // A new resolver for each order, so the second pass cannot live on answers stored by the
        // first.
        ManyValues resolver(doc);
        for (std::size_t k = 0; k < elements.size(); ++k) {
            // The index still refers to the original order, so expected[i] fits the element in
            // both directions.
            const std::size_t i = reversed ? elements.size() - 1 - k : k;
            for (std::size_t n = 0; n < names.size(); ++n)
                ASSERT_EQ(resolver.Value(names[n], *elements[i]), expected[i][n])
                    << elements[i]->IDKey << " " << names[n];
        }
    }
}
