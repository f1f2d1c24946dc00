// Renders the two controls as the main window uses them: a preview picture with the moving tool
// over one of its elements beside an information box, divided by a splitter with a collapse
// button. The picture is written beside the test program to be looked at.
#include "controls/MovableShape.h"
#include "controls/Splitter.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <QTextEdit>

namespace {

QPixmap DrawPreviewPicture(QSize size)
{
    QPixmap picture(size);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(20, 40, 90));
    sky.setColorAt(1, QColor(70, 130, 180));
    p.fillRect(picture.rect(), sky);
    p.fillRect(QRect(20, 20, 200, 36), QColor(240, 200, 60));
    p.setPen(Qt::black);
    p.drawText(QRect(20, 20, 200, 36), Qt::AlignCenter, QStringLiteral("Route"));
    p.fillRect(QRect(60, 120, 120, 60), QColor(60, 180, 90));
    p.setPen(Qt::white);
    p.drawText(QRect(60, 120, 120, 60), Qt::AlignCenter, QStringLiteral("OK"));
    return picture;
}

TEST(ControlsDemo, SplitterWithButtonAndShapeOverAPicture)
{
    Splitter splMain;
    splMain.resize(480, 300);
    splMain.SetSwapControls(true);
    splMain.SetControlTopLeftMin(0);
    splMain.SetControlBottomRightMin(0);
    splMain.SetSplitterOrientation(1);
    splMain.SetSplitterPosition(4500); // 300 pixels
    splMain.SetResizeButton(2);

    auto* pctTemplate = new QLabel;
    pctTemplate->setPixmap(DrawPreviewPicture({ 300, 300 }));
    pctTemplate->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* txtInfo = new QTextEdit;
    txtInfo->setPlainText(QStringLiteral("Unable to locate button_ok.bmp"));
    splMain.AddControl(pctTemplate);
    splMain.AddControl(txtInfo);

    auto* mshObject = new MovableShape;
    mshObject->SetLockWidthResize(true);
    mshObject->SetLockHeightResize(true);
    mshObject->SetContainer(pctTemplate);
    mshObject->Move(60, 120, 120, 60);

    splMain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splMain));
    const QImage image = splMain.grab().toImage();
    const QString file = QStringLiteral(OVRIN8_CONTROLS_DEMO_DIR "/controls_demo.png");
    ASSERT_TRUE(image.save(file));

    // The handles sit on the element's corners, the element shows through the frame, and the
    // button lies in the middle third of the bar.
    EXPECT_EQ(image.pixelColor(64, 124), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(70, 140), QColor(60, 180, 90));
    const QRect button = splMain.pctButton()->geometry();
    EXPECT_EQ(button, QRect(300, 100, 8, 100));
    EXPECT_EQ(txtInfo->geometry().left(), 307); // its border is cut off by one pixel
}

} // namespace
