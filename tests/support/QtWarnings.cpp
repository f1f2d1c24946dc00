#include "QtWarnings.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// What the platforms say of themselves on a machine without a desktop session: the offscreen
// platform cannot raise, grab or size-hint a window, and no runtime folder is set up for us.
constexpr const char* kPlatformNoise[] = {
    "This plugin does not support ",
    "QStandardPaths: XDG_RUNTIME_DIR not set",
};

std::mutex gMutex;
std::vector<ExpectQtWarning*> gExpected; // the innermost last
QtMessageHandler gPrevious = nullptr;
std::atomic<int> gOutsideTests { 0 };

bool IsPlatformNoise(const QString& text)
{
    return std::any_of(std::begin(kPlatformNoise), std::end(kPlatformNoise),
        [&](const char* noise) { return text.startsWith(QLatin1String(noise)); });
}

void CheckMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtWarningMsg && type != QtCriticalMsg) {
        gPrevious(type, context, text);
        return;
    }
    // As Qt prints it: the category before the text.
    const bool categorized = context.category && std::strcmp(context.category, "default") != 0;
    const QString message
        = categorized ? QLatin1String(context.category) + QLatin1String(": ") + text : text;
    if (ExpectQtWarning::Consume(message))
        return;
    gPrevious(type, context, text);
    if (IsPlatformNoise(text))
        return;
    if (::testing::UnitTest::GetInstance()->current_test_info()) {
        ADD_FAILURE() << "unexpected Qt warning: " << message.toStdString();
    } else {
        ++gOutsideTests;
    }
}

} // namespace

ExpectQtWarning::ExpectQtWarning(QString text)
    : mText(std::move(text))
{
    std::lock_guard<std::mutex> lock(gMutex);
    gExpected.push_back(this);
}

ExpectQtWarning::~ExpectQtWarning()
{
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gExpected.erase(std::find(gExpected.begin(), gExpected.end(), this));
    }
    EXPECT_GT(Count(), 0) << "the expected Qt warning \"" << mText.toStdString()
                          << "\" did not come";
}

bool ExpectQtWarning::Consume(const QString& message)
{
    std::lock_guard<std::mutex> lock(gMutex);
    for (auto it = gExpected.rbegin(); it != gExpected.rend(); ++it) {
        if (message.contains((*it)->mText)) {
            ++(*it)->mCount;
            return true;
        }
    }
    return false;
}

void InstallQtWarningCheck()
{
    // Qt hands back its default handler when none was installed: it prints as before.
    gPrevious = qInstallMessageHandler(CheckMessage);
}

int UnexpectedWarningsOutsideTests()
{
    return gOutsideTests.load();
}
