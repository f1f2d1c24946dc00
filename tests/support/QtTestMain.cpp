// GoogleTest main for code that needs a Qt application object.
#include "QtWarnings.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdio>

#ifdef OVRIN8_HAVE_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    // Without a display every Qt program aborts; the offscreen platform needs none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Before the application: what Qt says while it starts counts too.
    InstallQtWarningCheck();
    int result = 0;
    {
        TestApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (const int outside = UnexpectedWarningsOutsideTests()) {
        std::fprintf(
            stderr, "%d unexpected Qt warning(s) outside any test (printed above)\n", outside);
        result = 1;
    }
    return result;
}
