// LibreOffice itself, through its Python bridge, finds a document the window
// has open in use, and free again once the window let it go.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "app/Quillet01.h"
#include "files/DocumentFiles.h"

namespace {

/// What tests/files/libreoffice/lo-lock.py says of `document`: "in use...",
/// "free", or "skip: WHY" when LibreOffice or its bridge is missing.
QString libreOfficeSays(const QString& document) {
  QProcess p;
  p.start(QString(QUILLET_TEST_DATA) + "/../files/libreoffice/lo-lock.py", {"check", document});
  if (!p.waitForFinished(180000)) return "LibreOffice did not answer";
  if (p.exitCode() == 77)
    return "skip: " + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
  return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed() +
         QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
}

}  // namespace

TEST(LibreOffice, FindsTheWindowsDocumentInUseWhileOpen) {
  QTemporaryDir dir;
  const QString doc = dir.path() + "/shared.rtf";
  QFile f(doc);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{\\rtf1 shared\\par}");
  f.close();
  auto form = std::make_unique<TForm1>(dir.path() + "/");
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->documentFiles->OpenFile(doc);

  const QString whileOpen = libreOfficeSays(doc);
  if (whileOpen.startsWith("skip: ")) GTEST_SKIP() << whileOpen.mid(6).toStdString();
  EXPECT_TRUE(whileOpen.startsWith("in use")) << whileOpen.toStdString();
  form->close();
  EXPECT_EQ(libreOfficeSays(doc), "free");
}
