// The section view, driven through the real widgets: it opens on a double-click on the
// section image (and by its key and the image's menu), shows the section with axes,
// colour bar and the sweep's pick, follows the browsing, zooms, pans and probes, and
// exports PNG, SVG and PDF.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include "app/section_plot.h"
#include "app/section_view.h"
#include "display/section_colours.h"
#include "display/section_maximum.h"
#include "window_fixture.h"

using quilmar::SectionPlot;
using quilmar::SectionView;
using quilmar::testing::WindowFixture;
using quilmar::testing::WriteSmoothProfile;

namespace {

// Sweeps N* = 1..39 by 1 on a generated 40-point profile (x 0..390 m).
void Sweep(WindowFixture& fixture) {
  const std::string profile = WriteSmoothProfile(fixture.PathOf("line.txt"), 40);
  fixture.Open();
  fixture.LoadAndCalc(profile, "1", "39", "1");
  QVERIFY(fixture.Session().ResultsReady);
  fixture.platform.messages.clear();
}

SectionView* OpenByDoubleClick(WindowFixture& fixture) {
  QTest::mouseDClick(fixture.Panel("img_uba"), Qt::LeftButton, {}, QPoint(150, 190));
  auto* view = fixture.Window().findChild<SectionView*>(QStringLiteral("sectionView"));
  if (view != nullptr && !QTest::qWaitForWindowExposed(view)) return nullptr;
  return view;
}

QString Title(SectionView* view) { return QString::fromStdString(view->Plot().Options().title); }

// The plot as painted on the screen.
QImage Painted(SectionPlot& plot) {
  return plot.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Distinct colours within a rectangle of the painted plot.
std::set<QRgb> ColoursIn(const QImage& image, const QRectF& area) {
  std::set<QRgb> colours;
  const QRect r = area.toAlignedRect().intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) colours.insert(image.pixel(x, y));
  }
  return colours;
}

void WheelOn(QWidget* widget, QPoint at, int notches) {
  QWheelEvent wheel(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(),
                    QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(widget, &wheel);
}

}  // namespace

class WindowSectionViewTest : public QObject {
  Q_OBJECT

 public:
  // Run directly too, on a desktop-sized screen: on the plain 800 x 800 one the main
  // window lies over the section view where the pointer moves.
  static void initMain() { quilmar::testing::UseTheTestsScreen(); }

 private slots:
  void OpensOnADoubleClickWithAxesColourBarAndThePick() {
    WindowFixture fixture;
    Sweep(fixture);
    SectionView* view = OpenByDoubleClick(fixture);
    QVERIFY(view != nullptr);
    QVERIFY(view->isVisible());
    QVERIFY(view->isWindow());
    SectionPlot& plot = view->Plot();
    QVERIFY(plot.HasSection());
    QCOMPARE(Title(view), QStringLiteral("Gn for N* = 30  -  line.txt"));

    // The sweep's pick of the N* on show: its value and depth are those the sweep found.
    const quilmar::TngSession& session = fixture.Session();
    QCOMPARE(plot.Options().marks.size(), std::size_t{1});
    const quilmar::SectionMark& pick = plot.Options().marks[0];
    QCOMPARE(pick.depth, session.GnMaxDepth);
    const auto peak = quilmar::MaximumOfSection(plot.Section());
    QVERIFY(peak.has_value());
    QVERIFY(std::fabs(peak->value - session.GnMax) <= 1e-6 * session.GnMax);
    QVERIFY(pick.x >= 0 && pick.x <= 390);

    // Axes and colour bar are drawn: the bar holds the scale's colours, the plot the
    // section's, and the margins left of and below the plot carry the axes' labels.
    const QImage painted = Painted(plot);
    const quilmar::SectionFigureLayout layout = quilmar::LayOutSectionFigure(
        QRectF(plot.rect()), plot.Options(), QFontMetricsF(plot.font(), &plot));
    QVERIFY(!layout.colourBar.isEmpty());
    QVERIFY(ColoursIn(painted, layout.colourBar.adjusted(2, 2, -2, -2)).size() >= 10);
    QVERIFY(ColoursIn(painted, layout.plot.adjusted(2, 2, -2, -2)).size() >= 10);
    const QRectF leftAxis(0, layout.plot.top(), layout.plot.left() - 1, layout.plot.height());
    const QRectF bottomAxis(layout.plot.left(), layout.plot.bottom() + 1, layout.plot.width(),
                            plot.height() - layout.plot.bottom() - 1);
    for (const QRectF& axis : {leftAxis, bottomAxis}) QVERIFY(ColoursIn(painted, axis).size() >= 2);

    // Resizable, and the plot grows with it.
    QVERIFY(view->minimumSize() != view->maximumSize());
    const QSize before = plot.size();
    view->resize(view->size() + QSize(200, 100));
    QTRY_VERIFY(plot.width() > before.width() && plot.height() > before.height());
  }

  void OpensByItsKeyAndFromTheImagesMenu() {
    WindowFixture fixture;
    Sweep(fixture);
    auto* action = fixture.Window().findChild<QAction*>(QStringLiteral("openSectionView"));
    QVERIFY(action != nullptr);
    QCOMPARE(action->shortcut(), QKeySequence(Qt::ALT | Qt::Key_V));
    QVERIFY(!action->toolTip().isEmpty());
    // The image's menu offers it, with its tooltip.
    quilmar::ImagePanel* image = fixture.Panel("img_uba");
    emit image->customContextMenuRequested(QPoint(100, 100));
    auto* menu = fixture.Window().findChild<QMenu*>(QStringLiteral("sectionImageMenu"));
    QVERIFY(menu != nullptr);
    QVERIFY(menu->actions().contains(action));
    QVERIFY(menu->toolTipsVisible());
    menu->close();

    QTest::keyClick(&fixture.Window(), Qt::Key_V, Qt::AltModifier);
    auto* view = fixture.Window().findChild<SectionView*>(QStringLiteral("sectionView"));
    QVERIFY(view != nullptr);
    QTRY_VERIFY(view->isVisible());
    view->close();
    action->trigger();
    QVERIFY(view->isVisible());
  }

  // Before any sweep the view opens empty; it follows the typed N* and the arrows, keeps
  // its zoom while browsing and chart clicks, empties when a profile is loaded and shows
  // the next sweep.
  void FollowsTheMainWindow() {
    WindowFixture fixture;
    const std::string profile = WriteSmoothProfile(fixture.PathOf("line.txt"), 40);
    fixture.Open();
    SectionView* view = OpenByDoubleClick(fixture);
    QVERIFY(view != nullptr);
    QVERIFY(!view->Plot().HasSection());
    QVERIFY(!view->findChild<QPushButton*>(QStringLiteral("exportButton"))->isEnabled());

    fixture.LoadAndCalc(profile, "1", "39", "1");
    QVERIFY(view->Plot().HasSection());
    QCOMPARE(Title(view), QStringLiteral("Gn for N* = 30  -  line.txt"));
    const QImage at30 = Painted(view->Plot());

    SectionPlot& plot = view->Plot();
    WheelOn(&plot, plot.rect().center(), 2);
    const quilmar::SectionWindow zoomed = plot.Options().window;
    QVERIFY(zoomed.xTo - zoomed.xFrom < 390 * 0.7);

    QLineEdit* n = fixture.Edit("txt_uba");
    n->setFocus();
    n->setText(QStringLiteral("12"));
    QTest::keyClick(n, Qt::Key_Return);
    QCOMPARE(Title(view), QStringLiteral("Gn for N* = 12  -  line.txt"));
    QCOMPARE(plot.Options().marks[0].depth, fixture.Session().GnMaxDepth);
    QCOMPARE(plot.Options().window.xFrom, zoomed.xFrom);  // the zoom is kept
    QCOMPARE(plot.Options().window.xTo, zoomed.xTo);
    view->findChild<QPushButton*>(QStringLiteral("wholeSectionButton"))->click();
    QCOMPARE(plot.Options().window.xTo - plot.Options().window.xFrom, 390.0);
    QVERIFY(Painted(plot) != at30);

    fixture.Arrows()->SetPosition(12);
    for (QToolButton* arrow : fixture.Arrows()->findChildren<QToolButton*>()) {
      if (arrow->arrowType() != Qt::UpArrow) continue;
      arrow->click();
    }
    QCOMPARE(Title(view), QStringLiteral("Gn for N* = 13  -  line.txt"));

    // A click on an N chart reads a value off it and leaves the section on show, here
    // as in the window, zoom included.
    WheelOn(&plot, plot.rect().center(), 1);
    const quilmar::SectionWindow before = plot.Options().window;
    for (const char* chart : {"img_gn", "img_depth"}) {
      QTest::mouseClick(fixture.Panel(chart), Qt::LeftButton, {}, QPoint(270, 20));
      QVERIFY(fixture.Label("Label1")->text() != QStringLiteral("N="));
      QCOMPARE(Title(view), QStringLiteral("Gn for N* = 13  -  line.txt"));
      QCOMPARE(plot.Options().window.xFrom, before.xFrom);
      QCOMPARE(plot.Options().window.xTo, before.xTo);
    }

    fixture.Button("btn_load")->click();
    QVERIFY(!view->Plot().HasSection());
    fixture.Button("btn_calc")->click();
    QVERIFY(view->Plot().HasSection());
  }

  // The sweep's sources are marked on demand, at their depth and place; they stay while
  // browsing and go with a new load.
  void MarksTheSweepsSourcesWhenAskedTo() {
    WindowFixture fixture;
    fixture.Open();
    // A cylinder 100 m deep below x = 500 m, 101 points 10 m apart; the default sweep.
    fixture.Load(std::string(QUILMAR_SOURCE_DIR) + "/examples/cylinder_100m.txt");
    fixture.Button("btn_calc")->click();
    QVERIFY(fixture.Session().ResultsReady);
    const int shownN = fixture.Session().NCurrent;
    SectionView* view = OpenByDoubleClick(fixture);
    QVERIFY(view != nullptr);
    SectionPlot& plot = view->Plot();
    QCOMPARE(plot.Options().marks.size(), std::size_t{1});  // the pick alone
    auto* sources = view->findChild<QCheckBox*>(QStringLiteral("sourcesBox"));
    QVERIFY(sources != nullptr && !sources->isChecked());
    const int busyBefore = fixture.platform.busyShown;
    sources->setChecked(true);
    QVERIFY(fixture.platform.busyShown > busyBefore);  // the sweep's sections read again
    const auto& marks = plot.Options().marks;
    QVERIFY(marks.size() >= 2);
    QCOMPARE(marks[0].label, std::string("Gn max"));
    QVERIFY2(marks[1].label.rfind("S1: ", 0) == 0, marks[1].label.c_str());
    QVERIFY(std::fabs(marks[1].x - 500) <= 20);
    QVERIFY2(std::fabs(marks[1].depth - 100) <= 25, qPrintable(QString::number(marks[1].depth)));
    // The section on show is put back after the sources were read.
    QCOMPARE(fixture.Session().NCurrent, shownN);
    QCOMPARE(plot.Options().marks[0].depth, fixture.Session().GnMaxDepth);

    // The source's depth range is drawn as a bar through its mark: down the source's x,
    // from one end of the range to the other, the pixels are dark, where without the
    // sources the section's colours show. Rows near a mark's sight are left out (its
    // cross is dark too).
    const quilmar::SectionMark source = marks[1];
    QVERIFY(source.depthLow < source.depth && source.depth < source.depthHigh);
    // Filling the window stretches the range well past the sights.
    auto* exaggeration = view->findChild<QComboBox*>(QStringLiteral("exaggerationBox"));
    exaggeration->setCurrentIndex(exaggeration->count() - 1);
    const QFontMetricsF metrics(plot.font(), &plot);
    const auto layout = quilmar::LayOutSectionFigure(QRectF(plot.rect()), plot.Options(), metrics);
    const QImage barOn = Painted(plot);
    sources->setChecked(false);
    const QImage barOff = Painted(plot);
    sources->setChecked(true);
    exaggeration->setCurrentIndex(0);
    const double sight = 1.7 * 0.45 * metrics.height();
    const QPointF low = layout.ToPlot(source.x, source.depthLow);
    const QPointF high = layout.ToPlot(source.x, source.depthHigh);
    auto darkAt = [](const QImage& image, double x, int y) {
      int darkest = 255;
      for (int dx = -1; dx <= 1; ++dx) {
        darkest = std::min(darkest, qGray(image.pixel(static_cast<int>(std::lround(x)) + dx, y)));
      }
      return darkest < 100;
    };
    int rows = 0;
    int dark = 0;
    int darkWithout = 0;
    for (int y = static_cast<int>(std::ceil(low.y())); y <= static_cast<int>(high.y()); ++y) {
      const bool nearASight = std::any_of(marks.begin(), marks.end(), [&](const auto& mark) {
        const QPointF at = layout.ToPlot(mark.x, mark.depth);
        return std::fabs(at.x() - low.x()) <= sight && std::fabs(at.y() - y) <= sight;
      });
      if (nearASight) continue;
      ++rows;
      dark += darkAt(barOn, low.x(), y);
      darkWithout += darkAt(barOff, low.x(), y);
    }
    QVERIFY2(rows >= 10, qPrintable(QString::number(rows)));  // the bar reaches past the sight
    QVERIFY2(dark >= rows * 9 / 10, qPrintable(QStringLiteral("%1 of %2").arg(dark).arg(rows)));
    QVERIFY2(darkWithout <= rows / 10, qPrintable(QString::number(darkWithout)));

    const std::size_t withSources = marks.size();
    QLineEdit* n = fixture.Edit("txt_uba");
    n->setFocus();
    n->setText(QStringLiteral("20"));
    QTest::keyClick(n, Qt::Key_Return);
    QCOMPARE(plot.Options().marks.size(), withSources);
    sources->setChecked(false);
    QCOMPARE(plot.Options().marks.size(), std::size_t{1});

    fixture.Button("btn_load")->click();
    fixture.Button("btn_calc")->click();
    const int busyAfterSweep = fixture.platform.busyShown;
    sources->setChecked(true);
    QVERIFY(fixture.platform.busyShown > busyAfterSweep);  // found anew for the new sweep
  }

  void ZoomsPansAndProbesUnderThePointer() {
    WindowFixture fixture;
    Sweep(fixture);
    SectionView* view = OpenByDoubleClick(fixture);
    QVERIFY(view != nullptr);
    SectionPlot& plot = view->Plot();
    auto* exaggeration = view->findChild<QComboBox*>(QStringLiteral("exaggerationBox"));
    exaggeration->setCurrentIndex(exaggeration->count() - 1);  // fill the window
    QCOMPARE(plot.Options().verticalExaggeration, 0.0);

    auto layout = [&] {
      return quilmar::LayOutSectionFigure(QRectF(plot.rect()), plot.Options(),
                                          QFontMetricsF(plot.font(), &plot));
    };
    const QPoint at = layout().plot.center().toPoint() + QPoint(-40, 10);
    const auto under = layout().FromPlot(QPointF(at));
    QVERIFY(under.has_value());

    // The wheel zooms about the pointer: what was under it stays under it.
    WheelOn(&plot, at, 1);
    const auto stillUnder = layout().FromPlot(QPointF(at));
    QVERIFY(stillUnder.has_value());
    QVERIFY(std::fabs(stillUnder->first - under->first) < 1.0);
    QVERIFY(std::fabs(stillUnder->second - under->second) < 1.0);
    const quilmar::SectionWindow zoomed = plot.Options().window;
    QVERIFY(std::fabs((zoomed.xTo - zoomed.xFrom) - 390 / 1.25) < 1e-6);

    // A drag to the right shows what lies to the west.
    QTest::mousePress(&plot, Qt::LeftButton, {}, at);
    QTest::mouseMove(&plot, at + QPoint(30, 0));
    QTest::mouseRelease(&plot, Qt::LeftButton, {}, at + QPoint(30, 0));
    QVERIFY(plot.Options().window.xFrom < zoomed.xFrom);
    QVERIFY(std::fabs((plot.Options().window.xTo - plot.Options().window.xFrom) -
                      (zoomed.xTo - zoomed.xFrom)) < 1e-9);

    // The probe shows x, depth and Gn of the point under the pointer.
    QTest::mouseMove(&plot, at);
    const auto probed = layout().FromPlot(QPointF(at));
    QVERIFY(probed.has_value());
    const double gn = quilmar::SectionValueAt(plot.Section(), probed->first, probed->second);
    const QString text = view->findChild<QLabel*>(QStringLiteral("sectionProbe"))->text();
    QVERIFY2(text.startsWith(QStringLiteral("x = %1 m").arg(std::lround(probed->first))),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("depth = %1 m").arg(std::lround(probed->second))),
             qPrintable(text));
    const qsizetype gnAt = text.indexOf(QStringLiteral("Gn = "));
    QVERIFY(gnAt > 0);
    QVERIFY(std::fabs(text.mid(gnAt + 5).toDouble() - gn) <= 1e-3 * std::fabs(gn));

    // The keyboard: + zooms about the middle, an arrow moves by a tenth, Home shows all.
    plot.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&plot, Qt::Key_Home);
    QCOMPARE(plot.Options().window.xTo - plot.Options().window.xFrom, 390.0);
    QTest::keyClick(&plot, Qt::Key_Plus);
    const quilmar::SectionWindow keyed = plot.Options().window;
    QVERIFY(std::fabs((keyed.xTo - keyed.xFrom) - 390 / 1.25) < 1e-6);
    QVERIFY(std::fabs((keyed.xFrom + keyed.xTo) / 2 - 195) < 1e-6);
    QTest::keyClick(&plot, Qt::Key_Right);
    QVERIFY(std::fabs(plot.Options().window.xFrom - (keyed.xFrom + (keyed.xTo - keyed.xFrom) / 10)) <
            1e-6);
    QTest::keyClick(&plot, Qt::Key_Minus);
    QTest::keyClick(&plot, Qt::Key_Minus);
    QCOMPARE(plot.Options().window.xTo - plot.Options().window.xFrom, 390.0);

    // Enter on the focused "Whole section" shows the whole section again.
    QTest::keyClick(&plot, Qt::Key_Plus);
    auto* whole = view->findChild<QPushButton*>(QStringLiteral("wholeSectionButton"));
    whole->setFocus(Qt::TabFocusReason);
    QTest::keyClick(whole, Qt::Key_Return);
    QCOMPARE(plot.Options().window.xTo - plot.Options().window.xFrom, 390.0);
  }

  void ExportsPngSvgAndPdf_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");  // the format's first bytes
    QTest::newRow("PNG") << "figure.png" << QByteArray("\x89PNG");
    QTest::newRow("SVG") << "figure.svg" << QByteArray("<?xml");
    QTest::newRow("PDF") << "figure.PDF" << QByteArray("%PDF");
  }
  void ExportsPngSvgAndPdf() {
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    WindowFixture fixture;
    Sweep(fixture);
    SectionView* view = OpenByDoubleClick(fixture);
    QVERIFY(view != nullptr);
    const std::string path = fixture.PathOf(name.toStdString());
    fixture.platform.saveAnswers.push_back(path);
    view->findChild<QPushButton*>(QStringLiteral("exportButton"))->click();
    QCOMPARE(fixture.platform.messages.size(), std::size_t{0});
    QCOMPARE(fixture.platform.saveCalls.back().proposed, fixture.PathOf("section_0030.png"));
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith(start));
    if (name.endsWith(QLatin1String(".png"))) {
      const QImage image = QImage::fromData(bytes);
      // At true proportions, as tall as the figure: twice the view's pixels.
      SectionPlot& plot = view->Plot();
      const double height = quilmar::SectionFigureHeightFor(plot.width(), plot.Options(),
                                                            QFontMetricsF(plot.font(), &plot));
      QCOMPARE(image.size(), QSize(plot.width(), int(std::ceil(height))) * 2);
      QVERIFY(image.height() < plot.height() * 2);
      QVERIFY(ColoursIn(image, QRectF(image.rect())).size() > 20);
    } else if (name.endsWith(QLatin1String(".svg"))) {
      QVERIFY(bytes.contains("<svg"));
      QVERIFY(bytes.contains("<image"));  // the section's pixels
    } else {
      QVERIFY(bytes.contains("%%EOF"));
    }
  }

  // Regression: the export wrote through another user's link in a shared folder (like
  // /tmp) and replaced the file it named.
  void ExportRefusesALinkPlantedInASharedFolder() {
    if (::geteuid() != 0) QSKIP("only root can own a link for another user");
    WindowFixture fixture;
    Sweep(fixture);
    SectionView* view = OpenByDoubleClick(fixture);
    QVERIFY(view != nullptr);
    const std::string shared = fixture.PathOf("shared");
    const std::string victim = fixture.PathOf("victim.png");
    QVERIFY(QDir().mkdir(QString::fromStdString(shared)));
    QCOMPARE(::chmod(shared.c_str(), 01777), 0);
    {
      QFile file(QString::fromStdString(victim));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("a file the link points at");
    }
    const std::string link = shared + "/figure.png";
    QCOMPARE(::symlink(victim.c_str(), link.c_str()), 0);
    QCOMPARE(::lchown(link.c_str(), 65534, 65534), 0);
    fixture.platform.saveAnswers.push_back(link);
    view->findChild<QPushButton*>(QStringLiteral("exportButton"))->click();
    QCOMPARE(fixture.platform.Texts(), (std::vector<std::string>{"Cannot write " + link}));
    QFile file(QString::fromStdString(victim));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("a file the link points at"));
  }

  void ExportRefusesAnUnknownTypeAndSaysWhatCannotBeWritten() {
    WindowFixture fixture;
    Sweep(fixture);
    SectionView* view = OpenByDoubleClick(fixture);
    QVERIFY(view != nullptr);
    auto* exportButton = view->findChild<QPushButton*>(QStringLiteral("exportButton"));
    const std::string jpeg = fixture.PathOf("figure.jpg");
    const std::string missingFolder = fixture.PathOf("no/such/folder/figure.png");
    fixture.platform.saveAnswers.push_back(jpeg);
    fixture.platform.saveAnswers.push_back(missingFolder);
    exportButton->click();
    exportButton->click();
    QCOMPARE(fixture.platform.Texts(),
             (std::vector<std::string>{"Name the picture with .png, .svg or .pdf: " + jpeg,
                                       "Cannot write " + missingFolder}));
    QVERIFY(!QFile::exists(QString::fromStdString(jpeg)));
    // The next export's dialog comes back to the folder last chosen.
    fixture.platform.saveAnswers.clear();
    exportButton->click();
    QCOMPARE(fixture.platform.saveCalls.back().proposed, fixture.PathOf("section_0030.png"));
  }
};

QTEST_MAIN(WindowSectionViewTest)
#include "window_section_view_test.moc"
