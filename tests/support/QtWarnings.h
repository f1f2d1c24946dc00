#pragma once
// Qt's warnings fail the test during which they come, but for the platform's own remarks: a
// warning is how Qt reports a misuse it then works around (a bad connection, a widget in a wrong
// state, a picture it could not read), and a test that passes over one passes for the wrong
// reason. A test that causes a warning on purpose says which one while it may come.

#include <QString>

#include <atomic>

// While it lives, Qt warnings that contain `text` are expected: they are swallowed instead of
// failing the test. At its end the test fails when none came.
class ExpectQtWarning {
public:
    explicit ExpectQtWarning(QString text);
    ~ExpectQtWarning();
    ExpectQtWarning(const ExpectQtWarning&) = delete;
    ExpectQtWarning& operator=(const ExpectQtWarning&) = delete;

    int Count() const { return mCount.load(); }

    // For the message handler: true (and counted) when `message` is expected.
    static bool Consume(const QString& message);

private:
    QString mText;
    std::atomic<int> mCount { 0 };
};

// Installs the handler; from then on an unexpected warning fails the running test, or, outside
// any test, the whole run (see UnexpectedWarningsOutsideTests).
void InstallQtWarningCheck();
int UnexpectedWarningsOutsideTests();
