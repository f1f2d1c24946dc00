// The name box of the window's dialogs, typed into as a user does.

#include "QtWarnings.h"

#include "shell/FileDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the steps on the box once it is up, then returns what the box answered.
std::optional<QString> Answer(const QStringList& names, std::function<void(QLineEdit&)> steps)
{
    ToolkitDialogs dialogs(nullptr);
    // InputName does not return until the box is answered, so the steps are queued first and run
    // from the box's own event loop. They are done before Answer returns, which is why a test's
    // steps may capture its locals by reference.
    QTimer::singleShot(0, [steps] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        auto* name = box->findChild<QLineEdit*>(QStringLiteral("txtName"));
        ASSERT_NE(name, nullptr);
        // An ASSERT that fails in the steps leaves only the steps; the check below still runs.
        steps(*name);
        // A box a step left open is closed, so that the test ends.
        if (QApplication::activeModalWidget() == box)
            box->close();
    });
    return dialogs.InputName(
        QStringLiteral("Type New Property Name"), QStringLiteral("Add Property"), {}, names);
}

// "ali" starts "align" but sits in the middle of "bmpalign", so matching by prefix alone would
// miss the second.
const QStringList kNames = { QStringLiteral("align"), QStringLiteral("bmpalign"),
    QStringLiteral("color"), QStringLiteral("padding"), QStringLiteral("paddingleft") };

} // namespace

TEST(NameBox, OffersTheNamesThatHoldWhatIsTypedAndTakesTheOneChosen)
{
    QStringList shownFirst;
    QStringList shownAfter;
    const std::optional<QString> chosen = Answer(kNames, [&](QLineEdit& name) {
        QCompleter* completer = name.completer();
        ASSERT_NE(completer, nullptr);
        // Before a key, every name is offered.
        EXPECT_TRUE(QTest::qWaitFor([completer] { return completer->popup()->isVisible(); }));
        for (int i = 0; i < completer->completionCount(); ++i) {
            // currentCompletion reads the completer's current row, so each row is made current in
            // turn to collect the list.
            completer->setCurrentRow(i);
            shownFirst << completer->currentCompletion();
        }
        // The open list receives the keys and the completer passes them on to the box. Capitals
        // against lower-case names show that case is ignored.
        QTest::keyClicks(completer->popup(), QStringLiteral("ALI"));
        QApplication::processEvents();
        for (int i = 0; i < completer->completionCount(); ++i) {
            completer->setCurrentRow(i);
            shownAfter << completer->currentCompletion();
        }
        // The first Down reaches "align", the second "bmpalign".
        QTest::keyClick(completer->popup(), Qt::Key_Down);
        QTest::keyClick(completer->popup(), Qt::Key_Down);
        QTest::keyClick(completer->popup(), Qt::Key_Return);
        QApplication::processEvents();
        // Return in the list may only fill in the name or may also accept the box; a second one is
        // sent only if a box is still open.
        if (QApplication::activeModalWidget())
            QTest::keyClick(&name, Qt::Key_Return);
    });
    EXPECT_EQ(shownFirst, kNames);
    EXPECT_EQ(shownAfter, (QStringList { QStringLiteral("align"), QStringLiteral("bmpalign") }));
    EXPECT_EQ(chosen, QStringLiteral("bmpalign"));
}

TEST(NameBox, AnyOtherNameMayBeTyped)
{
    const std::optional<QString> typed = Answer(kNames, [](QLineEdit& name) {
        QWidget* list = name.completer()->popup();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
        QTest::keyClick(list, Qt::Key_Escape); // the list closes, the box stays
        ASSERT_FALSE(list->isVisible());
        // With the list closed, the keys go to the box itself. No offered name holds "shadow", so
        // the answer can't come from the list.
        QTest::keyClicks(&name, QStringLiteral("shadow"));
        QTest::keyClick(&name, Qt::Key_Return);
    });
    EXPECT_EQ(typed, QStringLiteral("shadow"));
}
