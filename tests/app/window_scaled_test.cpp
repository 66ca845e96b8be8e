// The window on a screen scaled to 200 %: the panels are drawn at the device resolution
// (not their pictures enlarged) while their pictures stay those of 100 %; the window,
// taller than the screen, fits it and scrolls to every control. Plus the rule that
// places the window on screens of every kind.
#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdlib>

#include "app/section_plot.h"
#include "app/window_fit.h"

#include "display/charts.h"
#include "display/grid_image.h"
#include "display/qt_canvas_image.h"
#include "display/qt_text_renderer.h"
#include "window_fixture.h"

using quilmar::Canvas;
using quilmar::testing::WindowFixture;
using quilmar::testing::WriteSmoothProfile;

namespace {

constexpr double kScale = 2.0;

// What the panel shows on the screen, in device pixels.
QImage OnScreen(QWidget* panel) {
  return panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class WindowScaledTest : public QObject {
  Q_OBJECT

 private slots:
  void PanelsAreDrawnAtTheDeviceResolution() {
    WindowFixture fixture;
    const std::string profile = WriteSmoothProfile(fixture.PathOf("line.txt"), 40);
    fixture.Open();
    fixture.LoadAndCalc(profile, "1", "39", "1");
    QVERIFY(fixture.Session().ResultsReady);
    QCOMPARE(fixture.Panel("img_gn")->devicePixelRatioF(), kScale);

    const quilmar::TngSession& session = fixture.Session();
    const quilmar::QtTextRenderer text;
    using Draw = void (*)(Canvas&, quilmar::PanelSize, const quilmar::GrowableSequence&,
                          const quilmar::GrowableSequence&);
    const struct {
      const char* panel;
      Draw draw;
      const quilmar::GrowableSequence& x;
      const quilmar::GrowableSequence& y;
    } charts[] = {
        {"img_m", quilmar::DrawProfileChart, session.ProfileX, session.ProfileCba},
        {"img_gn", quilmar::DrawGnMaxChart, session.SweptN, session.GnMaxByN},
        {"img_depth", quilmar::DrawDepthChart, session.SweptN, session.DepthOfGnMaxByN},
    };
    for (const auto& chart : charts) {
      Canvas picture(300, 200, &text);
      Canvas device(300, 200, &text, kScale);
      chart.draw(picture, session.ImageSize(), chart.x, chart.y);
      chart.draw(device, session.ImageSize(), chart.x, chart.y);
      quilmar::ImagePanel* panel = fixture.Panel(chart.panel);
      QVERIFY2(panel->Picture().Pixels() == picture.Pixels(), chart.panel);
      const QImage shown = OnScreen(panel);
      QCOMPARE(shown.size(), QSize(600, 400));
      QVERIFY2(shown == quilmar::CanvasToImage(device), chart.panel);
      QVERIFY2(shown != quilmar::CanvasToImage(picture, 2), chart.panel);
    }

    // The section: its picture is that of 100 %; on the screen it is resampled at the
    // device pixels, so it is not the picture enlarged, but each block of 2 x 2 device
    // pixels keeps the colour of its pixel (the classes and shading of 100 %), and what is
    // white or frame at 100 % stays so.
    Canvas section(300, 200);
    quilmar::BlankPanel(section, 300, 200);
    quilmar::PaintGridImage(session, section);
    QVERIFY(fixture.Panel("img_uba")->Picture().Pixels() == section.Pixels());
    const QImage shown = OnScreen(fixture.Panel("img_uba"));
    QCOMPARE(shown.size(), QSize(600, 400));
    const QImage enlarged = quilmar::CanvasToImage(section, 2);
    QVERIFY(shown != enlarged);
    int coloured = 0;
    int close = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 300; ++x) {
        const quilmar::Colour c = section.Pixel(x, y);
        if (c == quilmar::kWhite || c == quilmar::kBlack) {
          for (QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
            QCOMPARE(shown.pixel(2 * x + d.x(), 2 * y + d.y()), enlarged.pixel(2 * x, 2 * y));
          }
          continue;
        }
        ++coloured;
        // Within a colour class of the pixel: a class boundary may cross the block.
        bool near = false;
        for (QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
          const QRgb p = shown.pixel(2 * x + d.x(), 2 * y + d.y());
          near = near || std::max({std::abs(qRed(p) - quilmar::RedOf(c)),
                                   std::abs(qGreen(p) - quilmar::GreenOf(c)),
                                   std::abs(qBlue(p) - quilmar::BlueOf(c))}) <= 40;
        }
        close += near;
      }
    }
    QVERIFY(coloured > 1000);
    QVERIFY2(close >= coloured * 9 / 10, qPrintable(QStringLiteral("%1 of %2").arg(close).arg(coloured)));
  }

  void TheWindowFitsTheScreenAndScrollsToEveryControl() {
    WindowFixture fixture;
    const std::string profile = WriteSmoothProfile(fixture.PathOf("line.txt"), 40);
    quilmar::TfrmMain& window = fixture.Open();
    fixture.LoadAndCalc(profile, "1", "39", "1");
    fixture.platform.messages.clear();

    const QRect available = window.screen()->availableGeometry();
    QVERIFY2(available.height() < 753, "the test needs a screen shorter than the layout");
    auto* scroller = window.findChild<QScrollArea*>();
    QVERIFY(scroller != nullptr);
    QVERIFY(available.contains(window.geometry()));
    QVERIFY(window.height() + quilmar::kWindowDecorations.height() <= available.height());
    QCOMPARE(window.maximumSize(), QSize(651, 753) + QSize(scroller->verticalScrollBar()->width(), 0));

    // Tab goes along the same order as on a large screen, and each control it reaches is
    // scrolled into view.
    fixture.Edit("txt_data")->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int i = 0; i < 17; ++i) {
      QWidget* focus = QApplication::focusWidget();
      QVERIFY(focus != nullptr);
      if (focus->objectName().isEmpty() && focus->parentWidget() != nullptr) {
        focus = focus->parentWidget();  // a letter box's edit stands for its box
      }
      visited << focus->objectName();
      const QRect shown(focus->mapTo(scroller->viewport(), QPoint(0, 0)), focus->size());
      QVERIFY2(scroller->viewport()->rect().contains(shown), qPrintable(focus->objectName()));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, QStringList({"txt_data", "btn_data", "cmb_uba", "cmb_point", "btn_load",
                                   "txt_grid", "btn_out", "txt_start", "txt_end", "txt_sin1",
                                   "txt_sin2", "txt_step", "btn_calc", "btn_exit", "txt_uba",
                                   "btn_save", "txt_data"}));
    QCOMPARE(fixture.platform.messages.size(), std::size_t{0});

    // The panels and readouts below the screen's edge are reached by scrolling.
    for (const char* name : {"img_depth", "lbl_xyz", "Label1"}) {
      auto* control = window.findChild<QWidget*>(QString::fromLatin1(name));
      scroller->ensureWidgetVisible(control, 0, 0);
      const QRect shown(control->mapTo(scroller->viewport(), QPoint(0, 0)), control->size());
      QVERIFY2(scroller->viewport()->rect().contains(shown), name);
    }
    // Stop still takes Exit's place while a sweep runs.
    QCOMPARE(fixture.Button("btn_stop")->geometry(), fixture.Button("btn_exit")->geometry());
    QVERIFY(!fixture.Button("btn_stop")->isVisible());
  }

  // The section view asks for more room than the scaled screen has; it takes what there
  // is, so its title bar and its controls stay on the screen, and shows the section.
  void TheSectionViewFitsTheScreen() {
    WindowFixture fixture;
    const std::string profile = WriteSmoothProfile(fixture.PathOf("line.txt"), 40);
    quilmar::TfrmMain& window = fixture.Open();
    fixture.LoadAndCalc(profile, "1", "39", "1");
    auto* open = window.findChild<QAction*>(QStringLiteral("openSectionView"));
    QVERIFY(open != nullptr);
    open->trigger();
    auto* view = window.findChild<QWidget*>(QStringLiteral("sectionView"));
    QVERIFY(view != nullptr && view->isVisible());
    const QRect available = view->screen()->availableGeometry();
    QVERIFY(view->width() + quilmar::kWindowDecorations.width() <= available.width());
    QVERIFY2(view->height() + quilmar::kWindowDecorations.height() <= available.height(),
             qPrintable(QStringLiteral("%1 in %2").arg(view->height()).arg(available.height())));
    for (const char* name : {"exportButton", "wholeSectionButton", "sourcesBox"}) {
      auto* control = view->findChild<QWidget*>(QString::fromLatin1(name));
      QVERIFY2(control != nullptr && view->rect().contains(control->geometry()), name);
    }
    QVERIFY(view->findChild<quilmar::SectionPlot*>()->HasSection());
  }

  void PlacesTheWindowOnScreensOfEveryKind_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<bool>("scrolls");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("largest");
    QTest::addColumn<QPoint>("frameTopLeft");
    const QSize layout(651, 753);
    QTest::newRow("1920 x 1080 at 100 %")
        << QRect(0, 0, 1920, 1040) << false << layout << layout << QPoint(630, 121);
    QTest::newRow("at 125 %") << QRect(0, 0, 1536, 832) << false << layout << layout
                              << QPoint(438, 17);
    // Centring the client alone would leave the frame's bottom under the panel.
    QTest::newRow("at 125 % above a panel")
        << QRect(0, 0, 1536, 825) << false << layout << layout << QPoint(438, 14);
    QTest::newRow("just enough room")
        << QRect(0, 0, 659, 797) << false << layout << layout << QPoint(0, 0);
    QTest::newRow("at 150 %: taller than the screen")
        << QRect(0, 0, 1280, 690) << true << QSize(667, 646) << QSize(667, 753) << QPoint(302, 0);
    QTest::newRow("at 200 %, a top panel")
        << QRect(0, 27, 960, 513) << true << QSize(667, 469) << QSize(667, 753) << QPoint(142, 27);
    QTest::newRow("1366 x 768 laptop at 100 %")
        << QRect(0, 0, 1366, 740) << true << QSize(667, 696) << QSize(667, 753) << QPoint(345, 0);
    QTest::newRow("narrow: the horizontal bar takes height too")
        << QRect(100, 0, 500, 1000) << true << QSize(492, 769) << QSize(651, 769)
        << QPoint(100, 93);
    QTest::newRow("small in both directions")
        << QRect(0, 0, 400, 400) << true << QSize(392, 356) << QSize(667, 769) << QPoint(0, 0);
  }

  void PlacesTheWindowOnScreensOfEveryKind() {
    QFETCH(QRect, available);
    QFETCH(bool, scrolls);
    QFETCH(QSize, client);
    QFETCH(QSize, largest);
    QFETCH(QPoint, frameTopLeft);
    const quilmar::WindowPlacement placement =
        quilmar::PlaceWindow(QSize(651, 753), available, QSize(8, 44), 16);
    QCOMPARE(placement.scrolls, scrolls);
    QCOMPARE(placement.clientSize, client);
    QCOMPARE(placement.largestClientSize, largest);
    QCOMPARE(placement.frameTopLeft, frameTopLeft);
    // The whole frame, title bar included, lies on the screen.
    QVERIFY(available.contains(QRect(placement.frameTopLeft, placement.clientSize + QSize(8, 44))));
  }
};

int main(int argc, char* argv[]) {
  // 200 % of the tests' 1920 x 1080 screen: 960 x 540 for windows.
  quilmar::testing::UseTheTestsScreen();
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication application(argc, argv);
  WindowScaledTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_scaled_test.moc"
