#pragma once

#include <QWidget>

#include <cstdint>

class QLineEdit;
class QToolButton;

// The up-down spinner of whole-number cells: two arrow buttons that step the number in the line
// edit they are bound to, within a range. It never takes the focus, so the edit stays open.
class GridUpDown : public QWidget {
    Q_OBJECT
public:
    explicit GridUpDown(QWidget* parent = nullptr);

    // While bound, a click on an arrow leaves the focus in the buddy: the widget it would fall to
    // is the spinner's parent (the grid), and that would close the edit the arrow steps.
    void Bind(QLineEdit* buddy);
    void Unbind();
    QLineEdit* Buddy() const { return mBuddy; }
    void SetRange(std::int64_t minimum, std::int64_t maximum);
    std::int64_t Minimum() const { return mMin; }
    std::int64_t Maximum() const { return mMax; }
    // Adds steps to the buddy's number (its leading number, rounded), kept within the range.
    void StepBy(int steps);

    QToolButton* UpButton() const { return mUp; }
    QToolButton* DownButton() const { return mDown; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* mBuddy = nullptr;
    QToolButton* mUp = nullptr;
    QToolButton* mDown = nullptr;
    std::int64_t mMin = 0;
    std::int64_t mMax = 100;
};
