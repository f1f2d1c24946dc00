#pragma once
// Copy, cut and paste of elements: the selected elements go to the clipboard as the lines the
// writer writes for them (plain text, so that a text editor takes them) and as the same text with
// the layer they came from (a type of our own); a paste reads template-file lines with the
// document's reader, whoever put them there, and adds what it reads to the selected layer (after
// the selected element), moved by 10,10 when pasted into the layer it was copied from.

#include <QObject>
#include <QString>

class EditorDialogs;
class EditorDocument;
class QMimeData;

class ElementClipboard : public QObject {
    Q_OBJECT
public:
    // The clipboard type that carries the layer the elements were copied from.
    static const QString& MimeType();

    ElementClipboard(EditorDocument& document, EditorDialogs& dialogs, QObject* parent = nullptr);

    // False when no element is selected.
    bool Copy();
    // Copy, then the selected elements are removed in one step.
    void Cut();
    // One step; what it pasted is selected. Nothing is pasted when nothing can be read (a message
    // says why).
    void Paste();

    // The clipboard's contents for the selected elements, and what a paste reads (tests and the
    // drag of elements between windows use them).
    QMimeData* MimeOfSelection() const;
    void PasteFrom(const QMimeData& mime);

Q_SIGNALS:
    // The lines of the clipboard's text that the reader did not keep, as Open reports a file's.
    void LinesNotKept(const QString& message);

private:
    EditorDocument& mDocument;
    EditorDialogs& mDialogs;
};
