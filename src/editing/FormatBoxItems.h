#pragma once
// The family and size boxes' lists, as the style vocabulary names them.
#include <QStringList>

#include "formats/html/StyleVocabulary.h"

namespace formatboxes {

inline QStringList fromNames(const std::vector<std::string>& names) {
  QStringList items;
  for (const std::string& n : names) items << QString::fromStdString(n);
  return items;
}

/// "Monospace", "Sans Serif", "Serif".
inline QStringList familyItems() {
  return fromNames(quillet::FamilyNames());
}
/// "xx-small" to "xx-large", then "H1" to "H6".
inline QStringList sizeItems() {
  return fromNames(quillet::SizeNames());
}

}  // namespace formatboxes
