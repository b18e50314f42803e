#pragma once
// The "Earlier Versions..." dialog: the versions kept of the document's
// file, newest first, each by the date its content was saved, its size and
// its first line; the chosen one opens as a new untitled document or
// replaces the current one.
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class QWidget;

struct EarlierVersion {
  QString path;  ///< the kept copy
  QDateTime saved;
  qint64 size = 0;
  QString firstLine;
};

enum class VersionAction { Cancel, OpenAsNew, ReplaceCurrent };

struct VersionChoice {
  VersionAction action = VersionAction::Cancel;
  int row = -1;  ///< into the list shown
};

/// The first line of text of a kept copy (RTF or plain text), at most
/// `maxChars` long; empty when it has none or cannot be read.
QString firstLineOf(const QString& path, int maxChars = 80);

/// "12.3 KB"-style sizes: bytes, KB, MB with one decimal.
QString sizeText(qint64 bytes);

/// Shows the dialog for the document `documentName` (the list is not empty).
VersionChoice chooseEarlierVersion(QWidget* parent, const QString& documentName,
                                   const QList<EarlierVersion>& versions);

/// Test hook: when set, it chooses instead of the dialog.
std::function<VersionChoice(const QList<EarlierVersion>&)>& earlierVersionsHook();
