// The test main's watch over Qt's warnings: what fails a test, what is expected, what is noise.
#include "QtWarnings.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QObject>

#include <thread>

namespace {

Q_LOGGING_CATEGORY(lcTest, "ovrin8.test")

TEST(QtWarnings, AWarningNobodyExpectedFailsTheRunningTest)
{
    // A misuse that Qt only reports: a connection to a signal that does not exist.
    EXPECT_NONFATAL_FAILURE(
        {
            QObject sender;
            QObject receiver;
            QObject::connect(&sender, "2noSuchSignal()", &receiver, "1deleteLater()");
        },
        "QObject::connect: No such signal QObject::noSuchSignal()");
    EXPECT_NONFATAL_FAILURE(
        qCWarning(lcTest, "odd value %d", 7), "unexpected Qt warning: ovrin8.test: odd value 7");
    EXPECT_NONFATAL_FAILURE(qCritical("gone wrong"), "unexpected Qt warning: gone wrong");
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(std::thread([] { qWarning("from a worker"); }).join(),
        "unexpected Qt warning: from a worker");
}

TEST(QtWarnings, AnExpectedWarningIsSwallowedAndOneThatNeverComesFails)
{
    {
        ExpectQtWarning expected(QStringLiteral("odd value"));
        qCWarning(lcTest, "odd value %d", 1);
        qCWarning(lcTest, "odd value %d", 2);
        EXPECT_EQ(expected.Count(), 2);
        // Another warning meanwhile is still unexpected.
        EXPECT_NONFATAL_FAILURE(qWarning("something else"), "something else");
    }
    // Out of its scope the same warning fails again.
    EXPECT_NONFATAL_FAILURE(
        qCWarning(lcTest, "odd value %d", 3), "unexpected Qt warning: ovrin8.test: odd value 3");
    EXPECT_NONFATAL_FAILURE({ ExpectQtWarning never(QStringLiteral("never said")); },
        "the expected Qt warning \"never said\" did not come");
}

TEST(QtWarnings, PlatformNoiseAndMessagesBelowWarningsPass)
{
    qWarning("This plugin does not support propagateSizeHints()");
    qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");
    qDebug("a debug line");
    qInfo("an info line");
    qCInfo(lcTest, "an info line of a category");
}

} // namespace
