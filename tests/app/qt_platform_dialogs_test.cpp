// The real program's file dialogs: where they open and what name they offer for what
// the window proposes, read off the dialog while it is up, then cancelled.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/qt_platform.h"

namespace {

struct Seen {
  QString folder;
  QString name;
  QStringList filters;
};

// Reads the dialog that the next call opens, and cancels it.
void ReadAndCancelTheNextDialog(Seen& seen) {
  QTimer::singleShot(0, [&seen] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    seen.folder = dialog->directory().absolutePath();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    seen.name = name != nullptr ? name->text() : QStringLiteral("(no name field)");
    seen.filters = dialog->nameFilters();
    dialog->reject();
  });
}

}  // namespace

class QtPlatformDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void OpensWhereProposedWithTheNameProposed_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("proposed");  // inside the test's folder
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    // A folder alone (the one last confirmed) offers no name: not the folder's own.
    QTest::newRow("open, a folder") << false << "surveys/" << "surveys" << "";
    QTest::newRow("open, a file") << false << "surveys/line7.txt" << "surveys" << "line7.txt";
    QTest::newRow("save, a folder") << true << "surveys/" << "surveys" << "";
    QTest::newRow("save, a name") << true << "surveys/out.grd" << "surveys" << "out.grd";
  }
  void OpensWhereProposedWithTheNameProposed() {
    QFETCH(bool, save);
    QFETCH(QString, proposed);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("surveys")));
    QFile file(root.filePath(QStringLiteral("surveys/line7.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    quilmar::QtPlatform platform;
    Seen seen;
    ReadAndCancelTheNextDialog(seen);
    const std::string path = (root.path() + QLatin1Char('/') + proposed).toStdString();
    const std::string filter = "Profiles (*.dat *.txt *.csv *.xyz);;All files (*)";
    const std::optional<std::string> chosen = save ? platform.ChooseFileToSave(path, filter, "grd")
                                                   : platform.ChooseFileToOpen(path, filter);
    QVERIFY(!chosen.has_value());
    QCOMPARE(seen.folder, root.filePath(folder));
    QCOMPARE(seen.name, name);
    QCOMPARE(seen.filters, QStringList({"Profiles (*.dat *.txt *.csv *.xyz)", "All files (*)"}));
  }
};

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QtPlatformDialogsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qt_platform_dialogs_test.moc"
