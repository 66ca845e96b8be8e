// The window on a screen scaled to 200 %: the panels are drawn at the device resolution
// (not their pictures enlarged) while their pictures stay those of 100 %.
#include <QApplication>
#include <QPixmap>
#include <QTest>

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
    using Draw = void (*)(Canvas&, const quilmar::TngSession&, const quilmar::GrowableSequence&,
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
      chart.draw(picture, session, chart.x, chart.y);
      chart.draw(device, session, chart.x, chart.y);
      quilmar::ImagePanel* panel = fixture.Panel(chart.panel);
      QVERIFY2(panel->Picture().Pixels() == picture.Pixels(), chart.panel);
      const QImage shown = OnScreen(panel);
      QCOMPARE(shown.size(), QSize(600, 400));
      QVERIFY2(shown == quilmar::CanvasToImage(device), chart.panel);
      QVERIFY2(shown != quilmar::CanvasToImage(picture, 2), chart.panel);
    }

    // The section: the picture of 100 % in the panel's frame.
    Canvas section(300, 200);
    quilmar::BlankPanel(section, 300, 200);
    quilmar::PaintGridImage(session, section);
    QVERIFY(fixture.Panel("img_uba")->Picture().Pixels() == section.Pixels());
    QCOMPARE(OnScreen(fixture.Panel("img_uba")).size(), QSize(600, 400));
  }
};

int main(int argc, char* argv[]) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication application(argc, argv);
  WindowScaledTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_scaled_test.moc"
