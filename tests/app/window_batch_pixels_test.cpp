// The window and the batch tool show a section the same way: the section image of the
// window's panel and the batch tool's --png picture of the same sweep are the same
// pixels, for the N* shown at the end of the sweep and for one browsed to afterwards.
#include <QImage>
#include <QProcess>
#include <QTest>

#include "window_fixture.h"

using quilmar::testing::WindowFixture;

namespace {

// Differing pixels between the panel's picture and the PNG, with the first one named.
QString Differences(const quilmar::Canvas& panel, const QImage& picture) {
  if (picture.width() != panel.Width() || picture.height() != panel.Height()) {
    return QStringLiteral("sizes differ: %1 x %2").arg(picture.width()).arg(picture.height());
  }
  int differing = 0;
  QString first;
  for (int y = 0; y < panel.Height(); ++y) {
    for (int x = 0; x < panel.Width(); ++x) {
      const quilmar::Colour c = panel.Pixel(x, y);  // 0x00BBGGRR
      const QRgb expected = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
      if ((picture.pixel(x, y) & 0xFFFFFFu) == (expected & 0xFFFFFFu)) continue;
      if (differing++ == 0) first = QStringLiteral("first at (%1, %2)").arg(x).arg(y);
    }
  }
  return differing == 0 ? QString()
                        : QStringLiteral("%1 pixels differ, %2").arg(differing).arg(first);
}

}  // namespace

class WindowBatchPixelsTest : public QObject {
  Q_OBJECT

 private slots:
  void SectionPanelEqualsTheBatchPicture() {
    WindowFixture fixture;
    const std::string profile = std::string(QUILMAR_SOURCE_DIR) + "/examples/cylinder_150m.txt";
    fixture.Open();
    fixture.LoadAndCalc(profile, "1", "100", "1");
    QVERIFY(fixture.Session().ResultsReady);
    const int shown = fixture.Session().NCurrent;
    const quilmar::Canvas shownPanel = fixture.Panel("img_uba")->Picture();

    // Browse to another N* as the user would: its number in the navigator's field, Enter.
    constexpr int kBrowsed = 40;
    fixture.Edit("txt_uba")->setText(QString::number(kBrowsed));
    QTest::keyClick(fixture.Edit("txt_uba"), Qt::Key_Return);
    QCOMPARE(fixture.Session().NCurrent, kBrowsed);
    const quilmar::Canvas browsedPanel = fixture.Panel("img_uba")->Picture();

    // The batch tool on the same profile with the window's parameters, as a program.
    const QString pictures = QString::fromStdString(fixture.PathOf("pictures"));
    QProcess batch;
    batch.setProgram(QStringLiteral(QUILMAR_BATCH_PROGRAM));
    batch.setArguments({QString::fromStdString(profile), QStringLiteral("--h1"),
                        fixture.Text("txt_start"), QStringLiteral("--h2"), fixture.Text("txt_end"),
                        QStringLiteral("--n1"), QStringLiteral("1"), QStringLiteral("--n2"),
                        QStringLiteral("100"), QStringLiteral("--step"), QStringLiteral("1"),
                        QStringLiteral("--save"), QString::number(kBrowsed),
                        QStringLiteral("--grid-name"),
                        QString::fromStdString(fixture.PathOf("line.grd")), QStringLiteral("--png"),
                        pictures, QStringLiteral("--quiet")});
    batch.start();
    QVERIFY(batch.waitForFinished(60000));
    QCOMPARE(batch.exitCode(), 0);

    const struct {
      int n;
      const quilmar::Canvas& panel;
    } sections[] = {{shown, shownPanel}, {kBrowsed, browsedPanel}};
    for (const auto& section : sections) {
      const QString name =
          QStringLiteral("%1/section_%2.png").arg(pictures).arg(section.n, 4, 10, QLatin1Char('0'));
      const QImage picture(name);
      QVERIFY2(!picture.isNull(), qPrintable(name));
      const QString differences = Differences(section.panel, picture);
      QVERIFY2(differences.isEmpty(),
               qPrintable(QStringLiteral("N* %1: %2").arg(section.n).arg(differences)));
    }
  }
};

QTEST_MAIN(WindowBatchPixelsTest)
#include "window_batch_pixels_test.moc"
