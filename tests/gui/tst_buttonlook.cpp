#include "app/UTessaformeFirmWare.h"
#include "app/Windows.h"
#include "support/FakeUi.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// The button look's colours.
const QColor Face(236, 236, 228);
const QColor Hover_Face(245, 232, 210);
const QColor Orange(255, 128, 0);

// The mouse moved onto `w`, sent to its own window: the offscreen platform has one cursor for
// windows lying on top of each other.
void Move_Mouse(QWidget* w, const QPoint& at)
{
    QWidget* window = w->window();
    const QPointF p = w->mapTo(window, at);
    QMouseEvent move(QEvent::MouseMove, p, window->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(window->windowHandle(), &move);
}

// The face near the top right corner, clear of caption and picture, and the middle of the left
// edge.
struct Look {
    QColor face;
    QColor edge;
};
Look Look_Of(QPushButton* b)
{
    const QImage image = b->grab().toImage();
    return {image.pixelColor(image.width() - 6, 3), image.pixelColor(0, image.height() / 2)};
}

} // namespace

// The button look of the main window reaches every window made under it: the face, the face
// under the mouse, pressed, and the orange edge of the button with the focus.
class Tst_Button_Look : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Destroy_Windows(); }

    void states_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::newRow("main window") << "" << "Btn_Open";
        QTest::newRow("new configuration") << "FNew_Project" << "Btn_OK";
        QTest::newRow("open configuration") << "FOpenConf" << "Btn_Cancel";
        QTest::newRow("options") << "FSoftOptions" << "Btn_OK";
        QTest::newRow("device update") << "FBoot" << "Btn_Cancel";
        QTest::newRow("a message box under the main window") << "box" << "";
    }

    void states()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        Fake_Ui ui;
        Program_Folder folder;
        Create_Windows(folder.path());
        QWidget* main = Forms.FTessaformeFirmWare;
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));

        std::unique_ptr<QMessageBox> box;
        QWidget* w = main;
        if (window == QLatin1String("box")) {
            box = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Box"),
                                                QStringLiteral("Text"),
                                                QMessageBox::Ok | QMessageBox::Cancel, main);
            w = box.get();
        } else if (!window.isEmpty()) {
            w = main->findChild<QWidget*>(window, Qt::FindDirectChildrenOnly);
        }
        QVERIFY(w);
        if (w != main) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
        }
        QApplication::setActiveWindow(w);
        auto* b = box ? qobject_cast<QPushButton*>(box->button(QMessageBox::Ok))
                      : w->findChild<QPushButton*>(button);
        QVERIFY(b && b->isVisible() && b->isEnabled());
        // Another control of the window takes the focus, and the mouse is away from the button.
        for (QWidget* other : w->findChildren<QWidget*>())
            if (other != b && other->isVisible() && other->focusPolicy() & Qt::TabFocus) {
                other->setFocus(Qt::OtherFocusReason);
                break;
            }
        QVERIFY(!b->hasFocus());
        Move_Mouse(w, QPoint(1, 1));

        QCOMPARE(Look_Of(b).face, Face);
        QVERIFY(Look_Of(b).edge != Orange);
        Move_Mouse(b, b->rect().center());
        QVERIFY(b->underMouse());
        QCOMPARE(Look_Of(b).face, Hover_Face);
        Move_Mouse(w, QPoint(1, 1));
        b->setDown(true);
        QCOMPARE(Look_Of(b).face, Orange);
        b->setDown(false);
        b->setFocus(Qt::TabFocusReason);
        QVERIFY(b->hasFocus());
        QCOMPARE(Look_Of(b).edge, Orange);
        QCOMPARE(Look_Of(b).face, Face);
        if (w != main)
            w->hide();
    }
};

QTEST_MAIN(Tst_Button_Look)
#include "tst_buttonlook.moc"
