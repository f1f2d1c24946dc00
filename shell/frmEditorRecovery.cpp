// The main window's recovery after a crash: what its recovery file holds, and restoring what
// another editor left behind.
#include "frmEditor.h"

#include "ProgramInfo.h"
#include "Recovery.h"

#include "document/TemplateWriter.h"
#include "editing/PathText.h"

#include <QDateTime>
#include <QLocale>
#include <QStatusBar>
#include <QUndoStack>

void frmEditor::StartRecovery()
{
    mRecovery = std::make_unique<Recovery>(mDocument, [this] { return RecoverySnapshot(); });
    connect(mRecovery.get(), &Recovery::WriteFailed, this, [this](const QString& reason) {
        statusBar()->showMessage(
            QStringLiteral("Unsaved changes could not be kept for recovery: ") + reason, 10000);
    });
    if (!mRecovery->Problem().isEmpty())
        statusBar()->showMessage(mRecovery->Problem(), 10000);
}

std::optional<RecoveryRecord> frmEditor::RecoverySnapshot() const
{
    // A folder view cannot be saved, so there is nothing to restore it to.
    if (mFolderView || !mDocument.Modified() || mValues.CurrentTemplateFile.empty())
        return std::nullopt;
    RecoveryRecord record;
    record.original = mValues.CurrentTemplateFile;
    if (mStampPath == record.original) {
        record.bStampKnown = mStampKnown;
        record.stampSize = mStampSize;
        record.stampModified = mStampModified;
        record.stampHash = mStampHash;
    }
    record.text = WriteTemplateText(mDocument.Document());
    return record;
}

bool frmEditor::OfferRecovery()
{
    return mRecovery->OfferLeftBehind([this](const RecoveryRecord& record) {
        const QString time = QLocale().toString(
            QDateTime::fromSecsSinceEpoch(record.savedAt), QLocale::ShortFormat);
        const EditorDialogs::RecoveryAnswer answer = mDialogs->AskRestore(
            QStringLiteral("Unsaved changes of %1 from %2 were recovered. Restore them?")
                .arg(PathText(record.original), time),
            QLatin1String(kApplicationTitle));
        if (answer != EditorDialogs::RecoveryAnswer::Restore)
            return answer;
        if (!MaySaveChanges())
            return EditorDialogs::RecoveryAnswer::Keep;
        RestoreRecovered(record);
        return answer;
    });
}

void frmEditor::RestoreRecovered(const RecoveryRecord& record)
{
    LoadTemplate(record.original, &record.text);
    // The file as it was when these changes began: a save asks first when it has changed since.
    mStampPath = record.original;
    mStampKnown = record.bStampKnown;
    mStampSize = record.stampSize;
    mStampModified = record.stampModified;
    mStampHash = record.stampHash;
    // Modified from the start, with nothing to undo: the file does not hold these changes.
    mDocument.UndoStack().resetClean();
}
