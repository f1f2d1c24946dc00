#pragma once
// The main window shown and active on a copy of the example skin, as a user meets it: keys go to
// the window or to a widget with the focus, and the preview is reached through window
// coordinates.

#include "ShellFixture.h"

class Window : public Shell {
protected:
    void SetUp() override
    {
        Shell::SetUp();
        window->resize(1600, 1000);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QApplication::processEvents();
    }
    void Keys(const QKeySequence& keys, QWidget* focus = nullptr)
    {
        QWidget* target = focus ? focus : window.get();
        if (focus)
            focus->setFocus();
        QTest::keySequence(target, keys);
        QApplication::processEvents();
    }
    std::string Raw(const char* layer, const char* element, const char* name)
    {
        const clsElements& children = window->Document().Layers().Item(layer)->SubElements();
        ElementPtr e = children.ItemExist(element);
        if (!e)
            return "(no element)";
        PropertyPtr p = e->Properties.PropertyExist(name);
        return p ? p->value : "(none)";
    }
    // A point of the preview showing a template pixel, in window coordinates.
    QPoint Shown(QPoint templatePixel)
    {
        PointerDriver pointer(window.get());
        return pointer.At(window->pctTemplate, window->pctTemplate->ToWidget(templatePixel));
    }
};
